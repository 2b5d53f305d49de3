/*
 * Runs the configuration reader over small sets of in-memory files and checks the lines handed on
 * with their places, the error line a run ends with, and the names opened. A map of file names to
 * contents is laid into a memory file system, the reader is drained to its end, and the outcome is
 * compared. Several tests are tables of such runs; others need an environment, another main file
 * name, the log of opens or generated contents. Each run builds its own file system and reader, so
 * no state passes between cases.
 */
#include "kestrel/husky_config.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/file_op.h"
#include "test_support/platform/faulty_file_system.h"
#include "test_support/platform/memory_file_system.h"
#include "toolkit/failure_report.h"

namespace {

using Files = std::map<std::string, std::string>;

// The lines as given, each ended by LF, as files on this host end them.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// What one run left behind. A failed run still holds the lines handed on before the failure, so a
// case can check both.
struct Result {
  std::vector<std::string> lines;  // "FILE:N:TEXT" for each line handed on
  std::string error;               // the error line, if the run failed
  std::vector<std::string> opened;
};

Result Preprocess(const Files& files, const std::string& main = "config",
                  const std::map<std::string, std::string>& environment = {}) {
  testing_support::MemoryFileSystem memory;
  for (const auto& [name, bytes] : files) {
    // A name with a "/" gets its directory made first, as "etc/fido" for "etc/fido/config"; a bare
    // name needs none.
    std::size_t slash = name.rfind('/');
    if (slash != std::string::npos) memory.MakeDirectory(name.substr(0, slash));
    memory.WriteFile(name, bytes);
  }
  platform::FaultyFileSystem fs(memory);  // nothing fails: it logs the opens
  // The lookup stands in for the process environment, so these tests do not depend on the
  // variables of the host. It holds environment by reference, which outlives the reader.
  kestrel::HuskyConfigReader reader(fs, main, [&](std::string_view name, std::string* value) {
    auto found = environment.find(std::string(name));
    if (found == environment.end()) return false;
    *value = found->second;
    return true;
  });
  Result result;
  kestrel::HuskyLine line;
  while (reader.Next(&line)) {
    // The views in line last until the next call of Next, so they are copied into one string here.
    result.lines.push_back(std::string(line.file) + ":" + std::to_string(line.line_number) + ":" +
                           std::string(line.text));
  }
  // Read after Next has returned false, since false alone does not tell the end of the
  // configuration from a failure.
  result.error = toolkit::ErrorLine(reader.status());
  for (const platform::FileOpRecord& op : fs.log()) {
    if (op.op == platform::FileOp::kOpen) result.opened.push_back(op.name);
  }
  return result;
}

// One row of a table: the files with "config" as the main one, and the exact lines and error line
// expected. An empty error means that the run reached its end.
struct Case {
  const char* what;
  Files files;
  std::vector<std::string> lines;
  std::string error;
};

void ExpectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // Names the row in a failure message, since all rows share the two expectations below.
    SCOPED_TRACE(c.what);
    Result result = Preprocess(c.files);
    EXPECT_EQ(result.lines, c.lines);
    EXPECT_EQ(result.error, c.error);
  }
}

// In the joined line, three blanks stand before /a: one was before the backslash and two led the
// next line. The "#" inside C#.ECHO stays, while the one that starts a word opens a comment.
// Because joining comes first, a comment ending in a backslash swallows the following line, and
// EchoArea LOST is not seen.
TEST(HuskyConfigTest, LinesBlanksCommentsAndContinuations) {
  ExpectCases({
      {"the first line is read, blanks and tabs trimmed",
       {{"config", Lines({"\t EchoArea A /a\t ", "", "   ", "EchoArea B /b"})}},
       {"config:1:EchoArea A /a", "config:4:EchoArea B /b"},
       ""},
      {"comments go before anything else",
       {{"config", Lines({"# EchoArea OLD /x", "EchoArea C#.ECHO /c # linked to nobody",
                          "  #indented comment"})}},
       {"config:2:EchoArea C#.ECHO /c"},
       ""},
      {"a continuation joins the next line, its leading blanks kept, and repeats",
       {{"config", Lines({"EchoArea A \\", "  /a \\", "-b Squish", "EchoArea B /b"})}},
       {"config:1:EchoArea A   /a -b Squish", "config:4:EchoArea B /b"},
       ""},
      {"a continuation is joined before comments are removed",
       {{"config", Lines({"EchoArea A /a # comment \\", "EchoArea LOST /x", "EchoArea B /b"})}},
       {"config:1:EchoArea A /a", "config:3:EchoArea B /b"},
       ""},
      {"a continuation on the last line ends there",
       {{"config", "EchoArea A /a \\"}},
       {"config:1:EchoArea A /a"},
       ""},
      {"a continuation on an included file's last line ends in that file",
       {{"config", Lines({"include areas", "EchoArea B /b"})}, {"areas", Lines({"EchoArea A \\"})}},
       {"areas:1:EchoArea A", "config:2:EchoArea B /b"},
       ""},
      {"backquoted text stays text",
       {{"config", Lines({"EchoArea `touch /tmp/x` /a"})}},
       {"config:1:EchoArea `touch /tmp/x` /a"},
       ""},
  });
}

