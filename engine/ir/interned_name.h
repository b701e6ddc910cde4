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

// One entry: the text, its hash, a count of the handles (NameRef) that hold
// it and one remembered type lookup. The last handle to let go removes the
// entry, so names that only a pass's own working objects used do not stay
// behind (unless addresses are pinned, see NameAddressPin). An entry takes
// 72 bytes besides a text too long to sit inside its string.
class InternedName {
 public:
  InternedName(const InternedName&) = delete;
  InternedName& operator=(const InternedName&) = delete;

  const std::string& text() const { return text_; }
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
    if (key == nullptr || key != memoKey_ || generation != memoGeneration_ || lookup != memoLookup_) return false;
    type = memoType_;
    return true;
  }
  void remember(Lookup lookup, const void* key, std::uint32_t generation, TObject* type) {
    memoKey_ = key;
    memoType_ = type;
    memoGeneration_ = generation;
    memoLookup_ = lookup;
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
  // Whether any list noted a place: a name without one is first declared
  // by none of the lists that note places.
  bool hasPlace() const { return placeSerial_ != 0; }
  void notePlace(std::uint32_t serial, std::uint32_t index) {
    placeSerial_ = serial;
    placeIndex_ = index;
  }

 private:
  friend class NameRef;
  friend class InternedNameTable;
  InternedName(const std::string& text, std::uint32_t hash);

  // First, so that a table's growth, which reads each entry for its hash
  // alone, touches only the entry's first cache line.
  std::uint32_t hash_;
  std::uint32_t references_ = 0;
  std::string text_;
  const void* memoKey_ = nullptr;
  TObject* memoType_ = nullptr;
  std::uint32_t memoGeneration_ = 0;
  std::uint32_t placeSerial_ = 0;
  std::uint32_t placeIndex_ = 0;
  Lookup memoLookup_ = Lookup::Declared;
  // The text is one or more letters, digits and underscores.
  bool word_;
  // Unreferenced while addresses are pinned: freed when the last pin goes.
  bool pending_ = false;
};

// A counted handle on the entry of a text: copies share the entry. Two
// handles hold the same entry exactly when their texts are equal.
class NameRef {
 public:
  explicit NameRef(const std::string& text);
  // `hash` must be nameHash(text): for callers that have it already.
  NameRef(const std::string& text, std::size_t hash);
  NameRef(const NameRef& other) noexcept : bits_(other.bits_) { ++held()->references_; }
  NameRef& operator=(const NameRef& other);
  ~NameRef();

  const std::string& text() const { return held()->text_; }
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
    return reinterpret_cast<std::uintptr_t>(entry) | (entry->word_ ? kWord : 0);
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
