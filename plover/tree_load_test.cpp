/*
 * Builds a tag tree from key-file lines, loads record numbers into it and checks what the nodes
 * hold. The fixture's Load does set-up and loading in one call and leaves the tree and the record
 * count in members; StoredNumber then reads a node's number back. The cases cover repeated tags,
 * tags without a node, empty input and more records than one lookup batch holds.
 */
#include "plover/tree_load.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "toolkit/key_file.h"
#include "toolkit/tag_list.h"
#include "toolkit/tag_tree.h"

namespace plover {

namespace {

toolkit::TagList TagListOf(const std::vector<std::string>& tags) {
  toolkit::TagList list;
  for (const std::string& tag : tags) list.Add(tag);
  return list;
}

// A missing node fails the test and gives -1, which differs from every number these tests expect.
RecordNumber StoredNumber(toolkit::TagTree& tree, std::string_view tag) {
  void* data = toolkit::TreeFind(tree, tag);
  EXPECT_NE(data, nullptr) << tag;
  RecordNumber number = -1;
  if (data != nullptr) std::memcpy(&number, data, sizeof number);
  return number;
}

class TreeLoadTest : public ::testing::Test {
 protected:
  // Inserts the key file's lines in file order, as the key-file run does, then loads the tags of
  // the description records.
  void Load(const std::vector<std::string>& key_file_lines,
            const std::vector<std::string>& described) {
    toolkit::TreeInit(tree_, kTreeDataSize);
    for (const std::string& line : key_file_lines) toolkit::TreeInsert(tree_, line);
    LoadDescriptions(TagListOf(described), tree_, &descriptions_);
  }

  toolkit::TagTree tree_;
  // Starts at -1 so that the 0 expected for an empty list shows that the loader wrote the count.
  std::int32_t descriptions_ = -1;
};

TEST_F(TreeLoadTest, EachDescribedTagHoldsItsRecordNumber) {
  Load({"ECHO_B", "ECHO_A", "ECHO_C"}, {"ECHO_A", "ECHO_C"});
  EXPECT_EQ(descriptions_, 2);
  EXPECT_EQ(tree_.root_key(), "ECHO_B");
  EXPECT_EQ(StoredNumber(tree_, "ECHO_A"), 0);
  EXPECT_EQ(StoredNumber(tree_, "ECHO_C"), 1);
}

TEST_F(TreeLoadTest, EqualTagsLeaveTheLastRecordInTheFirstNode) {
  // Records 0 and 2 both land in the first DUP node, so 2 replaces 0.
  Load({"DUP", "DUP", "A"}, {"DUP", "A", "DUP"});
  EXPECT_EQ(tree_.node_count(), 3);
  EXPECT_EQ(descriptions_, 3);
  EXPECT_EQ(StoredNumber(tree_, "DUP"), 2);
  EXPECT_EQ(StoredNumber(tree_, "A"), 1);
}

TEST_F(TreeLoadTest, UnknownTagsCountButStoreNothing) {
  // ZZZ uses up number 0 although it has no node, so A gets 1: numbers follow the position in the
  // list, not the count of stored ones.
  Load({"A"}, {"ZZZ", "A"});
  EXPECT_EQ(descriptions_, 2);
  EXPECT_EQ(StoredNumber(tree_, "A"), 1);
  EXPECT_EQ(toolkit::TreeFind(tree_, "ZZZ"), nullptr);
}

TEST_F(TreeLoadTest, NoTagsLoadNothing) {
  Load({}, {});
  EXPECT_EQ(descriptions_, 0);
  EXPECT_EQ(toolkit::TreeEfficiency(tree_), 101);
}

// The key file's lines from the sorted tags, in file order, and descriptions among them.
TEST_F(TreeLoadTest, SortedTagsInKeyFileOrderTakeTheirDescriptions) {
  toolkit::TagList sorted = TagListOf({"A", "B", "DUP", "DUP", "E", "F", "G", "H", "ZZ"});
  std::vector<std::string> lines;
  toolkit::ForEachKeyFileLine(sorted, [&](std::string_view line) { lines.emplace_back(line); });
  // DUP is record 1 and record 4, so 4 remains; NOT_IN_TREE takes number 3 and counts towards the
  // 6.
  Load(lines, {"G", "DUP", "A", "NOT_IN_TREE", "DUP", "ZZ"});
  EXPECT_EQ(descriptions_, 6);
  EXPECT_EQ(tree_.root_key(), "E");
  EXPECT_EQ(tree_.Height(), 4);
  EXPECT_EQ(StoredNumber(tree_, "G"), 0);
  EXPECT_EQ(StoredNumber(tree_, "A"), 2);
  EXPECT_EQ(StoredNumber(tree_, "DUP"), 4);
  EXPECT_EQ(StoredNumber(tree_, "ZZ"), 5);
}

TEST_F(TreeLoadTest, DescriptionsOfManyLookupBatchesKeepEachTagsLastNumber) {
  std::vector<std::string> tags;
  for (int i = 0; i < 300; ++i) tags.push_back("T" + std::to_string(1000 + i));
  std::vector<std::string> described;
  // Tag 0 recurs at 0, 300 and 600, tag 99 at 99, 399 and 699, tag 100 at 100 and 400. The batches
  // begin at 0, 256 and 512, so repeats of a tag fall into different batches and the later batch
  // must win.
  for (int i = 0; i < 700; ++i) described.push_back(tags[i % 300]);
  Load(tags, described);
  EXPECT_EQ(descriptions_, 700);
  EXPECT_EQ(StoredNumber(tree_, tags[0]), 600);
  EXPECT_EQ(StoredNumber(tree_, tags[99]), 699);
  EXPECT_EQ(StoredNumber(tree_, tags[100]), 400);
}

}  // namespace

}  // namespace plover
