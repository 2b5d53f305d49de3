// Plain models of the text rules that several fuzz targets check against: upper-casing changes
// the letters a to z and nothing else.
#ifndef FUZZ_TEXT_MODEL_H_
#define FUZZ_TEXT_MODEL_H_

#include <string>
#include <string_view>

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

}  // namespace fuzzing

#endif  // FUZZ_TEXT_MODEL_H_
