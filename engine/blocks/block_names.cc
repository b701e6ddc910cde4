#include "engine/blocks/block_names.h"

#include <cstring>
#include <stdexcept>

#include "engine/ir/interned_name.h"

namespace DVIR {

namespace {

bool sameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::uint64_t mixed(std::uint64_t hash) {
  hash ^= hash >> 33;
  hash *= 0xc4ceb9fe1a85ec53ull;
  hash ^= hash >> 33;
  return hash;
}

// The cells' hash. Blocks are mostly numbered in runs ("Gain7", "Gain8"),
// registered and looked up in that order, so the names of eight consecutive
// numbers that differ nowhere else take eight consecutive cells: a run of
// lookups reads one cache line after another rather than one at random
// each. The number is the last run of digits, its length counting ("x07"
// and "x7" differ); the groups of eight are spread by mixing the hash of the
// rest of the text with the number's eighth. A name without digits is
// placed by its text's hash.
std::uint32_t cellHash(std::string_view name) {
  std::size_t end = name.size();
  while (end > 0 && !isDigit(name[end - 1])) --end;
  if (end == 0) return static_cast<std::uint32_t>(mixed(nameHash(name)));
  std::size_t start = end - 1;
  while (start > 0 && isDigit(name[start - 1])) --start;
  std::uint64_t number = 0;
  for (std::size_t i = start; i < end; ++i) number = number * 10 + static_cast<std::uint64_t>(name[i] - '0');
  const std::uint64_t rest =
      nameHash(name.substr(0, start)) ^ (nameHash(name.substr(end)) * 0x9e3779b97f4a7c15ull) ^ (end - start);
  return static_cast<std::uint32_t>(mixed(rest + (number >> 3)) << 3 | (number & 7));
}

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
