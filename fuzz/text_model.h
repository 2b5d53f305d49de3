// Plain models of the text rules that several fuzz targets check against: upper-casing changes
// the letters a to z and nothing else; a text file's lines end at CR LF, at a lone CR or at a lone
// LF, 0x1A ends the file and a line keeps its first 255 characters.
#ifndef FUZZ_TEXT_MODEL_H_
#define FUZZ_TEXT_MODEL_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzing {

inline bool IsLowerCaseLetter(char c) { return c >= 'a' && c <= 'z'; }

inline std::string UpperModel(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (IsLowerCaseLetter(c)) c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

inline bool IsUpperCase(std::string_view text) {
  for (char c : text) {
    if (IsLowerCaseLetter(c)) return false;
  }
  return true;
}

inline constexpr std::size_t kModelLineCapacity = 255;

inline bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The lines of a text file, read plainly byte by byte.
inline std::vector<std::string> ModelLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size() && bytes[at] != '\x1a') {
    std::string line;
    while (at < bytes.size() && !IsLineEnd(bytes[at]) && bytes[at] != '\x1a') {
      if (line.size() < kModelLineCapacity) line += bytes[at];
      ++at;
    }
    if (at < bytes.size() && bytes[at] == '\r') {
      ++at;
      if (at < bytes.size() && bytes[at] == '\n') ++at;
    } else if (at < bytes.size() && bytes[at] == '\n') {
      ++at;
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace fuzzing

#endif  // FUZZ_TEXT_MODEL_H_
