/*
 * Runs the pointer lists through insertion, removal, sorting and joining, and compares the
 * resulting order as a vector of indexes. The elements are addresses inside one static array, so
 * an item can be turned into its index and back without storing anything in it. The variant with a
 * tail pointer gets a selfCheck after changes that could leave the tail stale. The owning variants
 * are checked by counting live objects.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/assertion_capture.h"
#include "frontend/base/ptr_list.h"
#include "frontend/base/ptr_tail_list.h"

namespace norba {
namespace {

// Just the addresses matter; the ints are never read for a value.
int items[10];
void* item(int i) { return &items[i]; }

std::vector<int> contents(const PtrList& list) {
  std::vector<int> out;
  for (PtrListIter it(list); !it.isDone(); it.adv()) {
    // Subtracting the start of the array turns the stored address back into the index that item()
    // was given.
    out.push_back(static_cast<int>(static_cast<int*>(it.data()) - items));
  }
  return out;
}

PtrList listOf(std::initializer_list<int> values) {
  PtrList list;
  for (int v : values) list.append(item(v));
  return list;
}

// Orders by position in the array, which matches the index; the extra argument of the comparer is
// not needed.
int byIndex(void* a, void* b, void*) {
  const int* x = static_cast<int*>(a);
  const int* y = static_cast<int*>(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

TEST(PtrList, NthChecksIndexWithThreeMessages) {
  const PtrList list = listOf({0, 1, 2});
  EXPECT_EQ(list.nth(2), item(2));
  // Index 3 stops exactly at the end and gets the long message, index 4 would step beyond it and
  // fails on the node pointer, and a negative index is refused by its own check.
  EXPECT_EQ(failedCondition([&] { list.nth(3); }),
            "asked for list element 3 (0-based) but list only has 3 elements");
  EXPECT_EQ(failedCondition([&] { list.nth(4); }), "p");
  EXPECT_EQ(failedCondition([&] { list.nth(-1); }), "which>=0");
}

TEST(PtrList, InsertAndRemoveByIndexAndItem) {
  PtrList list = listOf({0, 2});
  list.insertAt(item(1), 1);
  // An index equal to the length is valid and appends.
  list.insertAt(item(3), 3);
  EXPECT_EQ(contents(list), (std::vector<int>{0, 1, 2, 3}));
  // With four elements the walk runs out while part of index 6 is still left over, so the check on
  // the remainder fails.
  EXPECT_EQ(failedCondition([&] { list.insertAt(item(9), 6); }), "index == 0");
  EXPECT_EQ(list.removeAt(1), item(1));
  EXPECT_EQ(failedCondition([&] { list.removeAt(5); }),
            "Tried to remove an element not on the list");
  // The item is already there, so the list stays as it was and the result is false.
  EXPECT_FALSE(list.prependUnique(item(0)));
  EXPECT_TRUE(list.appendUnique(item(5)));
  list.removeItem(item(2));
  EXPECT_EQ(failedCondition([&] { list.removeItem(item(2)); }), "wasThere");
  EXPECT_EQ(contents(list), (std::vector<int>{0, 3, 5}));

  PtrList empty;
  EXPECT_EQ(failedCondition([&] { empty.removeAt(0); }), "top != NULL");
}

TEST(PtrList, ReverseConcatCopyAndSelfAppend) {
  PtrList a = listOf({0, 1, 2});
  a.reverse();
  EXPECT_EQ(contents(a), (std::vector<int>{2, 1, 0}));
  PtrList b = listOf({5, 6});
  // The nodes move over instead of being copied, which leaves b empty.
  a.concat(b);
  EXPECT_TRUE(b.isEmpty());
  EXPECT_EQ(contents(a), (std::vector<int>{2, 1, 0, 5, 6}));
  PtrList c = listOf({7});
  c.prependAll(listOf({8, 9}));
  EXPECT_EQ(contents(c), (std::vector<int>{8, 9, 7}));
  // Appending a list to itself has to stop at the old end, or it would keep following the elements
  // it adds.
  c.appendAll(c);
  EXPECT_EQ(contents(c), (std::vector<int>{8, 9, 7, 8, 9, 7}));
  EXPECT_EQ(failedCondition([&] { c.checkUniqueness(); }), "linked list with duplicate element");
  PtrList copy(c);
  EXPECT_EQ(contents(copy), contents(c));
}

TEST(PtrList, Sorting) {
  PtrList list = listOf({4, 1, 3, 0, 2});
  list.mergeSort(byIndex, nullptr);
  EXPECT_EQ(contents(list), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(list.isSorted(byIndex, nullptr));
  PtrList other = listOf({3, 0, 4, 2, 1});
  other.insertionSort(byIndex, nullptr);
  // Both sorts must arrive at the same order, compared element by element.
  EXPECT_TRUE(list.equalAsLists(other, byIndex, nullptr));
  other.insertSorted(item(2), byIndex, nullptr);
  EXPECT_EQ(contents(other), (std::vector<int>{0, 1, 2, 2, 3, 4}));
  // As sets, order and repeats do not count, so {1, 2} equals {2, 1, 2}.
  EXPECT_TRUE(listOf({1, 2}).equalAsSets(listOf({2, 1, 2}), byIndex, nullptr));
  EXPECT_FALSE(listOf({1, 2}).equalAsSets(listOf({2, 3}), byIndex, nullptr));
}

TEST(PtrListMutator, InsertsAndRemovesAtTheCursor) {
  PtrList list;
  PtrListMutator onEmpty(list);
  // Works on an empty list too: the item becomes the head and the cursor rests on it.
  onEmpty.insertBefore(item(1));
  EXPECT_EQ(onEmpty.data(), item(1));
  EXPECT_EQ(list.first(), item(1));

  PtrListMutator m(list);
  m.insertAfter(item(3));
  // The cursor moves to the inserted item, here item 0, so two steps lead to item 3.
  m.insertBefore(item(0));
  EXPECT_EQ(contents(list), (std::vector<int>{0, 1, 3}));
  m.adv();
  m.adv();
  EXPECT_EQ(m.remove(), item(3));
  EXPECT_TRUE(m.isDone());
  // Appending at the end leaves the cursor behind the new node, so it is still done and a further
  // remove has nothing to take.
  m.append(item(4));
  EXPECT_TRUE(m.isDone());
  EXPECT_EQ(contents(list), (std::vector<int>{0, 1, 4}));
  EXPECT_EQ(failedCondition([&] { m.remove(); }), "!isDone()");
}

TEST(PtrTailList, KeepsTailThroughEveryChange) {
  PtrTailList list;
  list.append(item(1));
  // Taking the only element must clear the tail as well; otherwise the next append would link to a
  // node that is no longer in the list.
  EXPECT_EQ(list.removeFirst(), item(1));
  list.selfCheck();
  list.append(item(2));
  EXPECT_EQ(list.first(), item(2));
  EXPECT_EQ(list.last(), item(2));

  list.prepend(item(0));
  // Index 2 equals the length here, so this insertion must move the tail.
  list.insertAt(item(3), 2);
  list.appendUnique(item(4));
  list.selfCheck();
  EXPECT_EQ(list.last(), item(4));
  EXPECT_EQ(list.removeLast(), item(4));
  // Removes the last element by index, which must set the tail back to item 2.
  EXPECT_EQ(list.removeAt(2), item(3));
  EXPECT_EQ(list.last(), item(2));
  list.reverse();
  EXPECT_EQ(list.last(), item(0));
  list.mergeSort(byIndex, nullptr);
  list.selfCheck();
  EXPECT_EQ(list.last(), item(2));

  PtrTailList* heap = new PtrTailList;
  heap->append(item(7));
  heap->append(item(8));
  // The list takes over the contents of the heap list, which is not used again after this line.
  PtrTailList taken(heap);
  EXPECT_EQ(contents(taken), (std::vector<int>{7, 8}));
  list.concat(taken);
  EXPECT_TRUE(taken.isEmpty());
  list.selfCheck();
  EXPECT_EQ(list.last(), item(8));
  list.removeAll();
  list.selfCheck();
  EXPECT_EQ(failedCondition([&] { list.removeLast(); }), "top");

  // Moving nodes one by one, from a list of one and of two, into an empty
  // list and onto a tail.
  PtrTailList from;
  PtrTailList to;
  from.append(item(1));
  from.append(item(2));
  // The node moves but carries the item passed in: the first node held item 1 and arrives holding
  // item 5.
  from.moveFirstTo(to, item(5));
  from.selfCheck();
  to.selfCheck();
  EXPECT_EQ(contents(from), (std::vector<int>{2}));
  from.moveFirstTo(to, item(2));
  EXPECT_TRUE(from.isEmpty());
  from.selfCheck();
  to.selfCheck();
  EXPECT_EQ(contents(to), (std::vector<int>{5, 2}));
  EXPECT_EQ(to.last(), item(2));
  EXPECT_EQ(failedCondition([&] { from.moveFirstTo(to, item(0)); }), "top");
}

struct Counted {
  // Binds the member to the caller's counter, so construction and destruction are visible outside
  // the object.
  explicit Counted(int& live) : live(live) { live++; }
  ~Counted() { live--; }
  int& live;
};

TEST(OwningLists, DeleteTheirElements) {
  int live = 0;
  {
    OwningPtrList<Counted> owning;
    owning.append(new Counted(live));
    owning.prepend(new Counted(live));
    auto* heap = new OwnerTailList<Counted>;
    heap->append(new Counted(live));
    OwnerTailList<Counted> tail(heap);
    tail.append(new Counted(live));
    EXPECT_EQ(live, 4);
    // removeFirst gives the element back to the caller, who must delete it; the other three die
    // with their lists at the end of the block.
    delete tail.removeFirst();
    EXPECT_EQ(live, 3);
  }
  EXPECT_EQ(live, 0);
}

}  // namespace
}  // namespace norba
