// The round trip that proves the compiled files: a list compiled, listed back with "plover list"
// and compiled again gives a byte-identical key file and a description file with the same records
// (in the order of the listed list, which the compiled files do not keep), and "plover lookup"
// finds every tag of the key file with its descriptions. It runs on generated lists and on every
// real echo list of the real-data table, each in a scratch directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "test_support/platform/temp_dir.h"
#include "tests/child.h"
#include "tests/program_inputs.h"
#include "tests/real_data.h"

namespace {

using program_testing::ChildResult;
using Lines = std::vector<std::string>;

constexpr std::size_t kRecordSize = 197;
constexpr std::size_t kDescriptionAt = 76;
constexpr std::size_t kTagsPerLookup = 1000;
// The tags of one lookup take at most this many bytes: a Windows command line holds at most
// 32,767 characters.
constexpr std::size_t kLookupTagBytes = 24000;

ChildResult Plover(const testing_support::TempDir& dir, const Lines& args) {
  ChildResult result = program_testing::RunChild(program_testing::PloverBinary(), args, dir.path());
  EXPECT_TRUE(result.exited) << "signal " << result.signal;
  return result;
}

// The key file's lines: each ends with CR LF.
Lines KeyLines(const std::string& bytes) {
  Lines lines;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

Lines Records(const std::string& bytes) {
  Lines records;
  for (std::size_t at = 0; at + kRecordSize <= bytes.size(); at += kRecordSize) {
    records.push_back(bytes.substr(at, kRecordSize));
  }
  return records;
}

std::string ShortString(const std::string& record, std::size_t at) {
  return record.substr(at + 1, static_cast<unsigned char>(record[at]));
}

// What "plover lookup" must print for each tag: a line per description record in record order,
// or the tag alone.
std::map<std::string, Lines> ExpectedLookups(const Lines& tags, const Lines& records) {
  std::map<std::string, Lines> expected;
  for (const std::string& record : records) {
    std::string tag = ShortString(record, 0);
    expected[tag].push_back(tag + " " + ShortString(record, kDescriptionAt));
  }
  for (const std::string& tag : tags) expected.try_emplace(tag, Lines{tag});
  return expected;
}

void ExpectLookupsFindEveryTag(const testing_support::TempDir& dir, const Lines& key_lines,
                               const Lines& records) {
  std::map<std::string, Lines> expected = ExpectedLookups(key_lines, records);
  Lines tags;
  for (const auto& [tag, lines] : expected) tags.push_back(tag);
  for (std::size_t first = 0, next = 0; first < tags.size(); first = next) {
    Lines args = {"lookup", "first"};
    Lines output;
    std::size_t bytes = 0;
    for (next = first; next < std::min(tags.size(), first + kTagsPerLookup); ++next) {
      if (next > first && bytes + tags[next].size() + 3 > kLookupTagBytes) break;
      bytes += tags[next].size() + 3;  // a blank and the quotes around it
      args.push_back(tags[next]);
      output.insert(output.end(), expected[tags[next]].begin(), expected[tags[next]].end());
    }
    ChildResult result = Plover(dir, args);
    EXPECT_EQ(result.exit_status, 0) << result.output;
    EXPECT_TRUE(result.lines == output) << "lookup of tags " << first << " on:\n" << result.output;
  }
}

// Compiles the list, lists it back, compiles that again and looks every tag up.
void ExpectRoundTrip(const std::string& raw_list) {
  testing_support::TempDir dir;
  dir.WriteFile("LIST.TXT", raw_list);
  ASSERT_EQ(Plover(dir, {"compile", "list.txt", "first"}).exit_status, 0);
  ChildResult listed = Plover(dir, {"list", "first", "-o", "listed.txt"});
  ASSERT_EQ(listed.exit_status, 0) << listed.output;
  EXPECT_EQ(listed.output, "");
  ChildResult to_console = Plover(dir, {"list", "first"});
  EXPECT_EQ(to_console.exit_status, 0);
  // Byte for byte, as a redirected standard output holds it (on Windows too, with its CR LF).
  EXPECT_TRUE(to_console.bytes == dir.ReadFile("listed.txt")) << "the console's list differs";
  ASSERT_EQ(Plover(dir, {"compile", "listed.txt", "second"}).exit_status, 0);

  const std::string key = dir.ReadFile("FIRST.KEY");
  EXPECT_TRUE(dir.ReadFile("SECOND.KEY") == key) << "the key files differ";
  Lines first_records = Records(dir.ReadFile("FIRST.RDM"));
  Lines second_records = Records(dir.ReadFile("SECOND.RDM"));
  EXPECT_EQ(dir.ReadFile("SECOND.RDM").size(), second_records.size() * kRecordSize);
  std::sort(first_records.begin(), first_records.end());
  std::sort(second_records.begin(), second_records.end());
  EXPECT_TRUE(first_records == second_records) << "the description records differ";
  ExpectLookupsFindEveryTag(dir, KeyLines(key), Records(dir.ReadFile("FIRST.RDM")));
}

struct GeneratedList {
  const char* name;
  std::string bytes;
};

std::vector<GeneratedList> GeneratedLists() {
  const std::string long_tag(80, 'l');
  const std::string long_description(150, 'D');
  return {
      {"empty", ""},
      {"one echo", "ONLY One echo\r\n"},
      {"every kind of line",
       "c_echo  The C language  \r\nBBS_ADS\r\n   a header line\r\n\r\n" + long_tag + " " +
           long_description + "\r\nC_ECHO again, second listing\r\nc_echo\r\nTAB\tIN tag\r\n"
           "CTRL \x01not a description\r\nKOI8 \xf0\xd2\xc9\xd7\xc5\xd4 8-bit text\r\n"
           "AAA last\r\n\x1a" "after the end mark\r\n"},
      {"32767 tags, every third described",
       program_testing::RawList(program_testing::NumberedTags(32767), 3)},
  };
}

TEST(RoundTripTest, GeneratedListsGiveTheSameFilesWhenListedAndCompiledAgain) {
  for (const GeneratedList& list : GeneratedLists()) {
    SCOPED_TRACE(list.name);
    ExpectRoundTrip(list.bytes);
  }
}

// Every echo list of the real-data table, as given: its line ends are CR LF, LF, or both.
TEST(RoundTripTest, EveryRealEchoListGivesTheSameFilesWhenListedAndCompiledAgain) {
  if (!program_testing::RealDataPresent()) {
    GTEST_SKIP() << "no real-data folder at " << program_testing::RealDataDir()
                 << program_testing::kNoRealDataFolder;
  }
  for (const program_testing::RealFileCase& c : program_testing::RealFiles()) {
    if (c.program != program_testing::kPlover) continue;
    SCOPED_TRACE(c.file);
    std::string bytes;
    const std::string path = program_testing::RealDataDir() + "/" + c.file;
    ASSERT_TRUE(program_testing::ReadHostFile(path, &bytes));
    ExpectRoundTrip(bytes);
  }
}

}  // namespace
