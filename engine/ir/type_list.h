// The type list of an expression node (expression_impl.h): entry 0 is the
// node's type, later entries the conversions applied to it. Almost every list
// holds one entry, which is kept inside the list's one word; longer lists move
// to the heap. The list holds plain pointers to factory-owned types.
#ifndef DORVA_ENGINE_IR_TYPE_LIST_H
#define DORVA_ENGINE_IR_TYPE_LIST_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>

namespace DVIR {

class TObject;

class TypeList {
 public:
  using value_type = TObject*;
  using size_type = std::size_t;
  using iterator = TObject**;
  using const_iterator = TObject* const*;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  TypeList() = default;
  TypeList(std::initializer_list<TObject*> types) { assign(types.begin(), types.end()); }
  TypeList(const TypeList& other) { assign(other.begin(), other.end()); }
  TypeList& operator=(const TypeList& other);
  TypeList& operator=(std::initializer_list<TObject*> types);
  ~TypeList() { release(); }

  size_type size() const { return onHeap() ? block()->size : word_ == emptyMark() ? 0 : 1; }
  bool empty() const { return size() == 0; }
  TObject** data() { return onHeap() ? block()->entries : &word_; }
  TObject* const* data() const { return onHeap() ? block()->entries : &word_; }
  TObject*& operator[](size_type index) { return data()[index]; }
  TObject* operator[](size_type index) const { return data()[index]; }
  TObject*& front() { return data()[0]; }
  TObject* front() const { return data()[0]; }
  TObject*& back() { return data()[size() - 1]; }
  TObject* back() const { return data()[size() - 1]; }

  iterator begin() { return data(); }
  iterator end() { return data() + size(); }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + size(); }
  reverse_iterator rbegin() { return reverse_iterator(end()); }
  reverse_iterator rend() { return reverse_iterator(begin()); }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

  void push_back(TObject* type);
  void clear();
  // Appends [first, last) at the end (the only place lists are inserted into).
  void insert(const_iterator at, const_iterator first, const_iterator last);

  friend bool operator==(const TypeList& a, const TypeList& b);
  friend bool operator!=(const TypeList& a, const TypeList& b) { return !(a == b); }

 private:
  // The entries once more than one was needed (or one null entry was
  // appended): a count, a capacity and the entries, in one block.
  struct Block {
    std::uint32_t size;
    std::uint32_t capacity;
    TObject* entries[1];
  };

  // The one word: the mark below while the list is empty; the block's
  // address plus one once the entries live in a block (a type is never at
  // an odd address); otherwise the one entry itself, null included, so that
  // the entry can be written through data() like any other.
  static TObject* emptyMark() { return reinterpret_cast<TObject*>(std::uintptr_t{2}); }
  bool onHeap() const { return (reinterpret_cast<std::uintptr_t>(word_) & 1u) != 0; }
  Block* block() const { return reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(word_) - 1u); }

  // A list staying inline that takes one non-null entry (a node's type, as
  // nearly every node is made or copied with) keeps it in its word without
  // the general path's checks.
  void assign(const_iterator first, const_iterator last) {
    if (last - first == 1 && !onHeap() && *first != nullptr) {
      word_ = *first;
      return;
    }
    assignAny(first, last);
  }
  void assignAny(const_iterator first, const_iterator last);
  // Whether the entry lies in this list's storage.
  bool holds(const_iterator entry) const;
  // Moves the entries to a block (when not in one) with room for `count`.
  void reserve(size_type count);
  void release();

  TObject* word_ = emptyMark();
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_TYPE_LIST_H
