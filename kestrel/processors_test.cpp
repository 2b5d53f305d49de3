#include "kestrel/processors.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace kestrel {

namespace {

const std::string kInvalid =
    "ERR - Invalid Mail Processor\n"
    "Valid mail processors: ZMAILH_125 QECHO JMAIL_210,BASE JMAIL_280,BASE SQUISH_10 QMAIL HUSKY"
    " (BASE: HUDSON, SQUISH or JAM)\n";

struct CommandCase {
  std::vector<std::string> args;
  bool index;
  int code;
  MessageBaseKind message_base;
  std::string console;  // what the command line itself prints
};

TEST(ReadCommandLineTest, LooksUpProcessorAndMessageBase) {
  using K = MessageBaseKind;
  const std::string pad17(17, ' '), pad18(18, ' ');
  const CommandCase cases[] = {
      {{"index", "squish_10", "c:\\squish\\squish.cfg"}, true, 4, K::kNone, ""},
      {{"INDEX", "ZMAILH_125", "A"}, true, 1, K::kNone, ""},
      {{"Index", "qecho", "A"}, true, 2, K::kNone, ""},
      {{"index", "qmail", "A"}, true, 5, K::kNone, ""},
      {{"index", "JMAIL_210,HUDSON", "A"}, true, 3, K::kHudson, ""},
      {{"index", "jmail_280,squish", "A"}, true, 3, K::kSquish, ""},
      {{"index", "JMAIL_210,jam", "A"}, true, 3, K::kJam, ""},
      {{"index", "JMAIL_280", "A"}, false, 3, K::kNone, kInvalid},
      {{"index", "JMAIL_280,MSG", "A"}, false, 3, K::kNone, kInvalid},
      {{"index", "SQUISH_10,HUDSON", "A"}, true, 4, K::kNone, ""},
      {{"index", "QMAIL,", "A"}, true, 5, K::kNone, ""},
      {{"index", ",QMAIL", "A"}, false, 0, K::kNone, kInvalid},
      {{"index", "ZMAILH_1250", "A"}, false, 0, K::kNone, kInvalid},
      {{"index", "ZMAILH", "A"}, false, 0, K::kNone, kInvalid},
      {{"index", "squish_10"}, false, 0, K::kNone, ""},
      {{"index", "husky", "/etc/fido/config"}, true, 6, K::kNone, ""},
      {{"index", "HUSKY,JAM", "config"}, true, 6, K::kNone, ""},
      {{"index", "husky"}, true, 6, K::kNone, ""},
      {{"index", "husky,squish"}, true, 6, K::kNone, ""},
      {{"index", "huskyx"}, false, 0, K::kNone, ""},
      {{}, false, 0, K::kNone, ""},
      {{"compile", "squish_10", "A"}, false, 0, K::kNone,
       "ERR - Unknown command COMPILE: the command word is INDEX\n"},
      {{"index", "qmail", "A", "extra", "words"}, true, 5, K::kNone, ""},
      // The processor argument is cut to 30 characters before it is split.
      {{"index", "JMAIL_210" + pad17 + ",JAM", "A"}, true, 3, K::kJam, ""},
      {{"index", "JMAIL_210" + pad18 + ",JAM", "A"}, false, 3, K::kNone, kInvalid},
  };
  for (const CommandCase& c : cases) {
    std::string trace;
    for (const std::string& arg : c.args) trace += "[" + arg + "]";
    SCOPED_TRACE(trace);
    std::string console_text;
    platform::PlainConsole console(&console_text);
    RunSettings settings = ReadCommandLine(c.args, console);
    EXPECT_EQ(settings.command == KestrelCommand::kIndex, c.index);
    EXPECT_EQ(settings.processor_code, c.code);
    EXPECT_EQ(settings.message_base, c.message_base);
    EXPECT_EQ(settings.line_parser.installed(), c.code != 0 && c.code != kHuskyProcessor);
    EXPECT_EQ(settings.line_parser.message_base(), c.message_base);
    EXPECT_EQ(console_text, c.console);
  }
}

// The console shows the name upper-cased, the host gets it as typed; neither is cut.
TEST(ReadCommandLineTest, KeepsTheAreasFileNameAsTypedAndUpperCasedWhole) {
  std::string console_text;
  platform::PlainConsole console(&console_text);
  RunSettings settings = ReadCommandLine({"index", "qmail", "c:\\squish\\Squish.cfg"}, console);
  EXPECT_EQ(settings.areas_file_name, "C:\\SQUISH\\SQUISH.CFG");
  EXPECT_EQ(settings.areas_file_path, "c:\\squish\\Squish.cfg");
  std::string long_name = std::string(300, 'd') + "/areas.bbs";
  settings = ReadCommandLine({"index", "qmail", long_name}, console);
  EXPECT_EQ(settings.areas_file_name, std::string(300, 'D') + "/AREAS.BBS");
  EXPECT_EQ(settings.areas_file_path, long_name);
}

// Every processor argument that the list and the help name is one the command line accepts.
TEST(ValidProcessorsLineTest, NamesOnlyArgumentsThatTheCommandLineAccepts) {
  std::string line = ValidProcessorsLine();
  const std::string head = "Valid mail processors: ";
  ASSERT_EQ(line.rfind(head, 0), 0u) << line;
  std::string help;
  {
    platform::PlainConsole console(&help);
    PrintProcessorHelp(console);
  }
  std::istringstream words(line.substr(head.size(), line.find(" (") - head.size()));
  int named = 0;
  for (std::string word; words >> word; ++named) {
    SCOPED_TRACE(word);
    EXPECT_NE(help.find("  " + word + " "), std::string::npos) << help;
    std::vector<std::string> arguments = {word};
    if (word.ends_with(",BASE")) {
      std::string name = word.substr(0, word.size() - 4);
      arguments = {name + "HUDSON", name + "SQUISH", name + "JAM"};
    }
    for (const std::string& argument : arguments) {
      std::string console_text;
      platform::PlainConsole console(&console_text);
      EXPECT_EQ(ReadCommandLine({"index", argument, "A"}, console).command, KestrelCommand::kIndex)
          << argument;
    }
  }
  EXPECT_EQ(named, 7);
}

TEST(ReadCommandLineTest, HuskyWithoutAFileReadsFidoConfigElseEtcFidoConfig) {
  std::string console_text;
  platform::PlainConsole console(&console_text);
  auto none = [](std::string_view, std::string*) { return false; };
  RunSettings settings = ReadCommandLine({"index", "husky"}, console, none);
  EXPECT_EQ(settings.areas_file_name, "/ETC/FIDO/CONFIG");
  EXPECT_EQ(settings.areas_file_path, "/etc/fido/config");
  EXPECT_EQ(settings.areas_file_source, " (the default)");
  auto fidoconfig = [](std::string_view name, std::string* value) {
    *value = "/home/fido/hpt.cfg";
    return name == "FIDOCONFIG";
  };
  settings = ReadCommandLine({"index", "husky"}, console, fidoconfig);
  EXPECT_EQ(settings.areas_file_name, "/HOME/FIDO/HPT.CFG");
  EXPECT_EQ(settings.areas_file_path, "/home/fido/hpt.cfg");
  EXPECT_EQ(settings.areas_file_source, " (from FIDOCONFIG)");
  settings = ReadCommandLine({"index", "husky", "my.cfg"}, console, fidoconfig);
  EXPECT_EQ(settings.areas_file_name, "MY.CFG");
  EXPECT_EQ(settings.areas_file_source, "");
  EXPECT_EQ(console_text, "");
}

TEST(InstallLineParserTest, InstallsAParserForEveryCodeInTheTable) {
  for (std::int16_t code = 1; code <= 5; ++code) {
    SCOPED_TRACE(code);
    EXPECT_TRUE(InstallLineParser(code, MessageBaseKind::kNone).installed());
  }
  EXPECT_FALSE(InstallLineParser(0, MessageBaseKind::kNone).installed());
  EXPECT_FALSE(InstallLineParser(kHuskyProcessor, MessageBaseKind::kNone).installed());
  EXPECT_FALSE(InstallLineParser(7, MessageBaseKind::kNone).installed());
}

}  // namespace

}  // namespace kestrel
