// Lists of entry numbers filed under keys made of interned names
// (interned_name.h), for constant propagation's index of its "const"
// entries (prop_const.h). A key is a kind with one name, or with a name and
// a member name, told apart by the entries' addresses, so that no text is
// hashed or compared. All lists live in one open-addressing table and one
// pool of list cells.
#ifndef DORVA_ENGINE_PASSES_NAME_KEYED_LISTS_H
#define DORVA_ENGINE_PASSES_NAME_KEYED_LISTS_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ir/interned_name.h"

namespace DVIR {

class NameKeyedLists {
 public:
  using Entry = std::int32_t;

  // What a key files under its name.
  enum class Kind : std::uint8_t {
    Read,       // entries that read the variable of the name
    Root,       // entries whose storage has the name as root (other than below)
    Member,     // entries whose storage starts at the member of the root
    AnyMember,  // every entry filed under a Member key of the root
  };
  struct Key {
    Kind kind;
    const InternedName* name;
    // Member only; null otherwise.
    const InternedName* member = nullptr;
  };

  NameKeyedLists() = default;
  NameKeyedLists(const NameKeyedLists&) = delete;
  NameKeyedLists& operator=(const NameKeyedLists&) = delete;
  NameKeyedLists(NameKeyedLists&&) = default;
  NameKeyedLists& operator=(NameKeyedLists&&) = default;

  // Adds the entry to the key's list. The names' addresses stay pinned
  // while the table holds keys, so that an address names one text.
  void file(const Key& key, Entry entry);

  // Calls take(entry) for each entry of the key's list for which
  // keep(entry) holds, and drops the others from the list, in no set order.
  template <class Keep, class Take>
  void takeKept(const Key& key, Keep keep, Take take) {
    std::uint32_t* link = headOf(key);
    if (link == nullptr) return;
    while (*link != kEnd) {
      Cell& cell = cells_[*link];
      if (keep(cell.entry)) {
        take(cell.entry);
        link = &cell.next;
      } else {
        *link = cell.next;
      }
    }
  }

  // Forgets every key and list and gives the memory back.
  void clear();

 private:
  static constexpr std::uint32_t kEnd = UINT32_MAX;

  struct Slot {
    // The name's address with the kind in the low bits its alignment
    // leaves clear; 0 for a free slot.
    std::uintptr_t nameAndKind;
    const InternedName* member;
    // The list's first cell; kEnd when empty.
    std::uint32_t head;
  };
  struct Cell {
    Entry entry;
    std::uint32_t next;
  };

  static std::uintptr_t nameAndKind(const Key& key);
  static std::uint64_t hashOf(std::uintptr_t nameAndKind, const InternedName* member);
  // The slot of the key, or the free slot where it would go.
  std::size_t probe(std::uintptr_t nameAndKind, const InternedName* member, std::uint64_t hash) const;
  // The head of the key's list; null when the key was never filed.
  std::uint32_t* headOf(const Key& key);
  void grow();

  // Open addressing with linear probing over a power-of-two count of slots,
  // at most half used.
  std::vector<Slot> slots_;
  std::size_t keys_ = 0;
  std::vector<Cell> cells_;
  std::unique_ptr<NameAddressPin> pin_;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_PASSES_NAME_KEYED_LISTS_H
