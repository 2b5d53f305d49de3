// Bad input given to the built programs: files of random bytes, of NUL bytes, one 1 MiB line and
// 40,000 lines, and names that are a directory, empty or wildcards, for the compiler and for the
// indexer with every mail processor. Every run must end by itself within the time limit, with a
// defined exit status and a last line that says how it ended.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "test_support/platform/temp_dir.h"
#include "tests/child.h"
#include "tests/real_data.h"

namespace {

using program_testing::ChildResult;

constexpr double kTimeLimitSeconds = 120;

const char* const kProcessors[] = {"ZMAILH_125",       "QECHO",     "JMAIL_210,HUDSON",
                                   "JMAIL_280,SQUISH", "JMAIL_280,JAM", "SQUISH_10",
                                   "QMAIL"};

std::string RandomBytes(std::size_t size) {
  std::mt19937 random(20240607);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
  return bytes;
}

std::string OneLongLine() {
  std::string line;
  while (line.size() < (1u << 20)) line += "LONG.LINE.TAG  words of a description ";
  return line + "\r\n";
}

// Lines that every grammar may take for areas, the compiler for echos.
std::string ManyLines(int count) {
  std::string text = "first line\r\n";
  for (int i = 0; i < count; ++i) {
    std::string tag = "TAG." + std::to_string(i);
    text += "EchoArea " + tag + " C:\\MAIL\\" + std::to_string(i) + " -$ 1:234/5 " + tag +
            " 2:345/6\r\n";
  }
  return text;
}

struct BadFile {
  const char* name;
  std::string bytes;
};

const std::vector<BadFile>& BadFiles() {
  static const std::vector<BadFile> files = {
      {"random bytes", RandomBytes(256 * 1024)},
      {"NUL bytes", std::string(256 * 1024, '\0')},
      {"one 1 MiB line", OneLongLine()},
      {"40,000 lines", ManyLines(40000)},
  };
  return files;
}

// Every command line of the two programs that names `input`.
std::vector<std::vector<std::string>> CommandLines(const std::string& input) {
  std::vector<std::vector<std::string>> lines = {{"compile", input, "out"}};
  for (const char* processor : kProcessors) lines.push_back({"index", processor, input});
  return lines;
}

std::string ProgramFor(const std::vector<std::string>& args) {
  return args[0] == "compile" ? program_testing::PloverBinary() : program_testing::KestrelBinary();
}

std::string Describe(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) text += " \"" + arg + "\"";
  return text;
}

// The run ended by itself, in time, with a defined status that agrees with its last line.
void ExpectDefinedEnd(const ChildResult& result) {
  ASSERT_FALSE(result.timed_out) << "still running after " << kTimeLimitSeconds << " s";
  ASSERT_TRUE(result.exited) << "ended by signal " << result.signal << "\n" << result.output;
  ASSERT_FALSE(result.lines.empty());
  const std::string& last = result.lines.back();
  EXPECT_TRUE(program_testing::IsClearLastLine(last)) << last;
  switch (result.exit_status) {
    case 0: EXPECT_EQ(last, "Finished sucessfully"); break;
    case 1: EXPECT_TRUE(last.rfind("ERROR - ", 0) == 0 ||
                        last == "Program processing has terminated") << last; break;
    case 2: EXPECT_EQ(last.rfind("Syntax: ", 0), 0u) << last; break;
    default: ADD_FAILURE() << "exit status " << result.exit_status; break;
  }
}

ChildResult RunIn(const testing_support::TempDir& dir, const std::vector<std::string>& args) {
  return program_testing::RunChild(ProgramFor(args), args, dir.path(), kTimeLimitSeconds);
}

TEST(BadInputTest, FilesOfAnyBytesEndEveryRunWithADefinedStatus) {
  for (const BadFile& file : BadFiles()) {
    for (const std::vector<std::string>& args : CommandLines("input.txt")) {
      SCOPED_TRACE(std::string(file.name) + ":" + Describe(args));
      testing_support::TempDir dir;
      dir.WriteFile("INPUT.TXT", file.bytes);
      ExpectDefinedEnd(RunIn(dir, args));
      EXPECT_EQ(dir.ReadFile("INPUT.TXT"), file.bytes);
    }
  }
}

