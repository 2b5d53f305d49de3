#include "kestrel/index_run.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "kestrel/area_record.h"
#include "kestrel/area_source.h"
#include "kestrel/processor_evidence.h"
#include "platform/dos_name.h"
#include "platform/text_file.h"
#include "toolkit/failure_report.h"
#include "toolkit/input_guard.h"
#include "toolkit/key_file_run.h"
#include "toolkit/tag_list.h"
#include "toolkit/tag_record.h"
#include "toolkit/text_util.h"

namespace kestrel {

namespace {

constexpr long kProgressStep = 5;

// The sort's input: every line of the tag work file as a tag record, taken from the tags the
// extraction wrote there (a tag holds no CR, LF or 0x1A, so each is its line). The work file is
// used up then and is erased; a failed erase is returned.
platform::Status FeedTagsAndEraseWorkFile(platform::FileSystem& fs,
                                          const toolkit::TagList& extracted,
                                          toolkit::SortEngine& engine) {
  for (std::size_t i = 0; i < extracted.size(); ++i) {
    toolkit::TagRecord item(extracted[i]);
    engine.SortPut(&item);
  }
  return fs.Erase(kTagWorkFileName);
}

class Indexer {
 public:
  Indexer(const IndexJob& job, platform::Console& console, platform::FileSystem& fs)
      : job_(job),
        console_(console),
        fs_(fs),
        run_(console, fs, job.sort_memory),
        processor_(job.processor) {}

  // The index's stages in turn; the first failure ends it and is returned.
  platform::Status Run();

 private:
  platform::Status Prepare();
  platform::Status PickProcessor();
  platform::Status Extract();
  platform::Status CheckProcessor();
  platform::Status ExtractAreas(platform::TextWriter& work);
  platform::Status TakeArea(const AreaRecord& record, platform::TextWriter& work);
  platform::Status Sort();
  platform::Status FeedSort(toolkit::SortEngine& engine);
  void LoadTree();
  std::string KeyFile() const;
  OpenGuard IncludeGuard() const;
  EvidenceInput WeighedFile() const;