// The character belongs to the reader and not to a file, so "!" set inside part still rules config
// after the include, where a line starting with "#" is then ordinary text. Naming the character
// already in force works because the line is also kept with its comment.
TEST(HuskyConfigTest, CommentCharChangesFromTheNextLineForTheWholeRun) {
  ExpectCases({
      {"CommentChar ;",
       {{"config", Lines({"CommentChar ;", "; EchoArea OLD /x", "EchoArea A /a # kept ; cut"})}},
       {"config:3:EchoArea A /a # kept"},
       ""},
      {"a change inside an include stays in force after it",
       {{"config", Lines({"include part", "# EchoArea HASH /h", "! EchoArea BANG /x"})},
        {"part", Lines({"commentchar !", "! a comment"})}},
       {"config:2:# EchoArea HASH /h"},
       ""},
      {"CommentChar may name the character in force",
       {{"config", Lines({"CommentChar #", "# comment", "EchoArea A /a"})}},
       {"config:3:EchoArea A /a"},
       ""},
      {"other characters are refused",
       {{"config", Lines({"EchoArea A /a", "CommentChar x"})}},
       {"config:1:EchoArea A /a"},
       "ERROR - parse failed for config, line 2: CommentChar takes one of ! # $ % ;"},
  });
}

// T[#]1 passes comment removal and becomes T#1 on expansion; the "#" that expansion brings in is
// not searched for again. After "set BASE=" the reference [base] leaves nothing behind, so "B
// [base]/b" becomes "B /b". A main file named without a directory gives "./" for [configdir].
TEST(HuskyConfigTest, VariablesAreSetRemovedAndExpanded) {
  ExpectCases({
      {"set, quotes removed, names in any case; comments go before expansion",
       {{"config", Lines({"set Base=\"/var/fido\"", "EchoArea A [BASE]/a", "set tag=T[#]1",
                          "EchoArea [tag] /t", "set BASE=", "EchoArea B [base]/b"})}},
       {"config:2:EchoArea A /var/fido/a", "config:4:EchoArea T#1 /t", "config:6:EchoArea B /b"},
       ""},
      {"the built-in variables",
       {{"config", Lines({"EchoArea [OS].[module] [configdir]x"})}},
       {"config:1:EchoArea UNIX.hpt ./x"},
       ""},
      {"set without a name",
       {{"config", Lines({"set =x"})}},
       {},
       "ERROR - parse failed for config, line 1: set without a variable name"},
  });
  // Run apart from the table because ExpectCases passes no environment.
  Result from_environment = Preprocess({{"config", Lines({"EchoArea [FIDO_TAG] /a"})}}, "config",
                                       {{"FIDO_TAG", "FROM.ENV"}});
  EXPECT_EQ(from_environment.lines, std::vector<std::string>{"config:1:EchoArea FROM.ENV /a"});
}

TEST(HuskyConfigTest, IncludesReadTheirLinesInPlace) {
  ExpectCases({
      {"in place, nested, with blanks in the path",
       {{"config", Lines({"EchoArea A /a", "include my areas", "EchoArea D /d"})},
        {"my areas", Lines({"EchoArea B /b", "Include inner", "EchoArea C2 /c"})},
        {"inner", Lines({"EchoArea C /c"})}},
       {"config:1:EchoArea A /a", "my areas:1:EchoArea B /b", "inner:1:EchoArea C /c",
        "my areas:3:EchoArea C2 /c", "config:3:EchoArea D /d"},
       ""},
      {"variables inside the path",
       {{"config", Lines({"set part=areas", "include [part].cfg"})},
        {"areas.cfg", Lines({"EchoArea A /a"})}},
       {"areas.cfg:1:EchoArea A /a"},
       ""},
      {"a missing include names the file and the line",
       {{"config", Lines({"EchoArea A /a", "include /husky/cfg/msgbase.bland.cfg"})}},
       {"config:1:EchoArea A /a"},
       "ERROR - open failed for /husky/cfg/msgbase.bland.cfg: No such file or directory "
       "(included at config, line 2)"},
      {"a file included a second time",
       {{"config", Lines({"include a", "include a"})}, {"a", Lines({"EchoArea A /a"})}},
       {"a:1:EchoArea A /a"},
       "ERROR - include failed for a: the file is included a second time (config, line 2)"},
      {"the main file included again is a loop",
       {{"config", Lines({"include a"})}, {"a", Lines({"include config"})}},
       {},
       "ERROR - include failed for config: an include loop (a, line 1 includes a file that "
       "includes it)"},
      {"include without a path",
       {{"config", Lines({"include  "})}},
       {},
       "ERROR - parse failed for config, line 1: include without a file name"},
  });
}

