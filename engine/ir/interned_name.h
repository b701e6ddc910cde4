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
// behind. An entry takes 64 bytes besides a text too long to sit inside
// its string.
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

 private:
  friend class NameRef;
  friend class InternedNameTable;
  InternedName(const std::string& text, std::uint32_t hash) : text_(text), hash_(hash) {}

  std::string text_;
  const void* memoKey_ = nullptr;
  TObject* memoType_ = nullptr;
  std::uint32_t hash_;
  std::uint32_t references_ = 0;
  std::uint32_t memoGeneration_ = 0;
  Lookup memoLookup_ = Lookup::Declared;
};

// A counted handle on the entry of a text: copies share the entry. Two
// handles hold the same entry exactly when their texts are equal.
class NameRef {
 public:
  explicit NameRef(const std::string& text);
  // `hash` must be nameHash(text): for callers that have it already.
  NameRef(const std::string& text, std::size_t hash);
  NameRef(const NameRef& other) noexcept : entry_(other.entry_) { ++entry_->references_; }
  NameRef& operator=(const NameRef& other);
  ~NameRef();

  const std::string& text() const { return entry_->text_; }
  InternedName& entry() const { return *entry_; }

  friend bool operator==(const NameRef& a, const NameRef& b) { return a.entry_ == b.entry_; }
  friend bool operator!=(const NameRef& a, const NameRef& b) { return a.entry_ != b.entry_; }

 private:
  InternedName* entry_;
};

// How many texts are held now (for tests and the memory figures).
std::size_t internedNameCount();

// Forgets every entry's remembered lookup: for the declarations generation
// to start again from 1 once its 32 bits have run out.
void forgetTypeLookups();

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_INTERNED_NAME_H
