#include "engine/transform/slot_origins.h"

namespace DVIR {

std::size_t SlotOrigins::cellOf(ExpressionImpl** slot, std::uint64_t hash) const {
  const std::size_t mask = cells_.size() - 1;
  const auto low = static_cast<std::uint32_t>(hash);
  for (std::size_t at = static_cast<std::size_t>(hash >> shift_);; at = (at + 1) & mask) {
    const Cell cell = cells_[at];
    if (cell.place == 0 || (cell.hash == low && pairs_[cell.place - 1].slot == slot)) return at;
  }
}

void SlotOrigins::record(ExpressionImpl** slot, ExpressionImpl* origin) {
  if (slot == nullptr) return;
  if (2 * (pairs_.size() + 1) > cells_.size()) grow();
  const std::uint64_t hash = hashOf(slot);
  Cell& cell = cells_[cellOf(slot, hash)];
  if (cell.place != 0) return;
  pairs_.push_back(Pair{slot, origin});
  cell = Cell{static_cast<std::uint32_t>(pairs_.size()), static_cast<std::uint32_t>(hash)};
}

ExpressionImpl* SlotOrigins::find(ExpressionImpl** slot) const {
  if (pairs_.empty() || slot == nullptr) return nullptr;
  // A slot has one pair, so the pair after the last one found, when it is
  // the slot's, is the one the index would give.
  if (next_ < pairs_.size() && pairs_[next_].slot == slot) return pairs_[next_++].origin;
  const Cell cell = cells_[cellOf(slot, hashOf(slot))];
  if (cell.place == 0) return nullptr;
  next_ = cell.place;
  return pairs_[cell.place - 1].origin;
}

void SlotOrigins::grow() {
  const unsigned bits = cells_.empty() ? kFirstBits : 65 - shift_;
  cells_.assign(std::size_t{1} << bits, Cell{0, 0});
  shift_ = 64 - bits;
  // Room for every pair the index takes before it grows again.
  pairs_.reserve(cells_.size() / 2);
  const std::size_t mask = cells_.size() - 1;
  for (std::size_t place = 0; place < pairs_.size(); ++place) {
    const std::uint64_t hash = hashOf(pairs_[place].slot);
    std::size_t at = static_cast<std::size_t>(hash >> shift_);
    while (cells_[at].place != 0) at = (at + 1) & mask;
    cells_[at] = Cell{static_cast<std::uint32_t>(place + 1), static_cast<std::uint32_t>(hash)};
  }
}

void SlotOrigins::release() {
  std::vector<Pair>().swap(pairs_);
  std::vector<Cell>().swap(cells_);
  shift_ = 64;
  next_ = 0;
}

}  // namespace DVIR
