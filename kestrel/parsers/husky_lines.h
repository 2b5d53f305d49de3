// The line rules of fidoconfig files, the configuration of the husky tossers: words, comments,
// continuations and the expressions of conditionals. Pure functions on text; the variables are
// husky_variables', the reading of files and includes husky_config's.
//
// Blanks and tabs both separate words; keywords and variable names match in any letter case
// (SameInAnyCase).
#ifndef KESTREL_PARSERS_HUSKY_LINES_H_
#define KESTREL_PARSERS_HUSKY_LINES_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kestrel {

// Room for one physical line and for a line joined from its continuations; text beyond it is cut.
inline constexpr std::size_t kHuskyLineCapacity = 4096;
inline constexpr char kDefaultCommentChar = '#';

inline bool IsHuskyBlank(char c) { return c == ' ' || c == '\t'; }
// True when the texts are the same with the letters a to z in any case (a keyword, a variable
// name), as platform::SameNameIgnoringCase compares names; inline, since every line is tried
// against a dozen keywords.
inline bool SameInAnyCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if ((a[i] | 0x20) != (b[i] | 0x20)) return false;
    unsigned folded = static_cast<unsigned char>(a[i] | 0x20);
    if (a[i] != b[i] && (folded < 'a' || folded > 'z')) return false;
  }
  return true;
}
inline std::string_view TrimHuskyBlanks(std::string_view text) {
  while (!text.empty() && IsHuskyBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsHuskyBlank(text.back())) text.remove_suffix(1);
  return text;
}

// True when one of the eight bytes is a blank or a tab (the exact zero-byte test, twice).
inline bool HasHuskyBlank(std::uint64_t bytes) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  std::uint64_t blanks = bytes ^ (kOnes * ' ');
  std::uint64_t tabs = bytes ^ (kOnes * '\t');
  return ((((blanks - kOnes) & ~blanks) | ((tabs - kOnes) & ~tabs)) & kHighBits) != 0;
}

// The first word of the text (which has no leading blanks); *rest gets what follows it, its
// leading blanks removed. Inline, and eight bytes a step while no blank is among them: every line
// is split several times.
inline std::string_view SplitFirstWord(std::string_view text, std::string_view* rest) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  const char* word_end = begin;
  for (std::uint64_t bytes; end - word_end >= 8; word_end += 8) {
    std::memcpy(&bytes, word_end, sizeof bytes);
    if (HasHuskyBlank(bytes)) break;
  }
  while (word_end != end && !IsHuskyBlank(*word_end)) ++word_end;
  const char* next = word_end;
  while (next != end && IsHuskyBlank(*next)) ++next;
  *rest = std::string_view(next, static_cast<std::size_t>(end - next));
  return std::string_view(begin, static_cast<std::size_t>(word_end - begin));
}
// The text without one pair of enclosing double quotes; other texts as they are.
std::string_view WithoutQuotes(std::string_view text);

// True when the line ends with a blank and a backslash: it continues on the next line.
inline bool ContinuesOnNextLine(std::string_view line) {
  return line.size() >= 2 && line.back() == '\\' && IsHuskyBlank(line[line.size() - 2]);
}
// One of the characters "CommentChar" accepts: ! # $ % ;
bool IsCommentChar(char c);
// The line (no leading blanks) without its comment: empty when it begins with the comment
// character, else cut where the character stands between a blank and a blank or the line's end.
std::string_view WithoutComment(std::string_view line, char comment_char);

enum class ConditionResult { kTrue, kFalse, kNoOperator };
// Evaluates "A==B", "A!=B" (any letter case), "A=~PATTERN" and "A!~PATTERN" ("*" and "?" as in
// platform::WildcardMatch), each side without its blanks and enclosing quotes. As the tosser
// evaluates them, "=~" is true when A does not match the pattern and "!~" when it does.
ConditionResult EvaluateCondition(std::string_view expression);

}  // namespace kestrel

#endif  // KESTREL_PARSERS_HUSKY_LINES_H_
