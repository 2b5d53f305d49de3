/*
 * Tests the balancing step, which writes sorted tags to a key file in an order that gives a tree
 * of least height when the lines are inserted one after the other. Some tests hand the step a
 * ready list through Balance; others run a real sort first through SortIntoWorkFile and pass on
 * the tags it kept. Operations under test go through fs_, which logs them and can make them fail,
 * while dir_ beneath it serves to set files up and to look at the results.
 */
#include "toolkit/key_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "test_support/platform/faulty_file_system.h"
#include "test_support/platform/memory_file_system.h"
#include "toolkit/sort_engine.h"
#include "toolkit/tag_list.h"
#include "toolkit/tag_record.h"
#include "toolkit/tag_sort.h"
#include "toolkit/tag_tree.h"

namespace toolkit {

namespace {

using platform::FileOp;
using Lines = std::vector<std::string>;

constexpr const char* kKeyFile = "BACKBONE.KEY";

// BALANCE.WRK as the output procedure leaves it, with noise behind each tag's length.
std::string WorkFileBytes(const Lines& sorted_tags) {
  std::string bytes;
  for (const std::string& tag : sorted_tags) {
    std::string record(kTagRecordSize, '\xA5');
    record[0] = static_cast<char>(tag.size());
    // Replacing exactly as many bytes as the tag has keeps the record at kTagRecordSize. A tag too
    // long to fit behind the length byte would lengthen the record and shift those after it.
    record.replace(1, tag.size(), tag);
    bytes += record;
  }
  return bytes;
}

TagList TagListOf(const Lines& tags) {
  TagList list;
  for (const std::string& tag : tags) list.Add(tag);
  return list;
}

// BALANCE.WRK read back: the tag of each whole record, a length above 75 read as 75.
Lines WorkFileTags(const std::string& bytes) {
  Lines tags;
  for (std::size_t at = 0; at + kTagRecordSize <= bytes.size(); at += kTagRecordSize) {
    tags.push_back(TagRecord::FromBytes(bytes.data() + at).str());
  }
  return tags;
}

Lines TagsOf(const TagList& list) {
  Lines tags;
  for (std::size_t i = 0; i < list.size(); ++i) tags.emplace_back(list[i]);
  return tags;
}

std::string KeyFileBytes(const Lines& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// An in-memory directory holding BALANCE.WRK, with a faulty file system over it. The balancing step
// takes the sorted tags the output procedure kept.
class KeyFileTest : public testing::Test {
 protected:
  KeyFileTest() : fs_(dir_) {}

  // The work file is written straight into dir_, so this set-up is not in the log of fs_ and meets
  // none of its injected faults. The step takes its tags from the list; the work file is there for
  // it to erase.
  platform::Status Balance(const Lines& sorted_tags) {
    dir_.WriteFile(kBalanceWorkFileName, WorkFileBytes(sorted_tags));
    return BalanceKeyFile(fs_, kKeyFile, TagListOf(sorted_tags));
  }

  bool WasDone(FileOp op, std::string_view name) const {
    return std::any_of(fs_.log().begin(), fs_.log().end(), [&](const platform::FileOpRecord& r) {
      return r.op == op && r.name == name;
    });
  }

  // Declared before fs_, which is built over it: members are constructed in this order and
  // destroyed in reverse.
  testing_support::MemoryFileSystem dir_;
  platform::FaultyFileSystem fs_;
};

// The expected orders take (first + last + 1) / 2 as the middle, so an even count gives the upper
// of its two middle records. For records 0 to 3 that is 2, then 1 and 0 from the lower part, then
// 3.
TEST(BalancedOrderTest, MidRecordFirstThenLowerThenUpperPart) {
  struct Case {
    std::int32_t n;
    std::vector<std::int32_t> order;
  };
  const Case cases[] = {
      {0, {}},
      {1, {0}},
      {2, {1, 0}},
      {3, {1, 0, 2}},
      {4, {2, 1, 0, 3}},
      {7, {3, 1, 0, 2, 5, 4, 6}},
      {10, {5, 2, 1, 0, 4, 3, 8, 7, 6, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(BalancedOrder(c.n), c.order);
  }
  EXPECT_TRUE(BalancedOrder(-3).empty());
}

TEST(BalancedOrderTest, InsertedIntoATreeGivesTheLeastHeight) {
  // The large sizes lie next to powers of two, where the least height changes: 16383 records fit
  // in 14 levels, 16384 need 15.
  std::vector<std::int32_t> sizes = {32767, 32766, 16384, 16383, 1000, 255, 256};
  for (std::int32_t n = 1; n <= 130; ++n) sizes.push_back(n);
  for (std::int32_t n : sizes) {
    SCOPED_TRACE(n);
    std::vector<std::int32_t> order = BalancedOrder(n);
    std::vector<std::int32_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (std::int32_t i = 0; i < n; ++i) ASSERT_EQ(sorted[i], i) << "not each record once";

    TagTree tree;
    TreeInit(tree, 0);
    for (std::int32_t record : order) {
      char tag[8];
      // Zero padding makes the order of the texts the order of the numbers; without it "10" would
      // sort before "9". Five digits are enough for the largest record, 32766.
      std::snprintf(tag, sizeof tag, "%05d", record);
      TreeInsert(tree, tag);
    }
    // A tree of h levels holds at most 2^h - 1 nodes, so the loop finds the smallest h with 2^h >=
    // n + 1: 8 for 255 records, 9 for 256.
    int levels = 0;
    while ((1 << levels) < n + 1) ++levels;
    EXPECT_EQ(tree.Height(), levels);
  }
}

TEST_F(KeyFileTest, WritesSortedTagsMedianFirst) {
  ASSERT_TRUE(Balance({"A", "B", "C", "D", "E", "F", "G"}).ok());
  EXPECT_EQ(dir_.ReadFile(kKeyFile), KeyFileBytes({"D", "B", "A", "C", "F", "E", "G"}));
  EXPECT_FALSE(dir_.Has(kBalanceWorkFileName));
}

TEST_F(KeyFileTest, WritesEveryRecordWhole) {
  const std::string longest(75, 'L');
  const std::string binary("\x01\x1A\r\xFF", 4);
  struct Case {
    const char* name;
    Lines sorted;
    Lines key_file;
  };
  // Tags are taken in the order given and are not sorted again: the binary tag begins with 0x01,
  // below 'A', yet as the second of two it is the middle record and comes first. Its CR and 0x1A
  // must come through as plain bytes.
  const Case cases[] = {
      {"one tag", {"ECHO_A"}, {"ECHO_A"}},
      {"75 characters", {longest}, {longest}},
      {"duplicates", {"DUP", "DUP", "DUP", "X"}, {"DUP", "DUP", "DUP", "X"}},
      {"empty tag", {"", "B"}, {"B", ""}},
      {"bytes of any value", {"A", binary}, {binary, "A"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Balance(c.sorted).ok());
    EXPECT_EQ(dir_.ReadFile(kKeyFile), KeyFileBytes(c.key_file));
    EXPECT_FALSE(dir_.Has(kBalanceWorkFileName));
  }
}

TEST_F(KeyFileTest, NoTagsGiveAnEmptyKeyFileAndReadNoRecord) {
  // The old line must be gone afterwards, which shows that the key file is replaced even when
  // there is nothing to write.
  dir_.WriteFile(kKeyFile, "OLD\r\n");
  ASSERT_TRUE(Balance({}).ok());
  EXPECT_EQ(dir_.ReadFile(kKeyFile), "");
  EXPECT_FALSE(dir_.Has(kBalanceWorkFileName));
  EXPECT_FALSE(WasDone(FileOp::kRead, kBalanceWorkFileName));
  EXPECT_TRUE(WasDone(FileOp::kErase, kBalanceWorkFileName));
}

TEST_F(KeyFileTest, ManyTagsGiveAKeyFileOfLeastHeight) {
  Lines tags;
  for (int i = 0; i < 5000; ++i) {
    char tag[8];
    std::snprintf(tag, sizeof tag, "T%05d", i);
    tags.push_back(tag);
  }
  ASSERT_TRUE(Balance(tags).ok());
  // The tags come from the list in memory, so even a large run must not read the work file.
  EXPECT_FALSE(WasDone(FileOp::kRead, kBalanceWorkFileName));
  // Loading the key file back gives the least height: 13 levels for 5,000 tags.
  TagTree tree;
  TreeInit(tree, 0);
  std::string key_file = dir_.ReadFile(kKeyFile);
  // Each CR LF ends one tag, and the next begins two bytes on. Lines are inserted in file order,
  // since that order decides the shape of the tree.
  for (std::size_t at = 0, end; (end = key_file.find("\r\n", at)) != std::string::npos;
       at = end + 2) {
    TreeInsert(tree, key_file.substr(at, end - at));
  }
  EXPECT_EQ(tree.node_count(), 5000);
  EXPECT_EQ(tree.Height(), 13);
}

TEST_F(KeyFileTest, EveryFailureOfTheBalancingStepIsReported) {
  struct Case {
    FileOp op;
    const char* file;
  };
  const Case cases[] = {
      {FileOp::kCreate, kKeyFile},
      {FileOp::kWrite, kKeyFile},
      {FileOp::kClose, kKeyFile},
      {FileOp::kErase, kBalanceWorkFileName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(platform::FileOpName(c.op)) + " " + c.file);
    // Clears the fault of the case before, so that just one operation fails in each case.
    fs_.Reset();
    fs_.FailEvery(c.op, c.file);
    platform::Status status = Balance({"A", "B", "C"});
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(status.operation(), platform::FileOpName(c.op));
    EXPECT_EQ(status.file(), c.file);
    // When the erase itself fails the work file has to remain. After any of the other failures the
    // step must still remove it.
    if (c.op != FileOp::kErase) {
      EXPECT_FALSE(dir_.Has(kBalanceWorkFileName)) << "work file left";
    }
  }
}

TEST_F(KeyFileTest, FullDiskWhileWritingTheKeyFileIsReported) {
  // Find the key file's write, then make that very write short.
  ASSERT_TRUE(Balance({"A", "B", "C"}).ok());
  // Zero stands for "no such write found", which the assertion below rules out before the number
  // is used. If there are several writes, the last one counts.
  std::size_t write = 0;
  for (const platform::FileOpRecord& r : fs_.log()) {
    if (r.op == FileOp::kWrite && r.name == kKeyFile) write = r.number;
  }
  ASSERT_NE(write, 0u);
  fs_.Reset();
  // The number found in the first run is good for the second because both do the same work and
  // Reset comes between them.
  fs_.ShortWrite(write);
  platform::Status status = Balance({"A", "B", "C"});
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.file(), kKeyFile);
}

TEST_F(KeyFileTest, WriteBalancedRefusesARangeOutsideTheRecords) {
  std::unique_ptr<platform::TextWriter> writer;
  ASSERT_TRUE(platform::TextWriter::Create(fs_, kKeyFile, &writer).ok());
  TagList records = TagListOf({"A", "B"});
  // Both ends of the range are inclusive, so two records allow 0 to 1: last = 2 and first = -1 are
  // refused, while first = 1 with last = 0 is empty and succeeds. The file holds just "B" at the
  // end, so the refused calls wrote nothing.
  EXPECT_FALSE(WriteBalanced(records, 0, 2, *writer).ok());
  EXPECT_FALSE(WriteBalanced(records, -1, 1, *writer).ok());
  EXPECT_TRUE(WriteBalanced(records, 1, 0, *writer).ok());  // an empty range writes nothing
  EXPECT_TRUE(WriteBalanced(records, 1, 1, *writer).ok());
  ASSERT_TRUE(writer->Close().ok());
  EXPECT_EQ(dir_.ReadFile(kKeyFile), "B\r\n");
}

// Sorts the tags in a real SortRun whose output procedure is WriteBalanceWorkFile.
struct SortedRun {
  platform::Status sorted;  // the sort's result
  // The status of WriteBalanceWorkFile, stored by the output procedure itself because that
  // procedure returns nothing to the sort.
  platform::Status output;
  // The sorted tags as the output procedure kept them, ready to be passed to BalanceKeyFile.
  TagList kept;
};

SortedRun SortIntoWorkFile(platform::FileSystem& fs, const Lines& tags,
                           std::int32_t memory = kSortMemory) {
  SortedRun run;
  // Both procedures capture by reference and are called within SortTags, so the result is complete
  // once that call returns.
  auto input = [&](SortEngine& engine) {
    for (const std::string& tag : tags) {
      TagRecord record(tag);
      engine.SortPut(&record);
    }
  };
  auto output = [&](SortEngine& engine) { run.output = WriteBalanceWorkFile(fs, engine, run.kept);
  };
  run.sorted = SortTags(fs, memory, input, output);
  return run;
}

TEST_F(KeyFileTest, SortOutputBecomesTheWorkFileInOrder) {
  // With 40 records the older file is longer than the 6 to come, so the size check below fails if
  // any of it survives.
  dir_.WriteFile(kBalanceWorkFileName, std::string(kTagRecordSize * 40, 'w'));  // an older one
  SortedRun run = SortIntoWorkFile(fs_, {"ZED", "ALPHA", "MIKE", "ALPHA", "\xE4RGER", "Bravo"});
  ASSERT_TRUE(run.sorted.ok());
  ASSERT_TRUE(run.output.ok());
  std::string bytes = dir_.ReadFile(kBalanceWorkFileName);
  ASSERT_EQ(bytes.size(), 6u * kTagRecordSize);
  // Bytes compare as unsigned values: 0xE4 sorts after 'Z', where a signed char would put it
  // first. Both copies of ALPHA are kept.
  EXPECT_EQ(WorkFileTags(bytes), (Lines{"ALPHA", "ALPHA", "Bravo", "MIKE", "ZED", "\xE4RGER"}));

  ASSERT_TRUE(BalanceKeyFile(fs_, kKeyFile, run.kept).ok());
  // Six records are written in the order 3, 1, 0, 2, 5, 4, so MIKE, at index 3, leads.
  EXPECT_EQ(dir_.ReadFile(kKeyFile),
            KeyFileBytes({"MIKE", "ALPHA", "ALPHA", "Bravo", "\xE4RGER", "ZED"}));
}

TEST_F(KeyFileTest, NoTagsSortIntoAnEmptyWorkFile) {
  SortedRun run = SortIntoWorkFile(fs_, {});
  ASSERT_TRUE(run.sorted.ok());
  ASSERT_TRUE(run.output.ok());
  EXPECT_EQ(dir_.ReadFile(kBalanceWorkFileName), "");
}

TEST_F(KeyFileTest, ManyTagsThroughASpillingSortGiveABalancedKeyFile) {
  Lines tags;
  for (int i = 0; i < 3000; ++i) {
    char tag[16];
    // 7919 shares no factor with 3000, so the remainders run through 0 to 2999 once each in
    // scrambled order: 0, 1919, 838 and so on.
    std::snprintf(tag, sizeof tag, "ECHO%04d", (i * 7919) % 3000);
    tags.push_back(tag);
  }
  SortedRun run = SortIntoWorkFile(fs_, tags, 20000);  // pages through SOWRK.$$$
  ASSERT_TRUE(run.sorted.ok());
  ASSERT_TRUE(run.output.ok());
  ASSERT_TRUE(BalanceKeyFile(fs_, kKeyFile, run.kept).ok());
  std::string key_file = dir_.ReadFile(kKeyFile);
  // The middle of records 0 to 2999 is (0 + 2999 + 1) / 2 = 1500.
  EXPECT_EQ(key_file.substr(0, 10), "ECHO1500\r\n");
  EXPECT_EQ(std::count(key_file.begin(), key_file.end(), '\n'), 3000);
  // Neither the tag work file nor the sort's own may remain beside the key file.
  EXPECT_EQ(dir_.Entries(), Lines{kKeyFile});
}

TEST_F(KeyFileTest, WorkFileFailuresAbortTheSortAndAreReturned) {
  for (FileOp op : {FileOp::kCreate, FileOp::kWrite, FileOp::kClose}) {
    SCOPED_TRACE(platform::FileOpName(op));
    fs_.Reset();
    fs_.FailEvery(op, kBalanceWorkFileName);
    SortedRun run = SortIntoWorkFile(fs_, {"B", "A", "C"});
    // A failure in the output procedure must come back unchanged as the result of the whole sort.
    EXPECT_EQ(run.sorted.Message(), run.output.Message());
    EXPECT_FALSE(run.output.ok());
    EXPECT_EQ(run.output.operation(), platform::FileOpName(op));
    EXPECT_EQ(run.output.file(), kBalanceWorkFileName);
    EXPECT_FALSE(dir_.Has(kBalanceWorkFileName)) << "a cut-short work file was left";
  }
}

// Tags with duplicates, empty and 75-character ones, and bytes of any value but CR and 0x1A.
Lines MixedTags(int count) {
  // A fixed seed gives the same tags in every run, so a failure can be repeated.
  std::mt19937 random(1995);
  Lines tags;
  for (int i = 0; i < count; ++i) {
    // Every 50th tag has the full 75 characters, the others 0 to 11. One-character tags have just
    // eight possible values, which brings duplicates.
    std::string tag(i % 50 == 0 ? 75 : random() % 12, 'x');
    for (char& c : tag) {
      do {
        c = static_cast<char>("AB_\n\x7f\x80\xff\t"[random() % 8]);
      } while (c == '\r' || c == '\x1a');
    }
    tags.push_back(tag);
  }
  return tags;
}

TEST_F(KeyFileTest, KeptTagsAreTheWorkFilesTagsAndTheKeyFilesLines) {
  for (std::int32_t memory : {kSortMemory, 20000}) {
    SCOPED_TRACE(memory);
    SortedRun run = SortIntoWorkFile(fs_, MixedTags(3000), memory);
    ASSERT_TRUE(run.sorted.ok());
    ASSERT_TRUE(run.output.ok());
    // This comparison has to come before BalanceKeyFile, which erases the work file.
    EXPECT_EQ(TagsOf(run.kept), WorkFileTags(dir_.ReadFile(kBalanceWorkFileName)));
    ASSERT_TRUE(BalanceKeyFile(fs_, kKeyFile, run.kept).ok());
    EXPECT_FALSE(dir_.Has(kBalanceWorkFileName));
    // The lines the tree is loaded from are those the key file reads back as.
    std::string lines;
    ForEachKeyFileLine(run.kept,
                       [&](std::string_view line) { lines += std::string(line) + "\r\n"; });
    EXPECT_EQ(lines, dir_.ReadFile(kKeyFile));
  }
}

TEST(KeepForSortTest, KeepsOneTagMoreThanASortTakesAndNoMore) {
  TagList tags;
  // Ten tags too many are offered and one of them is kept: the list stays bounded, yet its size
  // still tells too many tags from exactly kSortMaxItems. The first ones stay in order and later
  // ones are dropped.
  for (int i = 0; i < kSortMaxItems + 10; ++i) KeepForSort(tags, "T" + std::to_string(i));
  EXPECT_EQ(tags.size(), static_cast<std::size_t>(kSortMaxItems) + 1);
  EXPECT_EQ(tags[kSortMaxItems], "T" + std::to_string(kSortMaxItems));
}

}  // namespace

}  // namespace toolkit
