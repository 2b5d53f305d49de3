/*
 * Runs the area source over files held in memory and checks which areas reach the taker, in what
 * order and from which place, and how a failure reads. The two reading tests share a helper that
 * turns areas and status into plain strings to compare. The rule for the default file is tested
 * apart, with stub environments against the conventions of both hosts.
 */
#include "kestrel/husky_areas.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "test_support/platform/memory_file_system.h"
#include "toolkit/failure_report.h"

namespace kestrel {
namespace {

// The areas of the "config" among the files, each as "TAG file:line", and the error line.
std::vector<std::string> ReadAreas(const std::map<std::string, std::string>& files,
                                   std::string* error) {
  testing_support::MemoryFileSystem fs;
  for (const auto& [name, bytes] : files) fs.WriteFile(name, bytes);
  std::vector<std::string> areas;
  platform::Status status = ReadHuskyAreas(
      {.fs = fs, .file = "config"}, [&](const AreaRecord& record, const AreaPlace& place) {
        // Copied into a string, since the record is emptied once this call returns.
        areas.push_back(record.tag.str() + " " + std::string(place.file) + ":" +
                        std::to_string(place.line_number));
        return platform::Status::Ok();
      });
  *error = toolkit::ErrorLine(status);
  return areas;
}

// The first line is an area too, and a continued line stands at its first physical line.
TEST(HuskyAreasTest, AreasKeepTheOrderAndPlaceOfTheirLinesIncludesInPlace) {
  std::string error;
  std::vector<std::string> areas = ReadAreas(
      {{"config", "EchoArea b /b\r\ninclude more\r\nEchoArea a /a \\\r\n -b Squish\r\n"
                  "EchoArea B /b2\r\n"},
       {"more", "NetmailArea N /n\r\n\r\nEchoArea z /z\r\n"}},
      &error);
  EXPECT_EQ(areas, (std::vector<std::string>{"B config:1", "Z more:3", "A config:3",
                                             "B config:5"}));
  EXPECT_EQ(error, "");
}

TEST(HuskyAreasTest, AnEchoAreaWithoutATagFailsNamingFileAndLine) {
  std::string error;
  std::vector<std::string> areas =
      ReadAreas({{"config", "EchoArea A /a\r\ninclude more\r\n"}, {"more", "\r\n  EchoArea  \r\n"}},
                &error);
  // Areas handed on before the failure stay with the taker.
  EXPECT_EQ(areas, std::vector<std::string>{"A config:1"});
  EXPECT_EQ(error, "ERROR - parse failed for more, line 2: EchoArea without a tag");
}

TEST(HuskyAreasTest, TheDefaultConfigurationIsFidoConfigElseEtcFidoConfigWhereThereIsEtc) {
  const platform::HostConventions& posix = platform::kPosixConventions;
  const platform::HostConventions& windows = platform::kWindowsConventions;
  DefaultFile file = DefaultFidoConfig(nullptr, posix);
  EXPECT_EQ(file.name, "/etc/fido/config");
  EXPECT_EQ(file.origin, " (the default)");
  // Gives an empty value for other names, so asking for the wrong variable would fail the test.
  auto environment = [](std::string_view name, std::string* value) {
    *value = name == "FIDOCONFIG" ? "C:\\FIDO\\CONFIG" : "";
    return true;
  };
  for (const platform::HostConventions* host : {&posix, &windows}) {
    file = DefaultFidoConfig(environment, *host);
    EXPECT_EQ(file.name, "C:\\FIDO\\CONFIG");
    EXPECT_EQ(file.origin, " (from FIDOCONFIG)");
  }
  // The variable is found but holds nothing, which must lead to the same default as no lookup at
  // all.
  auto empty = [](std::string_view, std::string* value) {
    value->clear();
    return true;
  };
  EXPECT_EQ(DefaultFidoConfig(empty, posix).name, "/etc/fido/config");
  // Windows has no /etc: the user is told to name the config.
  for (const platform::EnvironmentLookup& lookup :
       {platform::EnvironmentLookup(nullptr), platform::EnvironmentLookup(empty)}) {
    file = DefaultFidoConfig(lookup, windows);
    EXPECT_EQ(file.name, "");
    EXPECT_EQ(file.unnamed_line,
              "ERR - Set FIDOCONFIG to your fidoconfig file, or name it after HUSKY");
  }
}

}  // namespace
}  // namespace kestrel
