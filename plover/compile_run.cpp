/*
 * Takes one compile through its stages, stopping at the first failed status. Prepare obtains the
 * temporary output names and the raw list's stamp, Sort fills the counters and the list of
 * described tags, and after balancing the tree is loaded from tags held in memory. The stages hand
 * their results on through the Compiler's fields, so Run's order is part of the design. The
 * outputs get their final names in the last step, once the report has been written.
 */
#include "plover/compile_run.h"

#include <cstdint>
#include <memory>

#include "plover/compile_report.h"
#include "plover/raw_list.h"
#include "plover/tree_load.h"
#include "toolkit/failure_report.h"
#include "toolkit/key_file_run.h"

namespace plover {

namespace {

// The storage estimate adds this much per echo to the tag lengths.
constexpr std::int32_t kNodeOverhead = 22;

// Opens the file for reading, applies `use` to it and closes it; returns the first failure.
template <typename Use>
platform::Status UseOpenFile(platform::FileSystem& fs, std::string_view name, Use use) {
  std::unique_ptr<platform::File> file;
  platform::Status status = fs.OpenRead(name, &file);
  if (status.ok()) status = use(*file);
  // `file` is null when the open failed, so there is nothing to close. Otherwise the close runs
  // even after `use` failed, and the failure of `use` is the one returned.
  platform::Status closed = file ? file->Close() : platform::Status::Ok();
  return status.ok() ? closed : status;
}

platform::Status GetFileStamp(platform::FileSystem& fs, std::string_view name,
                              platform::DosStamp* stamp) {
  return UseOpenFile(fs, name, [stamp](platform::File& file) { return file.GetStamp(stamp); });
}

platform::Status SetFileStamp(platform::FileSystem& fs, std::string_view name,
                              platform::DosStamp stamp) {
  return UseOpenFile(fs, name, [stamp](platform::File& file) { return file.SetStamp(stamp); });
}

class Compiler {
 public:
  Compiler(const CompileSettings& settings, platform::Console& console, platform::FileSystem& fs,
           platform::Clock& clock)
      : settings_(settings),
        console_(console),
        fs_(fs),
        clock_(clock),
        run_(console, fs, settings.sort_memory) {}

  // The compile's stages in turn; the first failure ends it and is returned.
  platform::Status Run();

 private:
  void PrintHeading();
  platform::Status Prepare();
  platform::Status Sort();
  void LoadTagsStage();
  void LoadDescriptionsStage();
  void PrintLoaded(std::int32_t loaded);
  platform::Status SetFileDates();
  void PrintStorageEstimate();
  platform::Status WriteReport(std::int16_t rating);

