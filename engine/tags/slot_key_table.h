// The slot keys' index: from a slot address to the number of its key
// (tag_key.h). One array of 8-byte cells, each a key's number and 32 bits of
// the hash of its slot address, which also give the cell's home: linear
// probing, at most three quarters full, deletion by moving the rest of a
// probe run back (no markers left behind). A lookup reads a key only when
// the hash bits match, to confirm its slot.
#ifndef DORVA_ENGINE_TAGS_SLOT_KEY_TABLE_H
#define DORVA_ENGINE_TAGS_SLOT_KEY_TABLE_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace DVIR {

class ExpressionImpl;
class ExprRef;

class SlotKeyTable {
 public:
  // Key of a number, as the keys' pool answers it.
  using KeyOfNumber = ExprRef* (*)(std::uint32_t number);

  explicit SlotKeyTable(KeyOfNumber keyOfNumber) : keyOfNumber_(keyOfNumber) {}

  // The slot's key; null when it has none.
  ExprRef* find(ExpressionImpl** slot) const;
  // Enters the key under its slot, which has no key yet.
  void insert(ExprRef* key);
  // Forgets the key; its slot must still be the one it was entered under.
  void erase(ExprRef* key);

  std::size_t size() const { return count_; }
  // Forgets every entry and gives back the cells.
  void clear();

 private:
  static constexpr std::size_t kFirstSize = 1024;

  struct Cell {
    std::uint32_t numberPlusOne = 0;  // 0 for a free cell
    std::uint32_t hash = 0;           // the high half of the slot's hash
  };

  static std::uint32_t hashOf(ExpressionImpl** slot);
  std::size_t home(std::uint32_t hash) const { return hash >> shift_; }
  // The cell holding the slot's key, or the free cell where it would go.
  std::size_t cellOf(ExpressionImpl** slot, std::uint32_t hash) const;
  void grow();

  KeyOfNumber keyOfNumber_;
  std::vector<Cell> cells_;
  // 32 less the number of bits of a cell index.
  unsigned shift_ = 32;
  std::size_t count_ = 0;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_TAGS_SLOT_KEY_TABLE_H
