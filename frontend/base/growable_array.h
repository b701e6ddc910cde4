// Generic containers of the parser's inner loops: GrowableArray (a heap array
// that knows its size and doubles on demand), GrowableStack (the same used as
// a stack) and ObjectRackPool (a free-list allocator handing out objects from
// racks allocated in bulk). Each owns its storage.
#ifndef NORBA_FRONTEND_BASE_GROWABLE_ARRAY_H
#define NORBA_FRONTEND_BASE_GROWABLE_ARRAY_H

#include <type_traits>
#include <utility>

#include "frontend/base/exceptions.h"

namespace norba {

template <class T>
class GrowableArray {
 public:
  // No storage when n <= 0.
  explicit GrowableArray(int n) : items(nullptr), sz(0) { resize(n); }
  GrowableArray(const GrowableArray&) = delete;
  GrowableArray& operator=(const GrowableArray&) = delete;
  ~GrowableArray() { delete[] items; }

  int size() const { return sz; }

  // Bounds-checked access.
  T& operator[](int i) {
    boundsCheck(i);
    return items[i];
  }
  const T& operator[](int i) const {
    boundsCheck(i);
    return items[i];
  }
  // Unchecked access, for loops that know the size.
  T* getArrayNC() { return items; }
  const T* getArray() const { return items; }

  // New storage of n elements keeping the first min(size, n); none when n <= 0.
  void resize(int n) {
    if (n == sz) return;
    T* newItems = n > 0 ? new T[n] : nullptr;
    const int keep = n < sz ? n : sz;
    for (int i = 0; i < keep; i++) newItems[i] = std::move(items[i]);
    delete[] items;
    items = newItems;
    sz = n > 0 ? n : 0;
  }

  // Doubles the size (from 2 when empty) until index i fits.
  void growToHold(int i) {
    if (i < sz) return;
    int newSz = sz;
    do {
      const int prevSz = newSz;
      newSz = newSz == 0 ? 2 : newSz * 2;
      xassertAt(newSz > prevSz, "array");
    } while (newSz <= i);
    resize(newSz);
  }

  // Exchanges storage with another array in constant time.
  void swapWith(GrowableArray& other) {
    std::swap(items, other.items);
    std::swap(sz, other.sz);
  }

 private:
  T* items;
  int sz;

  void boundsCheck(int i) const { xassertAt((unsigned)i < (unsigned)sz, "array"); }
};

template <class T>
class GrowableStack {
 public:
  explicit GrowableStack(int initSize = 10) : arr(initSize), len(0) {}
  GrowableStack(const GrowableStack&) = delete;
  GrowableStack& operator=(const GrowableStack&) = delete;

  int length() const { return len; }
  int size() const { return arr.size(); }
  bool isEmpty() const { return len == 0; }
  bool isNotEmpty() const { return len != 0; }

  void push(const T& item) {
    arr.growToHold(len);
    arr[len++] = item;
  }
  T pop() { return arr[--len]; }
  T& top() { return arr[len - 1]; }
  const T& top() const { return arr[len - 1]; }

  // Checked against the stack's storage, as the array checks.
  T& operator[](int i) { return arr[i]; }
  const T& operator[](int i) const { return arr[i]; }
  T* getArrayNC() { return arr.getArrayNC(); }

  // Forgets the elements; the storage stays.
  void empty() { len = 0; }
  // Shrinks the storage to exactly the length.
  void consolidate() { arr.resize(len); }
  void swapContents(GrowableStack& other) {
    arr.swapWith(other.arr);
    std::swap(len, other.len);
  }

 private:
  GrowableArray<T> arr;
  int len;
};

// Hands out objects of T from racks of `rackSize` default-constructed objects.
// `Link` names a pointer field of T (of any pointer type) that threads the
// free list while an object is free. Objects are destroyed only with the pool.
template <class T, auto Link>
class ObjectRackPool {
  using LinkType = std::remove_reference_t<decltype(std::declval<T&>().*Link)>;
  static_assert(std::is_pointer<LinkType>::value, "the link field must be a pointer");

  static T* next(T* object) { return reinterpret_cast<T*>(object->*Link); }
  static void setNext(T* object, T* next) { object->*Link = reinterpret_cast<LinkType>(next); }

 public:
  explicit ObjectRackPool(int rs) : rackSize(rs), racks(5), head(nullptr) {}
  ObjectRackPool(const ObjectRackPool&) = delete;
  ObjectRackPool& operator=(const ObjectRackPool&) = delete;
  ~ObjectRackPool() {
    while (racks.isNotEmpty()) delete[] racks.pop();
  }

  // An object owned by the pool, to be given back with dealloc.
  T* alloc() {
    if (head == nullptr) addRack();
    T* object = head;
    head = next(object);
    setNext(object, nullptr);
    return object;
  }

  // Nothing is destroyed: the object becomes the next one handed out.
  void dealloc(T* object) {
    setNext(object, head);
    head = object;
  }

  int numRacks() const { return racks.length(); }

 private:
  // Kept out of line, so that alloc stays small enough to be inlined.
  __attribute__((noinline)) void addRack() {
    T* rack = new T[rackSize];
    racks.push(rack);
    // Thread back to front, so that the rack's first object is first out.
    for (int i = rackSize - 1; i >= 0; i--) {
      setNext(&rack[i], head);
      head = &rack[i];
    }
  }

  int rackSize;
  GrowableStack<T*> racks;
  T* head;
};

}  // namespace norba

#endif  // NORBA_FRONTEND_BASE_GROWABLE_ARRAY_H
