#include "kestrel/parsers/husky.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "test_support/platform/memory_file_system.h"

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

std::vector<std::string> ReadTags(const std::map<std::string, std::string>& files,
                                  std::string* error) {
  testing_support::MemoryFileSystem fs;
  for (const auto& [name, bytes] : files) fs.WriteFile(name, bytes);
  std::vector<std::string> tags;
  platform::Status status = kestrel::ReadHuskyAreas(fs, "config", nullptr,
                                                    [&](const AreaRecord& record) {
                                                      tags.push_back(record.tag.str());
                                                      return platform::Status::Ok();
                                                    });
  *error = status.ErrorLine();
  return tags;
}

TEST(HuskyAreasTest, TagsKeepTheOrderOfTheLinesIncludesInPlaceDuplicatesKept) {
  std::string error;
  std::vector<std::string> tags =
      ReadTags({{"config", "EchoArea b /b\r\ninclude more\r\nEchoArea a /a\r\nEchoArea B /b2\r\n"},
                {"more", "NetmailArea N /n\r\nEchoArea z /z\r\n"}},
               &error);
  EXPECT_EQ(tags, (std::vector<std::string>{"B", "Z", "A", "B"}));
  EXPECT_EQ(error, "");
}

TEST(HuskyAreasTest, AnEchoAreaWithoutATagFailsNamingFileAndLine) {
  std::string error;
  std::vector<std::string> tags =
      ReadTags({{"config", "EchoArea A /a\r\ninclude more\r\n"}, {"more", "\r\n  EchoArea  \r\n"}},
               &error);
  EXPECT_EQ(tags, std::vector<std::string>{"A"});
  EXPECT_EQ(error, "ERROR - parse failed for more, line 2: EchoArea without a tag");
}

TEST(HuskyAreasTest, TheDefaultConfigurationIsFidoConfigElseEtcFidoConfig) {
  bool from_environment = true;
  EXPECT_EQ(kestrel::DefaultFidoConfig(nullptr, &from_environment), "/etc/fido/config");
  EXPECT_FALSE(from_environment);
  auto environment = [](std::string_view name, std::string* value) {
    if (name != "FIDOCONFIG") return false;
    *value = "/home/fido/config";
    return true;
  };
  EXPECT_EQ(kestrel::DefaultFidoConfig(environment, &from_environment), "/home/fido/config");
  EXPECT_TRUE(from_environment);
}

}  // namespace
}  // namespace kestrel
