// The word splitter: turns a line into a comma-separated working line and takes its words one at
// a time.
//
// A splitter holds only the word cursor, a 1-based position into the working line that the caller
// keeps; one working line is read at a time. Every run of blanks and tabs inside a line becomes one
// ",", so blanks, tabs and commas all end words, and a comma followed by a blank yields an empty
// word. Once the working line is used up, every further word is empty.
#ifndef KESTREL_WORDS_H_
#define KESTREL_WORDS_H_

#include <cstdint>
#include <string_view>

#include "toolkit/short_string.h"

namespace kestrel {

// The bytes that separate words and that a line may begin with: the blank and the tab.
inline constexpr char kSeparatingBlanks[] = " \t";

class WordSplitter {
 public:
  // Returns the working line of the line (its first 255 characters): leading blanks and tabs
  // removed, each run of them replaced by one ",". Sets the cursor to 1.
  toolkit::Text255 BeginWords(std::string_view line);
  // Returns the text from the cursor up to the next "," or the end (its first 255 characters),
  // without its trailing blanks, and moves the cursor past that ",". The working line is not
  // changed.
  toolkit::Text255 NextWord(std::string_view working_line) {
    return toolkit::Text255(NextWordView(working_line));
  }
  // NextWord as a view into the working line, valid as long as the working line is.
  std::string_view NextWordView(std::string_view working_line);
  // Sets the cursor to 1, for reading words from a text not made by BeginWords.
  void RewindWords() { cursor_ = 1; }

 private:
  std::int16_t cursor_ = 1;
};

// The shortest front of the line (its first 255 characters) whose working line holds the first
// `count` words of the line's working line whole: it ends at the separator after the last of
// them, or at the end. Its working line is the front of the line's working line.
std::string_view TextOfFirstWords(std::string_view line, int count);

}  // namespace kestrel

#endif  // KESTREL_WORDS_H_
