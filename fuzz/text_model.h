// Plain models of the text rules that several fuzz targets check against: upper-casing changes
// the letters a to z and nothing else; a text file read after its UTF-8 byte-order mark ends at
// its first 0x1A; before it, a NUL ends the text and fails the line that holds it; a text with an
// LF ends its lines at LFs, each with the CRs right before and after it, and reads any other CR as
// a blank; a text without LF ends its lines at CRs; a line keeps its first 255 characters. A tag
// that may be an echo's holds no byte below 0x20, "*", "?" or ":".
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

struct ModelText {
  std::vector<std::string> lines;  // before the end, or before the line that holds a NUL
  long nul_line = 0;               // the line that holds a NUL; 0 when none does
};

// The pieces of the text between the separator bytes.
inline std::vector<std::string> SplitAt(std::string_view text, char separator) {
  std::vector<std::string> pieces(1);
  for (char c : text) {
    if (c == separator) {
      pieces.emplace_back();
    } else {
      pieces.back() += c;
    }
  }
  return pieces;
}

// The lines of a text file, read plainly: the whole text split at once, then each piece trimmed.
inline ModelText ModelTextFile(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  std::string_view text = bytes.substr(0, bytes.find('\x1a'));
  std::size_t nul = text.find('\0');
  text = text.substr(0, nul);
  bool lf_file = text.find('\n') != std::string_view::npos;
  std::vector<std::string> pieces = SplitAt(text, lf_file ? '\n' : '\r');
  for (std::size_t i = 0; lf_file && i < pieces.size(); ++i) {
    std::string& piece = pieces[i];
    if (i > 0) piece.erase(0, piece.find_first_not_of('\r'));
    if (i + 1 < pieces.size()) piece.erase(piece.find_last_not_of('\r') + 1);
    for (char& c : piece) {
      if (c == '\r') c = ' ';
    }
  }
  ModelText model;
  if (nul != std::string_view::npos) {
    model.nul_line = static_cast<long>(pieces.size());
    pieces.pop_back();
  } else if (pieces.back().empty()) {
    pieces.pop_back();
  }
  for (std::string& piece : pieces) model.lines.push_back(piece.substr(0, kModelLineCapacity));
  return model;
}

inline std::vector<std::string> ModelLines(std::string_view bytes) {
  return ModelTextFile(bytes).lines;
}

// An empty tag holds no such byte.
inline bool HoldsNoTagByte(std::string_view tag) {
  for (unsigned char c : tag) {
    if (c < 0x20 || c == '*' || c == '?' || c == ':') return false;
  }
  return true;
}

}  // namespace fuzzing

#endif  // FUZZ_TEXT_MODEL_H_
