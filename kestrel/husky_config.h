// The preprocessor of fidoconfig files: reads the main file and the files it includes, and hands
// on the lines that remain once continuations are joined, comments removed, variables expanded,
// the branches of conditionals chosen and the directives (include, set, CommentChar and the
// conditionals) carried out.
//
// It opens the files itself, always through the platform FileSystem, and reads the environment
// for the variables that no "set" gives; the line rules it applies are those of
// parsers/husky_lines. The open files form an explicit stack, at most 32 includes deep; every file
// may be read once per run. Text in backquotes is never run: it stays as text. Lines end as the
// text reader reads them; a physical or joined line keeps its first 4,096 characters.
#ifndef KESTREL_HUSKY_CONFIG_H_
#define KESTREL_HUSKY_CONFIG_H_

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kestrel/husky_variables.h"
#include "kestrel/parsers/husky_lines.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/status.h"
#include "platform/text_file.h"

namespace kestrel {

inline constexpr std::size_t kMaxIncludeDepth = 32;

// The directory part of a file name as it was named, up to and with its last "/", "\" or ":"
// ("./" for a bare name): the value of [configdir].
std::string ConfigDirectory(std::string_view main_file);

// A line that the preprocessor hands on: no leading or trailing blanks, not empty.
struct HuskyLine {
  std::string_view text;         // valid until the next call of Next
  std::string_view file;         // the file it was read from, as named
  long line_number = 0;          // its first physical line in that file, from 1
};

// Asked before each include is opened: a failure refuses the file (a file the run itself writes).
using IncludeGuard = std::function<platform::Status(std::string_view name)>;

// "FILE, line N": where an error line says a fault lies.
std::string LinePlace(std::string_view file, long line_number);

class HuskyConfigReader {
 public:
  HuskyConfigReader(platform::FileSystem& fs, std::string_view main_file,
                    platform::EnvironmentLookup environment, IncludeGuard guard = nullptr);
  HuskyConfigReader(const HuskyConfigReader&) = delete;
  HuskyConfigReader& operator=(const HuskyConfigReader&) = delete;

  // Sets *line to the next line to parse. False at the end of the configuration or on a failure
  // (a file that cannot be opened, read or closed, a faulty include or conditional); status() then
  // holds it, naming the file (and the line, for a faulty directive).
  bool Next(HuskyLine* line);
  const platform::Status& status() const { return status_; }

 private:
  struct OpenFile {
    std::unique_ptr<platform::TextReader> reader;
    const std::string* name;  // in opened_
    long line_number = 0;
  };
  // One open conditional: whether the lines before it are read, whether one of its branches has
  // been taken, whether the current one is, and whether its "else" was met.
  struct Branch {
    bool outer_active;
    bool taken;
    bool active;
    bool seen_else;
  };

  bool Active() const { return branches_.empty() || branches_.back().active; }
  // Reads the next logical line of the innermost file into logical_line_, joining a continued
  // line in joined_; false at the end of all files.
  bool ReadLogicalLine();
  bool ReadPhysicalLine(std::string_view* text);
  // Appends the line to joined_, without the backslash of a continuation; true when it has one.
  bool JoinPhysicalLine(std::string_view text);
  bool CloseInnermost();
  // Carries out an include or set line, given its keyword and the rest of the line; false when
  // the line is neither and goes on to the parser.
  bool Directive(std::string_view keyword, std::string_view rest);
  enum class ConditionKind { kExpression, kDefined, kNotDefined };
  // Carries out a conditional keyword; false when the keyword is none.
  bool Conditional(std::string_view keyword, std::string_view rest);
  void OpenBranch(std::string_view rest, ConditionKind kind);
  void NextBranch(std::string_view keyword, std::string_view condition, bool is_else);
  // Evaluates the condition (its variables expanded); false, with the run failed, when it is
  // faulty.
  bool ConditionHolds(std::string_view rest, ConditionKind kind, bool* holds);
  // "EXPR" or "not EXPR".
  bool ExpressionHolds(std::string_view rest, bool* holds);
  void Include(std::string_view path);
  void Assign(std::string_view rest);
  void ChangeCommentChar(std::string_view raw_line);
  // The text with its variables expanded (into expanded_ where it has any).
  std::string_view Expanded(std::string_view text);
  void Fail(std::string_view reason);
  void Open(std::string_view name);

  platform::FileSystem& fs_;
  HuskyVariables variables_;
  IncludeGuard guard_;
  std::vector<OpenFile> files_;      // the include stack, the main file first
  std::deque<std::string> opened_;   // every file opened in this run; the names do not move
  std::vector<Branch> branches_;     // open conditionals, across includes
  char comment_char_ = kDefaultCommentChar;
  std::string_view logical_line_;  // in the innermost reader or in joined_, until the next read
  std::string joined_;
  std::string expanded_;
  const std::string* line_file_ = nullptr;  // the file of the logical line, in opened_
  long line_number_ = 0;
  platform::Status status_;
};

}  // namespace kestrel

#endif  // KESTREL_HUSKY_CONFIG_H_
