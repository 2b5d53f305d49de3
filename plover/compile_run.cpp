#include "plover/compile_run.h"

#include <cstdint>
#include <memory>

#include "platform/output_set.h"
#include "plover/compile_report.h"
#include "plover/raw_list.h"
#include "plover/tree_load.h"
#include "toolkit/input_guard.h"
#include "toolkit/key_file.h"
#include "toolkit/sort_engine.h"
#include "toolkit/tag_list.h"
#include "toolkit/tag_record.h"
#include "toolkit/tag_tree.h"
#include "toolkit/text_util.h"

namespace {

// The storage estimate adds this much per echo to the tag lengths.
constexpr std::int32_t kNodeOverhead = 22;

// Opens the file for reading, applies `use` to it and closes it; returns the first failure.
template <typename Use>
platform::Status UseOpenFile(platform::FileSystem& fs, std::string_view name, Use use) {
  std::unique_ptr<platform::File> file;
  platform::Status status = fs.OpenRead(name, &file);
  if (status.ok()) status = use(*file);
  platform::Status closed = file ? file->Close() : platform::Status::Ok();
  return status.ok() ? closed : status;
}

platform::Status SetFileStamp(platform::FileSystem& fs, std::string_view name,
                              platform::DosStamp stamp) {
  return UseOpenFile(fs, name, [stamp](platform::File& file) { return file.SetStamp(stamp); });
}

class Compiler {
 public:
  Compiler(const CompileSettings& settings, platform::Console& console, platform::FileSystem& fs,
           platform::Clock& clock)
      : settings_(settings), console_(console), fs_(fs), clock_(clock), outputs_(fs) {}

  bool Run();

 private:
  bool Prepare();
  bool Sort();
  bool Balance();
  void LoadTagsStage();
  void LoadDescriptionsStage();
  void PrintLoaded(std::int32_t loaded);
  platform::Status SetFileDates();
  // Adds 22 per echo to the storage estimate, prints it and the rating; returns the rating.
  std::int16_t PrintEstimateAndRating();
  bool Finish();
  // Ends a pending console line, prints the failure's one line and fails the run.
  bool Fail(const platform::Status& status);
  bool Check(const platform::Status& status) { return status.ok() || Fail(status); }
  // Failures this program adds do not leave work files behind (best effort).
  void EraseWorkFile(const char* name) { (void)fs_.Erase(name); }
  void EraseBalanceWorkFile() { EraseWorkFile(kBalanceWorkFileName); }

