#include "plover/raw_list.h"

#include <limits>
#include <memory>

#include "platform/record_file.h"
#include "platform/text_file.h"
#include "toolkit/key_file.h"
#include "toolkit/text_util.h"

namespace plover {

namespace {

constexpr char kBlank = ' ';
constexpr std::int32_t kProgressStep = 50;

struct OpenLists {
  platform::TextReader* raw = nullptr;  // the job's
  std::unique_ptr<platform::RecordFile> descriptions;
  toolkit::TagList* described_tags = nullptr;  // the job's, if it keeps them
};

platform::Status OpenFiles(const RawListJob& job, OpenLists* files) {
  files->raw = &job.raw_list;
  files->described_tags = job.described_tags;
  return platform::RecordFile::Create(job.fs, job.description_file_name, kDescriptionRecordSize,
                                      &files->descriptions);
}

// Counts one line and, when it is accepted, describes it and hands its tag over. *accepted tells
// the caller whether the progress figure may be shown at this line.
platform::Status TakeLine(std::string_view line, OpenLists& files, toolkit::SortEngine& engine,
                          CompileCounters* counters, bool* accepted) {
  AddToCounter(&counters->lines_read, 1);
  DescriptionRecord split = SplitRawLine(line);
  *accepted = !toolkit::IsEmptyText(split.tag);
  if (!*accepted) {
    AddToCounter(&counters->ignored_lines, 1);
    return platform::Status::Ok();
  }
  AddToCounter(&counters->echos, 1);
  if (!toolkit::IsEmptyText(split.description)) {
    platform::Status status = files.descriptions->Write(&split, 1);
    if (!status.ok()) return status;
    if (files.described_tags != nullptr)
      toolkit::KeepForSort(*files.described_tags, split.tag.view());
    AddToCounter(&counters->descriptions, 1);
  }
  AddToCounter(&counters->storage_estimate, static_cast<std::int64_t>(split.tag.size()));
  engine.SortPut(&split.tag);
  return platform::Status::Ok();
}

platform::Status ReadLines(platform::Console& console, int progress_column, OpenLists& files,
                           toolkit::SortEngine& engine, CompileCounters* counters) {
  std::string_view line;
  while (files.raw->ReadLine(&line)) {
    bool accepted = false;
    platform::Status status = TakeLine(line, files, engine, counters, &accepted);
    if (!status.ok()) return status;
    if (accepted && counters->lines_read % kProgressStep == 0) {
      toolkit::ShowProgress(console, progress_column, counters->lines_read);
    }
  }
  return files.raw->status();
}

platform::Status CloseFiles(OpenLists& files) {
  platform::Status raw = files.raw->Close();
  platform::Status descriptions = files.descriptions->Close();
  return raw.ok() ? descriptions : raw;
}

void PrintTotals(platform::Console& console, int progress_column, const CompileCounters& counters) {
  toolkit::ShowProgress(console, progress_column, counters.lines_read);
  console.WriteLine("] Lines ");
  console.Write("  -- ");
  console.WriteNumber(counters.echos);
  console.Write(" echos found w/");
  console.WriteNumber(counters.descriptions);
  console.WriteLine(" descriptions");
  console.Write("  -- ");
  console.WriteNumber(counters.ignored_lines);
  console.WriteLine(" lines ignored");
  console.Write("  -- Sorting has started...");
}

// Opens the raw list and the description file, reads every line into the sort and the
// description file, and closes both; returns the first failure.
platform::Status ReadListIntoSortAndDescriptions(const RawListJob& job, int progress_column,
                                                 toolkit::SortEngine& engine,
                                                 CompileCounters* counters) {
  OpenLists files;
  platform::Status status = OpenFiles(job, &files);
  if (status.ok()) status = ReadLines(job.console, progress_column, files, engine, counters);
  if (status.ok()) status = CloseFiles(files);
  return status;
}

}  // namespace

DescriptionRecord SplitRawLine(std::string_view line) {
  DescriptionRecord result;
  if (line.empty() || line.front() == kBlank) return result;
  std::size_t blank = line.find(kBlank);
  char tag[toolkit::TagRecord::kCapacity];
  result.tag =
      std::string_view(tag, toolkit::UpperCaseInto(line.substr(0, blank), tag, sizeof tag));
  if (blank == std::string_view::npos) return result;
  std::size_t text = line.find_first_not_of(kBlank, blank);
  if (text != std::string_view::npos) result.description = line.substr(text);
  return result;
}

platform::Status OpenRawList(platform::FileSystem& fs, std::string_view raw_file_path,
                             std::unique_ptr<platform::TextReader>* raw_list,
                             platform::DosStamp* stamp) {
  platform::Status status = platform::TextReader::Open(fs, raw_file_path, raw_list);
  return status.ok() ? (*raw_list)->file().GetStamp(stamp) : status;
}

void AddToCounter(std::int32_t* counter, std::int64_t amount) {
  constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
  std::int64_t sum = *counter + amount;
  *counter = static_cast<std::int32_t>(sum < kLargest ? sum : kLargest);
}

platform::Status ReadRawList(const RawListJob& job, toolkit::SortEngine& engine,
                             CompileCounters* counters) {
  job.console.Write("  -- Reading ");
  job.console.Write(job.raw_file_name);
  job.console.Write("...[");
  int progress_column = job.console.Column();
  *counters = CompileCounters{};
  platform::Status status = ReadListIntoSortAndDescriptions(job, progress_column, engine, counters);
  if (!status.ok()) {
    engine.SortAbort();
    return status;
  }
  PrintTotals(job.console, progress_column, *counters);
  return status;
}

}  // namespace plover
