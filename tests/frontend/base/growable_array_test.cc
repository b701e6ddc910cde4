/*
 * Exercises a checked array that grows by doubling, a stack built on the same storage rules, and a
 * pool that hands out nodes from racks. Sizes and lengths are checked apart, since emptying or
 * popping changes the length and leaves the storage as it is. The pool tests compare addresses to
 * show the order in which nodes are given out and used again.
 */
#include <gtest/gtest.h>

#include "tests/support/assertion_capture.h"
#include "frontend/base/growable_array.h"

namespace norba {
namespace {

TEST(GrowableArray, GrowToHoldDoubles) {
  struct Case {
    int size;
    int index;
    int expected;
  };
  // Doubling starts at 2 for an empty array and goes on until the index fits: 10, 20, 40, 80 for
  // index 45, and 2, 4, 8 for index 5. Index 9 already fits in 10.
  const Case cases[] = {{0, 0, 2}, {10, 10, 20}, {10, 45, 80}, {10, 9, 10}, {0, 5, 8}};
  for (const Case& c : cases) {
    GrowableArray<int> a(c.size);
    a.growToHold(c.index);
    EXPECT_EQ(a.size(), c.expected) << c.size << " " << c.index;
  }
}

TEST(GrowableArray, ResizeKeepsPrefixAndZeroFrees) {
  GrowableArray<int> a(4);
  for (int i = 0; i < 4; i++) a[i] = i * 10;
  a.resize(2);
  EXPECT_EQ(a[1], 10);
  a.resize(6);
  EXPECT_EQ(a[0], 0);
  EXPECT_EQ(a[1], 10);
  a.resize(0);
  EXPECT_EQ(a.getArray(), nullptr);
  EXPECT_EQ(a.size(), 0);
  GrowableArray<int> b(3);
  // The casts turn -1 into a very large unsigned number, so one comparison refuses both ends of
  // the range.
  EXPECT_EQ(failedCondition([&] { b[-1]; }), "(unsigned)i < (unsigned)sz");
  EXPECT_EQ(failedCondition([&] { b[3]; }), "(unsigned)i < (unsigned)sz");
}

TEST(GrowableStack, PushPopAndSwap) {
  // From one slot, five pushes double the storage to 2, 4 and then 8.
  GrowableStack<int> s(1);
  for (int i = 0; i < 5; i++) s.push(i);
  EXPECT_EQ(s.length(), 5);
  EXPECT_EQ(s.size(), 8);
  EXPECT_EQ(s.top(), 4);
  EXPECT_EQ(s.pop(), 4);
  GrowableStack<int> other(2);
  other.push(9);
  s.swapContents(other);
  EXPECT_EQ(s.length(), 1);
  EXPECT_EQ(s.top(), 9);
  EXPECT_EQ(other.length(), 4);
  other.empty();
  EXPECT_TRUE(other.isEmpty());
  EXPECT_EQ(other.size(), 8);
  s.pop();
  // Popping an empty stack is caught by the array's index check.
  EXPECT_EQ(failedCondition([&] { s.pop(); }), "(unsigned)i < (unsigned)sz");
}

struct PoolNode {
  // The pool is given this member as a template argument and chains free nodes through it.
  PoolNode* link = nullptr;
  int value = 0;
};

struct Path {
  void* next = nullptr;  // the link may be of another pointer type
};

TEST(ObjectRackPool, RacksAndReuse) {
  ObjectRackPool<PoolNode, &PoolNode::link> pool(30);
  PoolNode* first = pool.alloc();
  PoolNode* previous = first;
  for (int i = 1; i < 30; i++) {
    PoolNode* next = pool.alloc();
    EXPECT_EQ(next, previous + 1);  // a rack is handed out front to back
    previous = next;
  }
  EXPECT_EQ(pool.numRacks(), 1);
  // The first 30 nodes used up the rack, so this one needs a second.
  pool.alloc();
  EXPECT_EQ(pool.numRacks(), 2);
  first->value = 7;
  pool.dealloc(first);
  // A returned node is handed out before unused ones, with its link cleared again.
  PoolNode* again = pool.alloc();
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->link, nullptr);
  EXPECT_EQ(again->value, 7);  // nothing is destroyed on dealloc

  ObjectRackPool<Path, &Path::next> paths(2);
  Path* p = paths.alloc();
  paths.dealloc(p);
  EXPECT_EQ(paths.alloc(), p);
}

}  // namespace
}  // namespace norba
