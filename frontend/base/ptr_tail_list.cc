/*
 * Keeps a second pointer, `tail`, on the last node of the inherited chain, null exactly when the
 * list is empty. Operations either update it themselves or run the base version and then call
 * `adjustTail`. The base methods are not virtual, so a change made through a `PtrList` reference
 * leaves `tail` behind.
 */
#include "frontend/base/ptr_tail_list.h"

#include "frontend/base/exceptions.h"

namespace norba {

namespace {
constexpr const char* kAssertSource = "vdtllist";
}  // namespace

PtrTailList::PtrTailList(PtrTailList* source) : tail(nullptr) { steal(source); }

// The base part starts empty on purpose: copying it as well would put the elements in twice.
PtrTailList::PtrTailList(const PtrTailList& other) : PtrList(), tail(nullptr) {
  appendAll(other);
}

PtrTailList& PtrTailList::operator=(const PtrTailList& other) {
  assign(other);
  return *this;
}

// Drops this list's own nodes first. `source` must come from `new` and must not be this list,
// since it is deleted; `concat` has emptied it by then, so the nodes survive.
void PtrTailList::steal(PtrTailList* source) {
  removeAll();
  if (source) {
    concat(*source);
    delete source;
  }
}

// Moves the tail forward to the real last node.
void PtrTailList::adjustTail() {
  // `tail` must be null or a node still in the chain. From an old tail only the nodes added behind
  // it are walked.
  if (tail == nullptr) tail = top;
  if (tail == nullptr) return;
  while (tail->next) tail = tail->next;
  xassert(tail->next == NULL);
}

void PtrTailList::prepend(void* item) {
  PtrList::prepend(item);
  // The first element of an empty list is also its last.
  if (tail == nullptr) tail = top;
}

void PtrTailList::append(void* item) {
  if (tail == nullptr) {
    prepend(item);
    return;
  }
  tail->next = new PtrListNode(item);
  tail = tail->next;
}

void PtrTailList::insertAt(void* item, int index) {
  PtrList::insertAt(item, index);
  // An insertion at index `count()` puts a node behind the old tail.
  adjustTail();
}

bool PtrTailList::prependUnique(void* item) {
  const bool added = PtrList::prependUnique(item);
  // The base version calls the base `prepend`, which knows nothing of `tail`.
  adjustTail();
  return added;
}

bool PtrTailList::appendUnique(void* item) {
  if (contains(item)) return false;
  append(item);
  return true;
}

void PtrTailList::concat(PtrTailList& other) {
  if (&other == this || other.top == nullptr) return;
  if (tail == nullptr) {
    top = other.top;
  } else {
    tail->next = other.top;
  }
  // Takes over the other list's end without a walk, so it relies on that pointer being right.
  tail = other.tail;
  other.top = nullptr;
  other.tail = nullptr;
}

void* PtrTailList::last() const {
  xassert(tail);
  return tail->data;
}

void* PtrTailList::removeFirst() {
  xassert(top);
  // Must be tested before the node is freed, while `top` still names it.
  if (top == tail) tail = nullptr;
  return PtrList::removeAt(0);
}

// Reuses the node, so nothing is allocated. The old element is overwritten and not returned; a
// caller that needs it must read it first.
void PtrTailList::moveFirstTo(PtrTailList& other, void* item) {
  xassert(top);
  PtrListNode* node = top;
  top = node->next;
  if (tail == node) tail = nullptr;
  // The node becomes the last one of `other` and must end the chain there.
  node->next = nullptr;
  node->data = item;
  if (other.tail) {
    other.tail->next = node;
  } else {
    other.top = node;
  }
  other.tail = node;
}

void* PtrTailList::removeLast() {
  xassert(top);
  // With a single node the walk below would run off the end, as no node precedes the tail.
  if (top == tail) return removeFirst();
  PtrListNode* beforeTail = top;
  while (beforeTail->next != tail) beforeTail = beforeTail->next;
  void* item = tail->data;
  delete tail;
  beforeTail->next = nullptr;
  tail = beforeTail;
  return item;
}

void* PtrTailList::removeAt(int index) {
  xassert(top);
  if (index == 0) return removeFirst();
  PtrListNode* p = top;
  for (; p->next && index > 1; index--) p = p->next;
  if (p->next == nullptr || index != 1) xfailure("index == 0");
  PtrListNode* gone = p->next;
  void* item = gone->data;
  p->next = gone->next;
  // Removing the last node moves the tail back to its predecessor; [a, b] with index 1 leaves it
  // on a.
  if (gone == tail) tail = p;
  delete gone;
  return item;
}

void PtrTailList::removeItem(void* item) {
  const bool wasThere = removeIfPresent(item);
  xassertAt(wasThere, "voidlist");
}

// Repeats the base logic because the base version would call the base `removeAt` and leave `tail`
// on a freed node.
bool PtrTailList::removeIfPresent(void* item) {
  const int index = indexOf(item);
  if (index == -1) return false;
  removeAt(index);
  return true;
}

void PtrTailList::removeAll() {
  PtrList::removeAll();
  tail = nullptr;
}

void PtrTailList::reverse() {
  // The first node will be the last one after the reversal.
  tail = top;
  PtrList::reverse();
}

void PtrTailList::mergeSort(PtrListCompare compare, void* extra) {
  PtrList::mergeSort(compare, extra);
  // The old last node may now stand anywhere, so the end is searched for from the front.
  tail = nullptr;
  adjustTail();
}

void PtrTailList::insertionSort(PtrListCompare compare, void* extra) {
  PtrList::insertionSort(compare, extra);
  tail = nullptr;
  adjustTail();
}

void PtrTailList::insertSorted(void* item, PtrListCompare compare, void* extra) {
  PtrList::insertSorted(item, compare, extra);
  tail = nullptr;
  adjustTail();
}

void PtrTailList::appendAll(const PtrList& other) {
  PtrList::appendAll(other);
  // Walks over just the appended nodes, as the old tail is still linked in.
  adjustTail();
}

void PtrTailList::prependAll(const PtrList& other) {
  PtrList::prependAll(other);
  // Matters when the list was empty; otherwise the last node is unchanged.
  adjustTail();
}

void PtrTailList::assign(const PtrList& other) {
  if (this == &other) return;
  removeAll();
  appendAll(other);
}

void PtrTailList::selfCheck() const {
  // The cycle check comes first, because the walk to the last node would not end on a cycle.
  PtrList::selfCheck();
  if (top == nullptr) {
    xassert(tail == NULL);
    return;
  }
  PtrListNode* n = top;
  while (n->next) n = n->next;
  xassert(tail == n);
}

}  // namespace norba
