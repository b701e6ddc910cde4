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
  for (size_type index = 0; index < other.size_; ++index) push_back(other[index]);
}

OperandList::~OperandList() { releaseSegments(); }

void OperandList::releaseSegments() {
  if (segments_ == nullptr) return;
  for (size_type segment = 0; segment < kMaxSegments && segments_[segment] != nullptr; ++segment) {
    delete[] segments_[segment];
  }
  delete[] segments_;
  segments_ = nullptr;
}

ExpressionImpl*& OperandList::overflowCell(size_type offset) {
  const SegmentPlace place = placeOf(offset, kFirstSegment);
  return segments_[place.segment][place.index];
}

void OperandList::push_back(ExpressionImpl* operand) {
  const size_type index = size_;
  if (index >= kInline) {
    const SegmentPlace place = placeOf(index - kInline, kFirstSegment);
    if (segments_ == nullptr) segments_ = new ExpressionImpl** [kMaxSegments]();
    assert(place.segment < kMaxSegments);
    if (segments_[place.segment] == nullptr) {
      segments_[place.segment] = new ExpressionImpl*[kFirstSegment << place.segment];
    }
  }
  ++size_;
  cell(index) = operand;
}

void OperandList::retire(size_type index) {
  if (retiredCellListener != nullptr) retiredCellListener(&cell(index));
}

void OperandList::retireAll() {
  if (retiredCellListener == nullptr) return;
  for (size_type index = 0; index < size_; ++index) retiredCellListener(&cell(index));
}

OperandList& OperandList::operator=(const OperandList& other) {
  if (this == &other) return *this;
  retireAll();
  size_ = 0;
  for (size_type index = 0; index < other.size_; ++index) push_back(other[index]);
  return *this;
}

void OperandList::pop_back() {
  if (size_ == 0) return;
  retire(size_ - 1);
  --size_;
}

void OperandList::clear() {
  retireAll();
  size_ = 0;
}

OperandList::iterator OperandList::erase(const_iterator position) {
  retireAll();
  const size_type at = position.index();
  for (size_type index = at; index + 1 < size_; ++index) cell(index) = cell(index + 1);
  --size_;
  return iterator(this, at);
}

bool operator==(const OperandList& a, const OperandList& b) {
  if (a.size_ != b.size_) return false;
  for (OperandList::size_type index = 0; index < a.size_; ++index) {
    if (a[index] != b[index]) return false;
  }
  return true;
}

}  // namespace DVIR