TEST(BadInputTest, ManyLinesAreRefusedByTheSortAfterReading) {
  testing_support::TempDir dir;
  dir.WriteFile("INPUT.TXT", ManyLines(40000));
  ChildResult result = RunIn(dir, {"compile", "input.txt", "out"});
  EXPECT_EQ(result.exit_status, 1) << result.output;
  ASSERT_GE(result.lines.size(), 3u);
  EXPECT_EQ(result.lines[result.lines.size() - 2],
            "The probable cause of error is Over 32767 items to be sorted");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"INPUT.TXT"});
}

TEST(BadInputTest, NamesThatAreDirectoriesEmptyOrWildcardsFailWithAnErrorLine) {
  const struct {
    const char* name;
    const char* input;  // what the name refers to
  } cases[] = {
      {"SUBDIR", "a directory"},
      {"", "an empty name"},
      {"*.TXT", "a wildcard over a file"},
      {"?NPUT.TXT", "a wildcard over a file"},
      {"NOSUCH*", "a wildcard over nothing"},
  };
  for (const auto& c : cases) {
    for (const std::vector<std::string>& args : CommandLines(c.name)) {
      SCOPED_TRACE(std::string(c.input) + ":" + Describe(args));
      testing_support::TempDir dir;
      dir.MakeDirectory("SUBDIR");
      dir.WriteFile("INPUT.TXT", "ECHO_A An echo\r\n");
      ChildResult result = RunIn(dir, args);
      ASSERT_NO_FATAL_FAILURE(ExpectDefinedEnd(result));
      EXPECT_EQ(result.exit_status, 1) << result.output;
      EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"INPUT.TXT", "SUBDIR"}));
    }
  }
}

// An input that is one of the run's work files or outputs would be overwritten by the run: it is
// refused before any file is touched, and kept as it was.
TEST(BadInputTest, AnInputThatTheRunWouldReplaceIsRefusedAndKept) {
  const struct {
    std::vector<std::string> args;
    const char* input;  // host name of the input
    const char* line;   // the error line
  } cases[] = {
      {{"compile", "balance.wrk", "out"}, "BALANCE.WRK",
       "ERROR - create failed for BALANCE.WRK: the balancing work file would replace the raw file"},
      {{"compile", "sowrk.$$$", "out"}, "SOWRK.$$$",
       "ERROR - create failed for SOWRK.$$$: the sort work file would replace the raw file"},
      {{"compile", "./out.key", "out"}, "out.key",
       "ERROR - create failed for OUT.KEY: the key file would replace the raw file"},
      {{"compile", "out.rpt", "out"}, "OUT.RPT",
       "ERROR - create failed for OUT.RPT: the report file would replace the raw file"},
      {{"index", "qmail", "kestrel.wrk"}, "KESTREL.WRK",
       "ERROR - create failed for KESTREL.WRK: the tag work file would replace the areas file"},
      {{"index", "squish_10", "balance.wrk"}, "BALANCE.WRK",
       "ERROR - create failed for BALANCE.WRK: the balancing work file would replace the areas "
       "file"},
      {{"index", "qmail", "areas.key"}, "areas.key",
       "ERROR - create failed for AREAS.KEY: the key file would replace the areas file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.args));
    testing_support::TempDir dir;
    const std::string input = ManyLines(20000);  // enough to make the sort spill
    dir.WriteFile(c.input, input);
    ChildResult result = RunIn(dir, c.args);
    ASSERT_NO_FATAL_FAILURE(ExpectDefinedEnd(result));
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.lines.back(), c.line);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{c.input});
    EXPECT_EQ(dir.ReadFile(c.input), input);
  }
}

// A directory where an output goes is the user's: the run fails at its end and moves nothing.
TEST(BadInputTest, AnOutputNameThatIsADirectoryFailsTheRunAndKeepsTheDirectory) {
  const struct {
    std::vector<std::string> args;
    const char* directory;
  } cases[] = {
      {{"compile", "input.txt", "out"}, "OUT.KEY"},
      {{"compile", "input.txt", "out"}, "out.rpt"},
      {{"index", "squish_10", "input.txt"}, "INPUT.KEY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Describe(c.args) + " with a directory " + c.directory);
    testing_support::TempDir dir;
    dir.WriteFile("INPUT.TXT", ManyLines(100));
    dir.WriteFile("OUT.RDM", "older description file");
    dir.MakeDirectory(c.directory);
    dir.WriteFile(std::string(c.directory) + "/kept", "kept");
    const std::vector<std::string> before = dir.Entries();
    ChildResult result = RunIn(dir, c.args);
    ASSERT_NO_FATAL_FAILURE(ExpectDefinedEnd(result));
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.lines.back().find("Is a directory"), std::string::npos) << result.output;
    EXPECT_EQ(dir.Entries(), before);
    EXPECT_EQ(dir.ReadFile("OUT.RDM"), "older description file");
    EXPECT_EQ(dir.ReadFile(std::string(c.directory) + "/kept"), "kept");
  }
}