  const IndexJob& job_;
  platform::Console& console_;
  platform::FileSystem& fs_;
  toolkit::KeyFileRun run_;
  NamedProcessor processor_;  // AUTO's pick in place of AUTO
  LineNotes notes_;           // what the source noted of the areas file's lines
  // Counted wide: figures must stay right past the 32,767 tags that the sort refuses.
  long tag_count_ = 0;
  // What the run wrote to the tag work file, kept so that the sort need not read it back.
  toolkit::TagList extracted_tags_;
  int extraction_column_ = 1;
};

// AUTO's Indexing line ends with the processor it picks, once the lock is held and the file found.
platform::Status Indexer::Run() {
  console_.BeginHeading();
  console_.Write("Indexing ");
  console_.Write(job_.areas_file_name);
  console_.Write(job_.areas_file_source);
  if (!job_.processor.picked()) console_.EndLine();
  platform::Status status = run_.Lock();
  if (status.ok()) status = run_.FindInput(job_.areas_file_path);
  if (status.ok()) status = Prepare();
  if (status.ok() && job_.processor.picked()) status = PickProcessor();
  if (status.ok()) status = Extract();
  if (status.ok() && !job_.processor.picked()) status = CheckProcessor();
  if (status.ok()) status = Sort();
  if (status.ok()) status = run_.Balance();
  if (!status.ok()) return status;
  LoadTree();
  run_.PrintRating("  -- Search efficiency rated at ");
  return run_.Finish();
}

std::string Indexer::KeyFile() const {
  if (!job_.key_file_path.empty()) return std::string(job_.key_file_path);
  return KeyFileName(job_.areas_file_path);
}

platform::Status Indexer::Prepare() {
  std::string key_file_name = KeyFile();
  platform::Status status =
      run_.GuardInput(job_.areas_file_path, "areas file",
                      {{key_file_name, "key file"}, {kTagWorkFileName, "tag work file"}});
  if (status.ok()) run_.AddKeyFile(key_file_name);
  return status;
}

OpenGuard Indexer::IncludeGuard() const {
  return [this, key_file_name = KeyFile()](std::string_view name) {
    return toolkit::GuardInput(fs_, name, "included file",
                               {{key_file_name, "key file"},
                                {kTagWorkFileName, "tag work file"},
                                {toolkit::kSortWorkFileName, "sort work file"},
                                {toolkit::kBalanceWorkFileName, "balancing work file"}});
  };
}

EvidenceInput Indexer::WeighedFile() const {
  return {fs_, job_.areas_file_path, job_.environment, IncludeGuard()};
}

platform::Status Indexer::PickProcessor() {
  platform::Status status = kestrel::PickProcessor(WeighedFile(), &processor_);
  if (!status.ok()) return status;
  console_.Write(" as ");
  console_.WriteLine(processor_.row->name);
  return status;
}

// A run whose file is another processor's fails before it writes a key file; its tag work file
// goes.
platform::Status Indexer::CheckProcessor() {
  platform::Status status = kestrel::CheckProcessor(WeighedFile(), processor_, tag_count_, notes_);
  if (!status.ok()) (void)fs_.Erase(kTagWorkFileName);  // best effort: the refusal is reported
  return status;
}

platform::Status Indexer::Extract() {
  console_.Write("  -- Extracting echo tags...[");
  extraction_column_ = console_.Column();
  std::unique_ptr<platform::TextWriter> work;
  platform::Status status = platform::TextWriter::Create(fs_, kTagWorkFileName, &work);
  if (!status.ok()) return status;
  status = ExtractAreas(*work);
  platform::Status work_closed = work->Close();
  if (status.ok()) status = work_closed;
  if (!status.ok()) {
    (void)fs_.Erase(kTagWorkFileName);  // best effort: the failure above is the one reported
    return status;
  }
  toolkit::ShowProgress(console_, extraction_column_, tag_count_);
  console_.WriteLine("] completed");
  return status;
}

// An included file, like the areas file, must be none of the files the run writes.
platform::Status Indexer::ExtractAreas(platform::TextWriter& work) {
  toolkit::ReserveSortedTags(extracted_tags_);
  AreaInput input{.fs = fs_,
                  .file = job_.areas_file_path,
                  .depth = ParseDepth::kUpToTag,
                  .environment = job_.environment,
                  .guard = IncludeGuard(),
                  .notes = &notes_};
  return processor_.source()(
      input, [&](const AreaRecord& record, const AreaPlace&) { return TakeArea(record, work); });
}

platform::Status Indexer::TakeArea(const AreaRecord& record, platform::TextWriter& work) {
  platform::Status status = work.WriteLine(record.tag.view());
  toolkit::KeepForSort(extracted_tags_, record.tag.view());
  ++tag_count_;
  if (tag_count_ % kProgressStep == 0) {
    toolkit::ShowProgress(console_, extraction_column_, tag_count_);
  }
  return status;
}

platform::Status Indexer::Sort() {
  toolkit::SortStage stage;
  stage.input = [this](toolkit::SortEngine& engine) { return FeedSort(engine); };
  stage.announce_output = [this] {
    console_.WriteLine("  -- Outputing sorted data to balancing file");
  };
  stage.input_work_file = kTagWorkFileName;
  return run_.Sort(stage);
}

platform::Status Indexer::FeedSort(toolkit::SortEngine& engine) {
  console_.WriteLine("  -- Reading work file in to sort...");
  platform::Status status = FeedTagsAndEraseWorkFile(fs_, extracted_tags_, engine);
  run_.ReuseForSortedTags(std::move(extracted_tags_));
  if (status.ok()) console_.WriteLine("  -- Sorting work file...");
  return status;
}

// Inserts every key-file line into the tree, with the tag as a tag record in its data area. The
// lines are those of the key file as the balancing step wrote them from the sorted tags.
void Indexer::LoadTree() {
  console_.Write("  -- Loading balanced file in to search tree [");
  int column = console_.Column();
  long loaded = 0;
  run_.LoadTree(toolkit::kTagRecordSize, [&](std::string_view line, void* data) {
    toolkit::TagRecord tag(line);
    std::memcpy(data, &tag, sizeof tag);
    ++loaded;
    if (loaded % kProgressStep == 0) toolkit::ShowProgress(console_, column, loaded);
  });
  toolkit::ShowProgress(console_, column, loaded);
  console_.EndLine();
}

}  // namespace

std::string KeyFileName(std::string_view areas_file_name) {
  platform::NameParts parts = platform::SplitName(areas_file_name);
  std::string base = parts.base + parts.extension;
  std::size_t last_dot = base.rfind('.');
  if (last_dot != std::string::npos && last_dot > 0) base.resize(last_dot);
  return parts.directory + platform::UpperCaseName(base) + ".KEY";
}

platform::ExitStatus IndexRun(const IndexJob& job, platform::Console& console,
                              platform::FileSystem& fs) {
  Indexer indexer(job, console, fs);
  return toolkit::EndRun(console, indexer.Run(), "ERROR -  Areas file name not found");
}

}  // namespace kestrel
