#include "plover/raw_list.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "platform/record_file.h"
#include "platform/text_file.h"
#include "toolkit/echo_tag.h"
#include "toolkit/key_file.h"
#include "toolkit/text_util.h"

namespace plover {

namespace {

constexpr std::int32_t kProgressStep = 50;

bool IsSeparator(char c) { return c == ' ' || c == '\t'; }

bool IsCommentStart(char c) { return c == ';' || c == '#'; }

// The first position at or after `from` that holds neither a blank nor a tab; the line's size
// when there is none.
std::size_t SkipSeparators(std::string_view line, std::size_t from) {
  while (from < line.size() && IsSeparator(line[from])) ++from;
  return from;
}

// The first blank or tab at or after `from`, else the line's size.
std::size_t WordEnd(std::string_view line, std::size_t from) {
  std::size_t end = std::min(line.find(' ', from), line.size());
  const void* tab = std::memchr(line.data() + from, '\t', end - from);
  return tab != nullptr ? static_cast<std::size_t>(static_cast<const char*>(tab) - line.data())
                        : end;
}

// The first word of a line that begins with neither a blank nor a tab, when it passes the
// echo-tag rule: one search for the blank and one for the first byte that no tag holds, a tab
// among them, which ends the word.
bool FirstWordIsTag(std::string_view line, std::string_view* word) {
  std::string_view before_blank = line.substr(0, line.find(' '));
  std::size_t stop = toolkit::FirstNoTagByte(before_blank);
  if (stop < before_blank.size() && before_blank[stop] != '\t') return false;
  *word = before_blank.substr(0, stop);
  return true;
}

// The word that begins at the first non-separator from *at on; *at moves past it.
std::string_view NextWord(std::string_view line, std::size_t* at) {
  std::size_t begin = SkipSeparators(line, *at);
  *at = WordEnd(line, begin);
  return line.substr(begin, *at - begin);
}

bool IsArea(std::string_view word) {
  constexpr std::string_view kArea = "AREA";
  if (word.size() != kArea.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if ((word[i] & ~0x20) != kArea[i]) return false;
  }
  return true;
}

bool IsNumber(std::string_view word) {
  return !word.empty() && word.find_first_not_of("0123456789") == std::string_view::npos;
}

// A FILEBONE file-echo line, "Area TAG LEVEL FLAGS DESCRIPTION" (the first word `first`, which
// ends at `after_first`): its tag, and the text from the fifth word on as its description.
bool SplitFileboneLine(std::string_view line, std::string_view first, std::size_t after_first,
                       std::string_view* tag, std::string_view* description) {
  if (!IsArea(first)) return false;
  std::size_t at = after_first;
  std::string_view area_tag = NextWord(line, &at);
  if (!IsNumber(NextWord(line, &at))) return false;
  NextWord(line, &at);  // the flags
  *tag = area_tag;
  *description = line.substr(SkipSeparators(line, at));
  return true;
}

struct OpenLists {
  std::unique_ptr<platform::TextReader> raw;
  std::unique_ptr<platform::RecordFile> descriptions;
  toolkit::TagList* described_tags = nullptr;  // the job's, if it keeps them
};

platform::Status OpenFiles(const RawListJob& job, OpenLists* files) {
  files->described_tags = job.described_tags;
  platform::Status status = platform::TextReader::Open(job.fs, job.raw_file_path, &files->raw);
  if (!status.ok()) return status;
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

// A comment, a line that begins with a blank or a tab, and a line whose tag fails the echo-tag
// rule give no echo. A FILEBONE line gives its own tag and description; any other line its first
// word and the text after the blanks and tabs that follow it.
DescriptionRecord SplitRawLine(std::string_view line) {
  DescriptionRecord result;
  if (line.empty() || IsSeparator(line.front()) || IsCommentStart(line.front())) return result;
  std::string_view tag;
  if (!FirstWordIsTag(line, &tag)) return result;
  std::string_view description;
  if (SplitFileboneLine(line, tag, tag.size(), &tag, &description)) {
    if (!toolkit::IsEchoTag(tag)) return result;
  } else {
    description = line.substr(SkipSeparators(line, tag.size()));
  }
  char upper[toolkit::TagRecord::kCapacity];
  result.tag = std::string_view(upper, toolkit::UpperCaseInto(tag, upper, sizeof upper));
  result.description = description;
  return result;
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
    engine.SortAbort(status);
    return status;
  }
  PrintTotals(job.console, progress_column, *counters);
  return status;
}

}  // namespace plover
