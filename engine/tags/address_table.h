// A hash table from non-null addresses to values, kept in one array: linear
// probing, at most three quarters full, deletion by moving the rest of a
// probe run back (no markers left behind). It holds no node per entry, so entering a key allocates only when
// the array grows. Listing order is unspecified.
#ifndef DORVA_ENGINE_TAGS_ADDRESS_TABLE_H
#define DORVA_ENGINE_TAGS_ADDRESS_TABLE_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace DVIR {

template <class Key, class Value>
class AddressTable {
 public:
  // The key's value cell; null when the key has no entry. Valid until the
  // next insertion.
  Value* find(const Key* key) {
    if (cells_.empty()) return nullptr;
    Cell& cell = cells_[slotOf(key)];
    return cell.key != nullptr ? &cell.value : nullptr;
  }

  // Enters the pair, replacing the key's present value.
  void set(Key* key, Value value) { cells_[cellFor(key)].value = value; }

  // Enters the pair unless the key has an entry.
  void setIfAbsent(Key* key, Value value) {
    const std::size_t before = count_;
    const std::size_t at = cellFor(key);
    if (count_ != before) cells_[at].value = value;
  }

  void erase(const Key* key) {
    if (cells_.empty()) return;
    const std::size_t mask = cells_.size() - 1;
    std::size_t hole = slotOf(key);
    if (cells_[hole].key == nullptr) return;
    --count_;
    // Moves later cells of the probe run back into the hole, so that no
    // lookup stops early at it.
    for (std::size_t at = (hole + 1) & mask; cells_[at].key != nullptr; at = (at + 1) & mask) {
      const std::size_t want = home(cells_[at].key);
      // The cell may move into the hole when its home does not lie in the
      // cyclic range (hole, at].
      const bool homeAfterHole = hole <= at ? (hole < want && want <= at) : (hole < want || want <= at);
      if (homeAfterHole) continue;
      cells_[hole] = cells_[at];
      hole = at;
    }
    cells_[hole] = Cell{};
  }

  void clear() {
    cells_.clear();
    count_ = 0;
  }

  std::size_t size() const { return count_; }

  // Calls visit(key, value) for every entry.
  template <class Visit>
  void forEach(Visit visit) const {
    for (const Cell& cell : cells_) {
      if (cell.key != nullptr) visit(cell.key, cell.value);
    }
  }

 private:
  static constexpr std::size_t kFirstSize = 1024;

  struct Cell {
    Key* key = nullptr;  // null for a free cell
    Value value{};
  };

  std::size_t home(const Key* key) const {
    return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(key) >> 3) * 0x9E3779B97F4A7C15ull >> 20) &
           (cells_.size() - 1);
  }

  // The cell holding the key, claimed for it (value-initialised) when the
  // key had none.
  std::size_t cellFor(Key* key) {
    if (cells_.empty()) cells_.resize(kFirstSize);
    std::size_t at = slotOf(key);
    if (cells_[at].key == nullptr) {
      if (4 * (count_ + 1) > 3 * cells_.size()) {
        grow();
        at = slotOf(key);
      }
      ++count_;
      cells_[at] = Cell{key, Value{}};
    }
    return at;
  }

  // The cell holding the key, or the free cell where it would go.
  std::size_t slotOf(const Key* key) const {
    const std::size_t mask = cells_.size() - 1;
    std::size_t at = home(key);
    while (cells_[at].key != nullptr && cells_[at].key != key) at = (at + 1) & mask;
    return at;
  }

  void grow() {
    std::vector<Cell> old(cells_.size() * 2);
    old.swap(cells_);
    for (const Cell& cell : old) {
      if (cell.key != nullptr) cells_[slotOf(cell.key)] = cell;
    }
  }

  std::vector<Cell> cells_;
  std::size_t count_ = 0;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_TAGS_ADDRESS_TABLE_H
