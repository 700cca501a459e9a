/*
 * Checks a doubly linked list of pointer-sized values that closes with an extra end node. One
 * helper collects the values by walking from the first node to the end node, and the other
 * verifies links and count, so the tests can compare both content and structure after appending
 * and clearing.
 */
#include "framework/qxf_pointer_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::uintptr_t> Values(PointerList& list) {
  std::vector<std::uintptr_t> values;
  PointerListNode* position = nullptr;
  // begin has to set the position before it is compared with the end node, which carries no value
  // and stops the walk.
  for (list.begin(position); PointerList::isNotEqual(position, list.end); position = position->next) {
    values.push_back(position->value);
  }
  return values;
}

// Walks the links both ways and checks the invariants of a list in use.
void ExpectLinked(const PointerList& list) {
  // A fatal assertion here leaves only this helper; the calling test carries on.
  ASSERT_NE(list.end, nullptr);
  EXPECT_EQ(list.end->next, nullptr);
  u32 seen = 0;
  const PointerListNode* previous = nullptr;
  for (const PointerListNode* node = list.first; node != list.end; node = node->next) {
    // Meeting null before the end node means the forward chain is broken, and stopping here avoids
    // following it.
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->previous, previous);
    previous = node;
    ++seen;
  }
  EXPECT_EQ(seen, list.count);
  EXPECT_EQ(list.end->previous, previous);
}

TEST(PointerList, AppendToABlankListMakesTheEndNode) {
  PointerList list;
  ASSERT_TRUE(list.append(std::uintptr_t{7}));
  EXPECT_EQ(list.count, 1u);
  // One append to a blank list yields two nodes, the value's and the end node, yet the count is 1.
  ASSERT_NE(list.first, list.end);
  EXPECT_EQ(list.end->previous, list.first);
  EXPECT_EQ(list.first->value, 7u);
  ExpectLinked(list);
}

TEST(PointerList, HoldsPointerSizedValuesInOrderWithDuplicates) {
  int objects[3];
  PointerList list;
  list.append(&objects[0]);
  list.append(&objects[1]);
  list.append(&objects[1]);
  // One below the largest value needs every bit of the pointer width, so storage in a narrower
  // integer would show up here.
  const std::uintptr_t high = ~std::uintptr_t{0} - 1;
  list.append(high);
  ExpectLinked(list);
  EXPECT_EQ(Values(list), (std::vector<std::uintptr_t>{reinterpret_cast<std::uintptr_t>(&objects[0]),
                                                       reinterpret_cast<std::uintptr_t>(&objects[1]),
                                                       reinterpret_cast<std::uintptr_t>(&objects[1]), high}));
  EXPECT_EQ(list.first->as<int>(), &objects[0]);
}

TEST(PointerList, BeginOnABlankListVisitsNothing) {
  PointerList list;
  PointerListNode* position = nullptr;
  EXPECT_EQ(list.begin(position), list.end);
  EXPECT_EQ(list.first, list.end);
  EXPECT_EQ(list.count, 0u);
  EXPECT_TRUE(Values(list).empty());
}

TEST(PointerList, ClearReturnsToBlankAndTheListIsUsableAgain) {
  PointerList list;
  list.append(std::uintptr_t{1});
  list.append(std::uintptr_t{2});
  list.clear();
  EXPECT_EQ(list.count, 0u);
  EXPECT_EQ(list.first, nullptr);
  EXPECT_EQ(list.end, nullptr);
  // Clearing a list that is already blank must be harmless, and the append after it has to make a
  // new end node.
  list.clear();
  list.append(std::uintptr_t{3});
  ExpectLinked(list);
  EXPECT_EQ(Values(list), std::vector<std::uintptr_t>{3});
}

}  // namespace
