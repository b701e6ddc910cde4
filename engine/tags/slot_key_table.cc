#include "engine/tags/slot_key_table.h"

#include "engine/tags/tag_key.h"

namespace DVIR {

std::uint32_t SlotKeyTable::hashOf(ExpressionImpl** slot) {
  return static_cast<std::uint32_t>((reinterpret_cast<std::uintptr_t>(slot) >> 3) * 0x9E3779B97F4A7C15ull >> 32);
}

ExprRef* SlotKeyTable::find(ExpressionImpl** slot) const {
  if (cells_.empty()) return nullptr;
  const Cell& cell = cells_[cellOf(slot, hashOf(slot))];
  return cell.numberPlusOne != 0 ? keyOfNumber_(cell.numberPlusOne - 1) : nullptr;
}

std::size_t SlotKeyTable::cellOf(ExpressionImpl** slot, std::uint32_t hash) const {
  const std::size_t mask = cells_.size() - 1;
  for (std::size_t at = home(hash);; at = (at + 1) & mask) {
    const Cell& cell = cells_[at];
    if (cell.numberPlusOne == 0) return at;
    if (cell.hash == hash && keyOfNumber_(cell.numberPlusOne - 1)->getSlot() == slot) return at;
  }
}

void SlotKeyTable::insert(ExprRef* key) {
  if (cells_.empty()) {
    cells_.resize(kFirstSize);
    shift_ = 32 - 10;
  } else if (4 * (count_ + 1) > 3 * cells_.size()) {
    grow();
  }
  const std::uint32_t hash = hashOf(key->getSlot());
  const std::size_t mask = cells_.size() - 1;
  std::size_t at = home(hash);
  while (cells_[at].numberPlusOne != 0) at = (at + 1) & mask;
  cells_[at] = Cell{key->number() + 1, hash};
  ++count_;
}

void SlotKeyTable::erase(ExprRef* key) {
  if (cells_.empty()) return;
  const std::uint32_t hash = hashOf(key->getSlot());
  std::size_t hole = cellOf(key->getSlot(), hash);
  if (cells_[hole].numberPlusOne == 0) return;
  --count_;
  // Moves later cells of the probe run back into the hole, so that no
  // lookup stops early at it.
  const std::size_t mask = cells_.size() - 1;
  for (std::size_t at = (hole + 1) & mask; cells_[at].numberPlusOne != 0; at = (at + 1) & mask) {
    const std::size_t want = home(cells_[at].hash);
    // The cell may move into the hole when its home does not lie in the
    // cyclic range (hole, at].
    const bool homeAfterHole = hole <= at ? (hole < want && want <= at) : (hole < want || want <= at);
    if (homeAfterHole) continue;
    cells_[hole] = cells_[at];
    hole = at;
  }
  cells_[hole] = Cell{};
}

void SlotKeyTable::clear() {
  std::vector<Cell>().swap(cells_);
  shift_ = 32;
  count_ = 0;
}

void SlotKeyTable::grow() {
  std::vector<Cell> old(cells_.size() * 2);
  old.swap(cells_);
  --shift_;
  const std::size_t mask = cells_.size() - 1;
  for (const Cell& cell : old) {
    if (cell.numberPlusOne == 0) continue;
    std::size_t at = home(cell.hash);
    while (cells_[at].numberPlusOne != 0) at = (at + 1) & mask;
    cells_[at] = cell;
  }
}

}  // namespace DVIR
