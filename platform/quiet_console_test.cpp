#include "platform/quiet_console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

TEST(QuietConsole, ShowsNothingOfARunThatGoesWell) {
  std::string out;
  {
    QuietConsole console(&out);
    console.SetColour(7);
    console.WriteLine("Banner line");
    console.Write("  -- Reading X...[");
    console.MoveToColumn(19);
    console.WriteNumber(12);
    console.WriteLine("] Lines");
    console.WriteLine("Syntax: an ordinary line that only looks like a failure");
    console.WriteLine("Finished sucessfully");
    console.Write("an unended row");
  }
  EXPECT_EQ(out, "");
}

// What a quiet console shows of the rows, each written whole, as ordinary text ("text\n"), as a
// failure line ("!text") or as the run's heading ("#text"), or begun and left open ("text").
std::string Shown(const std::vector<std::string>& rows) {
  std::string out;
  {
    QuietConsole console(&out);  // what it shows when it goes away counts too
    for (const std::string& row : rows) {
      if (row.front() == '!') {
        console.WriteFailureLine(row.substr(1));
      } else if (row.front() == '#') {
        console.BeginHeading();
        console.WriteLine(row.substr(1));
      } else if (row.back() == '\n') {
        console.WriteLine(row.substr(0, row.size() - 1));
      } else {
        console.Write(row);
      }
    }
  }
  return out;
}

TEST(QuietConsole, ShowsTheFailureLinesAloneFromTheirColumn) {
  const struct {
    const char* name;
    std::vector<std::string> rows;
    std::string shown;
  } cases[] = {
      {"failure line after stage lines",
       {"Compiling A to B\n", "  -- Reading A...[3] Lines\n", "!read failed for A"},
       "read failed for A\n"},
      {"failure after an open counter row",
       {"  -- Reading A...[12", "\n", "!read failed"},
       "read failed\n"},
      {"failure that begins in the middle of a row",
       {"  -- Sorting has started...", "!Sort failed #9", "!cause", "!terminated"},
       "Sort failed #9\ncause\nterminated\n"},
      {"ordinary lines between failure lines",
       {"!Syntax: X", "ordinary\n", "!what is wrong"},
       "Syntax: X\nwhat is wrong\n"},
      {"ordinary row left open after a failure", {"!ERR - wrong", "open row"}, "ERR - wrong\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Shown(c.rows), c.shown);
  }
}

// The run's heading is kept and shown once, before the first failure line after it; a run that
// goes well shows none of it.
TEST(QuietConsole, ShowsTheHeadingBeforeTheFailureLinesAfterIt) {
  const struct {
    const char* name;
    std::vector<std::string> rows;
    std::string shown;
  } cases[] = {
      {"no failure", {"#Indexing A", "  -- Extracting\n", "Finished\n"}, ""},
      {"a failure after stage lines",
       {"#Indexing A", "  -- Extracting...[0", "\n", "!ERROR - a", "!more"},
       "Indexing A\nERROR - a\nmore\n"},
      {"the latest heading", {"#Indexing A", "#Indexing B", "!ERROR - b"}, "Indexing B\nERROR - b\n"},
      {"a failure before any heading", {"!Syntax: X", "#Indexing A"}, "Syntax: X\n"},
      {"a failure that begins in the middle of a row",
       {"#Compiling A to B", "  -- Sorting...", "!Sort failed #9"},
       "Compiling A to B\nSort failed #9\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Shown(c.rows), c.shown);
  }
}

}  // namespace
}  // namespace platform
