// Singly linked lists of untyped pointers: PtrList with its iterator and its
// mutating cursor, and OwningPtrList, which deletes its elements. The tail
// list forms are in ptr_tail_list.h; hash tables in ptr_hash_table.h.
// Elements may be null and may repeat; the list owns its nodes, never the
// elements (except the owning form).
#ifndef NORBA_FRONTEND_BASE_PTR_LIST_H
#define NORBA_FRONTEND_BASE_PTR_LIST_H

namespace norba {

// Three-way comparison of two elements with an extra argument.
typedef int (*PtrListCompare)(void* left, void* right, void* extra);

class PtrListNode {
 public:
  PtrListNode(void* d, PtrListNode* n = nullptr) : next(n), data(d) {}

  PtrListNode* next;
  void* data;
};

class PtrList {
 public:
  PtrList() : top(nullptr) {}
  PtrList(const PtrList& other);
  PtrList& operator=(const PtrList& other) {
    assign(other);
    return *this;
  }
  ~PtrList() { removeAll(); }

  bool isEmpty() const { return top == nullptr; }
  bool isNotEmpty() const { return top != nullptr; }
  int count() const;
  void* nth(int which) const;
  void* first() const { return top ? top->data : nth(0); }

  void prepend(void* item) { top = new PtrListNode(item, top); }
  void append(void* item);
  void insertAt(void* item, int index);
  int indexOf(void* item) const;
  bool contains(void* item) const { return indexOf(item) != -1; }
  bool prependUnique(void* item);
  bool appendUnique(void* item);

  void* removeAt(int index);
  void* removeFirst() { return removeAt(0); }
  void removeItem(void* item);
  bool removeIfPresent(void* item);
  void removeAll();

  void reverse();
  // Moves every node of `other` to the end of this list.
  void concat(PtrList& other);
  void appendAll(const PtrList& other);
  void prependAll(const PtrList& other);
  void assign(const PtrList& other);

  // Stable merge sort; on equal elements the right half's element goes first.
  void mergeSort(PtrListCompare compare, void* extra);
  void insertionSort(PtrListCompare compare, void* extra);
  bool isSorted(PtrListCompare compare, void* extra) const;
  void insertSorted(void* item, PtrListCompare compare, void* extra);
  bool equalAsLists(const PtrList& other, PtrListCompare compare, void* extra) const;
  bool equalAsSets(const PtrList& other, PtrListCompare compare, void* extra) const;

  void selfCheck() const;
  void checkUniqueness() const;
  void debugPrint() const;

 protected:
  friend class PtrListIter;
  friend class PtrListMutator;
  friend class PtrTailList;

  PtrListNode* top;

  bool containsBy(void* item, PtrListCompare compare, void* extra) const;
};

// Read-only walk from the first element to the last.
class PtrListIter {
 public:
  explicit PtrListIter(const PtrList& list) : p(list.top) {}
  bool isDone() const { return p == nullptr; }
  void adv() { p = p->next; }
  void* data() const { return p->data; }

 private:
  PtrListNode* p;
};

// A cursor that can insert before or after the current node and remove it.
// The list must outlive the mutator and change only through it meanwhile.
class PtrListMutator {
 public:
  explicit PtrListMutator(PtrList& l) : list(l), prev(nullptr), current(l.top) {}
  PtrListMutator(const PtrListMutator&) = delete;
  PtrListMutator& operator=(const PtrListMutator&) = delete;

  bool isDone() const { return current == nullptr; }
  void adv();
  void* data() const { return current->data; }

  // The new node becomes current.
  void insertBefore(void* item);
  void insertAfter(void* item);
  // Only when done; the mutator stays at the end.
  void append(void* item);
  // Unlinks the current node and returns its element; the next node becomes
  // current.
  void* remove();

 private:
  PtrList& list;
  PtrListNode* prev;
  PtrListNode* current;
};

// A list that owns its elements and deletes them with itself.
template <class T>
class OwningPtrList {
 public:
  OwningPtrList() = default;
  OwningPtrList(const OwningPtrList&) = delete;
  OwningPtrList& operator=(const OwningPtrList&) = delete;
  ~OwningPtrList() { deleteAll(); }

  bool isEmpty() const { return list.isEmpty(); }
  int count() const { return list.count(); }
  T* nth(int which) const { return static_cast<T*>(list.nth(which)); }
  // Takes ownership of the item.
  void prepend(T* item) { list.prepend(item); }
  void append(T* item) { list.append(item); }
  // Gives up ownership of the removed item.
  T* removeAt(int index) { return static_cast<T*>(list.removeAt(index)); }
  void deleteAll() {
    while (list.isNotEmpty()) delete static_cast<T*>(list.removeAt(0));
  }
  const PtrList& base() const { return list; }

 private:
  PtrList list;
};

}  // namespace norba

#endif  // NORBA_FRONTEND_BASE_PTR_LIST_H
