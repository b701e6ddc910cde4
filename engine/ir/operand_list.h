// The operand cells of an expression node (expression_impl.h). A cell's
// address is a slot: passes rewrite through it and tags are kept under it
// (engine/tags/tag_key.h), so a cell must never outlive what it meant. The
// list keeps cell addresses stable while it grows, and tells one listener
// about every cell that leaves it or is refilled wholesale, so that whatever
// is keyed by the address can be forgotten before the storage is reused.
//
// Storage: the first cells live inside the list (most nodes have at most
// three operands, so most lists never allocate); later cells live in
// segments of doubling size that never move once made. The list takes four
// words: the three inline cells and one that holds the count, or, once a
// cell past the inline ones was made, the address of the record that holds
// the count and the segments.
#ifndef DORVA_ENGINE_IR_OPERAND_LIST_H
#define DORVA_ENGINE_IR_OPERAND_LIST_H

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace DVIR {

class ExpressionImpl;

// Called with the address of each retired cell, before its storage may be
// reused. One listener for the process; null (the default) means none.
using RetiredCellListener = void (*)(ExpressionImpl** cell);
void setRetiredCellListener(RetiredCellListener listener);

class OperandList {
  template <class List, class Ref>
  class Iterator;

 public:
  using value_type = ExpressionImpl*;
  using size_type = std::size_t;
  using reference = ExpressionImpl*&;
  using const_reference = ExpressionImpl* const&;
  using iterator = Iterator<OperandList, reference>;
  using const_iterator = Iterator<const OperandList, const_reference>;

  OperandList() = default;
  OperandList(size_type count, ExpressionImpl* value);
  // A copy has cells of its own.
  OperandList(const OperandList& other);
  // Retires every present cell, then holds copies of the other's operands.
  OperandList& operator=(const OperandList& other);
  // Nodes die only at unload, when nothing reads keys any more: no retiring.
  ~OperandList();

  iterator begin() { return iterator(this, 0); }
  iterator end() { return iterator(this, size()); }
  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, size()); }
  size_type size() const { return spilled() ? overflow()->size : spill_; }
  bool empty() const { return size() == 0; }
  reference operator[](size_type index) { return cell(index); }
  const_reference operator[](size_type index) const { return const_cast<OperandList*>(this)->cell(index); }
  reference front() { return cell(0); }
  reference back() { return cell(size() - 1); }
  const_reference front() const { return (*this)[0]; }
  const_reference back() const { return (*this)[size() - 1]; }

  // Appends a new cell; every present cell keeps its address.
  void push_back(ExpressionImpl* operand);
  // Retires the last cell and removes it.
  void pop_back();
  // Retires every cell and removes them all.
  void clear();
  // Removes the cell. The others may move, so every cell is retired first.
  iterator erase(const_iterator position);

  friend bool operator==(const OperandList& a, const OperandList& b);
  friend bool operator!=(const OperandList& a, const OperandList& b) { return !(a == b); }

 private:
  static constexpr size_type kInline = 3;
  // Segment s holds kFirstSegment << s cells.
  static constexpr size_type kFirstSegment = 4;
  static constexpr size_type kMaxSegments = 40;

  ExpressionImpl*& cell(size_type index) {
    if (index < kInline) return inline_[index];
    return overflowCell(index - kInline);
  }
  ExpressionImpl*& overflowCell(size_type offset);
  void retireAll();
  void retire(size_type index);
  void releaseSegments();

  // The count and the segments of a list that made a cell past the inline
  // ones; segment s (null until made) holds kFirstSegment << s cells.
  struct Overflow {
    size_type size;
    ExpressionImpl** segments[kMaxSegments];
  };
  bool spilled() const { return spill_ > kInline; }
  Overflow* overflow() const { return reinterpret_cast<Overflow*>(spill_); }
  void setSize(size_type size) {
    if (spilled()) {
      overflow()->size = size;
    } else {
      spill_ = size;
    }
  }

  ExpressionImpl* inline_[kInline] = {nullptr, nullptr, nullptr};
  // The count (at most kInline) while no overflow record exists, else the
  // record's address (never as small as kInline).
  std::uintptr_t spill_ = 0;

  // A position in a list; random access, as the cells are indexed.
  template <class List, class Ref>
  class Iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = ExpressionImpl*;
    using difference_type = std::ptrdiff_t;
    using pointer = std::remove_reference_t<Ref>*;
    using reference = Ref;

    Iterator() = default;
    Iterator(List* list, size_type index) : list_(list), index_(index) {}
    // A mutable position converts to a read-only one.
    template <class OtherList, class OtherRef>
    Iterator(const Iterator<OtherList, OtherRef>& other) : list_(other.list_), index_(other.index_) {}

    Ref operator*() const { return (*list_)[index_]; }
    pointer operator->() const { return &(*list_)[index_]; }
    Ref operator[](difference_type offset) const { return (*list_)[index_ + offset]; }
    Iterator& operator++() { ++index_; return *this; }
    Iterator operator++(int) { Iterator old = *this; ++index_; return old; }
    Iterator& operator--() { --index_; return *this; }
    Iterator operator--(int) { Iterator old = *this; --index_; return old; }
    Iterator& operator+=(difference_type offset) { index_ += offset; return *this; }
    Iterator& operator-=(difference_type offset) { index_ -= offset; return *this; }
    Iterator operator+(difference_type offset) const { return Iterator(list_, index_ + offset); }
    Iterator operator-(difference_type offset) const { return Iterator(list_, index_ - offset); }
    friend Iterator operator+(difference_type offset, const Iterator& at) { return at + offset; }
    difference_type operator-(const Iterator& other) const {
      return static_cast<difference_type>(index_) - static_cast<difference_type>(other.index_);
    }
    bool operator==(const Iterator& other) const { return index_ == other.index_; }
    bool operator!=(const Iterator& other) const { return index_ != other.index_; }
    bool operator<(const Iterator& other) const { return index_ < other.index_; }
    bool operator>(const Iterator& other) const { return index_ > other.index_; }
    bool operator<=(const Iterator& other) const { return index_ <= other.index_; }
    bool operator>=(const Iterator& other) const { return index_ >= other.index_; }
    size_type index() const { return index_; }

   private:
    template <class, class>
    friend class Iterator;
    List* list_ = nullptr;
    size_type index_ = 0;
  };
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_OPERAND_LIST_H
