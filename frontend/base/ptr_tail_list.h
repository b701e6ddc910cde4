// Pointer lists that also keep their last node, so that appending is cheap:
// PtrTailList, and OwnerTailList, which deletes its elements. The syntax
// tree's child lists are owner tail lists handed over from heap tail lists
// built by the grammar actions. The plain list is in ptr_list.h.
#ifndef NORBA_FRONTEND_BASE_PTR_TAIL_LIST_H
#define NORBA_FRONTEND_BASE_PTR_TAIL_LIST_H

#include "frontend/base/ptr_list.h"

namespace norba {

// Every mutating operation of PtrList is redefined here to keep the tail; a
// PtrListMutator must not be used on a tail list.
class PtrTailList : public PtrList {
 public:
  PtrTailList() : tail(nullptr) {}
  // Takes over the nodes of a heap-allocated list and deletes the emptied
  // list object; null gives an empty list.
  explicit PtrTailList(PtrTailList* source);
  PtrTailList(const PtrTailList& other);
  PtrTailList& operator=(const PtrTailList& other);

  void prepend(void* item);
  void append(void* item);
  void insertAt(void* item, int index);
  bool prependUnique(void* item);
  bool appendUnique(void* item);
  // Moves every node of `other` to the end of this list.
  void concat(PtrTailList& other);

  void* first() const { return top ? top->data : nth(0); }
  void* last() const;
  void* removeFirst();
  // Moves the first node to the end of `other`, holding `item` from then on.
  void moveFirstTo(PtrTailList& other, void* item);
  void* removeLast();
  void* removeAt(int index);
  void removeItem(void* item);
  bool removeIfPresent(void* item);
  void removeAll();
  void reverse();
  void mergeSort(PtrListCompare compare, void* extra);
  void insertionSort(PtrListCompare compare, void* extra);
  void insertSorted(void* item, PtrListCompare compare, void* extra);
  void appendAll(const PtrList& other);
  void prependAll(const PtrList& other);
  void assign(const PtrList& other);

  // Takes over the nodes of `source` (a heap list), deleting it.
  void steal(PtrTailList* source);

  void selfCheck() const;

 private:
  PtrListNode* tail;

  void adjustTail();
};

// A tail list that owns its elements and deletes them with itself.
template <class T>
class OwnerTailList {
 public:
  OwnerTailList() = default;
  // Takes over a heap list's nodes and elements and deletes the list object.
  explicit OwnerTailList(OwnerTailList* source) {
    if (source) {
      list.concat(source->list);
      delete source;
    }
  }
  OwnerTailList(const OwnerTailList&) = delete;
  OwnerTailList& operator=(const OwnerTailList&) = delete;
  ~OwnerTailList() { deleteAll(); }

  bool isEmpty() const { return list.isEmpty(); }
  bool isNotEmpty() const { return list.isNotEmpty(); }
  int count() const { return list.count(); }
  T* nth(int which) const { return static_cast<T*>(list.nth(which)); }
  T* first() const { return static_cast<T*>(list.first()); }
  T* last() const { return static_cast<T*>(list.last()); }
  // Takes ownership of the item.
  void prepend(T* item) { list.prepend(item); }
  void append(T* item) { list.append(item); }
  void insertAt(T* item, int index) { list.insertAt(item, index); }
  void concat(OwnerTailList& other) { list.concat(other.list); }
  // Gives up ownership of the removed item.
  T* removeFirst() { return static_cast<T*>(list.removeFirst()); }
  T* removeLast() { return static_cast<T*>(list.removeLast()); }
  T* removeAt(int index) { return static_cast<T*>(list.removeAt(index)); }
  // Gives up ownership of every element.
  void removeAll() { list.removeAll(); }
  void deleteAll() {
    while (list.isNotEmpty()) delete static_cast<T*>(list.removeFirst());
  }
  void reverse() { list.reverse(); }
  const PtrTailList& base() const { return list; }
  PtrTailList& base() { return list; }

 private:
  PtrTailList list;
};

}  // namespace norba

#endif  // NORBA_FRONTEND_BASE_PTR_TAIL_LIST_H
