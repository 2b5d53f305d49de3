// Fuzz target: the reader of a compiled list over any key file and description file, against a
// plain model of the rules.
//
// The input is the key file's bytes, then, after the first "\n--RDM--\n", the description file's
// bytes; without that mark there is no description file. A last part after "\n--TAGS--\n" holds
// the tags to look up, one a line; without it the tags are the first key line's and the first
// record's. Both a load of every record (a list) and a load for the tags (a lookup) must give the
// model's error line, or, when the files are sound, the model's list and descriptions.
//
// fuzz/compiled_list.dict holds the tokens of these parts for a libFuzzer run (-dict=); the
// corpus has seeds for a tree deeper than the levels the reader keeps, many lines of one tag and
// damage found by each of the reader's passes.
//
// The model reads the lines one by one, places each at its rank (toolkit::BalancedOrder) among
// the lines placed before it in a std::map, and counts records per tag in another.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/mapped_file.h"
#include "plover/compiled_list.h"
#include "toolkit/failure_report.h"
#include "toolkit/key_file.h"

namespace {

constexpr std::string_view kRecordsMark = "\n--RDM--\n";
constexpr std::string_view kTagsMark = "\n--TAGS--\n";
constexpr std::size_t kRecordSize = 197;

struct Input {
  std::string_view key;
  std::optional<std::string_view> records;
  std::vector<std::string> tags;
};

std::vector<std::string> SplitTags(std::string_view text) {
  std::vector<std::string> tags;
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t end = std::min(text.find('\n', at), text.size());
    tags.emplace_back(text.substr(at, std::min<std::size_t>(end - at, 75)));
    at = end + 1;
  }
  return tags;
}

Input Parse(std::string_view bytes) {
  Input input;
  std::size_t tags = bytes.find(kTagsMark);
  std::string_view files = bytes.substr(0, tags);
  std::size_t mark = files.find(kRecordsMark);
  input.key = files.substr(0, mark);
  if (mark != std::string_view::npos) input.records = files.substr(mark + kRecordsMark.size());
  if (tags != std::string_view::npos) {
    input.tags = SplitTags(bytes.substr(tags + kTagsMark.size()));
  } else {
    input.tags.emplace_back(input.key.substr(0, std::min<std::size_t>(input.key.find('\r'), 75)));
    if (input.records && !input.records->empty()) {
      auto length = static_cast<unsigned char>((*input.records)[0]);
      input.tags.emplace_back(input.records->substr(1, std::min<std::size_t>(length, 75)));
    }
  }
  return input;
}

// What a load must give: an error line, or the list and each asked tag's descriptions.
struct Outcome {
  std::string error;
  std::vector<std::pair<std::string, std::string>> echos;      // a list only
  std::vector<std::optional<std::vector<std::string>>> found;  // by asked tag; none: not found
  bool operator==(const Outcome&) const = default;
};

std::string LineError(std::size_t line, const char* what) {
  return "ERROR - read failed for FUZZ.KEY: line " + std::to_string(line + 1) + what;
}

// The key file's lines by the rules, one at a time; an error line when one breaks them.
std::string ModelLines(std::string_view key, std::vector<std::string>* lines) {
  std::size_t at = 0;
  while (at < key.size()) {
    std::size_t feed = key.find('\n', at);
    std::size_t end = feed == std::string_view::npos ? key.size() : feed;
    std::string_view line = key.substr(at, end - at);
    if (line.size() > 76) return LineError(lines->size(), " is longer than 75 characters");
    if (line.find('\x1a') != std::string_view::npos) {
      return LineError(lines->size(), " holds a byte 0x1A");
    }
    if (feed == std::string_view::npos || line.empty() || line.back() != '\r' ||
        line.find('\r') != line.size() - 1) {
      return LineError(lines->size(), " does not end with CR LF");
    }
    if (lines->size() == 32767)
      return "ERROR - read failed for FUZZ.KEY: the file has more than 32767 lines";
    lines->emplace_back(line.substr(0, line.size() - 1));
    at = feed + 1;
  }
  return {};
}

// The first line that lies below a line placed before it at a lower rank, or above one at a
// higher rank; the lines sorted by rank when there is none.
std::string ModelOrder(const std::vector<std::string>& lines, std::vector<std::string>* sorted) {
  std::vector<std::int32_t> ranks = toolkit::BalancedOrder(static_cast<std::int32_t>(lines.size()));
  std::map<std::int32_t, std::string_view> placed;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto next = placed.upper_bound(ranks[i]);
    bool below = next != placed.begin() && lines[i] < std::prev(next)->second;
    bool above = next != placed.end() && lines[i] > next->second;
    if (below || above) {
      return "ERROR - read failed for FUZZ.KEY: the lines are not the sorted tags in median-first "
             "order (line " +
             std::to_string(i + 1) + ")";
    }
    placed.emplace(ranks[i], lines[i]);
  }
  for (const auto& [rank, line] : placed) sorted->emplace_back(line);
  return {};
}

