/*
 * Tests the loading of a key file and its description file through OpenCompiledList, with both
 * files written to a file system in memory. The fixture writes OUT.KEY and OUT.RDM, loads them
 * into one list and turns what the list visits into plain strings to compare. The tests go from
 * small correct files to lookups of a few tags, damaged files with their exact error lines, large
 * trees, size limits, files cut at each length and failing file operations. Several tests load
 * into the same list again and again, so they also show that a load leaves nothing behind for the
 * next.
 */
#include "plover/compiled_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "plover/raw_list.h"
#include "test_support/platform/faulty_file_system.h"
#include "test_support/platform/memory_file_system.h"
#include "toolkit/failure_report.h"
#include "toolkit/key_file.h"
#include "toolkit/tag_tree.h"

namespace plover {
namespace {

using Lines = std::vector<std::string>;

// Copies the bytes of the record as they lie in memory, which is the form the loader reads from
// the file: 197 bytes for each record.
std::string Record(std::string_view tag, std::string_view description) {
  DescriptionRecord record{toolkit::TagRecord(tag), DescriptionText(description)};
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// A record with raw length bytes, for damage the record type cannot hold.
std::string RecordWithLengths(unsigned char tag_length, unsigned char description_length) {
  // Starts from a correct record and overwrites the two length bytes. The tag's length is byte 0
  // and its text has room for 75 bytes, so the description's length is byte 76.
  std::string record = Record("TAG", "text");
  record[0] = static_cast<char>(tag_length);
  record[76] = static_cast<char>(description_length);
  return record;
}

// The key file of a compile of A to G, median-first, and its description records.
const char kSevenTags[] = "D\r\nB\r\nA\r\nC\r\nF\r\nE\r\nG\r\n";

// Holds one file system and one list for a test; gtest makes a new fixture for each test, so no
// files carry over between tests.
class CompiledListTest : public ::testing::Test {
 protected:
  // Writes OUT.KEY and, unless `descriptions` is null, OUT.RDM, and loads them.
  platform::Status Load(const std::string& key, const std::string* descriptions) {
    // A null `descriptions` writes nothing and removes nothing: an OUT.RDM written earlier in the
    // same test is still there for this load.
    fs_.WriteFile("OUT.KEY", key);
    if (descriptions != nullptr) fs_.WriteFile("OUT.RDM", *descriptions);
    return OpenCompiledList(fs_, "OUT", &list_);
  }
  // Lets a test pass a temporary string, which lives until the call has returned.
  platform::Status Load(const std::string& key, const std::string& descriptions) {
    return Load(key, &descriptions);
  }

  // Tells two empty answers apart: a tag that is in the key file but has no records gives an empty
  // list, a tag that is not there gives "(not found)". The descriptions are copied, as the views
  // end with the next load.
  Lines Descriptions(std::string_view tag) {
    Lines found;
    if (!list_.ForEachDescription(tag, [&](std::string_view d) { found.emplace_back(d); })) {
      found.push_back("(not found)");
    }
    return found;
  }
  // One "tag|description" text for each line of the key file, so that a line without a record ends
  // in "|".
  Lines Echos() {
    Lines echos;
    list_.ForEachEcho([&](std::string_view tag, std::string_view description) {
      echos.push_back(std::string(tag) + "|" + std::string(description));
    });
    return echos;
  }

  // Declared before list_ and so destroyed after it, since the list holds files mapped from this
  // file system.
  testing_support::MemoryFileSystem fs_;
  CompiledList list_;
};

TEST_F(CompiledListTest, TheKeyFileIsReadAsItsTreeAndEachTagKeepsItsDescriptions) {
  // The records are out of tag order on purpose: C is record 0 and goes to rank 2, A is record 1
  // and goes to rank 0.
  ASSERT_TRUE(Load(kSevenTags, Record("C", "sea") + Record("A", "ant")).ok());
  EXPECT_EQ(list_.tag_count(), 7u);
  EXPECT_EQ(list_.record_count(), 2u);
  EXPECT_EQ(Descriptions("A"), Lines{"ant"});
  EXPECT_EQ(Descriptions("B"), Lines{});
  EXPECT_EQ(Descriptions("H"), Lines{"(not found)"});
  EXPECT_EQ(Echos(), (Lines{"A|ant", "B|", "C|sea", "D|", "E|", "F|", "G|"}));
}

TEST_F(CompiledListTest, EqualTagsShareTheirRecordsInRecordOrderAndTheFirstLinesTakeThem) {
  // Sorted: A, DUP, DUP, DUP; median-first: DUP (2), DUP (1), A (0), DUP (3).
  const std::string records = Record("DUP", "two") + Record("A", "a") + Record("DUP", "one");
  // Record 0 goes to rank 1, the first of DUP, record 1 to rank 0 and record 2 to rank 2. Rank 3
  // gets none, which gives the last "DUP|".
  ASSERT_TRUE(Load("DUP\r\nDUP\r\nA\r\nDUP\r\n", records).ok());
  EXPECT_EQ(Descriptions("DUP"), (Lines{"two", "one"}));
  EXPECT_EQ(Echos(), (Lines{"A|a", "DUP|two", "DUP|one", "DUP|"}));
}

TEST_F(CompiledListTest, ALoadForSomeTagsKeepsOnlyTheirRecordsAndChecksTheLengthsOfAll) {
  fs_.WriteFile("OUT.KEY", "DUP\r\nDUP\r\nA\r\nDUP\r\n");
  // Z is not in the key file. Asking for it is no failure by itself; only a record with that tag
  // is, as the last load here shows.
  const std::vector<std::string> only = {"DUP", "Z"};
  fs_.WriteFile("OUT.RDM", Record("DUP", "two") + Record("A", "ant") + Record("DUP", "one"));
  ASSERT_TRUE(OpenCompiledList(fs_, "OUT", &list_, &only).ok());
  EXPECT_EQ(list_.record_count(), 2u);
  // Records 0 and 2 are not neighbours, so the chain of DUP has two runs, and the visit has to
  // follow the link between them.
  EXPECT_EQ(Descriptions("DUP"), (Lines{"two", "one"}));
  // The file has a record for A, but A was not asked for: the tag is found through the tree, and
  // no description is visited.
  EXPECT_EQ(Descriptions("A"), Lines{});
  // The damaged record has the tag TAG, which was not asked for, and is still refused for its
  // description length.
  fs_.WriteFile("OUT.RDM", Record("DUP", "two") + RecordWithLengths(3, 121));
  EXPECT_EQ(OpenCompiledList(fs_, "OUT", &list_, &only).reason(),
            "record 1 (at byte 197) has a description length of 121, not 1 to 120");
  fs_.WriteFile("OUT.RDM", Record("Z", "zebra"));
  EXPECT_EQ(OpenCompiledList(fs_, "OUT", &list_, &only).reason(),
            "record 0 (at byte 0) has a tag the key file lacks");
}

// Without a description file there are no slots, so the list answers from the tree alone. The
// empty tag is an ordinary line here and is found like the others.
TEST_F(CompiledListTest, AKeyFileWithoutDescriptionFileHasFoundTagsWithoutDescriptions) {
  // As kestrel writes them: an area line without a tag gives an empty line, which sorts first.
  ASSERT_TRUE(Load("B\r\n\r\nC\r\n", nullptr).ok());
  EXPECT_EQ(list_.record_count(), 0u);
  EXPECT_EQ(Descriptions("B"), Lines{});
  EXPECT_EQ(Descriptions(""), Lines{});
  EXPECT_EQ(Echos(), (Lines{"|", "B|", "C|"}));
}

// OUT.RDM exists here with no bytes, unlike in the test before: zero records for zero lines is
// within the limit.
TEST_F(CompiledListTest, EmptyFilesAreAnEmptyList) {
  ASSERT_TRUE(Load("", "").ok());
  EXPECT_EQ(list_.tag_count(), 0u);
  EXPECT_EQ(Descriptions("A"), Lines{"(not found)"});
  EXPECT_EQ(Echos(), Lines{});
}

// One pair of files and the whole error line expected for it; `name` goes into the trace of a
// failed check.
struct DamageCase {
  const char* name;
  std::string key;
  std::string descriptions;
  std::string error_line;
};

TEST_F(CompiledListTest, DamagedFilesAreRefusedWithALineThatNamesTheFileAndTheFault) {
  const std::string a75(75, 'A');
  const DamageCase cases[] = {
      {"last line without line end", "B\r\nA\r\nC", "",
       "ERROR - read failed for OUT.KEY: line 3 does not end with CR LF"},
      {"CR without LF", "B\rA\r\n", "",
       "ERROR - read failed for OUT.KEY: line 1 does not end with CR LF"},
      {"line feed inside a line", "B\r\nA\nX\r\n", "",
       "ERROR - read failed for OUT.KEY: line 2 does not end with CR LF"},
      {"CR inside a line", "B\r\nA\rX\r\n", "",
       "ERROR - read failed for OUT.KEY: line 2 does not end with CR LF"},
      {"end-of-file byte", "B\r\nA\x1a\r\n", "",
       "ERROR - read failed for OUT.KEY: line 2 holds a byte 0x1A"},
      {"line of 76 characters", a75 + "A\r\n", "",
       "ERROR - read failed for OUT.KEY: line 1 is longer than 75 characters"},
      {"sorted, not median-first", "A\r\nB\r\nC\r\n", "",
       "ERROR - read failed for OUT.KEY: the lines are not the sorted tags in median-first order "
       "(line 2)"},
      {"one line out of place", "D\r\nB\r\nA\r\nC\r\nF\r\nG\r\nE\r\n", "",
       "ERROR - read failed for OUT.KEY: the lines are not the sorted tags in median-first order "
       "(line 6)"},
      {"a line below its range whose lower part is in order",
       "D\r\nB\r\nA\r\nC\r\nC1\r\nE\r\nG\r\n", "",
       "ERROR - read failed for OUT.KEY: the lines are not the sorted tags in median-first order "
       "(line 5)"},
      {"end-of-file byte after whole lines", "B\r\nA\r\nC\r\n\x1a", "",
       "ERROR - read failed for OUT.KEY: line 4 holds a byte 0x1A"},
      {"CR LF and a stray CR", "B\r\nA\r\r\nC\r\n", "",
       "ERROR - read failed for OUT.KEY: line 2 does not end with CR LF"},
      {"LF alone", "B\r\n\nC\r\n", "",
       "ERROR - read failed for OUT.KEY: line 2 does not end with CR LF"},
      {"short last record", kSevenTags, Record("A", "x") + Record("B", "y").substr(0, 196),
       "ERROR - read failed for OUT.RDM: the file ends inside record 1"},
      {"more records than lines", "A\r\n", Record("A", "x") + Record("A", "y"),
       "ERROR - read failed for OUT.RDM: the file has more records than the key file has lines"},
      {"tag length 0", kSevenTags, RecordWithLengths(0, 4),
       "ERROR - read failed for OUT.RDM: record 0 (at byte 0) has a tag length of 0, not 1 to 75"},
      {"tag length 76", kSevenTags, Record("A", "x") + RecordWithLengths(76, 4),
       "ERROR - read failed for OUT.RDM: record 1 (at byte 197) has a tag length of 76, not 1 to "
       "75"},
      {"description length 0", kSevenTags, RecordWithLengths(3, 0),
       "ERROR - read failed for OUT.RDM: record 0 (at byte 0) has a description length of 0, not "
       "1 to 120"},
      {"description length 255", kSevenTags, RecordWithLengths(3, 255),
       "ERROR - read failed for OUT.RDM: record 0 (at byte 0) has a description length of 255, "
       "not 1 to 120"},
      {"tag not in the key file", kSevenTags, Record("A", "x") + Record("Z", "y"),
       "ERROR - read failed for OUT.RDM: record 1 (at byte 197) has a tag the key file lacks"},
      {"more records of a tag than its lines", "B\r\nA\r\nB\r\n",
       Record("A", "x") + Record("A", "y"),
       "ERROR - read failed for OUT.RDM: record 1 (at byte 197) is one more record of its tag "
       "than the key file has lines of it"},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The key cases pass an empty description file, so the fault in the key file is the only one
    // there is to report.
    platform::Status status = Load(c.key, c.descriptions);
    EXPECT_EQ(toolkit::ErrorLine(status), c.error_line);
    // The list is empty after each refusal, also when records before the damaged one had already
    // been placed.
    EXPECT_EQ(list_.tag_count(), 0u);
    EXPECT_EQ(list_.record_count(), 0u);
  }
}

// The median-first key file of `sorted`, and where each of its lines begins.
std::string MedianFirst(const std::vector<std::string>& sorted,
                        std::vector<std::size_t>* line_starts = nullptr) {
  std::string key;
  // Gives the ranks in the order in which the file holds them. `sorted` must already be in order,
  // since the ranks are used as indexes into it. Entry i of line_starts is the start of line i +
  // 1.
  for (std::int32_t rank : toolkit::BalancedOrder(static_cast<std::int32_t>(sorted.size()))) {
    if (line_starts != nullptr) line_starts->push_back(key.size());
    key += sorted[static_cast<std::size_t>(rank)] + "\r\n";
  }
  return key;
}

// 10,000 tags make 14 levels, two more than the tree keeps the lines of: every search below them
// skips lines, and every tag, and every text between two tags, must still be placed right.
TEST_F(CompiledListTest, EveryTagOfATreeDeeperThanItsKeptLevelsIsFoundAndListedInOrder) {
  std::vector<std::string> sorted;
  // The numbers are even and all have six digits, so text order is number order, and each odd
  // number is a text between two neighbours that the key file lacks.
  for (int i = 0; i < 10000; ++i) sorted.push_back("TAG." + std::to_string(100000 + 2 * i));
  std::vector<std::size_t> line_starts;
  const std::string key = MedianFirst(sorted, &line_starts);
  std::string records;
  // Every seventh tag from the last one down, to 3. The records run against the tag order and no
  // two neighbours share a tag, so each of them needs a search of its own.
  for (int i = 9999; i >= 0; i -= 7) records += Record(sorted[static_cast<std::size_t>(i)], "d");
  ASSERT_TRUE(Load(key, records).ok());
  EXPECT_EQ(list_.tag_count(), 10000u);
  for (int i = 0; i < 10000; ++i) {
    const std::string& tag = sorted[static_cast<std::size_t>(i)];
    ASSERT_EQ(Descriptions(tag), (9999 - i) % 7 == 0 ? Lines{"d"} : Lines{}) << tag;
    // For the last i this is TAG.119999, above the highest tag; the bare "TAG." below sorts before
    // the lowest.
    ASSERT_EQ(Descriptions("TAG." + std::to_string(100001 + 2 * i)), Lines{"(not found)"});
  }
  EXPECT_EQ(Descriptions("TAG."), Lines{"(not found)"});
  Lines expected;
  for (int i = 0; i < 10000; ++i) {
    expected.push_back(sorted[static_cast<std::size_t>(i)] + ((9999 - i) % 7 == 0 ? "|d" : "|"));
  }
  EXPECT_EQ(Echos(), expected);
  // A damaged line deep in the file is found and named.
  std::string bad = key;
  bad[line_starts[9001] - 2] = 'X';  // the CR of line 9,001
  // The OUT.RDM of the first load is still there, but the key file is checked first and its
  // failure is the one returned.
  EXPECT_EQ(Load(bad, nullptr).reason(), "line 9001 does not end with CR LF");
}

// Thousands of lines of one tag: each record takes the next of its lines, and a lookup or a list
// of them costs no more than of as many tags.
TEST_F(CompiledListTest, ManyLinesOfOneTagTakeTheirRecordsInRecordOrder) {
  // FIRST has rank 0, the lines of SAME have ranks 1 to 5000, and THEN has rank 5001. A tag on
  // each side shows that the records of SAME neither start too early nor run over into the next
  // tag.
  std::vector<std::string> sorted(5000, "SAME");
  sorted.insert(sorted.begin(), "FIRST");
  sorted.push_back("THEN");
  const std::string key = MedianFirst(sorted);
  std::string records;
  for (int i = 0; i < 5000; ++i) records += Record("SAME", std::to_string(i));
  records += Record("THEN", "then");
  ASSERT_TRUE(Load(key, records).ok());
  Lines numbers;
  for (int i = 0; i < 5000; ++i) numbers.push_back(std::to_string(i));
  EXPECT_EQ(Descriptions("SAME"), numbers);
  const Lines echos = Echos();
  ASSERT_EQ(echos.size(), 5002u);
  EXPECT_EQ(echos[0], "FIRST|");
  EXPECT_EQ(echos[1], "SAME|0");
  EXPECT_EQ(echos[5000], "SAME|4999");
  EXPECT_EQ(echos[5001], "THEN|then");
  // In a lookup the 5,000 records follow one another and make a single run, where the list above
  // used a slot for each.
  const std::vector<std::string> only = {"SAME"};
  ASSERT_TRUE(OpenCompiledList(fs_, "OUT", &list_, &only).ok());
  EXPECT_EQ(Descriptions("SAME"), numbers);
  // With this one there are 5,002 records for 5,002 lines, so the count for the whole file still
  // passes and only the count for the tag can refuse it. In the list its next rank would be 5001,
  // which holds THEN; in the lookup SAME already has as many records as lines.
  fs_.WriteFile("OUT.RDM", records + Record("SAME", "5000"));
  // The null pointer stands for a load of every record, so both passes must give the same reason.
  for (const std::vector<std::string>* tags :
       {&only, static_cast<const std::vector<std::string>*>(nullptr)}) {
    EXPECT_EQ(OpenCompiledList(fs_, "OUT", &list_, tags).reason(),
              "record 5001 (at byte 985197) is one more record of its tag than the key file has "
              "lines of it");
  }
}

TEST_F(CompiledListTest, FilesLargerThanTheLargestCompileAreRefusedUnread) {
  std::string key;
  // These lines take only 65,536 bytes, far below the size limit, so it is the number of lines
  // that refuses them.
  for (int i = 0; i < 32768; ++i) key += "\r\n";  // 32,768 empty tags, sorted and median-first
  EXPECT_EQ(toolkit::ErrorLine(Load(key, nullptr)),
            "ERROR - read failed for OUT.KEY: the file has more than 32767 lines");
  // A line of the longest tag takes 75 bytes and CR LF, 77 in all. 32,767 of them make 2,523,059
  // bytes, and this file has one more.
  std::string huge(32767 * 77 + 1, 'A');
  EXPECT_EQ(toolkit::ErrorLine(Load(huge, nullptr)),
            "ERROR - read failed for OUT.KEY: the file is larger than a key file of 32767 tags");
  // A description file larger than any compile's is refused by its size, neither mapped nor read.
  EXPECT_EQ(toolkit::ErrorLine(Load("A\r\n", std::string(32768 * 197, 'x'))),
            "ERROR - read failed for OUT.RDM: the file has more records than the key file has "
            "lines");
}

// Cuts three records at each length from 0 to 590. Lengths 0, 197 and 394 are whole records and
// load; a cut at 300 ends inside record 1, as 300 / 197 is 1.
TEST_F(CompiledListTest, EveryShorterDescriptionFileIsWholeRecordsOrAShortLastRecord) {
  const std::string records = Record("A", "ant") + Record("C", "sea") + Record("G", "gnu");
  for (std::size_t length = 0; length < records.size(); ++length) {
    SCOPED_TRACE(length);
    platform::Status status = Load(kSevenTags, records.substr(0, length));
    if (length % 197 == 0) {
      EXPECT_TRUE(status.ok()) << status.Message();
      EXPECT_EQ(list_.record_count(), length / 197);
    } else {
      EXPECT_EQ(status.reason(), "the file ends inside record " + std::to_string(length / 197));
    }
  }
}

// Each line takes 3 bytes, so a length that is no multiple of 3 cuts a line. Whole lines can fail
// too: 9 bytes hold D B A, but the middle of the sorted A B D is B, which would have to come
// first.
TEST_F(CompiledListTest, EveryShorterKeyFileIsRefusedUnlessItIsWholeLinesInMedianFirstOrder) {
  const std::string key = kSevenTags;
  for (std::size_t length = 0; length < key.size(); ++length) {
    SCOPED_TRACE(length);
    platform::Status status = Load(key.substr(0, length), nullptr);
    // Of the whole lines, D; D B; and D B A C F E are median-first orders (of 1, 2 and 6 tags).
    bool whole_median_first = length == 0 || length == 3 || length == 6 || length == 18;
    EXPECT_EQ(status.ok(), whole_median_first) << status.Message();
  }
}

TEST_F(CompiledListTest, AFailedFileOperationIsReturnedAndLeavesTheListEmpty) {
  fs_.WriteFile("OUT.KEY", kSevenTags);
  fs_.WriteFile("OUT.RDM", Record("A", "ant"));
  platform::FaultyFileSystem faulty(fs_);
  ASSERT_TRUE(OpenCompiledList(faulty, "OUT", &list_).ok());
  // The load without a fault shows how many file operations there are; the loop then fails each in
  // turn. Reset comes before each round so that the count starts again from the first operation.
  const std::size_t operations = faulty.log().size();
  for (std::size_t number = 1; number <= operations; ++number) {
    SCOPED_TRACE(number);
    faulty.Reset();
    faulty.FailOperation(number);
    platform::Status status = OpenCompiledList(faulty, "OUT", &list_);
    // Also holds for the operations on OUT.RDM: an input or output error there must not pass for a
    // missing file.
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(status.reason(), "Input/output error");
    EXPECT_EQ(list_.tag_count(), 0u);
  }
}

TEST_F(CompiledListTest, AMissingKeyFileFailsAndAMissingDescriptionFileDoesNot) {
  EXPECT_EQ(OpenCompiledList(fs_, "OUT", &list_).kind(), platform::StatusKind::kNotFound);
  fs_.WriteFile("OUT.KEY", kSevenTags);
  EXPECT_TRUE(OpenCompiledList(fs_, "OUT", &list_).ok());
  // A directory of that name is there but cannot be mapped as a file, so it is a failure and not a
  // missing description file.
  fs_.MakeDirectory("OUT.RDM");
  EXPECT_FALSE(OpenCompiledList(fs_, "OUT", &list_).ok());
}

}  // namespace
}  // namespace plover
