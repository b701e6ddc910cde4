#include "engine/ir/operand_list.h"

namespace DVIR {

namespace {
RetiredCellListener retiredCellListener = nullptr;
}  // namespace

void setRetiredCellListener(RetiredCellListener listener) { retiredCellListener = listener; }

void OperandList::retire(iterator first, iterator last) {
  if (retiredCellListener == nullptr) return;
  for (; first != last; ++first) retiredCellListener(&*first);
}

OperandList& OperandList::operator=(const OperandList& other) {
  if (this == &other) return *this;
  retire(cells_.begin(), cells_.end());
  cells_ = other.cells_;
  return *this;
}

void OperandList::pop_back() {
  if (cells_.empty()) return;
  retire(cells_.end() - 1, cells_.end());
  cells_.pop_back();
}

void OperandList::clear() {
  retire(cells_.begin(), cells_.end());
  cells_.clear();
}

OperandList::iterator OperandList::erase(const_iterator position) {
  retire(cells_.begin(), cells_.end());
  return cells_.erase(position);
}

}  // namespace DVIR