  const CompileSettings& settings_;
  platform::Console& console_;
  platform::FileSystem& fs_;
  platform::Clock& clock_;
  std::unique_ptr<platform::DirectoryLock> lock_;  // outlives the outputs' clean-up
  platform::OutputSet outputs_;
  std::string key_file_;  // temporary names of the three outputs
  std::string description_file_;
  std::string report_file_;
  platform::DosStamp raw_stamp_ = 0;
  CompileCounters counters_;
  // What the run wrote to the key file and the description file, kept so that the tree is loaded
  // without reading them back; each is released once loaded.
  TagList sorted_tags_;
  TagList described_tags_;
  TagTree tree_;
};

bool Compiler::Run() {
  console_.Write("Compiling ");
  console_.Write(settings_.raw_file_name);
  console_.Write(" to ");
  console_.WriteLine(settings_.short_name);
  if (!FileExists(fs_, settings_.raw_file_path)) {
    console_.WriteLine("ERROR -  Raw file name not found");
    return false;
  }
  if (!Prepare() || !Sort() || !Balance()) return false;
  LoadTagsStage();
  LoadDescriptionsStage();
  return Check(SetFileDates()) && Finish();
}

bool Compiler::Prepare() {
  if (!Check(fs_.LockCurrentDirectory(&lock_))) return false;
  const std::string key = settings_.short_name + ".KEY";
  const std::string descriptions = settings_.short_name + ".RDM";
  const std::string report = settings_.short_name + ".RPT";
  platform::Status guarded = GuardInput(fs_, settings_.raw_file_path, "raw file",
                                        {{kSortWorkFileName, "sort work file"},
                                         {kBalanceWorkFileName, "balancing work file"},
                                         {key, "key file"},
                                         {descriptions, "description file"},
                                         {report, "report file"}});
  if (!Check(guarded)) return false;
  key_file_ = outputs_.Add(key);
  description_file_ = outputs_.Add(descriptions);
  report_file_ = outputs_.Add(report);
  return Check(GetFileStamp(fs_, settings_.raw_file_path, &raw_stamp_));
}

bool Compiler::Sort() {
  platform::Status input_status, output_status, sort_status;
  ReserveSortedTags(described_tags_);
  RawListJob job{console_,          fs_, settings_.raw_file_name, settings_.raw_file_path,
                 description_file_, &described_tags_};
  auto input = [&](SortEngine& engine) { input_status = ReadRawList(job, engine, &counters_); };
  auto output = [&](SortEngine& engine) {
    console_.WriteLine(" Completed");
    console_.WriteLine("  -- Outputing sorted data to work file");
    output_status = WriteBalanceWorkFile(fs_, engine, &sorted_tags_);
  };
  std::int16_t code =
      SortRun(fs_, settings_.sort_memory, kTagRecordSize, input, TagLess, output, &sort_status);
  if (!input_status.ok()) return Fail(input_status);
  if (!output_status.ok()) {
    EraseBalanceWorkFile();
    return Fail(output_status);
  }
  if (code == kSortOk && !sort_status.ok()) {  // the sort work file was not closed or erased
    EraseWorkFile(kSortWorkFileName);
    EraseBalanceWorkFile();
    return Fail(sort_status);
  }
  if (code == kSortOk) return true;
  // A failure while the engine delivers leaves BALANCE.WRK with what it had delivered.
  PrintSortFailure(console_, code);
  return false;
}

bool Compiler::Balance() {
  console_.WriteLine("  -- Balancing sorted data");
  platform::Status status = BalanceKeyFile(fs_, key_file_, sorted_tags_);
  if (status.ok()) return true;
  EraseBalanceWorkFile();
  return Fail(status);
}

void Compiler::LoadTagsStage() {
  console_.Write("  -- Loading tags in to search tree [");
  TreeInit(tree_, kTreeDataSize);
  std::int32_t loaded = 0;
  LoadTags(sorted_tags_, tree_, &loaded);
  sorted_tags_ = TagList();
  PrintLoaded(loaded);
}

void Compiler::LoadDescriptionsStage() {
  console_.Write("  -- Loading descriptions in to search tree [");
  std::int32_t loaded = 0;
  LoadDescriptions(described_tags_, tree_, &loaded);
  described_tags_ = TagList();
  PrintLoaded(loaded);
}

void Compiler::PrintLoaded(std::int32_t loaded) {
  console_.WriteNumber(loaded);
  console_.WriteLine("]");
}

platform::Status Compiler::SetFileDates() {
  console_.WriteLine("  -- Setting file dates");
  platform::Status status = SetFileStamp(fs_, description_file_, raw_stamp_);
  return status.ok() ? SetFileStamp(fs_, key_file_, raw_stamp_) : status;
}

std::int16_t Compiler::PrintEstimateAndRating() {
  AddToCounter(&counters_.storage_estimate,
               static_cast<std::int64_t>(kNodeOverhead) * counters_.echos);
  console_.Write("  -- Storage size estimated at ");
  console_.WriteNumber(counters_.storage_estimate);
  console_.WriteLine(" bytes");
  std::int16_t rating = TreeEfficiency(tree_);
  console_.Write("  -- Efficiency Rating ");
  console_.WriteNumber(rating);
  console_.WriteLine("%");
  return rating;
}

bool Compiler::Finish() {
  std::int16_t rating = PrintEstimateAndRating();
  console_.WriteLine("  -- Creating report file");
  CompileReport report{settings_.raw_file_name, settings_.raw_file_path, counters_, rating};
  if (!Check(WriteCompileReport(fs_, clock_, report_file_, report))) return false;
  console_.WriteLine("  -- Clearing search tree from memory");
  TreeClear(tree_);
  if (!Check(outputs_.Commit())) return false;
  console_.WriteLine("Finished sucessfully");
  return true;
}

bool Compiler::Fail(const platform::Status& status) {
  PrintFailureLine(console_, status);
  return false;
}

}  // namespace

platform::Status GetFileStamp(platform::FileSystem& fs, std::string_view name,
                              platform::DosStamp* stamp) {
  return UseOpenFile(fs, name, [stamp](platform::File& file) { return file.GetStamp(stamp); });
}

bool CompileRun(const CompileSettings& settings, platform::Console& console,
                platform::FileSystem& fs, platform::Clock& clock) {
  Compiler compiler(settings, console, fs, clock);
  return compiler.Run();
}
