#include "engine/ir/interned_name.h"

#include <sys/mman.h>

#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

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

// A block's memory straight from the system, aligned to its size: twice
// the size is mapped and what lies outside the aligned block given back. The
// allocator would take the same room again to align it, and fill it.
char* mapBlock() {
  constexpr std::size_t kBytes = name_blocks::kBlockBytes;
  void* mapped = mmap(nullptr, 2 * kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t block = (start + kBytes - 1) & ~(kBytes - 1);
  if (block > start) munmap(mapped, block - start);
  const std::uintptr_t end = start + 2 * kBytes;
  if (end > block + kBytes) munmap(reinterpret_cast<void*>(block + kBytes), end - block - kBytes);
  return reinterpret_cast<char*>(block);
}

void unmapBlock(char* block) {
  if (block != nullptr) munmap(block, name_blocks::kBlockBytes);
}

}  // namespace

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
// number (its block's number times kNamesPerBlock plus its place in the
// block) + 1 in the upper half and the text's 32-bit hash in the lower, so
// that a probe reads an entry only when the whole hash matches, and growing
// reads no entry at all.
class InternedNameTable {
 public:
  InternedNameTable() = default;
  InternedNameTable(const InternedNameTable&) = delete;
  InternedNameTable& operator=(const InternedNameTable&) = delete;
  ~InternedNameTable() {
    for (const Block& block : blocks_) unmapBlock(block.memory);
  }

  InternedName* acquire(const std::string& text, std::size_t fullHash) {
    const auto hash = static_cast<std::uint32_t>(fullHash);
    if (slots_.empty() || 2 * (count_ + 1) > slots_.size()) grow();
    std::size_t at = hash & mask();
    for (; slots_[at] != kFree; at = (at + 1) & mask()) {
      if (hashOf(slots_[at]) != hash) continue;
      InternedName* held = entryAt(numberOf(slots_[at]));
      if (held->textPart() == text) {
        // A pending entry (no handle, kept while pinned) comes back as it was.
        ++held->references();
        return held;
      }
    }
    const std::uint32_t number = newEntryNumber();
    InternedName* made = new (entryAt(number)) InternedName(hash);
    try {
      new (&made->textPart()) std::string(text);
    } catch (...) {
      freePlace(number);
      throw;
    }
    made->references() = 1;
    made->flags() = isWordText(text) ? InternedName::kWordFlag : 0;
    slots_[at] = slotOf(number, hash);
    ++count_;
    return made;
  }

  // The last handle let go: the entry goes, or waits for the last pin.
  void release(InternedName* entry) {
    if (pins_ == 0) {
      remove(entry);
    } else if ((entry->flags() & InternedName::kPendingFlag) == 0) {
      entry->flags() |= InternedName::kPendingFlag;
      pending_.push_back(entry);
    }
  }

  void pin() { ++pins_; }

  void unpin() {
    if (--pins_ != 0) return;
    std::vector<InternedName*> pending;
    pending.swap(pending_);
    for (InternedName* entry : pending) {
      entry->flags() &= static_cast<std::uint8_t>(~InternedName::kPendingFlag);
      if (entry->references() == 0) remove(entry);
    }
  }

  void forgetLookups() {
    for (Slot slot : slots_) {
      if (slot != kFree) entryAt(numberOf(slot))->remember(InternedName::Lookup::Declared, nullptr, 0, nullptr);
    }
  }

  std::size_t count() const { return count_; }

 private:
  using Slot = std::uint64_t;
  static constexpr Slot kFree = 0;
  static constexpr std::uint32_t kNone = UINT32_MAX;
  static constexpr std::size_t kNamesPerBlock = name_blocks::kNamesPerBlock;

  // The entries' memory, kBlockBytes aligned to that size (null once given
  // back), how many of its places were ever given, how many hold an entry,
  // and the last place freed (kNone for none).
  struct Block {
    char* memory = nullptr;
    std::uint32_t given = 0;
    std::uint32_t live = 0;
    std::uint32_t firstFreed = kNone;
    // Listed among the blocks with a free place.
    bool listed = false;
  };

  static Slot slotOf(std::uint32_t number, std::uint32_t hash) {
    return (static_cast<Slot>(number) + 1) << 32 | hash;
  }
  static std::uint32_t numberOf(Slot slot) { return static_cast<std::uint32_t>((slot >> 32) - 1); }
  static std::uint32_t hashOf(Slot slot) { return static_cast<std::uint32_t>(slot); }

  InternedName* entryAt(std::uint32_t number) const {
    using name_blocks::kNamesPerBlock;
    char* memory = blocks_[number / kNamesPerBlock].memory;
    return reinterpret_cast<InternedName*>(memory + (number % kNamesPerBlock) * name_blocks::kLookupPartBytes);
  }

  static std::uint32_t numberOf(const InternedName* entry) {
    std::uint32_t blockNumber;
    std::memcpy(&blockNumber, reinterpret_cast<const char*>(entry->blockStart()) + name_blocks::kBlockNumberOffset,
                sizeof blockNumber);
    return static_cast<std::uint32_t>(blockNumber * name_blocks::kNamesPerBlock + entry->placeInBlock());
  }

