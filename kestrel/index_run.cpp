#include "kestrel/index_run.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "kestrel/area_record.h"
#include "platform/dos_name.h"
#include "platform/output_set.h"
#include "platform/text_file.h"
#include "toolkit/input_guard.h"
#include "toolkit/key_file.h"
#include "toolkit/sort_engine.h"
#include "toolkit/tag_list.h"
#include "toolkit/tag_record.h"
#include "toolkit/tag_tree.h"
#include "toolkit/text_util.h"

namespace {

constexpr std::size_t kKeyBaseNameLength = 8;
constexpr long kProgressStep = 5;

std::string_view WithoutLeadingBlanks(std::string_view line) {
  std::size_t start = line.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view() : line.substr(start);
}

// The sort's input: every line of the tag work file as a tag record, taken from the tags the
// extraction wrote there (a tag holds no CR, LF or 0x1A, so each is its line); the file is erased
// after.
platform::Status FeedExtractedTags(platform::FileSystem& fs, const TagList& extracted,
                                   SortEngine& engine) {
  for (std::size_t i = 0; i < extracted.size(); ++i) {
    TagRecord item(extracted[i]);
    engine.SortPut(&item);
  }
  return fs.Erase(kTagWorkFileName);
}

class Indexer {
 public:
  Indexer(const IndexJob& job, platform::Console& console, platform::FileSystem& fs)
      : job_(job), console_(console), fs_(fs), outputs_(fs) {}

  bool Run();

 private:
  bool Prepare();
  bool Extract();
  platform::Status ExtractLines(platform::TextReader& areas, platform::TextWriter& work);
  platform::Status TakeLine(std::string_view line, platform::TextWriter& work);
  bool Sort();
  bool Balance();
  void LoadTree();
  void LoadKeyFile();
  bool Finish();
  // Ends a pending console line, prints the failure's one line and fails the run.
  bool Fail(const platform::Status& status);
  bool Check(const platform::Status& status) { return status.ok() || Fail(status); }
  // Work files are cleared away on the failures the sort engine does not account for.
  void EraseWorkFile(const char* name) { (void)fs_.Erase(name); }  // best effort

