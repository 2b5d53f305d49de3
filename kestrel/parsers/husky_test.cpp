#include "kestrel/parsers/husky.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrel {
namespace {

TEST(HuskyLineTest, OnlyEchoAreaLinesAreEchoAreas) {
  const struct {
    const char* line;
    HuskyLineKind kind;
    const char* tag;
    const char* path;
  } cases[] = {
      {"EchoArea pb.test\t\t/husky/echo/pb.test\t-b Squish -g B 2:2435/424", HuskyLineKind::kArea,
       "PB.TEST", "/husky/echo/pb.test"},
      {"echoAREA \"Ru.Blog.Mithgol\" C:\\fido\\blog -d \"x\"", HuskyLineKind::kArea,
       "RU.BLOG.MITHGOL", "C:\\fido\\blog"},
      {"EchoArea C#.ECHO", HuskyLineKind::kArea, "C#.ECHO", ""},
      {"EchoArea", HuskyLineKind::kNoTag, "", ""},
      {"EchoArea \"\" /x", HuskyLineKind::kNoTag, "", ""},
      {"EchoAreaDefaults -b Squish", HuskyLineKind::kNotAnArea, "", ""},
      {"NetmailArea NETMAIL /husky/netmail", HuskyLineKind::kNotAnArea, "", ""},
      {"BadArea BAD /b", HuskyLineKind::kNotAnArea, "", ""},
      {"DupeArea DUPES /d", HuskyLineKind::kNotAnArea, "", ""},
      {"LocalArea PERSONAL /p", HuskyLineKind::kNotAnArea, "", ""},
      {"FileArea FILES /f", HuskyLineKind::kNotAnArea, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    AreaRecord record;
    record.tag = "LEFT";
    EXPECT_EQ(kestrel::ParseHuskyLine(c.line, &record), c.kind);
    if (c.kind != HuskyLineKind::kArea) continue;
    EXPECT_EQ(record.tag.view(), c.tag);
    EXPECT_EQ(record.path.view(), c.path);
    EXPECT_TRUE(ListIsEmpty(record.nodes));
    ReleaseAreaRecord(record);
  }
  AreaRecord record;
  std::string long_tag(80, 't');
  ASSERT_EQ(kestrel::ParseHuskyLine("EchoArea " + long_tag + " /x", &record), HuskyLineKind::kArea);
  EXPECT_EQ(record.tag.view(), std::string(75, 'T'));
}

}  // namespace
}  // namespace kestrel
