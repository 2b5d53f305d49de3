#include "kestrel/line_areas.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "kestrel/parsers/grammars.h"
#include "platform/file_op.h"
#include "test_support/platform/faulty_file_system.h"
#include "test_support/platform/memory_file_system.h"
#include "toolkit/failure_report.h"

namespace kestrel {

namespace {

// A grammar that takes every line it is given as an area whose tag is the line, but a line that
// begins with ";".
bool TagIsTheLine(std::string_view line, ParseDepth, AreaRecord* record, toolkit::Text255*) {
  if (line.starts_with(';')) return false;
  ReleaseAreaRecord(*record);
  record->tag = line;
  return true;
}

struct Taken {
  std::vector<std::string> areas;  // "TAG@LINE"
  platform::Status status;
};

// Reads the file "areas" of the file system; the taker fails at area `fail_at` (from 1; 0 never).
Taken Read(platform::FileSystem& fs, const LineGrammar& grammar, int fail_at = 0,
           ParseDepth depth = ParseDepth::kUpToTag) {
  Taken taken;
  taken.status = ReadAreaLines(
      grammar, {.fs = fs, .file = "areas", .depth = depth},
      [&](const AreaRecord& record, const AreaPlace& place) {
        EXPECT_EQ(place.file, "areas");
        taken.areas.push_back(record.tag.str() + "@" + std::to_string(place.line_number));
        if (static_cast<int>(taken.areas.size()) == fail_at) {
          return platform::Status::Failure(platform::StatusKind::kHostError, "write", "KESTREL.WRK",
                                           "No space left on device");
        }
        return platform::Status::Ok();
      });
  return taken;
}

// A line that is empty by the empty test once its leading blanks and tabs are removed is blank;
// the others reach the grammar without them.
TEST(LineAreasTest, HeaderAndBlankLinesNeverReachTheGrammarAreasStandAtTheirLines) {
  const std::string file =
      "HEAD\r\nA\r\n\r\n \t \r\n\tTABBED\r\n  LEAD\r\n;no\n\t\x01CTRL\nB";
  const struct {
    HeaderRule header;
    std::string bytes;
    std::vector<std::string> areas;
  } cases[] = {
      {HeaderRule::kFirstLine, file, {"A@2", "TABBED@5", "LEAD@6", "B@9"}},
      {HeaderRule::kNone, file, {"HEAD@1", "A@2", "TABBED@5", "LEAD@6", "B@9"}},
      {HeaderRule::kFirstLine, "", {}},
      {HeaderRule::kFirstLine, "ONLY\r\n", {}},
      {HeaderRule::kNone, "ONLY\r\n", {"ONLY@1"}},
      {HeaderRule::kFirstLine, "\r\nA\r\n", {"A@2"}},  // an empty first line is the header
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    testing_support::MemoryFileSystem fs;
    fs.WriteFile("areas", c.bytes);
    Taken taken = Read(fs, {TagIsTheLine, c.header});
    EXPECT_TRUE(taken.status.ok()) << taken.status.Message();
    EXPECT_EQ(taken.areas, c.areas);
  }
}

// The origin line of an AREAS.BBS is the first line that is neither empty nor a ";" comment,
// unless it is an area with links: a converter writes its file without one.
TEST(LineAreasTest, TheOriginLineIsTheFirstTextLineThatIsNoAreaWithLinks) {
  const struct {
    std::string bytes;
    std::vector<std::string> areas;
  } cases[] = {
      {"Garden Gate BBS ! Sysop\r\n1 A 1:2/3\r\n", {"A@2"}},
      {"; made by a converter\n;\n\n \t\n$/var/spool/a A 2:5020/12000\nP B\n", {"A@5", "B@6"}},
      {"\t; comment\r\n  \r\nOrigin ! Sysop\r\n1 A 1:2/3\r\n", {"A@4"}},
      {"2:999/456 ! Your name, e.g. John Doe\r\n; c\r\n!C:\\M A 2:999/1\r\n", {"A@3"}},
      {"1 A 1:2/3 4 .5\r\n2 B\r\n", {"A@1", "B@2"}},
      {"1 A 18\r\n2 B 1:2/3\r\n", {"B@2"}},  // a shorthand alone is no link
      {"1 A R6 !W7 1:2/3\r\n", {"A@1"}},
      {"HEADER\r\n1 A 1:2/3\r\n", {"A@2"}},
      {"; only comments\r\n;\r\n", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    testing_support::MemoryFileSystem fs;
    fs.WriteFile("areas", c.bytes);
    Taken taken = Read(fs, {ParseQMailLine, HeaderRule::kOriginLine, QMailLineHasLinks});
    EXPECT_TRUE(taken.status.ok()) << taken.status.Message();
    EXPECT_EQ(taken.areas, c.areas);
  }
  // ZMailH's nodes carry marks: "R6 !W7" after an address are links too.
  testing_support::MemoryFileSystem fs;
  fs.WriteFile("areas", "12 A 1:2/3 R6 !W7\r\n12 B\r\n");
  EXPECT_EQ(Read(fs, {ParseZMailHLine, HeaderRule::kOriginLine, ZMailHLineHasLinks}).areas,
            (std::vector<std::string>{"A@1", "B@2"}));
  EXPECT_EQ(Read(fs, {ParseQMailLine, HeaderRule::kOriginLine, QMailLineHasLinks}).areas,
            (std::vector<std::string>{"B@2"}));
}

TEST(LineAreasTest, TheGrammarParsesToTheDepthAsked) {
  testing_support::MemoryFileSystem fs;
  fs.WriteFile("areas", "header\r\n1 TAG 1:234/5 6 7\r\n");
  for (ParseDepth depth : {ParseDepth::kWholeRecord, ParseDepth::kUpToTag}) {
    int nodes = -1;
    platform::Status status = ReadAreaLines(
        {ParseZMailHLine, HeaderRule::kFirstLine}, {.fs = fs, .file = "areas", .depth = depth},
        [&](const AreaRecord& record, const AreaPlace&) {
          nodes = record.nodes.count();
          return platform::Status::Ok();
        });
    EXPECT_TRUE(status.ok());
    EXPECT_EQ(nodes, depth == ParseDepth::kWholeRecord ? 3 : 0);
  }
}

// Reading stops at the first failure, which is returned; the file is closed whatever failed
// after its open.
TEST(LineAreasTest, TheFirstFailureStopsTheReadAndIsReturned) {
  const struct {
    const char* what;
    platform::FileOp failing;  // kSearch: none
    int fail_at;               // the area whose taking fails, 0 for none
    std::vector<std::string> areas;
    const char* error;
  } cases[] = {
      {"the open", platform::FileOp::kOpen, 0, {},
       "ERROR - open failed for areas: Input/output error"},
      {"a read", platform::FileOp::kRead, 0, {},
       "ERROR - read failed for areas: Input/output error"},
      {"the close", platform::FileOp::kClose, 0, {"A@2", "B@3", "C@4"},
       "ERROR - close failed for areas: Input/output error"},
      {"the taker", platform::FileOp::kSearch, 2, {"A@2", "B@3"},
       "ERROR - write failed for KESTREL.WRK: No space left on device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::MemoryFileSystem dir;
    dir.WriteFile("areas", "header\r\nA\r\nB\r\nC\r\n");
    platform::FaultyFileSystem fs(dir);
    if (c.failing != platform::FileOp::kSearch) fs.FailEvery(c.failing, "areas", EIO);
    Taken taken = Read(fs, {TagIsTheLine, HeaderRule::kFirstLine}, c.fail_at);
    EXPECT_EQ(taken.areas, c.areas);
    EXPECT_EQ(toolkit::ErrorLine(taken.status), c.error);
    int closes = 0;
    for (const platform::FileOpRecord& record : fs.log()) {
      closes += record.op == platform::FileOp::kClose;
    }
    EXPECT_EQ(closes, c.failing == platform::FileOp::kOpen ? 0 : 1);
  }
}

}  // namespace

}  // namespace kestrel
