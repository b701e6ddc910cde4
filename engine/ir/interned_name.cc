#include "engine/ir/interned_name.h"

#include <cstring>
#include <stdexcept>
#include <vector>

#include "engine/ir/hash_tagged_slot.h"

namespace DVIR {

namespace {

std::uint64_t loadBytes8(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

std::uint64_t loadBytes4(const char* at) {
  std::uint32_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

bool isWordCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool isWordText(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!isWordCharacter(c)) return false;
  }
  return true;
}

}  // namespace

InternedName::InternedName(const std::string& text, std::uint32_t hash)
    : hash_(hash), text_(text), word_(isWordText(text)) {}

// Names are short: their bytes are mixed in eight at a time, the last word
// overlapping the one before it.
std::size_t nameHash(std::string_view text) {
  std::uint64_t hash = 0x9e3779b97f4a7c15ull ^ text.size();
  const auto mix = [&hash](std::uint64_t word) {
    hash = (hash ^ word) * 0xff51afd7ed558ccdull;
    hash ^= hash >> 32;
  };
  const char* at = text.data();
  std::size_t left = text.size();
  if (left >= 8) {
    for (; left > 8; at += 8, left -= 8) mix(loadBytes8(at));
    mix(loadBytes8(at + left - 8));
  } else if (left >= 4) {
    mix(loadBytes4(at) << 32 | loadBytes4(at + left - 4));
  } else if (left > 0) {
    const auto byte = [at](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(at[i])); };
    mix(byte(0) << 16 | byte(left / 2) << 8 | byte(left - 1));
  }
  return static_cast<std::size_t>(hash);
}

// The entries by text: open addressing with linear probing over a
// power-of-two count of slots, at most half used; a removed entry's run is
// shifted back, so no slot is ever marked deleted. A slot holds the entry's
// address with the upper half of its hash in the top bits, which user-space
// addresses leave clear: a probe that meets another name's entry mostly
// passes it without reading the entry.
class InternedNameTable {
 public:
  InternedName* acquire(const std::string& text, std::size_t fullHash) {
    const auto hash = static_cast<std::uint32_t>(fullHash);
    if (slots_.empty() || 2 * (count_ + 1) > slots_.size()) grow();
    std::size_t at = hash & mask();
    for (; slots_[at] != kFree; at = (at + 1) & mask()) {
      if (!hashTagMatches(slots_[at], hash)) continue;
      InternedName* held = entryOf(slots_[at]);
      if (held->hash_ == hash && held->text_ == text) {
        // A pending entry (no handle, kept while pinned) comes back as it was.
        ++held->references_;
        return held;
      }
    }
    auto* made = new InternedName(text, hash);
    if (!fitsHashTaggedSlot(made)) {
      delete made;
      throw std::runtime_error("interned names: an address beyond the 48 bits a slot keeps");
    }
    made->references_ = 1;
    slots_[at] = slotOf(made);
    ++count_;
    return made;
  }

  // The last handle let go: the entry goes, or waits for the last pin.
  void release(InternedName* entry) {
    if (pins_ == 0) {
      remove(entry);
    } else if (!entry->pending_) {
      entry->pending_ = true;
      pending_.push_back(entry);
    }
  }

  void pin() { ++pins_; }

  void unpin() {
    if (--pins_ != 0) return;
    std::vector<InternedName*> pending;
    pending.swap(pending_);
    for (InternedName* entry : pending) {
      entry->pending_ = false;
      if (entry->references_ == 0) remove(entry);
    }
  }

  void forgetLookups() {
    for (Slot slot : slots_) {
      if (slot != kFree) entryOf(slot)->remember(InternedName::Lookup::Declared, nullptr, 0, nullptr);
    }
  }

  std::size_t count() const { return count_; }

 private:
  void remove(InternedName* entry) {
    const Slot removed = slotOf(entry);
    std::size_t at = entry->hash_ & mask();
    while (slots_[at] != removed) at = (at + 1) & mask();
    // Backward shift: each later entry of the run that may stand in the
    // freed slot moves into it.
    std::size_t hole = at;
    for (std::size_t next = (hole + 1) & mask(); slots_[next] != kFree; next = (next + 1) & mask()) {
      const std::size_t home = entryOf(slots_[next])->hash_ & mask();
      // The entry may move when its home does not lie in (hole, next].
      const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
      if (!stays) {
        slots_[hole] = slots_[next];
        hole = next;
      }
    }
    slots_[hole] = kFree;
    --count_;
    delete entry;
  }

  using Slot = HashTaggedSlot;
  static constexpr Slot kFree = kFreeHashTaggedSlot;

  static Slot slotOf(const InternedName* entry) { return hashTaggedSlot(entry, entry->hash_); }
  static InternedName* entryOf(Slot slot) { return objectInSlot<InternedName>(slot); }

  std::size_t mask() const { return slots_.size() - 1; }

  void grow() {
    std::vector<Slot> old(slots_.empty() ? 64 : 2 * slots_.size(), kFree);
    old.swap(slots_);
    // Each entry is read for its hash, at random in memory: the entry some
    // slots ahead (about half of them hold one) is asked for, so that the
    // reads overlap.
    constexpr std::size_t kAhead = 32;
    for (std::size_t i = 0; i < old.size(); ++i) {
      if (i + kAhead < old.size() && old[i + kAhead] != kFree) __builtin_prefetch(entryOf(old[i + kAhead]));
      const Slot slot = old[i];
      if (slot == kFree) continue;
      std::size_t at = entryOf(slot)->hash_ & mask();
      while (slots_[at] != kFree) at = (at + 1) & mask();
      slots_[at] = slot;
    }
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  std::size_t pins_ = 0;
  // Entries without a handle, kept while pinned (each listed once).
  std::vector<InternedName*> pending_;
};

namespace {

// The table outlives the static objects that are destroyed at unload: nodes
// that the factory destroys then still let go of their names. It is freed
// once unloading has begun and its last name is gone, whichever comes last.
// Both members are plain, so they stay readable while statics are destroyed.
struct TableState {
  InternedNameTable* table;
  bool unloading;
};
TableState state{nullptr, false};

InternedNameTable& table() {
  if (state.table == nullptr) state.table = new InternedNameTable();
  return *state.table;
}

void freeTableWhenDone() {
  if (state.unloading && state.table != nullptr && state.table->count() == 0) {
    delete state.table;
    state.table = nullptr;
  }
}

void release(InternedName* entry) {
  table().release(entry);
  freeTableWhenDone();
}

struct UnloadWatch {
  ~UnloadWatch() {
    state.unloading = true;
    freeTableWhenDone();
  }
} unloadWatch;

}  // namespace

NameRef::NameRef(const std::string& text) : bits_(bitsOf(table().acquire(text, nameHash(text)))) {}

NameRef::NameRef(const std::string& text, std::size_t hash) : bits_(bitsOf(table().acquire(text, hash))) {}

NameRef& NameRef::operator=(const NameRef& other) {
  if (bits_ != other.bits_) {
    ++other.held()->references_;
    if (--held()->references_ == 0) release(held());
    bits_ = other.bits_;
  }
  return *this;
}

NameRef::~NameRef() {
  if (--held()->references_ == 0) release(held());
}

NameAddressPin::NameAddressPin() { table().pin(); }

NameAddressPin::~NameAddressPin() {
  table().unpin();
  freeTableWhenDone();
}

std::size_t internedNameCount() { return table().count(); }

void forgetTypeLookups() {
  if (state.table != nullptr) state.table->forgetLookups();
}

}  // namespace DVIR