std::string RecordError(std::size_t number, const std::string& what) {
  return "ERROR - read failed for FUZZ.RDM: record " + std::to_string(number) + " (at byte " +
         std::to_string(number * kRecordSize) + ")" + what;
}

Outcome Model(const Input& input, bool every_record) {
  Outcome outcome;
  std::vector<std::string> lines, sorted;
  outcome.error = ModelLines(input.key, &lines);
  if (outcome.error.empty()) outcome.error = ModelOrder(lines, &sorted);
  if (!outcome.error.empty()) return outcome;
  std::map<std::string, std::size_t, std::less<>> line_counts;
  for (const std::string& line : sorted) ++line_counts[line];
  std::map<std::string, std::vector<std::string>, std::less<>> described;
  std::string_view records = input.records.value_or(std::string_view());
  if (records.size() / kRecordSize > lines.size()) {
    outcome.error =
        "ERROR - read failed for FUZZ.RDM: the file has more records than the key "
        "file has lines";
    return outcome;
  }
  std::map<std::string, bool, std::less<>> asked;
  for (const std::string& tag : input.tags) asked[tag] = true;
  for (std::size_t n = 0; (n + 1) * kRecordSize <= records.size(); ++n) {
    std::string_view record = records.substr(n * kRecordSize, kRecordSize);
    auto tag_length = static_cast<unsigned char>(record[0]);
    auto text_length = static_cast<unsigned char>(record[76]);
    if (tag_length < 1 || tag_length > 75) {
      outcome.error =
          RecordError(n, " has a tag length of " + std::to_string(tag_length) + ", not 1 to 75");
      return outcome;
    }
    if (text_length < 1 || text_length > 120) {
      outcome.error = RecordError(
          n, " has a description length of " + std::to_string(text_length) + ", not 1 to 120");
      return outcome;
    }
    std::string tag(record.substr(1, tag_length));
    if (!every_record && asked.count(tag) == 0) continue;
    auto lines_of_tag = line_counts.find(tag);
    if (lines_of_tag == line_counts.end()) {
      outcome.error = RecordError(n, " has a tag the key file lacks");
      return outcome;
    }
    std::vector<std::string>& texts = described[tag];
    if (texts.size() == lines_of_tag->second) {
      outcome.error =
          RecordError(n, " is one more record of its tag than the key file has lines of it");
      return outcome;
    }
    texts.emplace_back(record.substr(77, text_length));
  }
  if (records.size() % kRecordSize != 0) {
    outcome.error = "ERROR - read failed for FUZZ.RDM: the file ends inside record " +
                    std::to_string(records.size() / kRecordSize);
    return outcome;
  }
  for (std::size_t i = 0; every_record && i < sorted.size(); ++i) {
    const std::vector<std::string>& texts = described[sorted[i]];
    std::size_t first = i;
    while (first > 0 && sorted[first - 1] == sorted[i]) --first;
    outcome.echos.emplace_back(sorted[i], i - first < texts.size() ? texts[i - first] : "");
  }
  for (const std::string& tag : input.tags) {
    if (line_counts.count(tag) == 0) {
      outcome.found.emplace_back();
    } else {
      outcome.found.emplace_back(described[tag]);
    }
  }
  return outcome;
}

Outcome Read(const Input& input, bool every_record) {
  auto key = platform::NewMappedCopy("FUZZ.KEY", input.key.size(), input.key);
  std::unique_ptr<platform::MappedFile> records;
  if (input.records)
    records = platform::NewMappedCopy("FUZZ.RDM", input.records->size(), *input.records);
  plover::CompiledList list;
  Outcome outcome;
  platform::Status status =
      list.Load(std::move(key), std::move(records), every_record ? nullptr : &input.tags);
  if (!status.ok()) {
    FUZZ_CHECK(list.tag_count() == 0 && list.record_count() == 0);
    outcome.error = toolkit::ErrorLine(status);
    return outcome;
  }
  if (every_record) {
    list.ForEachEcho([&](std::string_view tag, std::string_view description) {
      outcome.echos.emplace_back(tag, description);
    });
  }
  for (const std::string& tag : input.tags) {
    std::vector<std::string> texts;
    bool found =
        list.ForEachDescription(tag, [&](std::string_view text) { texts.emplace_back(text); });
    if (found) {
      outcome.found.emplace_back(std::move(texts));
    } else {
      outcome.found.emplace_back();
    }
  }
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Input input = Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  for (bool every_record : {true, false})
    FUZZ_CHECK(Read(input, every_record) == Model(input, every_record));
  return 0;
}