// A NUL byte makes an input no text file: the run stops at the line that holds it, past its
// 255th character too, with an error line that names the file and the line, and leaves every file
// as it was: an older output is kept and no key file appears beside a program binary.
TEST(BadInputTest, AnInputWithANulByteStopsTheRunAtItsLineAndWritesNothing) {
  const std::string nul_line = std::string(300, 'x') + std::string("\0", 1) + "\r\n";
  const std::string input = "first line\r\nC:\\MAIL TAG.A 1:234/5 6\r\n" + nul_line + "TAG.C\r\n";
  const std::string line_3 =
      "ERROR - read failed for input.txt, line 3: not a text file (a NUL byte)";
  for (const std::vector<std::string>& args : CommandLines("input.txt")) {
    SCOPED_TRACE(Describe(args));
    testing_support::TempDir dir;
    dir.WriteFile("input.txt", input);
    dir.WriteFile("OUT.KEY", "OLDER\r\n");
    dir.WriteFile("INPUT.KEY", "OLDER\r\n");
    ChildResult result = RunIn(dir, args);
    ASSERT_NO_FATAL_FAILURE(ExpectDefinedEnd(result));
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.lines.back(), line_3);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"INPUT.KEY", "OUT.KEY", "input.txt"}));
    EXPECT_EQ(dir.ReadFile("OUT.KEY") + dir.ReadFile("INPUT.KEY"), "OLDER\r\nOLDER\r\n");
  }
  {
    SCOPED_TRACE("an included fidoconfig");
    testing_support::TempDir dir;
    dir.WriteFile("config", "EchoArea A /a\ninclude areas.cfg\n");
    dir.WriteFile("areas.cfg", "EchoArea B /b\nEchoArea C /c -d \"" + nul_line);
    ChildResult result = RunIn(dir, {"index", "husky", "config"});
    EXPECT_EQ(result.exit_status, 1);
    ASSERT_FALSE(result.lines.empty()) << result.output;
    EXPECT_EQ(result.lines.back(),
              "ERROR - read failed for areas.cfg, line 2: not a text file (a NUL byte)");
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"areas.cfg", "config"}));
  }
  {
    SCOPED_TRACE("a program binary");
    testing_support::TempDir dir;
    std::string binary;
    ASSERT_TRUE(program_testing::ReadHostFile(program_testing::KestrelBinary(), &binary));
    dir.WriteFile("kestrel.bin", binary);
    ChildResult result = RunIn(dir, {"index", "qmail", "kestrel.bin"});
    EXPECT_EQ(result.exit_status, 1);
    ASSERT_FALSE(result.lines.empty()) << result.output;
    EXPECT_EQ(result.lines.back(),
              "ERROR - read failed for kestrel.bin, line 1: not a text file (a NUL byte)");
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"kestrel.bin"});
  }
}

// A short name names three files in the current directory: one that cannot is a wrong command
// line, said in one line after the syntax line, and no file is touched.
TEST(BadInputTest, AShortNameThatIsNoFileNameIsAWrongCommandLine) {
  for (const char* short_name :
       {"", "*", "?", "A*B", "/tmp/out/backbone", "sub/x", "a\\b", "c:x"}) {
    SCOPED_TRACE(std::string("short name \"") + short_name + "\"");
    testing_support::TempDir dir;
    dir.WriteFile("INPUT.TXT", "ECHO_A An echo\r\n");
    dir.MakeDirectory("sub");
    ChildResult result = RunIn(dir, {"compile", "input.txt", short_name});
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exit_status, 2);
    ASSERT_GE(result.lines.size(), 2u);
    EXPECT_EQ(result.lines[result.lines.size() - 2],
              "Syntax: PLOVER COMPILE {raw file name} {short name}");
    EXPECT_EQ(result.lines.back().rfind("The short name ", 0), 0u) << result.lines.back();
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"INPUT.TXT", "sub"}));
    EXPECT_TRUE(dir.Entries("sub").empty());
  }
}

}  // namespace
