// Fuzz target: the word splitter over every line of any text file, as the line reader cuts them,
// and over the whole input as a text not made by BeginWords (a command-line argument).
//
// BeginWords must give what a plain model gives (leading blanks and tabs gone, each run of them one ",",
// at most 255 characters); its words hold no "," and no blank at their end, and joining them with
// "," gives the working line back; once it is used up, every further word is empty.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/text_model.h"
#include "kestrel/words.h"
#include "toolkit/short_string.h"

namespace {

std::string ModelWorkingLine(std::string_view line) {
  line = line.substr(0, toolkit::Text255::kCapacity);
  std::string working;
  bool after_word = false;
  for (char c : line) {
    if (c != ' ' && c != '\t') {
      working += c;
      after_word = true;
    } else if (after_word) {
      working += ',';
      after_word = false;
    }
  }
  return working;
}

void CheckWord(std::string_view word) {
  FUZZ_CHECK(word.find(',') == std::string_view::npos);
  FUZZ_CHECK(word.empty() || word.back() != ' ');
}

void CheckWorkingLine(std::string_view line) {
  kestrel::WordSplitter words;
  toolkit::Text255 working = words.BeginWords(line);
  FUZZ_CHECK(working.view() == ModelWorkingLine(line));
  std::size_t commas = 0;
  for (char c : working.view()) commas += c == ',';
  std::string joined;
  for (std::size_t i = 0; i <= commas; ++i) {
    toolkit::Text255 word = words.NextWord(working);
    CheckWord(word);
    if (i > 0) joined += ',';
    joined += word.view();
  }
  FUZZ_CHECK(joined == working.view());
  for (int i = 0; i < 3; ++i) FUZZ_CHECK(words.NextWord(working).empty());
}

// A text such as a command-line argument: each word is the text up to the next "," (its first 255
// characters) without the blanks at its end.
void CheckRewoundText(std::string_view text) {
  kestrel::WordSplitter words;
  words.RewindWords();
  std::size_t from = 0;
  for (int i = 0; i < 8 && from <= text.size(); ++i) {
    toolkit::Text255 word = words.NextWord(text);
    CheckWord(word);
    std::size_t end = std::min(text.find(',', from), text.size());
    std::string_view kept = text.substr(from, std::min(end - from, toolkit::Text255::kCapacity));
    kept = kept.substr(0, kept.find_last_not_of(' ') + 1);
    FUZZ_CHECK(word.view() == kept);
    from = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const std::string& line : fuzzing::ModelLines(bytes)) CheckWorkingLine(line);
  CheckRewoundText(bytes);
  return 0;
}
