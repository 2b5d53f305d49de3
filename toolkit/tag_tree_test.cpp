/*
 * Checks the tag tree through its public calls in two ways: small trees whose height, rating and
 * found nodes can be worked out by hand, and random keys from fixed seeds run against a
 * std::multimap as the model. The model fits because it keeps equal keys in insertion order and
 * compares string bytes as unsigned, as the tree must. Each test calls TreeInit on its own tree
 * before inserting, since that sets the data size. Height and TreeEfficiency together show the
 * shape, which no public call exposes.
 */
#include "toolkit/tag_tree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "toolkit/key_file.h"

namespace toolkit {

namespace {

// n distinct tags in sorted order: T00000, T00001, ...
std::vector<std::string> SortedTags(int n) {
  std::vector<std::string> tags;
  for (int i = 0; i < n; ++i) {
    char tag[16];
    // Zero padding to five digits makes byte order equal numeric order: T00009 sorts before
    // T00010, while T9 would sort after T10.
    std::snprintf(tag, sizeof tag, "T%05d", i);
    tags.push_back(tag);
  }
  return tags;
}

// Loads n distinct tags in the order a balanced key file holds them.
void LoadBalanced(TagTree& tree, int n) {
  std::vector<std::string> tags = SortedTags(n);
  // BalancedOrder's values index the sorted list, so the tags must be sorted first; inserting them
  // in plain sorted order would give a chain.
  for (std::int32_t record : BalancedOrder(n)) TreeInsert(tree, tags[record]);
}

// The fewest levels that can hold n nodes. Since h levels hold at most 2^h - 1, the loop stops at
// the first power of two not below n + 1: for n = 10 it passes 1, 2, 4 and 8 and stops at 16,
// giving 4. For n = 0 it gives 0, the height of an empty tree.
int LeastHeight(int n) {
  int levels = 0;
  while ((1L << levels) < n + 1L) ++levels;
  return levels;
}

TEST(TagTreeTest, BalancedTreesRateAsTheirShapeSays) {
  struct Case {
    int tags;
    int rating;
  };
  // Two tags make a root with one child and a leaf, so 1 node of 2 counts and the rating is 50.
  // The sizes 1, 7, 15 and 32,767 are one below a power of two, so every level is full and the
  // rating is 100.
  const Case cases[] = {{1, 100}, {2, 50},  {4, 75},    {7, 100},    {10, 70},
                        {15, 100}, {100, 73}, {1000, 97}, {32767, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tags);
    TagTree tree;
    TreeInit(tree, 2);
    LoadBalanced(tree, c.tags);
    EXPECT_EQ(tree.node_count(), c.tags);
    EXPECT_EQ(TreeEfficiency(tree), c.rating);
    EXPECT_EQ(tree.Height(), LeastHeight(c.tags));
  }
}

TEST(TagTreeTest, EmptyTreeRates101AndClearsToEmpty) {
  TagTree tree;
  TreeInit(tree, 4);
  EXPECT_EQ(TreeEfficiency(tree), 101);
  TreeClear(tree);
  EXPECT_EQ(TreeEfficiency(tree), 101);
  EXPECT_EQ(tree.node_count(), 0);
  EXPECT_EQ(tree.Height(), 0);
  EXPECT_EQ(tree.data_size(), 4);
  EXPECT_EQ(TreeFind(tree, "A"), nullptr);
  EXPECT_EQ(tree.root_key(), "");
  EXPECT_EQ(tree.current_key(), "");
}

TEST(TagTreeTest, EqualKeysChainToTheRightAndFindTheFirst) {
  TagTree tree;
  TreeInit(tree, 2);
  void* first = TreeInsert(tree, "A");
  void* second = TreeInsert(tree, "A");
  void* third = TreeInsert(tree, "A");
  EXPECT_NE(first, second);
  EXPECT_NE(second, third);
  EXPECT_EQ(tree.Height(), 3);
  // Only the last node of the chain, a leaf, counts: 1 of 3 truncates to 33.
  EXPECT_EQ(TreeEfficiency(tree), 33);
  EXPECT_EQ(TreeFind(tree, "A"), first);
}

TEST(TagTreeTest, SortedInsertionsMakeAChainOfThree) {
  TagTree tree;
  TreeInit(tree, 0);
  for (const char* key : {"A", "B", "C"}) TreeInsert(tree, key);
  EXPECT_EQ(tree.Height(), 3);
  EXPECT_EQ(TreeEfficiency(tree), 33);
  // Even with a data size of 0 a hit returns a pointer that is not null, so it differs from a
  // miss.
  EXPECT_NE(TreeFind(tree, "C"), nullptr);
}

TEST(TagTreeTest, LongChainsRateAndReleaseWithoutDeepRecursion) {
  constexpr int kChain = 32767;
  TagTree tree;
  TreeInit(tree, 0);
  for (int i = 0; i < kChain; ++i) TreeInsert(tree, "SAME");
  EXPECT_EQ(tree.node_count(), kChain);
  EXPECT_EQ(tree.Height(), kChain);
  // Only the last node, a leaf, is full: 1 / 32767 truncates to 0.
  EXPECT_EQ(TreeEfficiency(tree), 0);
  TreeClear(tree);
  EXPECT_EQ(tree.node_count(), 0);
  EXPECT_EQ(TreeEfficiency(tree), 101);
}

TEST(TagTreeTest, CurrentNodeFollowsInsertionsAndSuccessfulLookups) {
  TagTree tree;
  TreeInit(tree, 2);
  void* b = TreeInsert(tree, "B");
  void* a = TreeInsert(tree, "A");
  EXPECT_EQ(tree.current_key(), "A");
  void* c = TreeInsert(tree, "C");
  EXPECT_EQ(tree.current_key(), "C");
  EXPECT_EQ(tree.root_key(), "B");
  EXPECT_EQ(TreeEfficiency(tree), 100);

  EXPECT_EQ(TreeFind(tree, "A"), a);
  EXPECT_EQ(tree.current_key(), "A");
  // A miss must leave the current node alone, so A, found just before, is still current.
  EXPECT_EQ(TreeFind(tree, "D"), nullptr);
  EXPECT_EQ(tree.current_key(), "A");
  EXPECT_EQ(TreeFind(tree, "B"), b);
  EXPECT_EQ(TreeFind(tree, "C"), c);
  EXPECT_EQ(tree.current_key(), "C");
}

TEST(TagTreeTest, KeysCompareAsUnsignedBytesThenShorterFirst) {
  struct Case {
    std::string smaller;
    std::string larger;
  };
  // The pairs with 0x80 and 0xE4 fail if bytes are compared as signed, where both are negative.
  // The string with a NUL needs its explicit length, or it would end after the A.
  const Case cases[] = {
      {"ABC", "ABCD"},
      {"AB", "B"},
      {"Z", "\x80"},
      {"z", "\xE4"},
      {"", "A"},
      {std::string("A\0", 2), "A\x01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.smaller + " < " + c.larger);
    // Inserted larger first: the smaller one must go left, so the root is full only with both.
    TagTree tree;
    TreeInit(tree, 0);
    TreeInsert(tree, c.larger);
    TreeInsert(tree, c.smaller);
    // The second copy of the larger key equals the root and goes right, giving the root its second
    // child: three nodes on two levels, all counted. Had the smaller key gone right, this one
    // would follow it down the same side and the height would be 3.
    TreeInsert(tree, c.larger);
    EXPECT_EQ(tree.Height(), 2) << "the smaller key went right";
    EXPECT_EQ(TreeEfficiency(tree), 100);
  }
}

TEST(TagTreeTest, KeysAreCopiedAndCutTo255Bytes) {
  TagTree tree;
  TreeInit(tree, 1);
  std::string key(300, 'K');
  void* data = TreeInsert(tree, key);
  // Overwriting the caller's string shows whether the tree holds a copy or merely a view of it.
  key.assign(300, 'X');
  EXPECT_EQ(tree.root_key(), std::string(255, 'K'));
  EXPECT_EQ(TreeFind(tree, std::string(255, 'K')), data);
  EXPECT_EQ(TreeFind(tree, std::string(254, 'K')), nullptr);
}

TEST(TagTreeTest, DataAreasAreSeparateAndAlignedForAnyScalar) {
  for (std::int16_t size : {1, 2, 3, 76, 1000, 30000}) {
    SCOPED_TRACE(size);
    TagTree tree;
    TreeInit(tree, size);
    std::vector<unsigned char*> areas;
    for (int i = 0; i < 50; ++i) {
      // Key lengths run from 0 to 6, so the storage used between areas varies and alignment can't
      // come out right by a constant stride.
      auto* area = static_cast<unsigned char*>(TreeInsert(tree, std::string(i % 7, 'k')));
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(area) % alignof(std::max_align_t), 0u);
      std::memset(area, i, static_cast<std::size_t>(size));
      areas.push_back(area);
    }
    // Read back only after all 50 areas are filled, so that a later fill overlapping the first or
    // last byte of an earlier area shows up.
    for (int i = 0; i < 50; ++i) {
      EXPECT_EQ(areas[i][0], i);
      EXPECT_EQ(areas[i][size - 1], i);
    }
  }
}

TEST(TagTreeTest, ClearedTreeFillsAgainWithTheSameDataSize) {
  TagTree tree;
  TreeInit(tree, 2);
  LoadBalanced(tree, 100);
  TreeClear(tree);
  EXPECT_EQ(tree.data_size(), 2);
  EXPECT_EQ(TreeFind(tree, "T00050"), nullptr);
  LoadBalanced(tree, 7);
  EXPECT_EQ(tree.node_count(), 7);
  EXPECT_EQ(TreeEfficiency(tree), 100);
  EXPECT_NE(TreeFind(tree, "T00003"), nullptr);
}

TEST(TagTreeTest, InitOnAFilledTreeReleasesItsNodes) {
  TagTree tree;
  TreeInit(tree, 2);
  LoadBalanced(tree, 10);
  TreeInit(tree, 8);
  EXPECT_EQ(tree.node_count(), 0);
  EXPECT_EQ(tree.data_size(), 8);
  EXPECT_EQ(TreeFind(tree, "T00001"), nullptr);
}

TEST(TagTreeTest, LookupsAgreeWithAMultimapModel) {
  std::mt19937 random(20240511);
  std::uniform_int_distribution<int> length(0, 3);
  // Lengths 0 to 3 over four letters give 1 + 4 + 16 + 64 = 85 possible keys, so 2,000 insertions
  // must repeat many of them.
  std::uniform_int_distribution<int> letter('A', 'D');
  auto random_key = [&] {
    std::string key(static_cast<std::size_t>(length(random)), ' ');
    for (char& c : key) c = static_cast<char>(letter(random));
    return key;
  };

  TagTree tree;
  TreeInit(tree, sizeof(int));
  std::multimap<std::string, int> model;
  for (int i = 0; i < 2000; ++i) {
    std::string key = random_key();
    int* data = static_cast<int*>(TreeInsert(tree, key));
    *data = i;
    model.emplace(key, i);  // equal keys stay in insertion order
  }
  for (int i = 0; i < 500; ++i) {
    std::string key = random_key();
    SCOPED_TRACE(key);
    auto found = model.find(key);
    int* data = static_cast<int*>(TreeFind(tree, key));
    if (found == model.end()) {
      EXPECT_EQ(data, nullptr);
    } else {
      ASSERT_NE(data, nullptr);
      // A multimap's find may return any element with the key, so it only decides presence;
      // lower_bound gives the first one, which is the first inserted.
      EXPECT_EQ(*data, model.lower_bound(key)->second) << "not the first inserted of its key";
    }
  }
  EXPECT_EQ(tree.node_count(), 2000);
}

TEST(TagTreeTest, NodeCountStopsAtItsLargestValue) {
  TagTree tree;
  TreeInit(tree, 0);
  LoadBalanced(tree, 32767);
  // The count is already at its limit, but the node must still be inserted and found.
  TreeInsert(tree, "EXTRA");
  EXPECT_EQ(tree.node_count(), 32767);
  EXPECT_NE(TreeFind(tree, "EXTRA"), nullptr);
}

// Keys over NUL, "A" and 0xFF of up to 12 bytes: many share their first eight bytes, or differ
// from another only by NULs at their end, where a walk must look past the prefix it keeps.
std::string CollidingKey(std::mt19937& random) {
  std::string key(random() % 13, ' ');
  // The octal escape ends before the A, which is no octal digit, so the literal holds three bytes
  // before its terminator and the index stays within them.
  for (char& c : key) c = "\0A\xff"[random() % 3];
  return key;
}

TEST(TagTreeTest, KeysSharingTheirFirstEightBytesAgreeWithAMultimapModel) {
  std::mt19937 random(8);
  TagTree tree;
  TreeInit(tree, sizeof(int));
  std::multimap<std::string, int> model;
  for (int i = 0; i < 3000; ++i) {
    std::string key = CollidingKey(random);
    *static_cast<int*>(TreeInsert(tree, key)) = i;
    model.emplace(key, i);
  }
  for (int i = 0; i < 1000; ++i) {
    std::string key = CollidingKey(random);
    int* data = static_cast<int*>(TreeFind(tree, key));
    auto found = model.find(key);
    ASSERT_EQ(data == nullptr, found == model.end()) << testing::PrintToString(key);
    if (data != nullptr) {
      EXPECT_EQ(*data, model.lower_bound(key)->second);
    }
  }
  // In the key order, a balanced key file of the distinct keys loads into a tree of least height.
  std::vector<std::string> distinct;
  for (const auto& [key, value] : model) {
    // The model iterates in key order, so equal keys are adjacent and comparing with the last one
    // kept is enough.
    if (distinct.empty() || distinct.back() != key) distinct.push_back(key);
  }
  TagTree balanced;
  TreeInit(balanced, 0);
  for (std::int32_t record : BalancedOrder(static_cast<std::int32_t>(distinct.size()))) {
    TreeInsert(balanced, distinct[record]);
  }
  EXPECT_EQ(balanced.Height(), LeastHeight(static_cast<int>(distinct.size())));
}

// Both walks and the count against a multimap, over keys long and short enough that nodes fill
// several storage blocks unevenly, and with a data area of no bytes, a few and many.
TEST(TagTreeTest, WalksVisitEveryNodeOnceAndCountsAgreeWithAMultimapModel) {
  for (std::int16_t data_size : {0, 4, 1000}) {
    SCOPED_TRACE(data_size);
    std::mt19937 random(static_cast<unsigned>(data_size) + 3);
    TagTree tree;
    TreeInit(tree, data_size);
    std::vector<std::string> inserted;
    std::multimap<std::string, int> model;
    for (int i = 0; i < 1500; ++i) {
      std::string key = random() % 9 == 0 ? std::string(200 + random() % 100, 'L')
                                          : CollidingKey(random);
      void* data = TreeInsert(tree, key);
      if (data_size > 0) std::memcpy(data, &i, sizeof i);
      // The model must hold the key as the tree keeps it, while the tree was given it uncut: 220
      // bytes stay 220, 280 become 255.
      key.resize(std::min<std::size_t>(key.size(), 255));
      inserted.push_back(key);
      model.emplace(key, i);
    }
    std::vector<std::string> walked;
    TreeForEachInserted(tree, [&](std::string_view key, void*) { walked.emplace_back(key); });
    EXPECT_TRUE(walked == inserted) << "not every node once in the order inserted";
    std::vector<std::pair<std::string, int>> in_order;
    int next = 0;  // with no data area, the order of equal keys is left to the counts below
    TreeForEachInOrder(tree, [&](std::string_view key, void* data) {
      int i = next++;
      if (data_size > 0) std::memcpy(&i, data, sizeof i);
      in_order.emplace_back(key, i);
    });
    // Stops the test on a size mismatch, because the loop below advances the model's iterator once
    // per visited node and could run past its end.
    ASSERT_EQ(in_order.size(), model.size());
    auto expected = model.begin();
    for (const auto& [key, i] : in_order) {
      EXPECT_EQ(key, expected->first);
      if (data_size > 0) {
        EXPECT_EQ(i, expected->second) << "equal keys not in insertion order";
      }
      ++expected;
    }
    for (int i = 0; i < 300; ++i) {
      std::string key = CollidingKey(random);
      EXPECT_EQ(TreeCount(tree, key), static_cast<std::int32_t>(model.count(key)))
          << testing::PrintToString(key);
    }
    // The tree must cut the 300 bytes asked for to 255 before comparing; the model's keys are
    // already cut, so it is asked for 255.
    EXPECT_EQ(TreeCount(tree, std::string(300, 'L')),
              static_cast<std::int32_t>(model.count(std::string(255, 'L'))));
  }
}

TEST(TagTreeTest, WalksOfAnEmptyTreeVisitNothing) {
  TagTree tree;
  TreeInit(tree, 4);
  int visits = 0;
  TreeForEachInserted(tree, [&](std::string_view, void*) { ++visits; });
  TreeForEachInOrder(tree, [&](std::string_view, void*) { ++visits; });
  EXPECT_EQ(visits, 0);
  EXPECT_EQ(TreeCount(tree, ""), 0);
}

TEST(TagTreeTest, FindEachAnswersAsFindDoesKeyAfterKey) {
  std::mt19937 random(16);
  std::vector<std::string> keys;
  for (int i = 0; i < 1100; ++i) keys.push_back(CollidingKey(random));
  keys.push_back(std::string(300, 'A'));  // cut to 255 in both
  for (std::size_t count : {0, 1, 15, 16, 17, 1101}) {
    SCOPED_TRACE(count);
    TagTree tree;
    TreeInit(tree, 2);
    // Counts 0 and 1 run against an empty tree, where the current key must stay empty too.
    if (count > 1) {
      for (int i = 0; i < 500; ++i) TreeInsert(tree, CollidingKey(random));
      TreeInsert(tree, std::string(255, 'A'));
    }
    std::vector<std::string_view> asked(keys.begin(), keys.begin() + count);
    // Prefilled with an address no lookup returns, so an entry left unwritten is told apart from a
    // miss, which must store nullptr.
    std::vector<void*> each(count, &random);
    TreeFindEach(tree, asked.data(), count, each.data());
    // Copied before the loop below, because each successful TreeFind there moves the current node.
    std::string current_after_each(tree.current_key());
    for (std::size_t i = 0; i < count; ++i) {
      ASSERT_EQ(each[i], TreeFind(tree, asked[i])) << i;
    }
    EXPECT_EQ(current_after_each, tree.current_key());
  }
}

}  // namespace

}  // namespace toolkit
