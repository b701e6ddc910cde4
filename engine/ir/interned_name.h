// The names that variable and member-access expressions (expr_leaf.h,
// expr_access.h) carry, each text held once for the process: every node of a
// name points at one shared entry, which also keeps the last answer to the
// type lookups made under that name. SSA makes a version of a variable per
// definition, so most names are shared by many nodes.
#ifndef DORVA_ENGINE_IR_INTERNED_NAME_H
#define DORVA_ENGINE_IR_INTERNED_NAME_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace DVIR {

class TObject;

// One entry: the text, its hash and a count of the handles (NameRef) that
// hold it. The last handle to let go removes the entry, so names that only
// a pass's own working objects used do not stay behind.
class InternedName {
 public:
  InternedName(const InternedName&) = delete;
  InternedName& operator=(const InternedName&) = delete;

  const std::string& text() const { return text_; }
  std::size_t hash() const { return hash_; }

  // A type lookup's answer, valid while `key` and the declarations
  // generation (SymbolTable::declarationsGeneration) are those it was made
  // under. The answer depends on the name, the key and the declarations
  // only, so every node of the name may use it.
  struct TypeMemo {
    const void* key = nullptr;
    std::uint64_t generation = 0;
    TObject* type = nullptr;
  };
  // The declared type of a variable of the name; the key is the scope.
  TypeMemo declared;
  // The type of the member of the name; the key is the struct type.
  TypeMemo member;

 private:
  friend class NameRef;
  friend class InternedNameTable;
  InternedName(const std::string& text, std::size_t hash) : text_(text), hash_(hash) {}

  std::string text_;
  std::size_t hash_;
  std::uint32_t references_ = 0;
};

// A counted handle on the entry of a text: copies share the entry. Two
// handles hold the same entry exactly when their texts are equal.
class NameRef {
 public:
  explicit NameRef(const std::string& text);
  NameRef(const NameRef& other) : entry_(other.entry_) { ++entry_->references_; }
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

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_INTERNED_NAME_H
