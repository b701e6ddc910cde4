// The names that variable and member-access expressions (expr_leaf.h,
// expr_access.h) and symbol tables' declarations (symbol_table.h) carry,
// each text held once for the process: every holder of a name points at one
// shared entry, which also keeps the last answer to a type lookup made under
// that name. SSA makes a version of a variable per definition, so most names
// are shared by many nodes.
#ifndef DORVA_ENGINE_IR_INTERNED_NAME_H
#define DORVA_ENGINE_IR_INTERNED_NAME_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace DVIR {

class TObject;

// The hash every table of names uses (the entries here, symbol tables'
// declarations and variables), so that a name is hashed once for all.
std::size_t nameHash(std::string_view text);

// Entries are made in blocks of kNamesPerBlock, each block aligned to its
// own size and holding four arrays: the entries' lookup parts (InternedName,
// 32 bytes, two to a cache line), their texts, their handle counts and their
// flags, so that an entry's other parts are found from its address. Within a
// block, entries lie in the order their names were first interned (a freed
// one's place is given to the next new name).
namespace name_blocks {
constexpr std::size_t kBlockBytes = std::size_t{1} << 17;
constexpr std::size_t kLookupPartBytes = 32;
constexpr std::size_t kBytesPerName = kLookupPartBytes + sizeof(std::string) + sizeof(std::uint32_t) + 1;
constexpr std::size_t kNamesPerBlock = (kBlockBytes - sizeof(std::uint32_t)) / kBytesPerName;
constexpr std::size_t kTextsOffset = kNamesPerBlock * kLookupPartBytes;
constexpr std::size_t kCountsOffset = kTextsOffset + kNamesPerBlock * sizeof(std::string);
constexpr std::size_t kFlagsOffset = kCountsOffset + kNamesPerBlock * sizeof(std::uint32_t);
// The block's number among the table's blocks, behind the flags.
constexpr std::size_t kBlockNumberOffset = (kFlagsOffset + kNamesPerBlock + 3) / 4 * 4;
static_assert(kBlockNumberOffset + sizeof(std::uint32_t) <= kBlockBytes, "a block holds its entries and its number");
// A text lies at a fixed distance from its lookup part.
static_assert(sizeof(std::string) == kLookupPartBytes, "texts and lookup parts take the same room");
}  // namespace name_blocks

// One entry: the text's hash, one remembered type lookup and the place of
// the name's first declaration in one list, all that a lookup under the name
// reads; its text, the count of handles (NameRef) that hold it and its flags
// lie in the same block (see name_blocks). The last handle to let go removes
// the entry, so names that only a pass's own working objects used do not
// stay behind (unless addresses are pinned, see NameAddressPin). An entry
// takes 69 bytes besides a text too long to sit inside its string.
class alignas(name_blocks::kLookupPartBytes) InternedName {
 public:
  InternedName(const InternedName&) = delete;
  InternedName& operator=(const InternedName&) = delete;

  const std::string& text() const { return textPart(); }
  // The lower half of the text's nameHash.
  std::uint32_t hash() const { return hash_; }

  // The type lookups made under a name.
  enum class Lookup : std::uint8_t {
    Declared,  // the declared type of a variable of the name; the key is the scope
    Member,    // the type of the member of the name; the key is the struct type
  };
  // The answer remembered for the lookup under `key` and the declarations
  // generation (SymbolTable::declarationsGeneration), if the last one
  // remembered was made under exactly those; null `key`s are never
  // remembered. The answer depends on the name, the key and the
  // declarations only, so every holder of the name may use it. One answer
  // is kept: remembering another replaces it.
  bool recall(Lookup lookup, const void* key, std::uint32_t generation, TObject*& type) const {
    if (key == nullptr || memoKeyOf(lookup, key) != memoKey_ || generation != memoGeneration_) return false;
    type = memoType_;
    return true;
  }
  void remember(Lookup lookup, const void* key, std::uint32_t generation, TObject* type) {
    memoKey_ = key != nullptr ? memoKeyOf(lookup, key) : 0;
    memoType_ = type;
    memoGeneration_ = generation;
  }

  // Where the name's first declaration in one list of declarations lies (a
  // symbol table's, named by a serial number that no other list shares):
  // its index, if the list last noted is the one of `serial` (0 has none).
  // A list only grows, so a first declaration stays first at its index.
  bool recallPlace(std::uint32_t serial, std::uint32_t& index) const {
    if (serial == 0 || serial != placeSerial_) return false;
    index = placeIndex_;
    return true;
  }
  void notePlace(std::uint32_t serial, std::uint32_t index) {
    placeSerial_ = serial;
    placeIndex_ = index;
  }

