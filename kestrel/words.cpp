#include "kestrel/words.h"

#include <cstddef>

Text255 WordSplitter::BeginWords(std::string_view line) {
  Text255 copy(line);
  std::string_view text = copy.view();
  std::size_t start = text.find_first_not_of(' ');
  text = start == std::string_view::npos ? std::string_view() : text.substr(start);
  Text255 working;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != ' ') {
      working.Append(text[at]);
    } else if (text[at - 1] != ' ') {  // the first character is never a blank
      working.Append(',');
    }
  }
  cursor_ = 1;
  return working;
}

Text255 WordSplitter::NextWord(std::string_view working_line) {
  Text255 word;
  while (true) {
    std::size_t at = static_cast<std::size_t>(cursor_ - 1);
    // Past the end the cursor stops moving, so it never outgrows its 16 bits.
    if (at >= working_line.size()) break;
    ++cursor_;
    if (working_line[at] == ',') break;
    word.Append(working_line[at]);
  }
  std::size_t keep = word.view().find_last_not_of(' ');
  word.Truncate(keep == std::string_view::npos ? 0 : keep + 1);
  return word;
}
