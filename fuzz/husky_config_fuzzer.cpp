// Fuzz target: the fidoconfig preprocessor and the EchoArea parser over any bytes, with includes
// through an in-memory file system.
//
// The input is cut at each byte 0x01 into up to 40 files named "0", "1", ...; "0" is the main
// file, so "include 7" reaches the eighth piece, and includes can loop or nest past the cap. The
// lines handed on must be the same however short the file system's reads are; each is non-empty,
// without blanks at its ends or line-end bytes, within the line capacity, and no directive. No
// name is opened twice and a failure is one "ERROR - " line. The areas are the EchoArea lines of
// what the preprocessor hands on, as a plain model reads their tags, each placed in a file that
// was opened.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/text_model.h"
#include "kestrel/husky_areas.h"
#include "kestrel/husky_config.h"
#include "kestrel/parsers/husky_lines.h"
#include "platform/file_op.h"
#include "test_support/platform/faulty_file_system.h"
#include "test_support/platform/memory_file_system.h"
#include "toolkit/failure_report.h"

namespace {

constexpr std::size_t kMaxFiles = 40;
constexpr char kFileSeparator = '\x01';

constexpr std::string_view kDirectives[] = {"include", "set",   "if",     "ifdef",      "ifndef",
                                            "elseif",  "elif",  "else",   "endif", "commentchar"};

void AddFiles(std::string_view bytes, testing_support::MemoryFileSystem* fs) {
  for (std::size_t number = 0; number < kMaxFiles; ++number) {
    std::size_t end = bytes.find(kFileSeparator);
    fs->WriteFile(std::to_string(number), bytes.substr(0, end));
    if (end == std::string_view::npos) return;
    bytes.remove_prefix(end + 1);
  }
}

struct Outcome {
  std::vector<std::string> lines;
  std::string error;
  std::vector<std::string> opened;
};

void CheckLine(std::string_view line) {
  FUZZ_CHECK(!line.empty() && line.size() <= kestrel::kHuskyLineCapacity);
  FUZZ_CHECK(!kestrel::IsHuskyBlank(line.front()) && !kestrel::IsHuskyBlank(line.back()));
  FUZZ_CHECK(line.find_first_of("\r\n") == std::string_view::npos);
  std::string_view rest;
  std::string_view keyword = kestrel::SplitFirstWord(line, &rest);
  for (std::string_view directive : kDirectives) {
    FUZZ_CHECK(!kestrel::SameInAnyCase(keyword, directive));
  }
}

// The names that the preprocessor asked to open, in order.
std::vector<std::string> Opened(const platform::FaultyFileSystem& fs) {
  std::vector<std::string> names;
  for (const platform::FileOpRecord& record : fs.log()) {
    if (record.op == platform::FileOp::kOpen) names.push_back(record.name);
  }
  return names;
}

Outcome Preprocess(std::string_view bytes, std::size_t chunk) {
  testing_support::MemoryFileSystem files;
  files.SetReadChunk(chunk);
  AddFiles(bytes, &files);
  platform::FaultyFileSystem fs(files);  // fails nothing: it logs the opens
  kestrel::HuskyConfigReader reader(fs, "0", nullptr);
  Outcome outcome;
  kestrel::HuskyLine line;
  while (reader.Next(&line)) {
    CheckLine(line.text);
    FUZZ_CHECK(line.line_number >= 1);
    outcome.lines.emplace_back(line.text);
  }
  outcome.error = toolkit::ErrorLine(reader.status());
  outcome.opened = Opened(fs);
  return outcome;
}

// Every file is read once: an include is opened to learn which file it is, so the one open of a
// file read before is the run's last, which it refuses.
void CheckOpened(const std::vector<std::string>& opened, const std::string& error) {
  FUZZ_CHECK(!opened.empty() && opened.front() == "0");
  for (std::size_t i = 0; i < opened.size(); ++i) {
    for (std::size_t j = i + 1; j < opened.size(); ++j) {
      FUZZ_CHECK(opened[i] != opened[j] ||
                 (j + 1 == opened.size() && error.rfind("ERROR - include failed", 0) == 0));
    }
  }
}

// The tags of the preprocessed lines as a plain model reads them: the word after "EchoArea",
// unquoted, upper-cased and cut to 75; an empty one ends the areas.
std::vector<std::string> ModelTags(const std::vector<std::string>& lines, bool* tagless) {
  std::vector<std::string> tags;
  *tagless = false;
  for (const std::string& line : lines) {
    std::string_view rest;
    if (!kestrel::SameInAnyCase(kestrel::SplitFirstWord(line, &rest), "EchoArea")) continue;
    std::string_view tag = kestrel::WithoutQuotes(kestrel::SplitFirstWord(rest, &rest));
    if (tag.empty()) {
      *tagless = true;
      break;
    }
    tags.push_back(fuzzing::UpperModel(tag.substr(0, 75)));
  }
  return tags;
}

void CheckAreas(std::string_view bytes, const Outcome& outcome) {
  testing_support::MemoryFileSystem fs;
  AddFiles(bytes, &fs);
  std::vector<std::string> tags;
  platform::Status status = kestrel::ReadHuskyAreas(
      {.fs = fs, .file = "0", .depth = kestrel::ParseDepth::kUpToTag},
      [&](const kestrel::AreaRecord& record, const kestrel::AreaPlace& place) {
        FUZZ_CHECK(ListIsEmpty(record.nodes) && place.line_number >= 1);
        FUZZ_CHECK(std::find(outcome.opened.begin(), outcome.opened.end(), place.file) !=
                   outcome.opened.end());
        tags.push_back(record.tag.str());
        return platform::Status::Ok();
      });
  bool tagless = false;
  FUZZ_CHECK(tags == ModelTags(outcome.lines, &tagless));
  if (tagless) {
    FUZZ_CHECK(toolkit::ErrorLine(status).find(": EchoArea without a tag") != std::string::npos);
  } else {
    FUZZ_CHECK(toolkit::ErrorLine(status) == outcome.error);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Outcome whole = Preprocess(bytes, 1 << 16);
  Outcome trickled = Preprocess(bytes, 3);
  FUZZ_CHECK(whole.lines == trickled.lines && whole.error == trickled.error);
  FUZZ_CHECK(whole.opened == trickled.opened);
  CheckOpened(whole.opened, whole.error);
  FUZZ_CHECK(whole.opened.size() <= kMaxFiles);
  FUZZ_CHECK(whole.error.empty() || whole.error.rfind("ERROR - ", 0) == 0);
  CheckAreas(bytes, whole);
  return 0;
}
