#include "kestrel/words.h"

#include <cstddef>
#include <limits>

namespace kestrel {

toolkit::Text255 WordSplitter::BeginWords(std::string_view line) {
  std::string_view text = line.substr(0, toolkit::Text255::kCapacity);
  std::size_t start = text.find_first_not_of(kSeparatingBlanks);
  text = start == std::string_view::npos ? std::string_view() : text.substr(start);
  char working[toolkit::Text255::kCapacity];
  std::size_t length = 0;
  unsigned previous_blank = 0;  // the first character is never a blank or a tab
  for (char c : text) {
    // Every character is written, a blank or a tab as ","; the length moves on past all but the
    // second and later of a run, which the next character overwrites. No branch depends on the
    // text.
    unsigned blank = static_cast<unsigned>(c == ' ') | static_cast<unsigned>(c == '\t');
    working[length] = blank != 0 ? ',' : c;
    length += 1u - (blank & previous_blank);
    previous_blank = blank;
  }
  cursor_ = 1;
  return toolkit::Text255(std::string_view(working, length));
}

std::string_view WordSplitter::NextWordView(std::string_view working_line) {
  auto at = static_cast<std::size_t>(cursor_ - 1);
  if (at >= working_line.size()) return std::string_view();
  // Words are short: a plain scan finds the comma sooner than a library search.
  std::size_t end = at;
  while (end < working_line.size() && working_line[end] != ',') ++end;
  std::size_t next = (end < working_line.size() ? end + 1 : end) + 1;
  // Past the end the cursor stops moving, so it never outgrows its 16 bits.
  constexpr std::size_t kLargest = std::numeric_limits<std::int16_t>::max();
  cursor_ = static_cast<std::int16_t>(next < kLargest ? next : kLargest);
  std::string_view word = working_line.substr(at, end - at).substr(0, toolkit::Text255::kCapacity);
  std::size_t keep = word.find_last_not_of(' ');
  return keep == std::string_view::npos ? std::string_view() : word.substr(0, keep + 1);
}

std::string_view TextOfFirstWords(std::string_view line, int count) {
  std::string_view text = line.substr(0, toolkit::Text255::kCapacity);
  std::size_t at = text.find_first_not_of(kSeparatingBlanks);
  for (int word = 1; at < text.size(); ++word) {
    while (at < text.size() && text[at] != ' ' && text[at] != '\t' && text[at] != ',') ++at;
    if (word == count || at == text.size()) return text.substr(0, at);
    // The separator: a run of blanks and tabs, or one comma.
    at = text[at] == ',' ? at + 1 : text.find_first_not_of(kSeparatingBlanks, at);
  }
  return text;
}

}  // namespace kestrel
