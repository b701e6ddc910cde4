#include "engine/ir/type_list.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace DVIR {

TypeList& TypeList::operator=(const TypeList& other) {
  if (this != &other) assign(other.begin(), other.end());
  return *this;
}

TypeList& TypeList::operator=(std::initializer_list<TObject*> types) {
  assign(types.begin(), types.end());
  return *this;
}

bool TypeList::holds(const_iterator entry) const { return begin() <= entry && entry < end(); }

void TypeList::assign(const_iterator first, const_iterator last) {
  if (first != last && holds(first)) {
    const std::vector<TObject*> entries(first, last);
    assign(entries.data(), entries.data() + entries.size());
    return;
  }
  clear();
  insert(end(), first, last);
}

void TypeList::reserve(size_type count) {
  if (count <= capacity_) return;
  if (count > UINT32_MAX / 2) throw std::length_error("a type list of more than 2^31 entries");
  const auto capacity = static_cast<std::uint32_t>(std::max<size_type>(count, 2 * size_type{capacity_}));
  auto** entries = new TObject*[capacity];
  std::copy(begin(), end(), entries);
  release();
  heap_ = entries;
  capacity_ = capacity;
}

void TypeList::release() {
  if (capacity_ > 1) delete[] heap_;
  single_ = nullptr;
  capacity_ = 1;
}

void TypeList::push_back(TObject* type) {
  reserve(size_ + size_type{1});
  data()[size_++] = type;
}

void TypeList::insert(const_iterator at, const_iterator first, const_iterator last) {
  if (at != end()) throw std::logic_error("a type list is only appended to");
  if (first != last && holds(first)) {
    // Entries of this list, which growing may move: copied out first.
    const std::vector<TObject*> entries(first, last);
    insert(end(), entries.data(), entries.data() + entries.size());
    return;
  }
  const auto count = static_cast<size_type>(last - first);
  reserve(size_ + count);
  std::copy(first, last, data() + size_);
  size_ += static_cast<std::uint32_t>(count);
}

bool operator==(const TypeList& a, const TypeList& b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

}  // namespace DVIR
