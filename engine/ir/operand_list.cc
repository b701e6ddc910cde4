/*
 * Grows, shrinks, copies and compares lists of operand cells, reporting cells to one process-wide
 * listener before they are dropped or refilled. All growth goes through push_back, which makes the
 * overflow record and its segments on demand. The shrinking operations retire cells and lower the
 * count but free nothing, so later appends reuse the same addresses until the destructor releases
 * the storage.
 */
#include "engine/ir/operand_list.h"

#include <cassert>

namespace DVIR {

namespace {
RetiredCellListener retiredCellListener = nullptr;

// The segment holding overflow cell `offset`, and the cell's place in it:
// segment s starts at first * (2^s - 1).
struct SegmentPlace {
  std::size_t segment;
  std::size_t index;
};

// With first = 4, offsets 0 to 3 fall in segment 0 and 4 to 11 in segment 1. Offset 13 gives
// scaled = 13 / 4 + 1 = 4, whose highest set bit is bit 2, so segment 2, index 13 - 4 * 3 = 1.
SegmentPlace placeOf(std::size_t offset, std::size_t first) {
  const std::size_t scaled = offset / first + 1;
  const std::size_t segment = 63 - static_cast<std::size_t>(__builtin_clzll(scaled));
  return {segment, offset - first * ((std::size_t{1} << segment) - 1)};
}
}  // namespace

void setRetiredCellListener(RetiredCellListener listener) { retiredCellListener = listener; }

OperandList::OperandList(size_type count, ExpressionImpl* value) {
  for (size_type index = 0; index < count; ++index) push_back(value);
}

OperandList::OperandList(const OperandList& other) {
  const size_type count = other.size();
  for (size_type index = 0; index < count; ++index) push_back(other[index]);
}

OperandList::~OperandList() { releaseSegments(); }

void OperandList::releaseSegments() {
  if (!spilled()) return;
  Overflow* const record = overflow();
  // Cells are appended one at a time, so the segments made form an unbroken run from 0 and the
  // first null ends them.
  for (size_type segment = 0; segment < kMaxSegments && record->segments[segment] != nullptr; ++segment) {
    delete[] record->segments[segment];
  }
  delete record;
  spill_ = 0;
}

ExpressionImpl*& OperandList::overflowCell(size_type offset) {
  const SegmentPlace place = placeOf(offset, kFirstSegment);
  return overflow()->segments[place.segment][place.index];
}

void OperandList::push_back(ExpressionImpl* operand) {
  const size_type index = size();
  if (index >= kInline) {
    const SegmentPlace place = placeOf(index - kInline, kFirstSegment);
    if (!spilled()) {
      auto* const record = new Overflow();
      // The count must move into the record before spill_ takes the record's address, since until
      // then spill_ itself is the count.
      record->size = index;
      spill_ = reinterpret_cast<std::uintptr_t>(record);
    }
    assert(place.segment < kMaxSegments);
    ExpressionImpl**& segment = overflow()->segments[place.segment];
    if (segment == nullptr) segment = new ExpressionImpl*[kFirstSegment << place.segment];
  }
  setSize(index + 1);
  cell(index) = operand;
}

void OperandList::retire(size_type index) {
  if (retiredCellListener != nullptr) retiredCellListener(&cell(index));
}

void OperandList::retireAll() {
  if (retiredCellListener == nullptr) return;
  const size_type count = size();
  for (size_type index = 0; index < count; ++index) retiredCellListener(&cell(index));
}

OperandList& OperandList::operator=(const OperandList& other) {
  if (this == &other) return *this;
  // Retiring walks size() cells, so it has to come before the count is reset; the copies then
  // refill those same cells.
  retireAll();
  setSize(0);
  const size_type count = other.size();
  for (size_type index = 0; index < count; ++index) push_back(other[index]);
  return *this;
}

void OperandList::pop_back() {
  const size_type count = size();
  if (count == 0) return;
  retire(count - 1);
  setSize(count - 1);
}

void OperandList::clear() {
  retireAll();
  setSize(0);
}

OperandList::iterator OperandList::erase(const_iterator position) {
  retireAll();
  const size_type at = position.index();
  const size_type count = size();
  // Each later operand moves down one cell, so the returned position names the operand after the
  // erased one, or end().
  for (size_type index = at; index + 1 < count; ++index) cell(index) = cell(index + 1);
  setSize(count - 1);
  return iterator(this, at);
}

bool operator==(const OperandList& a, const OperandList& b) {
  const OperandList::size_type count = a.size();
  if (count != b.size()) return false;
  for (OperandList::size_type index = 0; index < count; ++index) {
    if (a[index] != b[index]) return false;
  }
  return true;
}

}  // namespace DVIR
