// The slot keys' index: from a slot address to the number of its key
// (tag_key.h). One array of 4-byte cells, each a key's number and, in the
// bits the numbers leave free, low bits of the hash of its slot address;
// the high bits of that hash give the cell's home: linear probing, at most
// three quarters full, deletion by moving the rest of a probe run back (no
// markers left behind). A lookup reads a key only when the hash bits match,
// to confirm its slot; growing and deleting read the keys of the cells they
// move, to hash their slots again.
#ifndef DORVA_ENGINE_TAGS_SLOT_KEY_TABLE_H
#define DORVA_ENGINE_TAGS_SLOT_KEY_TABLE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/tags/tag_key.h"

namespace DVIR {

class ExpressionImpl;

class SlotKeyTable {
 public:
  // Key of a number, as the keys' pool answers it.
  using KeyOfNumber = ExprRef* (*)(std::uint32_t number);

  explicit SlotKeyTable(KeyOfNumber keyOfNumber) : keyOfNumber_(keyOfNumber) {}

  // The slot's key; null when it has none.
  ExprRef* find(ExpressionImpl** slot) const;
  // Enters the key under its slot, which has no key yet.
  void insert(ExprRef* key);
  // The slot's key; when it has none, the key `make()` gives for it, entered
  // where the search for the slot ended (a null key is not entered).
  template <class Make>
  ExprRef* findOrMake(ExpressionImpl** slot, Make&& make);
  // Forgets the key; its slot must still be the one it was entered under.
  void erase(ExprRef* key);

  std::size_t size() const { return count_; }
  // Makes room for `more` keys beyond those entered, so that entering them
  // moves the cells at most once.
  void reserve(std::size_t more);
  // Forgets every entry and gives back the cells.
  void clear();

  // Starts loading the cell where a lookup of the slot begins. The cells are
  // read at random: a loop over many slots that calls this a few slots ahead
  // of its lookups overlaps their cache misses with its other work.
  void prefetch(ExpressionImpl** slot) const;

 private:
  static constexpr std::size_t kFirstSize = 1024;
  static constexpr unsigned kFirstNumberBits = 16;

  // 0 for a free cell; otherwise the key's number plus one in the low
  // numberBits_ bits, and the low 32 - numberBits_ bits of the slot's hash
  // above them.
  using Cell = std::uint32_t;

  static std::uint32_t hashOf(ExpressionImpl** slot) {
    return static_cast<std::uint32_t>((reinterpret_cast<std::uintptr_t>(slot) >> 3) * 0x9E3779B97F4A7C15ull >> 32);
  }
  std::size_t home(std::uint32_t hash) const { return hash >> shift_; }
  Cell makeCell(std::uint32_t number, std::uint32_t hash) const { return hashPart(hash) | (number + 1); }
  Cell hashPart(std::uint32_t hash) const {
    return static_cast<Cell>(static_cast<std::uint64_t>(hash) << numberBits_);
  }
  std::uint32_t numberOf(Cell cell) const { return (cell & numberMask_) - 1; }
  // The full hash of a cell's slot, from its key.
  std::uint32_t hashOfCell(Cell cell) const;
  // The cell holding the slot's key, or the free cell where it would go.
  std::size_t cellOf(ExpressionImpl** slot, std::uint32_t hash) const;
  // Moves the entries into `size` cells, a power of two.
  void rehash(std::size_t size);
  // Makes room for numbers up to `number` in the cells, giving up hash bits.
  void widenNumbers(std::uint32_t number);
  void setNumberBits(unsigned bits);

  KeyOfNumber keyOfNumber_;
  std::vector<Cell> cells_;
  // 32 less the number of bits of a cell index.
  unsigned shift_ = 32;
  unsigned numberBits_ = kFirstNumberBits;
  Cell numberMask_ = (Cell{1} << kFirstNumberBits) - 1;
  std::size_t count_ = 0;
};

template <class Make>
ExprRef* SlotKeyTable::findOrMake(ExpressionImpl** slot, Make&& make) {
  if (cells_.empty()) {
    ExprRef* key = make();
    if (key != nullptr) insert(key);
    return key;
  }
  const std::uint32_t hash = hashOf(slot);
  const std::size_t at = cellOf(slot, hash);
  if (cells_[at] != 0) return keyOfNumber_(numberOf(cells_[at]));
  ExprRef* key = make();
  if (key == nullptr) return nullptr;
  // The free cell the search ended at is where insert would put the key,
  // unless the cells must first grow or make room for its number.
  if (4 * (count_ + 1) > 3 * cells_.size() || key->number() >= numberMask_) {
    insert(key);
  } else {
    cells_[at] = makeCell(key->number(), hash);
    ++count_;
  }
  return key;
}

}  // namespace DVIR

#endif  // DORVA_ENGINE_TAGS_SLOT_KEY_TABLE_H
