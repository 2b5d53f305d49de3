#include "kestrel/processors.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "test_support/platform/memory_file_system.h"

namespace kestrel {

namespace {

TEST(NameProcessorTest, LooksUpTheRowAndTheMessageBaseItNeeds) {
  const std::string pad17(17, ' '), pad18(18, ' ');
  const struct {
    std::string argument;
    const char* row;   // "" for none
    const char* base;  // "" for none
    bool valid;
  } cases[] = {
      {"squish_10", "SQUISH_10", "", true},
      {"ZMAILH_125", "ZMAILH_125", "", true},
      {"qecho", "QECHO", "", true},
      {"QMAIL", "QMAIL", "", true},
      {"JMAIL_210,HUDSON", "JMAIL_210", "HUDSON", true},
      {"jmail_280,squish", "JMAIL_280", "SQUISH", true},
      {"JMAIL_210,jam", "JMAIL_210", "JAM", true},
      {"JMAIL_280", "JMAIL_280", "", false},
      {"JMAIL_280,MSG", "JMAIL_280", "", false},
      {"SQUISH_10,HUDSON", "SQUISH_10", "", true},  // a row without bases ignores it
      {"QMAIL,", "QMAIL", "", true},
      {",QMAIL", "", "", false},
      {"ZMAILH_1250", "", "", false},
      {"ZMAILH", "", "", false},
      {"husky", "HUSKY", "", true},
      {"HUSKY,JAM", "HUSKY", "", true},
      {"huskyx", "", "", false},
      // The argument is cut to 30 characters before it is split.
      {"JMAIL_210" + pad17 + ",JAM", "JMAIL_210", "JAM", true},
      {"JMAIL_210" + pad18 + ",JAM", "JMAIL_210", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("[" + c.argument + "]");
    NamedProcessor named = NameProcessor(c.argument);
    EXPECT_EQ(named.row != nullptr ? named.row->name : "", c.row);
    EXPECT_EQ(named.message_base != nullptr ? named.message_base->name : "", c.base);
    EXPECT_EQ(named.valid(), c.valid);
    if (named.valid()) {
      EXPECT_NE(named.source(), nullptr);
    }
  }
}

// Every processor argument that the list and the help name is one that names a processor.
TEST(ValidProcessorsLineTest, NamesOnlyArgumentsThatNameAProcessor) {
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
      EXPECT_TRUE(NameProcessor(argument).valid()) << argument;
    }
  }
  EXPECT_EQ(named, 8);
}

// Each processor's source over a file that holds the processor's line for the area GARDENING
// twice: the record is whole, JMail's leading words are read by the message base named, and only
// JMail's first line is its header (a Squish config and a fidoconfig have none, and an AREAS.BBS
// whose first line is an area with links has no origin line).
TEST(ProcessorRowsTest, EachSourceReadsTheAreaLinesOfItsProcessor) {
  const struct {
    const char* argument;
    const char* line;
    std::vector<std::string> areas;  // "TAG line N, board B, N nodes"
  } cases[] = {
      {"SQUISH_10", "EchoArea GARDENING C:\\SQUISH\\GARDEN -$ 1:234/5 6 7",
       {"GARDENING line 1, board , 3 nodes", "GARDENING line 2, board , 3 nodes"}},
      {"QMAIL", "C:\\MAIL\\GARDEN GARDENING 1:234/5 2:345/6 7",
       {"GARDENING line 1, board , 3 nodes", "GARDENING line 2, board , 3 nodes"}},
      {"QECHO", "1 GARDENING 1:234/5 6 7",
       {"GARDENING line 1, board 1, 3 nodes", "GARDENING line 2, board 1, 3 nodes"}},
      {"ZMAILH_125", "12 GARDENING 1:234/5 R6 !W7",
       {"GARDENING line 1, board 12, 3 nodes", "GARDENING line 2, board 12, 3 nodes"}},
      {"JMAIL_210,HUDSON", "12 GARDENING 1:234/5 6 ; ask first",
       {"GARDENING line 2, board 12, 2 nodes"}},
      {"JMAIL_280,SQUISH", "$D:\\MAIL\\GARDEN GARDENING 1:234/5 R6",
       {"GARDENING line 2, board $, 2 nodes"}},
      {"JMAIL_280,JAM", "D:\\JAM\\GARDEN GARDENING 1:234/5 !W7",
       {"GARDENING line 2, board D:\\JAM\\GARDEN, 2 nodes"}},
      {"JMAIL_210,HUDSON", "$D:\\MAIL\\GARDEN GARDENING",
       {"GARDENING line 2, board $D:\\MAIL\\GARDEN, 0 nodes"}},
      {"HUSKY", "EchoArea GARDENING /var/spool/fido/garden -b Squish 1:234/6",
       {"GARDENING line 1, board Squish, 1 nodes", "GARDENING line 2, board Squish, 1 nodes"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    testing_support::MemoryFileSystem fs;
    fs.WriteFile("areas", std::string(c.line) + "\r\n" + c.line + "\r\n");
    NamedProcessor named = NameProcessor(c.argument);
    ASSERT_TRUE(named.valid());
    std::vector<std::string> areas;
    platform::Status status =
        named.source()({.fs = fs, .file = "areas"}, [&](const AreaRecord& record,
                                                         const AreaPlace& place) {
          EXPECT_EQ(place.file, "areas");
          areas.push_back(record.tag.str() + " line " + std::to_string(place.line_number) +
                          ", board " + record.board.str() + ", " +
                          std::to_string(record.nodes.count()) + " nodes");
          return platform::Status::Ok();
        });
    EXPECT_TRUE(status.ok()) << status.Message();
    EXPECT_EQ(areas, c.areas);
  }
}

}  // namespace

}  // namespace kestrel
