// The model's blocks by generated-code name (BZBlock::getKtxName): the first
// block registered under a name keeps it. Held in the order registered, with
// an index over the names' hashes: the blocks of a large model are read and
// connected in that same order, so a lookup mostly reads entries and texts
// next to the ones read just before.
#ifndef DORVA_ENGINE_BLOCKS_BLOCK_NAMES_H
#define DORVA_ENGINE_BLOCKS_BLOCK_NAMES_H

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace DVIR {

class BZBlock;

class BlockNames {
 public:
  BlockNames() = default;
  BlockNames(const BlockNames&) = delete;
  BlockNames& operator=(const BlockNames&) = delete;

  // The block registered under the name; null when none.
  BZBlock* find(std::string_view name) const;
  // Registers the block (not owned) under the name unless one holds it
  // already; whether it did. The text of `name` must stay in place while it
  // is registered (see rekey).
  bool insert(std::string_view name, BZBlock* block);
  // Whether the name is registered with the text at `name` itself (same
  // storage, not only an equal text) as its key.
  bool keyedBy(std::string_view name) const;
  // Keys the registered name equal to `text` by `text`'s storage from now
  // on; nothing when the name is not registered.
  void rekey(std::string_view text);

  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    const char* text;
    std::size_t length;
    BZBlock* block;
    std::string_view name() const { return {text, length}; }
  };
  // An entry's place by the name's hash: `entry` is its index + 1, 0 in a
  // free cell; `hash` 32 bits of the name's hash, all the index
  // needs to grow without reading entries.
  struct Cell {
    std::uint32_t hash;
    std::uint32_t entry;
  };
  // The cell holding the name, or the free cell where it goes.
  const Cell& cellFor(std::string_view name, std::uint32_t hash) const;
  void grow();

  std::vector<Entry> entries_;
  // A power-of-two count, at most half used.
  std::vector<Cell> cells_;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_BLOCKS_BLOCK_NAMES_H
