#include "engine/blocks/block_names.h"

#include <cstring>
#include <stdexcept>

#include "engine/ir/interned_name.h"

namespace DVIR {

namespace {

bool sameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

// The names' hash: blocks registered and looked up in the order of their
// numbers ("Gain7", "Gain8") take neighbouring cells.
std::uint32_t cellHash(std::string_view name) { return static_cast<std::uint32_t>(nameHash(name)); }

}  // namespace

const BlockNames::Cell& BlockNames::cellFor(std::string_view name, std::uint32_t hash) const {
  const std::size_t mask = cells_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const Cell& cell = cells_[at];
    if (cell.entry == 0) return cell;
    if (cell.hash == hash && sameText(entries_[cell.entry - 1].name(), name)) return cell;
  }
}

BZBlock* BlockNames::find(std::string_view name) const {
  if (entries_.empty()) return nullptr;
  const Cell& cell = cellFor(name, cellHash(name));
  return cell.entry != 0 ? entries_[cell.entry - 1].block : nullptr;
}

bool BlockNames::insert(std::string_view name, BZBlock* block) {
  if (2 * (entries_.size() + 1) > cells_.size()) grow();
  const auto hash = cellHash(name);
  Cell& cell = const_cast<Cell&>(cellFor(name, hash));
  if (cell.entry != 0) return false;
  if (entries_.size() >= UINT32_MAX - 1) throw std::length_error("BlockNames: too many blocks");
  entries_.push_back(Entry{name.data(), name.size(), block});
  cell = Cell{hash, static_cast<std::uint32_t>(entries_.size())};
  return true;
}

bool BlockNames::keyedBy(std::string_view name) const {
  if (entries_.empty()) return false;
  const Cell& cell = cellFor(name, cellHash(name));
  return cell.entry != 0 && entries_[cell.entry - 1].text == name.data();
}

void BlockNames::rekey(std::string_view text) {
  if (entries_.empty()) return;
  const Cell& cell = cellFor(text, cellHash(text));
  if (cell.entry != 0) entries_[cell.entry - 1].text = text.data();
}

void BlockNames::grow() {
  std::vector<Cell> old(cells_.empty() ? 64 : 2 * cells_.size(), Cell{0, 0});
  old.swap(cells_);
  const std::size_t mask = cells_.size() - 1;
  for (const Cell& cell : old) {
    if (cell.entry == 0) continue;
    std::size_t at = cell.hash & mask;
    while (cells_[at].entry != 0) at = (at + 1) & mask;
    cells_[at] = cell;
  }
}

}  // namespace DVIR
