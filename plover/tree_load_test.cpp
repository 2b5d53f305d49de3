#include "plover/tree_load.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "plover/raw_list.h"
#include "testing/temp_dir.h"
#include "toolkit/key_file.h"
#include "toolkit/tag_list.h"
#include "toolkit/tag_tree.h"

namespace {

std::string Record(std::string_view tag, std::string_view description) {
  DescriptionRecord record{TagRecord(tag), DescriptionText(description)};
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

RecordNumber StoredNumber(TagTree& tree, std::string_view tag) {
  void* data = TreeFind(tree, tag);
  EXPECT_NE(data, nullptr) << tag;
  RecordNumber number = -1;
  if (data != nullptr) std::memcpy(&number, data, sizeof number);
  return number;
}

class TreeLoadTest : public ::testing::Test {
 protected:
  // Loads the key file and then the description file into a fresh tree.
  void Load(const std::string& key_file, const std::string& description_file) {
    dir_.WriteFile("OUT.KEY", key_file);
    dir_.WriteFile("OUT.RDM", description_file);
    TreeInit(tree_, kTreeDataSize);
    ASSERT_TRUE(LoadTags(*fs_, "OUT.KEY", tree_, &tags_).ok());
    ASSERT_TRUE(LoadDescriptions(*fs_, "OUT.RDM", tree_, &descriptions_).ok());
  }

  testing_support::TempDir dir_;
  std::unique_ptr<platform::FileSystem> fs_ = platform::NewHostFileSystem(dir_.path());
  TagTree tree_;
  std::int32_t tags_ = -1;
  std::int32_t descriptions_ = -1;
};

TEST_F(TreeLoadTest, EachDescribedTagHoldsItsRecordNumber) {
  Load("ECHO_B\r\nECHO_A\r\nECHO_C\r\n", Record("ECHO_A", "First") + Record("ECHO_C", "Third"));
  EXPECT_EQ(tags_, 3);
  EXPECT_EQ(descriptions_, 2);
  EXPECT_EQ(tree_.root_key(), "ECHO_B");
  EXPECT_EQ(StoredNumber(tree_, "ECHO_A"), 0);
  EXPECT_EQ(StoredNumber(tree_, "ECHO_C"), 1);
}

TEST_F(TreeLoadTest, EqualTagsLeaveTheLastRecordInTheFirstNode) {
  Load("DUP\r\nDUP\r\nA\r\n", Record("DUP", "one") + Record("A", "a") + Record("DUP", "two"));
  EXPECT_EQ(tree_.node_count(), 3);
  EXPECT_EQ(descriptions_, 3);
  EXPECT_EQ(StoredNumber(tree_, "DUP"), 2);
  EXPECT_EQ(StoredNumber(tree_, "A"), 1);
}

TEST_F(TreeLoadTest, UnknownTagsCountButStoreNothing) {
  Load("A\r\n", Record("ZZZ", "not in the key file") + Record("A", "a") + "partial");
  EXPECT_EQ(descriptions_, 2);
  EXPECT_EQ(StoredNumber(tree_, "A"), 1);
  EXPECT_EQ(TreeFind(tree_, "ZZZ"), nullptr);
}

TEST_F(TreeLoadTest, EmptyFilesLoadNothing) {
  Load("", "");
  EXPECT_EQ(tags_, 0);
  EXPECT_EQ(descriptions_, 0);
  EXPECT_EQ(TreeEfficiency(tree_), 101);
}

TEST_F(TreeLoadTest, MissingFilesAreReported) {
  TreeInit(tree_, kTreeDataSize);
  EXPECT_FALSE(LoadTags(*fs_, "NONE.KEY", tree_, &tags_).ok());
  EXPECT_FALSE(LoadDescriptions(*fs_, "NONE.RDM", tree_, &descriptions_).ok());
}

// The tree loaded from the files and the tree loaded from what the run kept: the same nodes in
// the same shape, each with the same record number.
TEST_F(TreeLoadTest, KeptTagsLoadTheTreeTheFilesLoad) {
  TagList sorted;
  for (const char* tag : {"A", "B", "DUP", "DUP", "E", "F", "G", "H", "ZZ"}) sorted.Add(tag);
  TagList described;
  std::string description_file;
  for (const char* tag : {"G", "DUP", "A", "NOT_IN_TREE", "DUP", "ZZ"}) {
    described.Add(tag);
    description_file += Record(tag, "text");
  }
  std::string key_file;
  ForEachKeyFileLine(sorted, [&](std::string_view line) { key_file += std::string(line) + "\r\n"; });
  Load(key_file, description_file);

  TagTree kept_tree;
  TreeInit(kept_tree, kTreeDataSize);
  std::int32_t tags = -1;
  std::int32_t descriptions = -1;
  LoadTags(sorted, kept_tree, &tags);
  LoadDescriptions(described, kept_tree, &descriptions);
  EXPECT_EQ(tags, tags_);
  EXPECT_EQ(descriptions, descriptions_);
  EXPECT_EQ(kept_tree.root_key(), tree_.root_key());
  EXPECT_EQ(kept_tree.Height(), tree_.Height());
  EXPECT_EQ(TreeEfficiency(kept_tree), TreeEfficiency(tree_));
  for (const char* tag : {"A", "DUP", "G", "ZZ"}) {
    SCOPED_TRACE(tag);
    EXPECT_EQ(StoredNumber(kept_tree, tag), StoredNumber(tree_, tag));
  }
  EXPECT_EQ(StoredNumber(kept_tree, "DUP"), 4);
}

TEST_F(TreeLoadTest, KeptDescriptionsOfManyLookupBatchesKeepEachTagsLastNumber) {
  TagList sorted;
  TagList described;
  std::vector<std::string> tags;
  for (int i = 0; i < 300; ++i) tags.push_back("T" + std::to_string(1000 + i));
  for (const std::string& tag : tags) sorted.Add(tag);
  for (int i = 0; i < 700; ++i) described.Add(tags[i % 300]);
  TreeInit(tree_, kTreeDataSize);
  LoadTags(sorted, tree_, &tags_);
  LoadDescriptions(described, tree_, &descriptions_);
  EXPECT_EQ(descriptions_, 700);
  EXPECT_EQ(StoredNumber(tree_, tags[0]), 600);
  EXPECT_EQ(StoredNumber(tree_, tags[99]), 699);
  EXPECT_EQ(StoredNumber(tree_, tags[100]), 400);
}

}  // namespace
