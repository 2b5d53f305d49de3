/*
 * Checks the item list with plain ints: setting up, appending, the cursor, reading without the
 * cursor, and release. Walk collects the items through ListFirst and ListNext, so it moves the
 * list's own cursor and leaves it off the end. A test that goes on with ListNext after a Walk
 * therefore gets none until it calls ListFirst or appends.
 */
#include "kestrel/item_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestrel {

namespace {

// The list is not const here because the walk moves its cursor.
std::vector<int> Walk(ItemList<int>& list) {
  std::vector<int> items;
  for (int* item = ListFirst(list); item != nullptr; item = ListNext(list)) items.push_back(*item);
  return items;
}

TEST(ItemListTest, EmptyListHasNoItems) {
  ItemList<int> list;
  EXPECT_EQ(list.item_size(), 0);
  ListInit(list);
  EXPECT_EQ(list.item_size(), static_cast<int>(sizeof(int)));
  EXPECT_TRUE(ListIsEmpty(list));
  EXPECT_EQ(ListFirst(list), nullptr);
  EXPECT_EQ(ListNext(list), nullptr);
}

TEST(ItemListTest, CursorFollowsAppendFirstAndNext) {
  ItemList<int> list;
  ListInit(list);
  for (int i = 1; i <= 3; ++i) *ListAppend(list) = i;
  EXPECT_FALSE(ListIsEmpty(list));
  EXPECT_EQ(list.count(), 3);
  // The appended node is current and last, so there is nothing after it.
  EXPECT_EQ(ListNext(list), nullptr);
  EXPECT_EQ(Walk(list), (std::vector<int>{1, 2, 3}));
  // Off the end the cursor stays off until ListFirst.
  EXPECT_EQ(ListNext(list), nullptr);
  EXPECT_EQ(ListNext(list), nullptr);
  ASSERT_NE(ListFirst(list), nullptr);
  EXPECT_EQ(*ListNext(list), 2);
  // Appending moves the cursor to the new node.
  *ListAppend(list) = 4;
  EXPECT_EQ(ListNext(list), nullptr);
  EXPECT_EQ(Walk(list), (std::vector<int>{1, 2, 3, 4}));
}

TEST(ItemListTest, TwoListsWalkOneInsideTheOther) {
  ItemList<int> outer, inner;
  ListInit(outer);
  ListInit(inner);
  for (int i = 0; i < 3; ++i) *ListAppend(outer) = i;
  for (int i = 0; i < 2; ++i) *ListAppend(inner) = 10 * i;
  std::vector<int> pairs;
  for (int* a = ListFirst(outer); a != nullptr; a = ListNext(outer)) {
    // The inner walk starts again at ListFirst for each outer item, which gives 0+0, 0+10, 1+0,
    // 1+10 and so on. A cursor shared between the lists would break the outer walk.
    for (int* b = ListFirst(inner); b != nullptr; b = ListNext(inner)) pairs.push_back(*a + *b);
  }
  EXPECT_EQ(pairs, (std::vector<int>{0, 10, 1, 11, 2, 12}));
}

TEST(ItemListTest, ForEachReadsEveryItemAndLeavesTheCursorWhereItWas) {
  ItemList<int> list;
  ListInit(list);
  for (int i = 1; i <= 3; ++i) *ListAppend(list) = i;
  EXPECT_EQ(*ListFirst(list), 1);
  std::vector<int> seen;
  // The cast to const shows that reading needs no right to change the list.
  ListForEach(static_cast<const ItemList<int>&>(list), [&](const int& item) { seen.push_back(item); });
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
  // The cursor stood on 1 before the read, so 2 follows; had ListForEach moved it off the end,
  // this would dereference null.
  EXPECT_EQ(*ListNext(list), 2);
}

TEST(ItemListTest, ReleaseLeavesTheListEmptyAndNotSetUp) {
  ItemList<int> list;
  ListInit(list);
  // Long enough that a release nested along the links would exhaust the stack.
  for (int i = 0; i < 1000000; ++i) *ListAppend(list) = i;
  ListRelease(list);
  EXPECT_TRUE(ListIsEmpty(list));
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(list.item_size(), 0);
  EXPECT_EQ(ListFirst(list), nullptr);
  // A released list can be used again after another ListInit, and nothing of the old items may
  // show up beside the 7.
  ListInit(list);
  *ListAppend(list) = 7;
  EXPECT_EQ(Walk(list), (std::vector<int>{7}));
}

}  // namespace

}  // namespace kestrel
