/*
 * Turns a configuration file and its includes into a stream of lines, pulled one at a time. The
 * constructor sets configdir and opens the main file; each call of Next then joins physical lines,
 * drops the comment, expands variables and either acts on a keyword or hands the line on. Includes
 * push onto a stack of open files, so one loop reads them without recursion, while variables, open
 * conditionals and the comment character belong to the whole run. A failure is kept in status_,
 * and every later call of Next returns false.
 */
#include "kestrel/husky_config.h"

#include <algorithm>
#include <utility>

#include "platform/dos_name.h"

namespace kestrel {
namespace {

constexpr std::string_view kIncludeOperation = "include";
constexpr std::string_view kParseOperation = "parse";

}  // namespace

// The separator stays on the directory so that [configdir]areas.cfg forms a path by plain joining;
// "./" does the same for a bare name.
std::string ConfigDirectory(std::string_view main_file) {
  std::string directory = platform::SplitName(main_file).directory;
  return directory.empty() ? "./" : directory;
}

std::string LinePlace(std::string_view file, long line_number) {
  return std::string(file) + ", line " + std::to_string(line_number);
}

HuskyConfigReader::HuskyConfigReader(platform::FileSystem& fs, std::string_view main_file,
                                     platform::EnvironmentLookup environment, IncludeGuard guard)
    : fs_(fs), variables_(std::move(environment)), guard_(std::move(guard)) {
  variables_.Set("configdir", ConfigDirectory(main_file));
  joined_.reserve(kHuskyLineCapacity);
  expanded_.reserve(kHuskyLineCapacity);
  Open(main_file);
}

// Comments go first, then variables are expanded, and the keyword is read from the expanded line,
// in branches passed over too, so that their nesting is followed.
bool HuskyConfigReader::Next(HuskyLine* line) {
  while (status_.ok() && ReadLogicalLine()) {
    std::string_view text = TrimHuskyBlanks(logical_line_);
    if (text.empty()) continue;
    std::string_view kept = TrimHuskyBlanks(WithoutComment(text, comment_char_));
    if (kept.empty()) continue;
    std::string_view expanded = TrimHuskyBlanks(Expanded(kept));
    if (expanded.empty()) continue;
    std::string_view rest;
    std::string_view keyword = SplitFirstWord(expanded, &rest);
    if (SameInAnyCase(keyword, "CommentChar")) {
      if (Active()) ChangeCommentChar(text);
      continue;
    }
    // The order matters: conditionals are followed even in a branch passed over, while include and
    // set act in an active one alone. A keyword that failed also counts as handled, and the loop
    // condition then ends the run.
    if (Conditional(keyword, rest) || !Active() || Directive(keyword, rest)) continue;
    *line = HuskyLine{expanded, *line_file_, line_number_};
    return true;
  }
  return false;
}

bool HuskyConfigReader::ReadLogicalLine() {
  std::string_view text;
  // An exhausted file is closed and reading resumes in the file that included it, after the
  // include line. A failed read or close ends the loop with status_ set.
  while (!files_.empty() && !ReadPhysicalLine(&text)) {
    if (!status_.ok() || !CloseInnermost()) return false;
  }
  if (files_.empty()) return false;
  // Taken before any continuation is read, so a joined line is reported at its first physical
  // line.
  line_file_ = files_.back().name;
  line_number_ = files_.back().line_number;
  if (!ContinuesOnNextLine(text)) {  // most lines: read where the reader holds them
    logical_line_ = text;
    return true;
  }
  joined_.clear();
  // A continuation on the last line of a file ends there.
  for (bool continues = JoinPhysicalLine(text); continues && ReadPhysicalLine(&text);) {
    continues = JoinPhysicalLine(text);
  }
  logical_line_ = joined_;
  // The end of the file leaves status_ ok and the text joined so far stands; a failed read
  // discards it.
  return status_.ok();
}

// Whether the line continues is the physical line's own ending, so that the lines of a
// continuation that runs past the capacity are passed over rather than read as lines of their own.
bool HuskyConfigReader::JoinPhysicalLine(std::string_view text) {
  bool continues = ContinuesOnNextLine(text);
  if (continues) text.remove_suffix(1);
  // With 3,000 characters joined and 1,500 more to come, 1,096 are kept. At the capacity the count
  // is 0 and the line adds nothing.
  joined_.append(text.substr(0, kHuskyLineCapacity - std::min(joined_.size(), kHuskyLineCapacity)));
  return continues;
}

bool HuskyConfigReader::ReadPhysicalLine(std::string_view* text) {
  OpenFile& file = files_.back();
  if (file.reader->ReadLine(text)) {
    ++file.line_number;
    return true;
  }
  status_ = file.reader->status();
  return false;
}

bool HuskyConfigReader::CloseInnermost() {
  // The entry is popped even when Close fails. line_file_ stays valid, since it points into
  // opened_ and not into the stack.
  status_ = files_.back().reader->Close();
  files_.pop_back();
  return status_.ok();
}

bool HuskyConfigReader::Directive(std::string_view keyword, std::string_view rest) {
  if (SameInAnyCase(keyword, "include")) {
    Include(rest);
  } else if (SameInAnyCase(keyword, "set")) {
    Assign(rest);
  } else {
    return false;
  }
  return true;
}

// Every conditional keyword is read in every branch, so that nesting is followed where lines are
// passed over; only the conditions that decide a branch are evaluated.
bool HuskyConfigReader::Conditional(std::string_view keyword, std::string_view rest) {
  if (SameInAnyCase(keyword, "if")) {
    OpenBranch(rest, ConditionKind::kExpression);
  } else if (SameInAnyCase(keyword, "ifdef")) {
    OpenBranch(rest, ConditionKind::kDefined);
  } else if (SameInAnyCase(keyword, "ifndef")) {
    OpenBranch(rest, ConditionKind::kNotDefined);
  } else if (SameInAnyCase(keyword, "elseif") || SameInAnyCase(keyword, "elif")) {
    NextBranch(keyword, rest, false);
  } else if (SameInAnyCase(keyword, "else")) {
    NextBranch(keyword, rest, true);
  } else if (SameInAnyCase(keyword, "endif")) {
    if (branches_.empty()) {
      Fail("endif without if");
    } else {
      branches_.pop_back();
    }
  } else {
    return false;
  }
  return true;
}

void HuskyConfigReader::OpenBranch(std::string_view rest, ConditionKind kind) {
  bool outer_active = Active();
  bool holds = false;
  // Inside a branch passed over the condition is not evaluated, so a malformed one there is no
  // failure; the entry pushed for it keeps its endif paired.
  if (outer_active && !ConditionHolds(rest, kind, &holds)) return;
  branches_.push_back({outer_active, holds, holds, false});
}

// An "elseif" with its condition, or an "else".
void HuskyConfigReader::NextBranch(std::string_view keyword, std::string_view condition,
                                   bool is_else) {
  if (branches_.empty()) return Fail(std::string(keyword) + " without if");
  Branch& branch = branches_.back();
  if (branch.seen_else) return Fail(std::string(keyword) + " after else");
  bool holds = is_else;
  // After a false if, a true elseif decides and holds, so it becomes active and taken. A following
  // else finds taken set and stays inactive, although holds is true for it.
  bool decides = branch.outer_active && !branch.taken;
  if (decides && !is_else && !ConditionHolds(condition, ConditionKind::kExpression, &holds)) return;
  branch.active = decides && holds;
  branch.taken = branch.taken || branch.active;
  branch.seen_else = is_else;
}

bool HuskyConfigReader::ConditionHolds(std::string_view rest, ConditionKind kind, bool* holds) {
  if (kind == ConditionKind::kExpression) return ExpressionHolds(rest, holds);
  std::string_view name = TrimHuskyBlanks(rest);
  if (name.empty()) {
    Fail(kind == ConditionKind::kDefined ? "ifdef without a name" : "ifndef without a name");
    return false;
  }
  // The value itself is not used, just whether the name is found: for ifndef, a found name
  // compares true with false, and the condition does not hold.
  std::string value;
  *holds = variables_.Find(name, &value) == (kind == ConditionKind::kDefined);
  return true;
}

bool HuskyConfigReader::ExpressionHolds(std::string_view rest, bool* holds) {
  std::string_view after_not;
  // A leading "not" turns the result around: "not UNIX==UNIX" evaluates to true and so does not
  // hold. A missing operator fails in both forms.
  bool negated = SameInAnyCase(SplitFirstWord(rest, &after_not), "not");
  ConditionResult result = EvaluateCondition(negated ? after_not : rest);
  if (result == ConditionResult::kNoOperator) {
    Fail("a condition needs ==, !=, =~ or !~");
    return false;
  }
  *holds = (result == ConditionResult::kTrue) != negated;
  return true;
}

// Each file opened so far is asked once whether it is the one named: one still open makes a
// loop, one already read a second inclusion.
void HuskyConfigReader::Include(std::string_view path) {
  std::string name(TrimHuskyBlanks(path));
  if (name.empty()) return Fail("include without a file name");
  std::string place = LinePlace(*line_file_, line_number_);
  // files_ counts the main file too, so 33 open files are the main one and 32 includes, and the
  // next include is refused.
  if (files_.size() > kMaxIncludeDepth) {
    status_ = platform::Status::Failure(platform::StatusKind::kDamaged, kIncludeOperation, name,
                                        "includes nested deeper than 32 (" + place + ")");
    return;
  }
  for (const std::string& earlier : opened_) {
    if (!fs_.SameFile(name, earlier)) continue;
    // Entries are matched by address, as each stack entry points at its own name in opened_. A
    // file already read and closed is still in opened_ but not in files_.
    bool open_now = std::any_of(files_.begin(), files_.end(),
                                [&earlier](const OpenFile& file) { return file.name == &earlier; });
    status_ = platform::Status::Failure(
        platform::StatusKind::kDamaged, kIncludeOperation, name,
        open_now ? "an include loop (" + place + " includes a file that includes it)"
                 : "the file is included a second time (" + place + ")");
    return;
  }
  if (guard_) status_ = guard_(name);
  if (status_.ok()) Open(name);
  if (status_.ok()) return;
  // Guard refusals and failed opens both gain the place of the include; a failed read later in the
  // file does not, as ReadPhysicalLine sets that status.
  status_ = status_.WithReason(status_.reason() + " (included at " + place + ")");
}

void HuskyConfigReader::Open(std::string_view name) {
  std::unique_ptr<platform::TextReader> reader;
  status_ = platform::TextReader::Open(fs_, name, &reader, kHuskyLineCapacity);
  if (!status_.ok()) return;
  // The name goes in first because the stack entry points at it. A failed open has returned by now
  // and leaves both containers as they were.
  opened_.emplace_back(name);
  files_.push_back({std::move(reader), &opened_.back(), 0});
}

void HuskyConfigReader::Assign(std::string_view rest) {
  // The first "=" splits the line, so "x=a=b" gives x the value a=b. Without one, the whole rest
  // is the name and the value is empty.
  std::size_t equals = rest.find('=');
  std::string_view name = TrimHuskyBlanks(rest.substr(0, equals));
  if (name.empty()) return Fail("set without a variable name");
  std::string_view value;
  if (equals != std::string_view::npos) {
    value = WithoutQuotes(TrimHuskyBlanks(rest.substr(equals + 1)));
  }
  variables_.Set(name, value);
}

// Read from the line before its comment is removed: "CommentChar #" names the character that
// would make a comment of itself.
void HuskyConfigReader::ChangeCommentChar(std::string_view raw_line) {
  std::string_view rest;
  SplitFirstWord(raw_line, &rest);
  std::string_view after;
  std::string_view word = SplitFirstWord(rest, &after);
  if (word.size() != 1 || !IsCommentChar(word[0])) {
    return Fail("CommentChar takes one of ! # $ % ;");
  }
  comment_char_ = word[0];
}

std::string_view HuskyConfigReader::Expanded(std::string_view text) {
  std::size_t open = text.find('[');
  if (open == std::string_view::npos) return text;
  // text lies in the reader or in joined_, so expanded_ can be overwritten here. For "EchoArea A
  // [BASE]/a" the first 11 characters are copied and Expand adds the rest.
  expanded_.assign(text.substr(0, open));
  variables_.Expand(text.substr(open), &expanded_);
  return expanded_;
}

void HuskyConfigReader::Fail(std::string_view reason) {
  status_ = platform::Status::Failure(platform::StatusKind::kDamaged, kParseOperation,
                                      LinePlace(*line_file_, line_number_), reason);
}

}  // namespace kestrel