  // The number of a place for a new entry: a freed place of the block being
  // filled, else its next place never given, else a place of another block
  // that has one free, else the first place of a new block.
  std::uint32_t newEntryNumber() {
    if (filling_ == kNone || !hasRoom(blocks_[filling_])) {
      filling_ = kNone;
      while (filling_ == kNone && !roomy_.empty()) {
        Block& block = blocks_[roomy_.back()];
        block.listed = false;
        if (block.memory != nullptr && hasRoom(block)) filling_ = roomy_.back();
        roomy_.pop_back();
      }
      if (filling_ == kNone) filling_ = newBlock();
    }
    Block& block = blocks_[filling_];
    std::uint32_t place = block.given;
    if (block.firstFreed != kNone) {
      place = block.firstFreed;
      block.firstFreed = entryAt(filling_ * kNamesPerBlock + place)->placeIndex_;
    } else {
      ++block.given;
    }
    ++block.live;
    return static_cast<std::uint32_t>(filling_ * kNamesPerBlock + place);
  }

  static bool hasRoom(const Block& block) { return block.firstFreed != kNone || block.given < kNamesPerBlock; }

  // The number of a new, empty block: one whose memory was given back, else
  // one never used.
  std::uint32_t newBlock() {
    // Entry numbers + 1 fit in 32 bits, and kNone is none.
    if (spare_.empty() && (blocks_.size() + 1) * kNamesPerBlock >= kNone) {
      throw std::length_error("interned names: too many entries");
    }
    char* memory = mapBlock();
    try {
      if (spare_.empty()) {
        blocks_.emplace_back();
        // A block is listed at most once in each list, so that freeing a
        // place, which a handle's destructor does, never allocates.
        roomy_.reserve(blocks_.size());
        spare_.reserve(blocks_.size());
        spare_.push_back(static_cast<std::uint32_t>(blocks_.size() - 1));
      }
    } catch (...) {
      unmapBlock(memory);
      throw;
    }
    const std::uint32_t number = spare_.back();
    spare_.pop_back();
    std::memcpy(memory + name_blocks::kBlockNumberOffset, &number, sizeof number);
    blocks_[number].memory = memory;
    return number;
  }

  void remove(InternedName* entry) {
    const std::uint32_t number = numberOf(entry);
    const Slot removed = slotOf(number, entry->hash_);
    std::size_t at = entry->hash_ & mask();
    while (slots_[at] != removed) at = (at + 1) & mask();
    // Backward shift: each later entry of the run that may stand in the
    // freed slot moves into it.
    std::size_t hole = at;
    for (std::size_t next = (hole + 1) & mask(); slots_[next] != kFree; next = (next + 1) & mask()) {
      const std::size_t home = hashOf(slots_[next]) & mask();
      // The entry may move when its home does not lie in (hole, next].
      const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
      if (!stays) {
        slots_[hole] = slots_[next];
        hole = next;
      }
    }
    slots_[hole] = kFree;
    --count_;
    using std::string;
    entry->textPart().~string();
    freePlace(number);
  }

  // The entry's place is free again: its block's memory is given back once
  // no entry is left in it (but for the block being filled). A freed
  // entry's lookup part holds the place freed before it in its block.
  void freePlace(std::uint32_t number) {
    const std::uint32_t blockNumber = number / kNamesPerBlock;
    Block& block = blocks_[blockNumber];
    if (--block.live == 0 && blockNumber != filling_) {
      unmapBlock(block.memory);
      const bool listed = block.listed;
      block = Block();
      block.listed = listed;
      spare_.push_back(blockNumber);
      return;
    }
    entryAt(number)->placeIndex_ = block.firstFreed;
    block.firstFreed = number % kNamesPerBlock;
    if (!block.listed && blockNumber != filling_) {
      block.listed = true;
      roomy_.push_back(blockNumber);
    }
  }

  std::size_t mask() const { return slots_.size() - 1; }

  void grow() {
    std::vector<Slot> old(slots_.empty() ? 64 : 2 * slots_.size(), kFree);
    old.swap(slots_);
    for (const Slot slot : old) {
      if (slot == kFree) continue;
      std::size_t at = hashOf(slot) & mask();
      while (slots_[at] != kFree) at = (at + 1) & mask();
      slots_[at] = slot;
    }
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
  std::size_t pins_ = 0;
  // Entries without a handle, kept while pinned (each listed once).
  std::vector<InternedName*> pending_;
  std::vector<Block> blocks_;
  // Blocks with a free place, but for the one being filled (and perhaps
  // some given back since), and blocks given back.
  std::vector<std::uint32_t> roomy_;
  std::vector<std::uint32_t> spare_;
  std::uint32_t filling_ = kNone;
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
    ++other.held()->references();
    if (--held()->references() == 0) release(held());
    bits_ = other.bits_;
  }
  return *this;
}

NameRef::~NameRef() {
  if (--held()->references() == 0) release(held());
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