  const IndexJob& job_;
  platform::Console& console_;
  platform::FileSystem& fs_;
  std::unique_ptr<platform::DirectoryLock> lock_;  // outlives the outputs' clean-up
  platform::OutputSet outputs_;
  std::string key_file_;  // the temporary name the key file is written under
  AreaRecord record_;     // one record, reused for every line
  Text255 comment_;       // filled by some parsers, never read here
  // Counted wide: figures must stay right past the 32,767 tags that the sort refuses.
  long tag_count_ = 0;
  // What the run wrote to the tag work file and to the key file, kept so that neither is read
  // back: the sort takes the extracted tags, the balancing step and the tree the sorted ones.
  TagList extracted_tags_;
  TagList sorted_tags_;
  int extraction_column_ = 1;
  TagTree tree_;
};

bool Indexer::Run() {
  console_.Write("Indexing ");
  console_.WriteLine(job_.areas_file_name);
  if (!Prepare() || !Extract() || !Sort() || !Balance()) return false;
  LoadTree();
  return Finish();
}

bool Indexer::Prepare() {
  if (!Check(fs_.LockCurrentDirectory(&lock_))) return false;
  if (!FileExists(fs_, job_.areas_file_path)) {
    console_.WriteLine("ERROR -  Areas file name not found");
    return false;
  }
  std::string key_file_name = KeyFileName(job_.areas_file_path);
  platform::Status guarded = GuardInput(fs_, job_.areas_file_path, "areas file",
                                        {{key_file_name, "key file"},
                                         {kTagWorkFileName, "tag work file"},
                                         {kSortWorkFileName, "sort work file"},
                                         {kBalanceWorkFileName, "balancing work file"}});
  if (!Check(guarded)) return false;
  key_file_ = outputs_.Add(key_file_name);
  return true;
}

bool Indexer::Extract() {
  console_.Write("  -- Extracting echo tags...[");
  extraction_column_ = console_.Column();
  std::unique_ptr<platform::TextReader> areas;
  if (!Check(platform::TextReader::Open(fs_, job_.areas_file_path, &areas))) return false;
  std::unique_ptr<platform::TextWriter> work;
  if (!Check(platform::TextWriter::Create(fs_, kTagWorkFileName, &work))) return false;
  platform::Status status = ExtractLines(*areas, *work);
  platform::Status areas_closed = areas->Close();
  platform::Status work_closed = work->Close();
  if (status.ok()) status = areas_closed.ok() ? work_closed : areas_closed;
  if (!status.ok()) {
    EraseWorkFile(kTagWorkFileName);
    return Fail(status);
  }
  ShowProgress(console_, extraction_column_, tag_count_);
  console_.WriteLine("] completed");
  return true;
}

platform::Status Indexer::ExtractLines(platform::TextReader& areas, platform::TextWriter& work) {
  ReserveSortedTags(extracted_tags_);
  std::string_view line;
  // The first line is never an area, whatever it holds.
  if (!areas.ReadLine(&line)) return areas.status();
  while (areas.ReadLine(&line)) {
    platform::Status status = TakeLine(line, work);
    if (!status.ok()) return status;
  }
  return areas.status();
}

// Skips lines that are empty as read or after their leading blanks; an area line's tag goes to
// the tag work file.
platform::Status Indexer::TakeLine(std::string_view line, platform::TextWriter& work) {
  if (IsEmptyText(line)) return platform::Status::Ok();
  line = WithoutLeadingBlanks(line);
  if (IsEmptyText(line)) return platform::Status::Ok();
  bool not_an_area = false;
  job_.line_parser.Parse(line, &not_an_area, &record_, &comment_);
  platform::Status status;
  if (!not_an_area) {
    status = work.WriteLine(record_.tag.view());
    KeepForSort(extracted_tags_, record_.tag.view());
    ++tag_count_;
    if (tag_count_ % kProgressStep == 0) ShowProgress(console_, extraction_column_, tag_count_);
  }
  ReleaseAreaRecord(record_);
  return status;
}

bool Indexer::Sort() {
  platform::Status input_status, output_status, sort_status;
  auto input = [&](SortEngine& engine) {
    console_.WriteLine("  -- Reading work file in to sort...");
    input_status = FeedExtractedTags(fs_, extracted_tags_, engine);
    extracted_tags_ = TagList();
    if (!input_status.ok()) {
      engine.SortAbort();
      return;
    }
    console_.WriteLine("  -- Sorting work file...");
  };
  auto output = [&](SortEngine& engine) {
    console_.WriteLine("  -- Outputing sorted data to balancing file");
    // erases BALANCE.WRK on its failures
    output_status = WriteBalanceWorkFile(fs_, engine, &sorted_tags_);
  };
  std::int16_t code =
      SortRun(fs_, job_.sort_memory, kTagRecordSize, input, TagLess, output, &sort_status);
  if (!input_status.ok()) {
    EraseWorkFile(kTagWorkFileName);
    return Fail(input_status);
  }
  if (!output_status.ok()) return Fail(output_status);
  if (code == kSortOk && !sort_status.ok()) {  // the sort work file was not closed or erased
    EraseWorkFile(kSortWorkFileName);
    EraseWorkFile(kBalanceWorkFileName);
    return Fail(sort_status);
  }
  if (code == kSortOk) return true;
  // Code 3 leaves the tag work file, a failure while delivering the balancing work file.
  PrintSortFailure(console_, code);
  return false;
}

bool Indexer::Balance() {
  console_.WriteLine("  -- Balancing sorted data");
  platform::Status status = BalanceKeyFile(fs_, key_file_, sorted_tags_);
  if (status.ok()) return true;
  EraseWorkFile(kBalanceWorkFileName);
  return Fail(status);
}

void Indexer::LoadTree() {
  console_.Write("  -- Loading balanced file in to search tree [");
  LoadKeyFile();
}

// Inserts every key-file line into the tree, with the tag as a tag record in its data area. The
// lines are those of the key file as the balancing step wrote them from the sorted tags.
void Indexer::LoadKeyFile() {
  int column = console_.Column();
  TreeInit(tree_, kTagRecordSize);
  long loaded = 0;
  ForEachKeyFileLine(sorted_tags_, [&](std::string_view line) {
    TagRecord tag(line);
    std::memcpy(TreeInsert(tree_, line), &tag, sizeof tag);
    ++loaded;
    if (loaded % kProgressStep == 0) ShowProgress(console_, column, loaded);
  });
  sorted_tags_ = TagList();
  ShowProgress(console_, column, loaded);
  console_.EndLine();
}

bool Indexer::Finish() {
  console_.Write("  -- Search efficiency rated at ");
  console_.WriteNumber(TreeEfficiency(tree_));
  console_.WriteLine("%");
  console_.WriteLine("  -- Clearing search tree from memory");
  TreeClear(tree_);
  if (!Check(outputs_.Commit())) return false;
  console_.WriteLine("Finished sucessfully");
  return true;
}

bool Indexer::Fail(const platform::Status& status) {
  PrintFailureLine(console_, status);
  return false;
}

}  // namespace

std::string KeyFileName(std::string_view areas_file_name) {
  platform::NameParts parts = platform::SplitName(areas_file_name);
  std::string base = platform::UpperCaseName(parts.base.substr(0, kKeyBaseNameLength));
  return parts.directory + base + ".KEY";
}

bool IndexRun(const IndexJob& job, platform::Console& console, platform::FileSystem& fs) {
  Indexer indexer(job, console, fs);
  return indexer.Run();
}