  // This and the next three are references: the caller's objects have to outlive the Compiler.
  const CompileSettings& settings_;
  platform::Console& console_;
  platform::FileSystem& fs_;
  platform::Clock& clock_;
  toolkit::KeyFileRun run_;
  std::string key_file_;  // temporary names of the three outputs
  std::string description_file_;
  std::string report_file_;
  // Read in Prepare, before the list itself is read, and put on two of the outputs in
  // SetFileDates.
  platform::DosStamp raw_stamp_ = 0;
  // Filled while the sort takes its input. Until PrintStorageEstimate runs, storage_estimate lacks
  // the overhead per echo.
  CompileCounters counters_;
  // The tags of the description records, kept so that the file is not read back; released once
  // loaded.
  toolkit::TagList described_tags_;
};

platform::Status Compiler::Run() {
  PrintHeading();
  platform::Status status = run_.FindInput(settings_.raw_file_path);
  if (status.ok()) status = run_.Lock();
  if (status.ok()) status = Prepare();
  if (status.ok()) status = Sort();
  if (status.ok()) status = run_.Balance();
  // The two loading stages below return no status, so everything that can fail before them is
  // settled here.
  if (!status.ok()) return status;
  LoadTagsStage();
  LoadDescriptionsStage();
  status = SetFileDates();
  if (!status.ok()) return status;
  PrintStorageEstimate();
  // The rating is an argument, so its console line is printed before WriteReport announces the
  // report file.
  status = WriteReport(run_.PrintRating("  -- Efficiency Rating "));
  return status.ok() ? run_.Finish() : status;
}

void Compiler::PrintHeading() {
  console_.BeginHeading();
  console_.Write("Compiling ");
  console_.Write(settings_.raw_file_name);
  console_.Write(" to ");
  console_.WriteLine(settings_.short_name);
}

// The guard sees the raw path and the final names, such as BACKBONE.KEY, before any output is
// registered. If it fails, the name fields are still empty.
platform::Status Compiler::Prepare() {
  const std::string key = settings_.short_name + ".KEY";
  const std::string descriptions = settings_.short_name + ".RDM";
  const std::string report = settings_.short_name + ".RPT";
  platform::Status status = run_.GuardInput(
      settings_.raw_file_path, "raw file",
      {{key, "key file"}, {descriptions, "description file"}, {report, "report file"}});
  if (!status.ok()) return status;
  key_file_ = run_.AddKeyFile(key);
  description_file_ = run_.AddOutput(descriptions);
  report_file_ = run_.AddOutput(report);
  return GetFileStamp(fs_, settings_.raw_file_path, &raw_stamp_);
}

platform::Status Compiler::Sort() {
  toolkit::ReserveSortedTags(described_tags_);
  // The job points into this object, and the lambdas below use the job by reference. That holds
  // because run_.Sort is called before these locals go away.
  RawListJob job{console_,          fs_, settings_.raw_file_name, settings_.raw_file_path,
                 description_file_, &described_tags_};
  toolkit::SortStage stage;
  stage.input = [&](toolkit::SortEngine& engine) { return ReadRawList(job, engine, &counters_); };
  stage.announce_output = [this] {
    // The leading space continues the open line "  -- Sorting has started...". A sort that fails
    // earlier does not get here, and its error text follows on that same line.
    console_.WriteLine(" Completed");
    console_.WriteLine("  -- Outputing sorted data to work file");
  };
  return run_.Sort(stage);
}

void Compiler::LoadTagsStage() {
  console_.Write("  -- Loading tags in to search tree [");
  std::int32_t loaded = 0;
  // The callback runs for the loaded tags and is used just to count them. The bracket printed
  // above stays open until PrintLoaded closes it.
  run_.LoadTree(kTreeDataSize, [&loaded](std::string_view, void*) { ++loaded; });
  PrintLoaded(loaded);
}

void Compiler::LoadDescriptionsStage() {
  console_.Write("  -- Loading descriptions in to search tree [");
  std::int32_t loaded = 0;
  // Needs the tree that LoadTagsStage filled, since the descriptions go to tags already in it.
  LoadDescriptions(described_tags_, run_.tree(), &loaded);
  described_tags_ = toolkit::TagList();
  PrintLoaded(loaded);
}

void Compiler::PrintLoaded(std::int32_t loaded) {
  console_.WriteNumber(loaded);
  console_.WriteLine("]");
}

// The files still have their temporary names, so this has to come before Finish. The report is
// left out and keeps the date of its writing.
platform::Status Compiler::SetFileDates() {
  console_.WriteLine("  -- Setting file dates");
  platform::Status status = SetFileStamp(fs_, description_file_, raw_stamp_);
  return status.ok() ? SetFileStamp(fs_, key_file_, raw_stamp_) : status;
}

// Call it once and before WriteReport: it changes the counter that the report copies. Three echos
// with six-letter tags give 18 + 3 * 22 = 84. The product is formed in 64 bits, so it cannot
// overflow before AddToCounter takes it.
void Compiler::PrintStorageEstimate() {
  AddToCounter(&counters_.storage_estimate,
               static_cast<std::int64_t>(kNodeOverhead) * counters_.echos);
  console_.Write("  -- Storage size estimated at ");
  console_.WriteNumber(counters_.storage_estimate);
  console_.WriteLine(" bytes");
}

platform::Status Compiler::WriteReport(std::int16_t rating) {
  console_.WriteLine("  -- Creating report file");
  CompileReport report{settings_.raw_file_name, settings_.raw_file_path, counters_, rating};
  return WriteCompileReport(fs_, clock_, report_file_, report);
}

}  // namespace

platform::ExitStatus CompileRun(const CompileSettings& settings, platform::Console& console,
                                platform::FileSystem& fs, platform::Clock& clock) {
  Compiler compiler(settings, console, fs, clock);
  // Run hands back a status without printing the error line; EndRun turns that status into the
  // exit status.
  return toolkit::EndRun(console, compiler.Run(), "ERROR -  Raw file name not found");
}

}  // namespace plover
