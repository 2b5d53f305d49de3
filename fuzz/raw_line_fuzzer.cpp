// Fuzz target: the text line reader over any bytes, and the split of each line into tag and
// description.
//
// The lines must be those of a plain model of the line rules, and a NUL must fail the line the
// model finds it on, whatever the reader's buffer size and however short the file's reads are; each split must keep to the capacities and give a tag
// without a blank, upper-cased, that starts the line, and the rest of the line from its first
// non-blank as the description.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/memory_file.h"
#include "fuzz/text_model.h"
#include "platform/text_file.h"
#include "plover/raw_list.h"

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
  platform::TextReader reader(fuzzing::NewMemoryFile(bytes, shape.chunk), shape.buffer_size);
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

// The split read plainly: the tag runs to the first blank, the description from the first
// non-blank after it; a line that begins with a blank has neither.
void CheckSplit(std::string_view line) {
  plover::DescriptionRecord split = plover::SplitRawLine(line);
  std::size_t blank = line.find(' ');
  std::string_view tag_text = line.substr(0, blank);
  std::string_view rest;
  if (!tag_text.empty() && blank != std::string_view::npos) rest = line.substr(blank);
  rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(' ')));
  FUZZ_CHECK(split.tag.view() == fuzzing::UpperModel(tag_text.substr(0, 75)));
  FUZZ_CHECK(split.tag.view().find(' ') == std::string_view::npos);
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
