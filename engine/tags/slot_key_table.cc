#include "engine/tags/slot_key_table.h"

#include "engine/tags/tag_key.h"

namespace DVIR {

std::uint32_t SlotKeyTable::hashOfCell(Cell cell) const { return hashOf(keyOfNumber_(numberOf(cell))->getSlot()); }

ExprRef* SlotKeyTable::find(ExpressionImpl** slot) const {
  if (cells_.empty()) return nullptr;
  const Cell cell = cells_[cellOf(slot, hashOf(slot))];
  return cell != 0 ? keyOfNumber_(numberOf(cell)) : nullptr;
}

// Out of line on purpose: inlined into tag_key.cc, GCC 12 drops the
// prefetch altogether.
void SlotKeyTable::prefetch(ExpressionImpl** slot) const {
  if (!cells_.empty()) __builtin_prefetch(cells_.data() + home(hashOf(slot)));
}

std::size_t SlotKeyTable::cellOf(ExpressionImpl** slot, std::uint32_t hash) const {
  const std::size_t mask = cells_.size() - 1;
  const Cell hashBits = hashPart(hash);
  for (std::size_t at = home(hash);; at = (at + 1) & mask) {
    const Cell cell = cells_[at];
    if (cell == 0) return at;
    if ((cell & ~numberMask_) == hashBits && keyOfNumber_(numberOf(cell))->getSlot() == slot) return at;
  }
}

void SlotKeyTable::insert(ExprRef* key) {
  if (cells_.empty()) {
    cells_.resize(kFirstSize);
    shift_ = 32 - 10;
  } else if (4 * (count_ + 1) > 3 * cells_.size()) {
    rehash(cells_.size() * 2);
  }
  if (key->number() >= numberMask_) widenNumbers(key->number());
  const std::uint32_t hash = hashOf(key->getSlot());
  const std::size_t mask = cells_.size() - 1;
  std::size_t at = home(hash);
  while (cells_[at] != 0) at = (at + 1) & mask;
  cells_[at] = makeCell(key->number(), hash);
  ++count_;
}

void SlotKeyTable::erase(ExprRef* key) {
  if (cells_.empty()) return;
  const std::uint32_t hash = hashOf(key->getSlot());
  std::size_t hole = cellOf(key->getSlot(), hash);
  if (cells_[hole] == 0) return;
  --count_;
  // Moves later cells of the probe run back into the hole, so that no
  // lookup stops early at it.
  const std::size_t mask = cells_.size() - 1;
  for (std::size_t at = (hole + 1) & mask; cells_[at] != 0; at = (at + 1) & mask) {
    const std::size_t want = home(hashOfCell(cells_[at]));
    // The cell may move into the hole when its home does not lie in the
    // cyclic range (hole, at].
    const bool homeAfterHole = hole <= at ? (hole < want && want <= at) : (hole < want || want <= at);
    if (homeAfterHole) continue;
    cells_[hole] = cells_[at];
    hole = at;
  }
  cells_[hole] = 0;
}

void SlotKeyTable::clear() {
  std::vector<Cell>().swap(cells_);
  shift_ = 32;
  count_ = 0;
  setNumberBits(kFirstNumberBits);
}

void SlotKeyTable::setNumberBits(unsigned bits) {
  numberBits_ = bits;
  numberMask_ = static_cast<Cell>((std::uint64_t{1} << bits) - 1);
}

void SlotKeyTable::widenNumbers(std::uint32_t number) {
  // Room for numbers twice as large as this one, so that widening is rare;
  // a cell keeps the low hash bits that still fit above its number.
  if (numberBits_ >= 32) return;
  unsigned bits = numberBits_;
  while (bits < 32 && (std::uint64_t{number} + 1) << 1 > (std::uint64_t{1} << bits) - 1) ++bits;
  const unsigned oldBits = numberBits_;
  const Cell oldMask = numberMask_;
  setNumberBits(bits);
  for (Cell& cell : cells_) {
    if (cell != 0) cell = hashPart(cell >> oldBits) | (cell & oldMask);
  }
}

void SlotKeyTable::reserve(std::size_t more) {
  std::size_t size = cells_.empty() ? kFirstSize : cells_.size();
  while (4 * (count_ + more) > 3 * size) size *= 2;
  if (size > cells_.size()) rehash(size);
}

void SlotKeyTable::rehash(std::size_t size) {
  std::vector<Cell> old(size);
  old.swap(cells_);
  shift_ = 32;
  for (std::size_t cells = size; cells > 1; cells >>= 1) --shift_;
  const std::size_t mask = cells_.size() - 1;
  // Moving a cell reads its key and writes a new cell, both at random. A
  // batch of cells first starts the loads of all their keys, then of all
  // their new cells, so that the misses of a batch overlap. The cells go in
  // the order they had, as one at a time would place them.
  constexpr std::size_t kBatch = 32;
  Cell batch[kBatch];
  std::uint32_t hashes[kBatch];
  for (std::size_t next = 0; next < old.size();) {
    std::size_t count = 0;
    for (; next < old.size() && count < kBatch; ++next) {
      if (old[next] == 0) continue;
      batch[count++] = old[next];
      __builtin_prefetch(keyOfNumber_(numberOf(old[next])));
    }
    for (std::size_t i = 0; i < count; ++i) {
      hashes[i] = hashOfCell(batch[i]);
      __builtin_prefetch(cells_.data() + home(hashes[i]), 1);
    }
    for (std::size_t i = 0; i < count; ++i) {
      std::size_t at = home(hashes[i]);
      while (cells_[at] != 0) at = (at + 1) & mask;
      cells_[at] = batch[i];
    }
  }
}

}  // namespace DVIR