 private:
  friend class NameRef;
  friend class InternedNameTable;
  explicit InternedName(std::uint32_t hash) : hash_(hash) {}

  // The key's address and the kind of lookup in one word: user-space
  // addresses leave the top bit clear.
  static std::uintptr_t memoKeyOf(Lookup lookup, const void* key) {
    return reinterpret_cast<std::uintptr_t>(key) << 1 | static_cast<std::uintptr_t>(lookup);
  }

  enum Flag : std::uint8_t {
    kWordFlag = 1,     // the text is one or more letters, digits and underscores
    kPendingFlag = 2,  // unreferenced while addresses are pinned: freed when the last pin goes
  };
  std::string& textPart() const {
    return *reinterpret_cast<std::string*>(reinterpret_cast<std::uintptr_t>(this) + name_blocks::kTextsOffset);
  }
  std::uintptr_t blockStart() const {
    return reinterpret_cast<std::uintptr_t>(this) & ~(name_blocks::kBlockBytes - 1);
  }
  // The entry's place in its block.
  std::uintptr_t placeInBlock() const {
    return (reinterpret_cast<std::uintptr_t>(this) - blockStart()) / name_blocks::kLookupPartBytes;
  }
  std::uint32_t& references() const {
    return reinterpret_cast<std::uint32_t*>(blockStart() + name_blocks::kCountsOffset)[placeInBlock()];
  }
  std::uint8_t& flags() const {
    return reinterpret_cast<std::uint8_t*>(blockStart() + name_blocks::kFlagsOffset)[placeInBlock()];
  }

  // memoKeyOf the lookup remembered; 0 when none is.
  std::uintptr_t memoKey_ = 0;
  TObject* memoType_ = nullptr;
  std::uint32_t memoGeneration_ = 0;
  std::uint32_t hash_;
  std::uint32_t placeSerial_ = 0;
  std::uint32_t placeIndex_ = 0;
};
static_assert(sizeof(InternedName) == name_blocks::kLookupPartBytes, "two entries to a cache line");

// A counted handle on the entry of a text: copies share the entry. Two
// handles hold the same entry exactly when their texts are equal.
class NameRef {
 public:
  explicit NameRef(const std::string& text);
  // `hash` must be nameHash(text): for callers that have it already.
  NameRef(const std::string& text, std::size_t hash);
  NameRef(const NameRef& other) noexcept : bits_(other.bits_) { ++held()->references(); }
  NameRef& operator=(const NameRef& other);
  ~NameRef();

  const std::string& text() const { return held()->text(); }
  InternedName& entry() const { return *held(); }
  // Whether the text is one or more letters, digits and underscores. The
  // handle carries the answer, so asking reads no entry.
  bool isWord() const { return (bits_ & kWord) != 0; }

  // The handle's bits differ exactly when the entries do (the word bit
  // follows the text).
  friend bool operator==(const NameRef& a, const NameRef& b) { return a.bits_ == b.bits_; }
  friend bool operator!=(const NameRef& a, const NameRef& b) { return a.bits_ != b.bits_; }

 private:
  // The entry's address with kWord set for a word; entries are aligned
  // beyond one byte, so the address leaves the bit clear.
  static constexpr std::uintptr_t kWord = 1;
  static_assert(alignof(InternedName) > 1, "an entry's address leaves its lowest bit clear");
  static std::uintptr_t bitsOf(InternedName* entry) {
    return reinterpret_cast<std::uintptr_t>(entry) | ((entry->flags() & InternedName::kWordFlag) != 0 ? kWord : 0);
  }
  InternedName* held() const { return reinterpret_cast<InternedName*>(bits_ & ~kWord); }

  std::uintptr_t bits_;
};

// While a pin lives, no entry is freed: one whose last handle lets go stays
// in the table, found again by its text, until the last pin goes. An
// entry's address then names one text for the pin's life, so a user that
// keys by address needs no handle of its own, and so no write to each entry.
class NameAddressPin {
 public:
  NameAddressPin();
  ~NameAddressPin();
  NameAddressPin(const NameAddressPin&) = delete;
  NameAddressPin& operator=(const NameAddressPin&) = delete;
};

// How many texts are held now (for tests and the memory figures).
std::size_t internedNameCount();

// Forgets every entry's remembered lookup: for the declarations generation
// to start again from 1 once its 32 bits have run out.
void forgetTypeLookups();

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_INTERNED_NAME_H
