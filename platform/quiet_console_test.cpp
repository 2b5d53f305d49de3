#include "platform/quiet_console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

const std::vector<FailureStart> kStarts = {{"ERROR - "}, {"Syntax: "}, {"Sort failed #", true}};

TEST(QuietConsole, ShowsNothingOfARunThatGoesWell) {
  std::string out;
  {
    QuietConsole console(&out, kStarts);
    console.SetColour(7);
    console.WriteLine("Banner line");
    console.Write("  -- Reading X...[");
    console.MoveToColumn(19);
    console.WriteNumber(12);
    console.WriteLine("] Lines");
    console.WriteLine("Finished sucessfully");
    console.Write("an unended row");
  }
  EXPECT_EQ(out, "");
}

TEST(QuietConsole, ShowsAFailureFromItsFirstTextToTheEnd) {
  const struct {
    const char* name;
    std::vector<std::string> rows;  // each ended, the last one only if it ends in "\n"
    std::string shown;
  } cases[] = {
      {"error line after stage lines",
       {"Compiling A to B\n", "  -- Reading A...[3] Lines\n", "ERROR - read failed for A\n"},
       "ERROR - read failed for A\n"},
      {"failure that begins in the middle of a row",
       {"  -- Sorting has started...", "Sort failed #9\n", "cause\n", "terminated\n"},
       "Sort failed #9\ncause\nterminated\n"},
      {"every line after the failure", {"Syntax: X\n", "what is wrong\n"},
       "Syntax: X\nwhat is wrong\n"},
      {"unended failure row", {"ok\n", "ERROR - unended"}, "ERROR - unended"},
      {"a failure text inside an ordinary text", {"  -- ERROR - is no start here\n"}, ""},
      {"a line start after other text on the row", {"Indexing ", "ERROR - X.BBS\n", "done\n"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    {
      QuietConsole console(&out, kStarts);
      for (const std::string& row : c.rows) {
        bool ends = !row.empty() && row.back() == '\n';
        console.Write(ends ? row.substr(0, row.size() - 1) : row);
        if (ends) console.EndLine();
      }
    }
    EXPECT_EQ(out, c.shown);
  }
}

}  // namespace
}  // namespace platform
