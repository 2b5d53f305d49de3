// Fuzz target: the text line reader over any bytes, and the split of each line into tag and
// description.
//
// The lines must be those of a plain model of the line rules, and a NUL must fail the line the
// model finds it on, whatever the reader's buffer size and however short the file's reads are;
// each split must be that of a plain model of the echo-list rules (comments, tabs, the echo-tag
// rule and FILEBONE lines), within the capacities.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/text_model.h"
#include "platform/text_file.h"
#include "plover/raw_list.h"
#include "test_support/platform/memory_file_system.h"

namespace {

// (buffer size, bytes per read) pairs the reader is run with.
struct ReaderShape {
  std::size_t buffer_size;
  std::size_t chunk;
};
constexpr ReaderShape kShapes[] = {
    {platform::kTextBufferSize, platform::kTextBufferSize},
    {1, 1},
    {2, 1},
    {3, 2},
    {256, 7},
    {255, 1000},
};

// The lines read; a reader that stops at a NUL must name the line that holds it.
std::vector<std::string> ReadLines(std::string_view bytes, ReaderShape shape, long nul_line) {
  testing_support::MemoryFileSystem fs;
  fs.WriteFile("FUZZ.TXT", bytes);
  fs.SetReadChunk(shape.chunk);
  std::unique_ptr<platform::File> file;
  FUZZ_CHECK(fs.OpenRead("FUZZ.TXT", &file).ok());
  platform::TextReader reader(std::move(file), shape.buffer_size);
  std::vector<std::string> lines;
  std::string_view line;
  while (!reader.AtEnd() && reader.ReadLine(&line)) {
    FUZZ_CHECK(line.size() <= platform::kTextLineCapacity);
    lines.emplace_back(line);
  }
  FUZZ_CHECK(!reader.ReadLine(&line) && reader.AtEnd());
  platform::Status closed = reader.Close();
  FUZZ_CHECK(closed.ok() == (nul_line == 0));
  if (nul_line != 0) {
    const std::string place = ", line " + std::to_string(nul_line);
    FUZZ_CHECK(closed.file().ends_with(place));
    FUZZ_CHECK(closed.reason() == "not a text file (a NUL byte)");
  }
  return lines;
}

// The words of a line and where each begins: runs of bytes that are neither blanks nor tabs.
void WordsOf(std::string_view line, std::vector<std::string_view>* words,
             std::vector<std::size_t>* starts) {
  std::size_t at = 0;
  while (at < line.size()) {
    if (line[at] == ' ' || line[at] == '\t') {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    words->push_back(line.substr(at, end - at));
    starts->push_back(at);
    at = end;
  }
}

// The split read plainly: a line that is empty or begins with a blank, a tab, ";" or "#" gives no
// echo; "Area TAG DIGITS FLAGS TEXT" gives TAG and TEXT, any other line its first word and the
// text from its second; a tag with a byte below 0x20, "*", "?" or ":" gives no echo.
void CheckSplit(std::string_view line) {
  plover::DescriptionRecord split = plover::SplitRawLine(line);
  std::vector<std::string_view> words;
  std::vector<std::size_t> starts;
  WordsOf(line, &words, &starts);
  bool echo = !line.empty() && std::string_view(" \t;#").find(line[0]) == std::string_view::npos;
  std::string_view tag, rest;
  if (echo) {
    std::size_t tag_word = 0, text_word = 1;
    if (fuzzing::UpperModel(words[0]) == "AREA" && words.size() >= 3 &&
        words[2].find_first_not_of("0123456789") == std::string_view::npos) {
      tag_word = 1;
      text_word = 4;
    }
    tag = words[tag_word];
    if (text_word < words.size()) rest = line.substr(starts[text_word]);
    echo = fuzzing::HoldsNoTagByte(tag);
  }
  if (!echo) {
    FUZZ_CHECK(split.tag.view().empty() && split.description.view().empty());
    return;
  }
  FUZZ_CHECK(split.tag.view() == fuzzing::UpperModel(tag.substr(0, 75)));
  FUZZ_CHECK(split.description.view() == rest.substr(0, 120));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzzing::ModelText expected = fuzzing::ModelTextFile(bytes);
  for (const ReaderShape& shape : kShapes) {
    FUZZ_CHECK(ReadLines(bytes, shape, expected.nul_line) == expected.lines);
  }
  for (const std::string& line : expected.lines) CheckSplit(line);
  return 0;
}
