// The list conventions of the syntax tree (syntax_tree.h):
// - a FakeList is the first element of a list linked through the elements'
//   own `next` field; null is the empty list. Its owner walks and copies it
//   but never deletes its elements.
// - an OwnerTailList (frontend/base/ptr_tail_list.h) owns its elements.
// - a template parameter or argument chain is linked through `next` too; its
//   holder owns every element of it.
// The helpers below serve the generated node code and the code that builds
// or reads trees.
#ifndef NORBA_FRONTEND_AST_NODE_LISTS_H
#define NORBA_FRONTEND_AST_NODE_LISTS_H

#include <cstddef>

#include "frontend/base/exceptions.h"
#include "frontend/base/ptr_list.h"
#include "frontend/base/ptr_tail_list.h"

namespace norba {

// Links `newHead`, whose `next` must be null, in front of `list` and returns
// the new first element.
template <class T>
T* fakeListPrepend(T* list, T* newHead) {
  xassertAt(newHead->next == NULL, "fakelist");
  newHead->next = list;
  return newHead;
}

// A new list of element copies in the same order, owned by the caller
// together with its elements; null for the empty list.
template <class T>
T* fakeListCopy(const T* list) {
  T* first = nullptr;
  T* last = nullptr;
  for (const T* element = list; element; element = element->next) {
    T* head = element->deepCopy();
    xassertAt(head->next == NULL, "fakelist");
    if (last) {
      last->next = head;
    } else {
      first = head;
    }
    last = head;
  }
  return first;
}

// Deletes every element of a chain linked through `next`, the first first.
template <class T>
void deleteChain(T* first) {
  while (first) {
    T* following = first->next;
    delete first;
    first = following;
  }
}

// The node's own deepCopy, or null for an absent node.
template <class T>
auto copyNode(const T* node) -> decltype(node->deepCopy()) {
  return node ? node->deepCopy() : nullptr;
}

// A new heap list holding copies of the elements in order, for a node's
// constructor to take over.
template <class T>
OwnerTailList<T>* copyOwnerTailList(const OwnerTailList<T>& source) {
  OwnerTailList<T>* copy = new OwnerTailList<T>;
  for (PtrListIter it(source.base()); !it.isDone(); it.adv()) {
    copy->append(static_cast<const T*>(it.data())->deepCopy());
  }
  return copy;
}

// Walks the elements of an owning list in order. The list must not change
// meanwhile.
template <class T>
class OwnerTailListIter {
 public:
  explicit OwnerTailListIter(const OwnerTailList<T>& list) : it(list.base()) {}
  bool isDone() const { return it.isDone(); }
  void adv() { it.adv(); }
  T* data() const { return static_cast<T*>(it.data()); }

 private:
  PtrListIter it;
};

}  // namespace norba

#endif  // NORBA_FRONTEND_AST_NODE_LISTS_H
