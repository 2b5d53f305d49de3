/*
 * Strips quotes and comments from a line and decides conditional expressions, returning views into
 * the caller's text instead of copies. EvaluateCondition has FindOperator locate the leftmost
 * operator, cleans the text on either side of it through Operand, and then compares the two sides
 * or matches the left one against the right.
 */
#include "kestrel/parsers/husky_lines.h"

#include <string_view>

#include "platform/dos_name.h"

namespace kestrel {
namespace {

constexpr std::string_view kOperators[] = {"==", "!=", "=~", "!~"};

// The position of the first operator in the expression and which one it is; npos when none.
std::size_t FindOperator(std::string_view expression, std::string_view* found) {
  std::size_t first = std::string_view::npos;
  for (std::string_view op : kOperators) {
    std::size_t at = expression.find(op);
    // npos is the largest value, so an absent operator never wins. In "a!=b==c" the "!=" at 1
    // replaces the "==" found at 4.
    if (at < first) {
      first = at;
      *found = op;
    }
  }
  return first;
}

// Blanks must go first, because quotes are seen only at the very ends; blanks inside the quotes
// stay.
std::string_view Operand(std::string_view text) { return WithoutQuotes(TrimHuskyBlanks(text)); }

}  // namespace

std::string_view WithoutQuotes(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

bool IsCommentChar(char c) { return std::string_view("!#$%;").find(c) != std::string_view::npos; }

std::string_view WithoutComment(std::string_view line, char comment_char) {
  if (!line.empty() && line.front() == comment_char) return std::string_view();
  for (std::size_t at = line.find(comment_char, 1); at != std::string_view::npos;
       at = line.find(comment_char, at + 1)) {
    // The search starts at 1, so at - 1 is a valid index.
    if (!IsHuskyBlank(line[at - 1])) continue;
    if (at + 1 == line.size() || IsHuskyBlank(line[at + 1])) return line.substr(0, at);
  }
  return line;
}

ConditionResult EvaluateCondition(std::string_view expression) {
  std::string_view op;
  std::size_t at = FindOperator(expression, &op);
  if (at == std::string_view::npos) return ConditionResult::kNoOperator;
  std::string_view left = Operand(expression.substr(0, at));
  std::string_view right = Operand(expression.substr(at + op.size()));
  bool result = false;
  if (op == "==") result = SameInAnyCase(left, right);
  if (op == "!=") result = !SameInAnyCase(left, right);
  // WildcardMatch takes the pattern first.
  if (op == "=~") result = !platform::WildcardMatch(right, left);
  if (op == "!~") result = platform::WildcardMatch(right, left);
  return result ? ConditionResult::kTrue : ConditionResult::kFalse;
}

}  // namespace kestrel
