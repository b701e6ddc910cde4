/*
 * Stores a list of type pointers in one tagged word, moving to a heap block when one non-null
 * entry is no longer enough. Assignment clears and then inserts, and insertion and push_back grow
 * through reserve, which rewrites the word. Once in a block, a list stays there until it is
 * destroyed.
 */
#include "engine/ir/type_list.h"

#include <algorithm>
#include <cstddef>
#include <new>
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

void TypeList::assignAny(const_iterator first, const_iterator last) {
  // Clearing first would lose a source range that lies in this list, so it is copied out.
  if (first != last && holds(first)) {
    const std::vector<TObject*> entries(first, last);
    assignAny(entries.data(), entries.data() + entries.size());
    return;
  }
  clear();
  insert(end(), first, last);
}

void TypeList::clear() {
  if (onHeap()) {
    // The block is kept for reuse, so even a single entry assigned later goes into it.
    block()->size = 0;
  } else {
    word_ = emptyMark();
  }
}

void TypeList::reserve(size_type count) {
  const size_type capacity = onHeap() ? block()->capacity : 1;
  // An inline list moves to a block even for a count of 1; push_back relies on this before calling
  // block().
  if (onHeap() && count <= capacity) return;
  if (count > UINT32_MAX / 2) throw std::length_error("a type list of more than 2^31 entries");
  // Doubling keeps repeated appends cheap: a third entry takes capacity from 2 to max(3, 4) = 4.
  const auto grown = static_cast<std::uint32_t>(std::max<size_type>(count, 2 * capacity));
  void* const storage = ::operator new(offsetof(Block, entries) + grown * sizeof(TObject*));
  auto* const made = static_cast<Block*>(storage);
  made->size = static_cast<std::uint32_t>(size());
  made->capacity = grown;
  std::copy(begin(), end(), made->entries);
  // Only now may the old storage go, since size(), begin() and end() read it through the word.
  release();
  word_ = reinterpret_cast<TObject*>(reinterpret_cast<std::uintptr_t>(made) + 1u);
}

void TypeList::release() {
  if (onHeap()) ::operator delete(block());
  word_ = emptyMark();
}

void TypeList::push_back(TObject* type) {
  // A null first entry goes to a block instead.
  if (!onHeap() && word_ == emptyMark() && type != nullptr) {
    word_ = type;
    return;
  }
  reserve(size() + size_type{1});
  Block* const entries = block();
  entries->entries[entries->size++] = type;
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
  if (count == 0) return;
  // Lets a single entry stay inline.
  if (count == 1) {
    push_back(*first);
    return;
  }
  reserve(size() + count);
  Block* const entries = block();
  std::copy(first, last, entries->entries + entries->size);
  entries->size += static_cast<std::uint32_t>(count);
}

// Compares entries by address, not with TObject::equals.
bool operator==(const TypeList& a, const TypeList& b) { return std::equal(a.begin(), a.end(), b.begin(), b.end()); }

}  // namespace DVIR