TEST(HuskyConfigTest, ConfigDirIsTheMainFilesDirectoryAsNamed) {
  // The file exists under etc/fido alone, so the include can succeed just when [configdir] expands
  // to that directory.
  Files files = {{"etc/fido/config", Lines({"include [configdir]areas"})},
                 {"etc/fido/areas", Lines({"EchoArea A /a"})}};
  EXPECT_EQ(Preprocess(files, "etc/fido/config").lines,
            std::vector<std::string>{"etc/fido/areas:1:EchoArea A /a"});
  // "\" separates as "/" does, on every host; a drive prefix alone is a directory too.
  const struct {
    const char* main_file;
    const char* directory;
  } cases[] = {
      {"/etc/fido/config", "/etc/fido/"}, {"config", "./"},
      {"HUSKY\\CONFIG", "HUSKY\\"},       {"C:\\FIDO\\CONFIG", "C:\\FIDO\\"},
      {"fido/cfg\\config", "fido/cfg\\"}, {"C:CONFIG", "C:"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kestrel::ConfigDirectory(c.main_file), c.directory) << c.main_file;
  }
  // The second areas file is a decoy: were the backslash not taken as a separator, [configdir]
  // would be "./" and EchoArea OTHER would be handed on instead.
  Files with_backslash = {{"fido/config", Lines({"include [configdir]areas"})},
                          {"fido/areas", Lines({"EchoArea A /a"})},
                          {"areas", Lines({"EchoArea OTHER /o"})}};
  // The place shows the name as the include spelled it, with the backslash kept.
  EXPECT_EQ(Preprocess(with_backslash, "fido\\config").lines,
            std::vector<std::string>{"fido\\areas:1:EchoArea A /a"});
}

// Builds a chain in which config includes f1, f1 includes f2 and so on. At depth 32 the last file
// is opened with 32 files on the stack. At depth 33, f32 asks for f33 while config and f1 to f32
// make 33, which is over the limit.
TEST(HuskyConfigTest, IncludesNestAtMost32Deep) {
  for (int depth : {32, 33}) {
    SCOPED_TRACE(depth);
    Files files = {{"config", Lines({"include f1"})}};
    for (int i = 1; i <= depth; ++i) {
      // Just the last file holds an area, so its line shows that the whole chain was read.
      std::string next = i < depth ? "include f" + std::to_string(i + 1) : "EchoArea DEEP /d";
      files["f" + std::to_string(i)] = Lines({next});
    }
    Result result = Preprocess(files);
    if (depth == 32) {
      EXPECT_EQ(result.lines, std::vector<std::string>{"f32:1:EchoArea DEEP /d"});
      EXPECT_EQ(result.error, "");
    } else {
      EXPECT_EQ(result.error,
                "ERROR - include failed for f33: includes nested deeper than 32 (f32, line 1)");
    }
  }
}

