/*
 * Files entries in linked lists whose heads sit in a hash table keyed by name addresses. Lists
 * link cells by index, so growing the table moves only the heads. Filing may reallocate both
 * arrays, so callbacks of takeKept must not call file on the same object.
 */
#include "engine/passes/name_keyed_lists.h"

namespace DVIR {

namespace {

// The kind is stored plus one, so that no key's bits are 0, a free slot's.
constexpr std::uintptr_t kKindBits = 7;
static_assert(alignof(InternedName) > kKindBits, "an entry's address leaves the kind's bits clear");

}  // namespace

std::uintptr_t NameKeyedLists::nameAndKind(const Key& key) {
  // Kinds 0 to 3 are stored as 1 to 4, which fit the three clear bits.
  return reinterpret_cast<std::uintptr_t>(key.name) | (static_cast<std::uintptr_t>(key.kind) + 1);
}

std::uint64_t NameKeyedLists::hashOf(std::uintptr_t nameAndKind, const InternedName* member) {
  std::uint64_t hash = (nameAndKind ^ reinterpret_cast<std::uintptr_t>(member) * 0x9e3779b97f4a7c15ull);
  hash = (hash ^ hash >> 31) * 0xbf58476d1ce4e5b9ull;
  hash = (hash ^ hash >> 29) * 0x94d049bb133111ebull;
  return hash ^ hash >> 32;
}

std::size_t NameKeyedLists::probe(std::uintptr_t nameAndKind, const InternedName* member,
                                  std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t at = hash & mask;
  // Ends because at least half the slots are free.
  while (slots_[at].nameAndKind != 0 && (slots_[at].nameAndKind != nameAndKind || slots_[at].member != member)) {
    at = (at + 1) & mask;
  }
  return at;
}

std::uint32_t* NameKeyedLists::headOf(const Key& key) {
  // An empty table may have no slots, and probe would then index out of range.
  if (keys_ == 0) return nullptr;
  const std::uintptr_t bits = nameAndKind(key);
  Slot& slot = slots_[probe(bits, key.member, hashOf(bits, key.member))];
  return slot.nameAndKind != 0 ? &slot.head : nullptr;
}

void NameKeyedLists::file(const Key& key, Entry entry) {
  // Growth comes before probing, as it would invalidate the slot reference.
  if (2 * (keys_ + 1) > slots_.size()) grow();
  if (pin_ == nullptr) pin_ = std::make_unique<NameAddressPin>();
  const std::uintptr_t bits = nameAndKind(key);
  const std::uint64_t hash = hashOf(bits, key.member);
  Slot& slot = slots_[probe(bits, key.member, hash)];
  if (slot.nameAndKind == 0) {
    slot = Slot{bits, key.member, kEnd};
    ++keys_;
  }
  // New cells go to the front of the list.
  cells_.push_back(Cell{entry, slot.head});
  slot.head = static_cast<std::uint32_t>(cells_.size() - 1);
}

void NameKeyedLists::grow() {
  std::vector<Slot> old(slots_.empty() ? 16 : 2 * slots_.size(), Slot{0, nullptr, kEnd});
  old.swap(slots_);
  for (const Slot& slot : old) {
    if (slot.nameAndKind != 0) slots_[probe(slot.nameAndKind, slot.member, hashOf(slot.nameAndKind, slot.member))] = slot;
  }
}

void NameKeyedLists::clear() {
  std::vector<Slot>().swap(slots_);
  std::vector<Cell>().swap(cells_);
  keys_ = 0;
  // The pin goes last, once no stored address remains.
  pin_.reset();
}

}  // namespace DVIR
