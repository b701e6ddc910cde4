// The operand cells of an expression node (expression_impl.h). A cell's
// address is a slot: passes rewrite through it and tags are kept under it
// (engine/tags/tag_key.h), so a cell must never outlive what it meant. The
// list keeps cell addresses stable while it grows, and tells one listener
// about every cell that leaves it or is refilled wholesale, so that whatever
// is keyed by the address can be forgotten before the storage is reused.
#ifndef DORVA_ENGINE_IR_OPERAND_LIST_H
#define DORVA_ENGINE_IR_OPERAND_LIST_H

#include <cstddef>
#include <deque>

namespace DVIR {

class ExpressionImpl;

// Called with the address of each retired cell, before its storage may be
// reused. One listener for the process; null (the default) means none.
using RetiredCellListener = void (*)(ExpressionImpl** cell);
void setRetiredCellListener(RetiredCellListener listener);

class OperandList {
  using Cells = std::deque<ExpressionImpl*>;

 public:
  using value_type = ExpressionImpl*;
  using size_type = std::size_t;
  using reference = ExpressionImpl*&;
  using const_reference = ExpressionImpl* const&;
  using iterator = Cells::iterator;
  using const_iterator = Cells::const_iterator;

  OperandList() = default;
  OperandList(size_type count, ExpressionImpl* value) : cells_(count, value) {}
  // A copy has cells of its own.
  OperandList(const OperandList& other) = default;
  // Retires every present cell, then holds copies of the other's operands.
  OperandList& operator=(const OperandList& other);
  // Nodes die only at unload, when nothing reads keys any more: no retiring.
  ~OperandList() = default;

  iterator begin() { return cells_.begin(); }
  iterator end() { return cells_.end(); }
  const_iterator begin() const { return cells_.begin(); }
  const_iterator end() const { return cells_.end(); }
  size_type size() const { return cells_.size(); }
  bool empty() const { return cells_.empty(); }
  reference operator[](size_type index) { return cells_[index]; }
  const_reference operator[](size_type index) const { return cells_[index]; }
  reference front() { return cells_.front(); }
  reference back() { return cells_.back(); }
  const_reference front() const { return cells_.front(); }
  const_reference back() const { return cells_.back(); }

  // Appends a new cell; every present cell keeps its address.
  void push_back(ExpressionImpl* operand) { cells_.push_back(operand); }
  // Retires the last cell and removes it.
  void pop_back();
  // Retires every cell and removes them all.
  void clear();
  // Removes the cell. The others may move, so every cell is retired first.
  iterator erase(const_iterator position);

  friend bool operator==(const OperandList& a, const OperandList& b) { return a.cells_ == b.cells_; }
  friend bool operator!=(const OperandList& a, const OperandList& b) { return a.cells_ != b.cells_; }

 private:
  void retire(iterator first, iterator last);

  Cells cells_;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_OPERAND_LIST_H