// In the first case the if compares hpt with htick and fails, the ElseIf holds, and the elif after
// it is passed over although hpt==hpt is true, because a branch was taken. "if x" has no operator,
// yet fails nothing inside a branch not taken. As =~ is true for a value that does not match, hpt
// against h* makes it false and !~ true. An if left open by head also governs the lines of config,
// until the endif there.
TEST(HuskyConfigTest, ConditionalsChooseTheLinesRead) {
  ExpectCases({
      {"if, elseif, elif, else, endif, in any letter case",
       {{"config", Lines({"if [module]==htick", "EchoArea NO1 /x", "ElseIf [module]==hpt",
                          "EchoArea YES1 /y", "elif hpt==hpt", "EchoArea NO2 /x", "else",
                          "EchoArea NO3 /x", "ENDIF", "EchoArea AFTER /a"})}},
       {"config:4:EchoArea YES1 /y", "config:10:EchoArea AFTER /a"},
       ""},
      {"if not, else, nesting inside a branch not taken",
       {{"config", Lines({"if not [OS]==UNIX", "if x", "EchoArea NO /x", "endif", "else",
                          "EchoArea YES /y", "endif"})}},
       {"config:6:EchoArea YES /y"},
       ""},
      {"=~ is true when the value does not match",
       {{"config", Lines({"if [module]=~h*", "EchoArea NO /x", "endif", "if [module]!~h*",
                          "EchoArea YES /y", "endif"})}},
       {"config:5:EchoArea YES /y"},
       ""},
      {"ifdef and ifndef",
       {{"config", Lines({"set seen=1", "ifdef SEEN", "EchoArea YES1 /y", "endif", "ifndef seen",
                          "EchoArea NO /x", "else", "EchoArea YES2 /y", "endif"})}},
       {"config:3:EchoArea YES1 /y", "config:8:EchoArea YES2 /y"},
       ""},
      {"the keyword is read after expansion",
       {{"config", Lines({"set kw=if", "[kw] a==b", "EchoArea NO /x", "endif", "i[]nclude a"})},
        {"a", Lines({"EchoArea A /a"})}},
       {"a:1:EchoArea A /a"},
       ""},
      {"an include in a branch not taken is not read",
       {{"config", Lines({"if a==b", "include missing", "endif", "EchoArea A /a"})}},
       {"config:4:EchoArea A /a"},
       ""},
      {"open conditionals carry across includes; one still open at the end is accepted",
       {{"config", Lines({"include head", "EchoArea NO /x", "endif", "EchoArea A /a", "if a==a"})},
        {"head", Lines({"if a==b"})}},
       {"config:4:EchoArea A /a"},
       ""},
      {"a condition without an operator",
       {{"config", Lines({"EchoArea A /a", "if [module]"})}},
       {"config:1:EchoArea A /a"},
       "ERROR - parse failed for config, line 2: a condition needs ==, !=, =~ or !~"},
      {"else without if", {{"config", Lines({"else"})}}, {},
       "ERROR - parse failed for config, line 1: else without if"},
      {"elseif without if, from an include",
       {{"config", Lines({"include a"})}, {"a", Lines({"", "elseif a==a"})}},
       {},
       "ERROR - parse failed for a, line 2: elseif without if"},
      {"endif without if", {{"config", Lines({"if a==a", "endif", "endif"})}}, {},
       "ERROR - parse failed for config, line 3: endif without if"},
      {"elseif after else", {{"config", Lines({"if a==a", "else", "elseif a==a"})}}, {},
       "ERROR - parse failed for config, line 3: elseif after else"},
  });
  // The log of opens shows that the file named in the untaken branch was not even tried.
  EXPECT_EQ(Preprocess({{"config", Lines({"if a==b", "include missing", "endif"})}}).opened,
            std::vector<std::string>{"config"});
}

// The first three physical lines bring 1,515, 1,501 and 1,501 characters without their
// backslashes. The third finds 3,016 in place, so 1,080 of it fit into 4,096. The two lines after
// it add nothing but still belong to the continuation, so EchoArea INSIDE does not appear as a
// line of its own.
TEST(HuskyConfigTest, AContinuationPastTheCapacityIsPassedOverToItsEnd) {
  std::string part(1500, 'x');
  Result result = Preprocess({{"config", Lines({"EchoArea LONG " + part + " \\", part + " \\",
                                                part + " \\", "EchoArea INSIDE /i \\",
                                                "end", "EchoArea NEXT /n"})}});
  ASSERT_EQ(result.lines.size(), 2u);
  EXPECT_EQ(result.lines[0].size(), std::string("config:1:").size() + kestrel::kHuskyLineCapacity);
  // Number 6 shows that lines dropped by the capacity are still counted.
  EXPECT_EQ(result.lines[1], "config:6:EchoArea NEXT /n");
}

TEST(HuskyConfigTest, LinesOfAnyEndAndLengthAreRead) {
  std::string long_tail(5000, 'x');
  Result result = Preprocess(
      {{"config", "EchoArea A /a\nEchoArea B /b\n\rEchoArea C \\\r\n" + long_tail +
                      "\nEchoArea D /d"}});
  ASSERT_EQ(result.lines.size(), 4u);
  EXPECT_EQ(result.lines[1], "config:2:EchoArea B /b");
  EXPECT_EQ(result.lines[2].size(), std::string("config:3:").size() + kestrel::kHuskyLineCapacity);
  EXPECT_EQ(result.lines[3], "config:5:EchoArea D /d");
}

}  // namespace
