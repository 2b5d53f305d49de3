/*
 * Checks which command lines start an index, what they print otherwise and which areas file
 * results. Each test passes its arguments to ReadCommandLine and compares the settings and the
 * captured console text. Where the default file matters, the host conventions are passed in, and
 * mostly the environment lookup too, so that the outcome does not depend on the machine that runs
 * the tests.
 */
#include "kestrel/index_command.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/quiet_console.h"

namespace kestrel {

namespace {

// Both failure lines with their line ends, compared as a whole: a change to the list of valid
// processors must be made here too.
const std::string kInvalid =
    "ERR - Invalid Mail Processor\n"
    "Valid mail processors: ZMAILH_125 QECHO JMAIL_210,BASE JMAIL_280,BASE SQUISH_10 QMAIL HUSKY AUTO"
    " (BASE: HUDSON, SQUISH or JAM)\n";

TEST(ReadCommandLineTest, IndexesWithAValidProcessorAndSaysWhatIsWrongElse) {
  // The processor column is separate from the index flag because a refused processor can still
  // have a row: "JMAIL_280" without its message base is found but not valid.
  const struct {
    std::vector<std::string> args;
    bool index;
    const char* processor;  // the row named, "" for none
    std::string console;    // what the command line itself prints
  } cases[] = {
      {{"index", "squish_10", "c:\\squish\\squish.cfg"}, true, "SQUISH_10", ""},
      {{"Index", "JMAIL_210,jam", "A"}, true, "JMAIL_210", ""},
      {{"INDEX", "JMAIL_280", "A"}, false, "JMAIL_280", kInvalid},
      {{"index", ",QMAIL", "A"}, false, "", kInvalid},
      {{"index", "squish_10"}, false, "", ""},
      {{"index", "husky", "/etc/fido/config"}, true, "HUSKY", ""},
      {{"index", "husky"}, true, "HUSKY", ""},
      {{"index", "husky,squish"}, true, "HUSKY", ""},
      {{"index", "huskyx"}, false, "", ""},
      {{}, false, "", ""},
      {{"compile", "squish_10", "A"}, false, "",
       "ERR - Unknown command COMPILE: the command word is INDEX or SHOW\n"},
      {{"index", "qmail", "A", "extra", "words"}, true, "QMAIL", ""},
  };
  for (const auto& c : cases) {
    std::string trace;
    // Brackets round each argument keep empty ones and those with commas apart in a failure's
    // trace.
    for (const std::string& arg : c.args) trace += "[" + arg + "]";
    SCOPED_TRACE(trace);
    std::string console_text;
    platform::PlainConsole console(&console_text);
    // "index husky" reads a default file: on a host with /etc, whatever FIDOCONFIG says.
    RunSettings settings = ReadCommandLine(c.args, console, platform::HostEnvironmentVariable,
                                           platform::kPosixConventions);
    EXPECT_EQ(settings.command == KestrelCommand::kIndex, c.index);
    // A null row counts as "". "index squish_10" gives "" although the name is known, because
    // ReadDefaultFile fills in the settings only once it has a file.
    EXPECT_EQ(settings.processor.row != nullptr ? settings.processor.row->name : "", c.processor);
    EXPECT_EQ(console_text, c.console);
  }
}

// The console shows the name upper-cased, the host gets it as typed; neither is cut.
TEST(ReadCommandLineTest, KeepsTheAreasFileNameAsTypedAndUpperCasedWhole) {
  std::string console_text;
  platform::PlainConsole console(&console_text);
  // With three arguments the default-file rule is not consulted, so the host's own environment and
  // conventions, used here by default, do not affect the result.
  RunSettings settings = ReadCommandLine({"index", "qmail", "c:\\squish\\Squish.cfg"}, console);
  EXPECT_EQ(settings.areas_file_name, "C:\\SQUISH\\SQUISH.CFG");
  EXPECT_EQ(settings.areas_file_path, "c:\\squish\\Squish.cfg");
  // The name is 310 characters long, so a fixed-size buffer on the way would show as a shortened
  // name.
  std::string long_name = std::string(300, 'd') + "/areas.bbs";
  settings = ReadCommandLine({"index", "qmail", long_name}, console);
  EXPECT_EQ(settings.areas_file_name, std::string(300, 'D') + "/AREAS.BBS");
  EXPECT_EQ(settings.areas_file_path, long_name);
}

TEST(ReadCommandLineTest, HuskyWithoutAFileReadsFidoConfigElseEtcFidoConfig) {
  std::string console_text;
  platform::PlainConsole console(&console_text);
  // A lookup that finds nothing, which makes the rule fall back to the path under /etc.
  auto none = [](std::string_view, std::string*) { return false; };
  const platform::HostConventions& posix = platform::kPosixConventions;
  RunSettings settings = ReadCommandLine({"index", "husky"}, console, none, posix);
  EXPECT_EQ(settings.areas_file_name, "/ETC/FIDO/CONFIG");
  EXPECT_EQ(settings.areas_file_path, "/etc/fido/config");
  EXPECT_EQ(settings.areas_file_source, " (the default)");
  // It writes the value whatever the name but reports success only for FIDOCONFIG, so the result
  // counts only when the lookup returns true.
  auto fidoconfig = [](std::string_view name, std::string* value) {
    *value = "/home/fido/hpt.cfg";
    return name == "FIDOCONFIG";
  };
  settings = ReadCommandLine({"index", "husky"}, console, fidoconfig, posix);
  EXPECT_EQ(settings.areas_file_name, "/HOME/FIDO/HPT.CFG");
  EXPECT_EQ(settings.areas_file_path, "/home/fido/hpt.cfg");
  EXPECT_EQ(settings.areas_file_source, " (from FIDOCONFIG)");
  // A file named on the command line wins even though FIDOCONFIG is set, and its source stays
  // empty because nothing had to be looked up.
  settings = ReadCommandLine({"index", "husky", "my.cfg"}, console, fidoconfig, posix);
  EXPECT_EQ(settings.areas_file_name, "MY.CFG");
  EXPECT_EQ(settings.areas_file_source, "");
  // The three runs share one console, so this single check shows that none of them printed
  // anything.
  EXPECT_EQ(console_text, "");
}

// No /etc on Windows: without FIDOCONFIG the command line is wrong, and a line says what to do,
// under -q too.
TEST(ReadCommandLineTest, HuskyWithoutAFileOrFidoConfigOnWindowsSaysToNameIt) {
  for (bool quiet : {false, true}) {
    SCOPED_TRACE(quiet ? "quiet" : "plain");
    std::string console_text;
    {
      // Both consoles write to the same string, so one expected text serves the plain and the
      // quiet pass.
      std::unique_ptr<platform::PlainConsole> console =
          quiet ? std::make_unique<platform::QuietConsole>(&console_text)
                : std::make_unique<platform::PlainConsole>(&console_text);
      auto none = [](std::string_view, std::string*) { return false; };
      RunSettings settings =
          ReadCommandLine({"index", "husky"}, *console, none, platform::kWindowsConventions);
      // The command must stay none and the path empty: the rule's failure leaves no half-filled
      // settings behind.
      EXPECT_EQ(settings.command, KestrelCommand::kNone);
      EXPECT_EQ(settings.areas_file_path, "");
    }
    // Compared after the inner block has destroyed the console, so that everything it wrote up to
    // its end is counted.
    EXPECT_EQ(console_text,
              "ERR - Set FIDOCONFIG to your fidoconfig file, or name it after HUSKY\n");
  }
}

}  // namespace

}  // namespace kestrel
