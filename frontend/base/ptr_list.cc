/*
 * Implements a null-terminated singly linked chain hanging from `top`, plus a cursor that edits
 * such a chain. Bulk operations relink existing nodes where they can, and the ones that copy build
 * a temporary list first and then move its nodes over. Each node must hang from one list at a
 * time, because the destructor frees whatever `top` reaches; code that moves nodes therefore
 * clears the source's `top`. Plain searches compare pointers, while sorting and the equality tests
 * use the caller's comparison function.
 */
#include "frontend/base/ptr_list.h"

#include <cstdio>

#include "frontend/base/exceptions.h"

namespace norba {

namespace {
constexpr const char* kAssertSource = "voidlist";
}  // namespace

// `top` must be null before `appendAll` runs, since `concat` reads it to decide where the nodes
// go.
PtrList::PtrList(const PtrList& other) : top(nullptr) { appendAll(other); }

int PtrList::count() const {
  int ct = 0;
  for (PtrListNode* p = top; p; p = p->next) ct++;
  return ct;
}

// Walks `which` links from the front. On a list of two, `nth(2)` ends with a null `p` and gives
// the detailed message, while `nth(5)` already stops at the assertion inside the loop.
void* PtrList::nth(int which) const {
  xassert(which>=0);
  // Kept for the message, because the loop counts `which` down.
  const int asked = which;
  PtrListNode* p = top;
  for (; which > 0; which--) {
    xassert(p);
    p = p->next;
  }
  if (p == nullptr) {
    FeString text = FeString("asked for list element ") + intToFeString(asked) +
                    " (0-based) but list only has " + intToFeString(count()) + " elements";
    xfailure(text.c_str());
  }
  return p->data;
}

void PtrList::append(void* item) {
  if (top == nullptr) {
    prepend(item);
    return;
  }
  // There is no stored end, so each append walks the whole list.
  PtrListNode* p = top;
  while (p->next) p = p->next;
  p->next = new PtrListNode(item);
}

void PtrList::insertAt(void* item, int index) {
  if (index == 0) {
    prepend(item);
    return;
  }
  PtrListNode* p = top;
  // Stops on the node before the insertion point. For [a, b] and index 2, one step reaches b and
  // the item goes last, so an index equal to the count is accepted.
  for (; p && index > 1; index--) p = p->next;
  // A null `p` means the index is past the end; an index still below 1 was negative from the
  // start.
  if (p == nullptr || index < 1) xfailure("index == 0");
  p->next = new PtrListNode(item, p->next);
}

// Gives the first position holding this very pointer, or -1. A null item can be looked for like
// any other.
int PtrList::indexOf(void* item) const {
  int index = 0;
  for (PtrListNode* p = top; p; p = p->next, index++) {
    if (p->data == item) return index;
  }
  return -1;
}

bool PtrList::prependUnique(void* item) {
  if (contains(item)) return false;
  prepend(item);
  return true;
}

bool PtrList::appendUnique(void* item) {
  if (contains(item)) return false;
  append(item);
  return true;
}

// Returns the element without deleting it; only the node is freed.
void* PtrList::removeAt(int index) {
  if (index == 0) {
    xassert(top != NULL);
    PtrListNode* gone = top;
    void* item = gone->data;
    top = gone->next;
    delete gone;
    return item;
  }
  PtrListNode* p = top;
  for (; p && p->next && index > 1; index--) p = p->next;
  // The loop must end exactly one node before the target. With [a, b] and index 2 it stops on b,
  // which has no successor, so the call fails; a negative index never becomes 1.
  if (p == nullptr || p->next == nullptr || index != 1) {
    xfailure("Tried to remove an element not on the list");
  }
  PtrListNode* gone = p->next;
  void* item = gone->data;
  p->next = gone->next;
  delete gone;
  return item;
}

void PtrList::removeItem(void* item) {
  // The removal is done outside the assertion, which only checks its result.
  const bool wasThere = removeIfPresent(item);
  xassert(wasThere);
}

// Takes out the first occurrence only; later duplicates stay.
bool PtrList::removeIfPresent(void* item) {
  const int index = indexOf(item);
  if (index == -1) return false;
  removeAt(index);
  return true;
}

void PtrList::removeAll() {
  while (top) {
    PtrListNode* gone = top;
    // Step on before the delete, as the link cannot be read from a freed node.
    top = top->next;
    delete gone;
  }
}

// Moves nodes one by one from the front of the old chain to the front of the new one, so no memory
// is allocated and the old first node ends up last.
void PtrList::reverse() {
  PtrListNode* reversed = nullptr;
  while (top) {
    PtrListNode* p = top;
    top = top->next;
    p->next = reversed;
    reversed = p;
  }
  top = reversed;
}

void PtrList::concat(PtrList& other) {
  // Joining a list to itself would link its last node back to its first, so that case changes
  // nothing.
  if (&other == this || other.top == nullptr) return;
  if (top == nullptr) {
    top = other.top;
  } else {
    PtrListNode* p = top;
    while (p->next) p = p->next;
    p->next = other.top;
  }
  // Without this both lists would free the same nodes.
  other.top = nullptr;
}

void PtrList::appendAll(const PtrList& other) {
  // Copy first, so that appending a list to itself terminates.
  PtrList copy;
  // Prepending and then reversing keeps the copy linear; calling `append` here would walk the copy
  // for each element.
  for (PtrListNode* p = other.top; p; p = p->next) copy.prepend(p->data);
  copy.reverse();
  concat(copy);
}

// Builds the copy, hangs this list's nodes behind it and takes the whole chain back. Since the
// copy comes first, prepending a list to itself works: [a, b] becomes [a, b, a, b].
void PtrList::prependAll(const PtrList& other) {
  PtrList copy(other);
  copy.concat(*this);
  top = copy.top;
  // The destructor of `copy` would otherwise free the nodes this list now holds.
  copy.top = nullptr;
}

void PtrList::assign(const PtrList& other) {
  // Clearing first would destroy the source if it were the same list.
  if (this == &other) return;
  removeAll();
  appendAll(other);
}

void PtrList::mergeSort(PtrListCompare compare, void* extra) {
  if (top == nullptr || top->next == nullptr) return;

  // Split at the middle: the slow pointer ends on the last node of the left
  // half.
  PtrListNode* slow = top;
  // Starting one node ahead makes two nodes split 1 and 1, and five split 3 and 2. Starting at
  // `top` would leave the right half of a pair empty, and the recursion would not end.
  PtrListNode* fast = top->next;
  while (fast && fast->next) {
    slow = slow->next;
    fast = fast->next->next;
  }
  PtrList leftHalf;
  PtrList rightHalf;
  leftHalf.top = top;
  rightHalf.top = slow->next;
  slow->next = nullptr;
  top = nullptr;

  leftHalf.mergeSort(compare, extra);
  rightHalf.mergeSort(compare, extra);

  // `tail` points at the link to fill next, at first `top` itself, so the first merged node needs
  // no special case.
  PtrListNode** tail = &top;
  while (leftHalf.top && rightHalf.top) {
    PtrList& from =
        compare(leftHalf.top->data, rightHalf.top->data, extra) < 0 ? leftHalf : rightHalf;
    *tail = from.top;
    from.top = from.top->next;
    tail = &(*tail)->next;
  }
  *tail = leftHalf.top ? leftHalf.top : rightHalf.top;
  // The merged nodes belong to this list now; the halves must be empty before their destructors
  // run.
  leftHalf.top = nullptr;
  rightHalf.top = nullptr;
  xassert(leftHalf.top == NULL && rightHalf.top == NULL);
}

// Takes nodes off the old chain in order and puts each behind those that compare less or equal, so
// equal elements keep their order.
void PtrList::insertionSort(PtrListCompare compare, void* extra) {
  PtrListNode* unsorted = top;
  top = nullptr;
  while (unsorted) {
    PtrListNode* node = unsorted;
    unsorted = unsorted->next;
    // A pointer to the link rather than to the node lets an insertion at the front work like one
    // in the middle.
    PtrListNode** slot = &top;
    while (*slot && compare((*slot)->data, node->data, extra) <= 0) slot = &(*slot)->next;
    node->next = *slot;
    *slot = node;
  }
}

bool PtrList::isSorted(PtrListCompare compare, void* extra) const {
  for (PtrListNode* p = top; p && p->next; p = p->next) {
    if (compare(p->data, p->next->data, extra) > 0) return false;
  }
  return true;
}

// Expects a list already sorted by the same comparison. The new element goes after its equals.
void PtrList::insertSorted(void* item, PtrListCompare compare, void* extra) {
  PtrListNode** slot = &top;
  while (*slot && compare((*slot)->data, item, extra) <= 0) slot = &(*slot)->next;
  *slot = new PtrListNode(item, *slot);
}

bool PtrList::equalAsLists(const PtrList& other, PtrListCompare compare, void* extra) const {
  PtrListNode* a = top;
  PtrListNode* b = other.top;
  for (; a && b; a = a->next, b = b->next) {
    if (compare(a->data, b->data, extra) != 0) return false;
  }
  // Both must run out together; otherwise one list is longer.
  return a == nullptr && b == nullptr;
}

bool PtrList::containsBy(void* item, PtrListCompare compare, void* extra) const {
  for (PtrListNode* p = top; p; p = p->next) {
    if (compare(p->data, item, extra) == 0) return true;
  }
  return false;
}

// Tests inclusion both ways, so order and repeats don't matter: [a, a, b] equals [b, a]. The cost
// grows with the product of the two lengths.
bool PtrList::equalAsSets(const PtrList& other, PtrListCompare compare, void* extra) const {
  for (PtrListNode* p = top; p; p = p->next) {
    if (!other.containsBy(p->data, compare, extra)) return false;
  }
  for (PtrListNode* p = other.top; p; p = p->next) {
    if (!containsBy(p->data, compare, extra)) return false;
  }
  return true;
}

// The fast pointer moves two nodes for the slow one's single step, so in a cycle they meet;
// without one, the fast pointer reaches the end.
void PtrList::selfCheck() const {
  PtrListNode* slow = top;
  PtrListNode* fast = top;
  while (fast && fast->next) {
    slow = slow->next;
    fast = fast->next->next;
    if (slow == fast) xfailure("linked list has a cycle");
  }
}

// Compares pointers pairwise, so two null elements count as duplicates.
void PtrList::checkUniqueness() const {
  for (PtrListNode* p = top; p; p = p->next) {
    for (PtrListNode* q = p->next; q; q = q->next) {
      if (p->data == q->data) xfailure("linked list with duplicate element");
    }
  }
}

void PtrList::debugPrint() const {
  std::printf("{ ");
  for (PtrListNode* p = top; p; p = p->next) std::printf("%p ", p->data);
  std::printf("}");
}

// ---- PtrListMutator

void PtrListMutator::adv() {
  xassert(!isDone());
  // `prev` trails one node behind and is null while the cursor is on the first node, which is how
  // the edits know to change `list.top`.
  prev = current;
  current = current->next;
}

// `prev` stays as it is, so `adv` goes on to the former current node. At the end of the list this
// appends.
void PtrListMutator::insertBefore(void* item) {
  PtrListNode* node = new PtrListNode(item, current);
  if (prev == nullptr) {
    list.top = node;
  } else {
    prev->next = node;
  }
  current = node;
}

// The cursor does not move; the next `adv` lands on the new node.
void PtrListMutator::insertAfter(void* item) {
  xassert(!isDone());
  current->next = new PtrListNode(item, current->next);
}

void PtrListMutator::append(void* item) {
  xassert(isDone());
  insertBefore(item);
  // Steps over the node just inserted, so that the cursor is done again.
  adv();
}

// The cursor already stands on the following node afterwards, so a loop that also calls `adv`
// after a removal skips an element.
void* PtrListMutator::remove() {
  xassert(!isDone());
  PtrListNode* gone = current;
  void* item = gone->data;
  current = gone->next;
  if (prev == nullptr) {
    list.top = current;
  } else {
    prev->next = current;
  }
  delete gone;
  return item;
}

}  // namespace norba
