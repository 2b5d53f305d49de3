#include "kestrel/config_lines.h"

#include <cstddef>
#include <cstdint>

#include "kestrel/parsers/husky_lines.h"

namespace kestrel {

namespace {

// What the rest of a fidoconfig statement holds, so that a tag such as SET in an echo list is
// none: a word, a "=" (set), an operator (if), one comment character (CommentChar).
enum class Rest : std::uint8_t { kAny, kWord, kAssignment, kCondition, kCommentChar };

struct Statement {
  std::string_view word;
  bool keyword;          // one of the config keywords
  bool fidoconfig;       // a statement that only fidoconfig has
  Rest rest = Rest::kAny;  // what it needs to be a fidoconfig statement
};

constexpr Statement kStatements[] = {
    {"EchoArea", true, false},
    {"NetArea", true, false},
    {"NetmailArea", true, true, Rest::kWord},
    {"BadArea", true, false},
    {"DupeArea", true, false},
    {"LocalArea", true, false},
    {"Address", true, false},
    {"AreasBBS", true, false},
    {"Include", true, true, Rest::kWord},
    {"Link", true, true, Rest::kWord},
    {"set", false, true, Rest::kAssignment},
    {"if", false, true, Rest::kCondition},
    {"ifdef", false, true, Rest::kWord},
    {"CommentChar", false, true, Rest::kCommentChar},
};

bool RestFits(Rest rest, std::string_view text) {
  text = TrimHuskyBlanks(text);
  switch (rest) {
    case Rest::kAny:
      return true;
    case Rest::kWord:
      return !text.empty();
    case Rest::kAssignment:
      return text.find('=') != std::string_view::npos && text.front() != '=';
    case Rest::kCondition:
      return EvaluateCondition(text) != ConditionResult::kNoOperator;
    case Rest::kCommentChar:
      return text.size() == 1 && IsCommentChar(text.front());
  }
  return false;
}

constexpr std::size_t kLongestWord = 11;

// The first letters of the statements, folded to lower case.
bool MayBeginAStatement(char c) {
  switch (c | 0x20) {
    case 'e': case 'n': case 'b': case 'd': case 'l': case 'a': case 'i': case 's': case 'c':
      return true;
    default:
      return false;
  }
}

}  // namespace

void NoteConfigLine(std::string_view text, LineNotes* notes) {
  if (text.empty() || !MayBeginAStatement(text[0])) return;
  std::size_t end = 0;
  while (end < text.size() && end <= kLongestWord && !IsHuskyBlank(text[end])) ++end;
  std::string_view word = text.substr(0, end);
  for (const Statement& statement : kStatements) {
    if (!SameInAnyCase(word, statement.word)) continue;
    notes->keyword_line = notes->keyword_line || statement.keyword;
    if (statement.fidoconfig && RestFits(statement.rest, text.substr(end))) {
      notes->fidoconfig_statement = true;
    }
    return;
  }
}

}  // namespace kestrel
