// The storage an lvalue names, as constant propagation (prop_const.h) needs
// it to forget what a write may have changed: the variable at its root and
// the chain of steps from there (member, element range, step through a
// pointer), with the variables its indexes read. Two references may overlap
// unless a member or a constant element range tells them apart; storage
// reached through a pointer may be any storage reached through a pointer, or
// any variable whose address is taken.
#ifndef DORVA_ENGINE_PASSES_STORAGE_REF_H
#define DORVA_ENGINE_PASSES_STORAGE_REF_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace DVIR {

class ExpressionImpl;
class InternedName;

class StorageRef {
 public:
  // One step from the root towards the named storage.
  struct Step {
    enum class Kind {
      Member,   // a field of a struct (dot, or the field after an arrow)
      Element,  // elements of an array: [start, start + count) when known
      Pointee,  // what a pointer points to (dereference, arrow)
    };
    Kind kind;
    std::string member;      // Member only
    bool knownRange = false;  // Element only: start and count are meaningful
    std::uint64_t start = 0;
    std::uint64_t count = 0;
    // Member only: the interned entry of `member` (see rootName).
    const InternedName* memberName = nullptr;
  };

  // The storage of an lvalue: a variable, subscript, dot, arrow or
  // dereference chain ending at a variable. Any other form (a dereference of
  // a computed pointer, a cast) gives an unknown reference, which overlaps
  // everything.
  static StorageRef of(const ExpressionImpl* lvalue);
  // Storage that changes nothing a program reads (a call's argument value,
  // a nop): overlaps nothing.
  static StorageRef none();

  // The storage a pointer or array held here gives a callee: this reference
  // followed by a pointer step.
  StorageRef pointee() const;

  bool isKnown() const { return known_; }
  bool isNone() const { return none_; }
  const std::string& root() const { return root_; }
  // The interned entry (interned_name.h) of the root's name, null when the
  // reference is not known. Equal texts share an entry, so entries tell
  // names apart as long as they keep their addresses: while the lvalue's
  // nodes hold them, or while a NameAddressPin lives.
  const InternedName* rootName() const { return rootName_; }
  const std::vector<Step>& steps() const { return steps_; }
  // A step through a pointer lies on the way.
  bool throughPointer() const;
  // The interned entries of the variables that the indexes and pointer
  // operands read, in the order met (a name may recur).
  const std::vector<const InternedName*>& readVariableNames() const { return readVariableNames_; }

  // Whether a write to one may change what the other holds.
  // isAddressTaken: whether the variable's address is taken somewhere, so
  // that a pointer may reach it; asked only where the answer decides: when
  // exactly one of the two lies through a pointer and their roots differ.
  friend bool mayOverlap(const StorageRef& a, const StorageRef& b,
                         const std::function<bool(const std::string&)>& isAddressTaken);

 private:
  StorageRef() = default;

  bool known_ = false;
  bool none_ = false;
  std::string root_;
  const InternedName* rootName_ = nullptr;
  std::vector<Step> steps_;
  std::vector<const InternedName*> readVariableNames_;
};

bool mayOverlap(const StorageRef& a, const StorageRef& b,
                const std::function<bool(const std::string&)>& isAddressTaken);

}  // namespace DVIR

#endif  // DORVA_ENGINE_PASSES_STORAGE_REF_H
