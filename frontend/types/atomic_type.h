// Atomic types, the leaves of the front end's type representation: the
// abstract AtomicType with its tags and checked casts, the 38 fixed simple
// types, NamedAtomicType (the base of classes, enumerations and the three
// dependent kinds of the semantic analysis) and TypeVisitor, the interface of
// type walks. Classes are in compound_type.h, enumerations in enum_type.h,
// the constructed types that refer to atomic types in type.h.
#ifndef NORBA_FRONTEND_TYPES_ATOMIC_TYPE_H
#define NORBA_FRONTEND_TYPES_ATOMIC_TYPE_H

#include "frontend/ast/cc_flags.h"
#include "frontend/base/fe_string.h"
#include "frontend/base/string_intern_table.h"
#include "frontend/sema/sema_flags.h"
#include "frontend/types/node_counter.h"

namespace norba {

class AtomicType;
class CompoundType;
class DependentQType;
class EnumType;
class NamedAtomicType;
class PseudoInstantiation;
class SimpleType;
class STemplateArgument;
class Type;
class TypeVariable;
class Variable;

// A walk over types. Each visit returns true to descend into the parts of
// the visited type.
class TypeVisitor {
 public:
  virtual ~TypeVisitor() = default;
  virtual bool visitType(Type* type);
  virtual bool visitAtomicType(AtomicType* atomic);
  // Asked per template argument of a class template instance; true lets the
  // walk go into a type argument.
  virtual bool enterTemplateArgument(const STemplateArgument& arg);
};

class AtomicType {
 public:
  enum Tag {
    T_SIMPLE,               // SimpleType
    T_COMPOUND,             // CompoundType
    T_ENUM,                 // EnumType
    T_TYPEVAR,              // TypeVariable (semantic analysis)
    T_PSEUDOINSTANTIATION,  // PseudoInstantiation (semantic analysis)
    T_DEPENDENTQTYPE,       // DependentQType (semantic analysis)
    NUM_TAGS
  };

  AtomicType();
  AtomicType(const AtomicType&) = delete;
  AtomicType& operator=(const AtomicType&) = delete;
  virtual ~AtomicType();

  virtual Tag getTag() const = 0;
  virtual bool isNamedAtomicType() const { return false; }
  // The C text and the ML-like text (type_printing.h).
  virtual FeString toCString() const = 0;
  virtual FeString toMLString() const = 0;
  // Size in bytes.
  virtual int reprSize() const = 0;
  virtual void traverse(TypeVisitor& vis) = 0;

  bool isSimpleType() const { return getTag() == T_SIMPLE; }
  bool isCompoundType() const { return getTag() == T_COMPOUND; }
  bool isEnumType() const { return getTag() == T_ENUM; }
  bool isTypeVariable() const { return getTag() == T_TYPEVAR; }
  bool isPseudoInstantiation() const { return getTag() == T_PSEUDOINSTANTIATION; }
  bool isDependentQType() const { return getTag() == T_DEPENDENTQTYPE; }

  // Checked casts: fail "isSimpleType()" and the like on another kind.
  const SimpleType* asSimpleTypeC() const;
  SimpleType* asSimpleType();
  const NamedAtomicType* asNamedAtomicTypeC() const;
  NamedAtomicType* asNamedAtomicType();
  const CompoundType* asCompoundTypeC() const;
  CompoundType* asCompoundType();
  const EnumType* asEnumTypeC() const;
  EnumType* asEnumType();
  // The casts to the semantic analysis' kinds are defined beside those
  // classes (frontend/sema), which this library does not see.
  const TypeVariable* asTypeVariableC() const;
  TypeVariable* asTypeVariable();
  const PseudoInstantiation* asPseudoInstantiationC() const;
  PseudoInstantiation* asPseudoInstantiation();
  const DependentQType* asDependentQTypeC() const;
  DependentQType* asDependentQType();

  // toMLString under the print-as-ML switch, else toCString; fails while
  // type printing is suspended.
  FeString toString() const;
  // The same object, or two type variables of the same template parameter.
  bool equals(const AtomicType* other) const;
  bool dependsOnTemplateArgs() const;
  void debugPrint() const;

  // Atomic types alive now and at most so far, the fixed ones included.
  static NodeCounter nodeCounts;
  static void printNodeCounts(bool always);
};

// A built-in type, a marker or a placeholder of the simple-type table. The
// 38 objects of fixedSimpleTypes, one per id in id order, are the only ones:
// two simple types are the same type exactly when they are the same object.
class SimpleType : public AtomicType {
 public:
  static const SimpleType fixedSimpleTypes[NUM_SIMPLE_TYPES];

  const SimpleTypeId type;

  Tag getTag() const override { return T_SIMPLE; }
  FeString toCString() const override;
  FeString toMLString() const override;
  int reprSize() const override;
  void traverse(TypeVisitor& vis) override;

 private:
  explicit SimpleType(SimpleTypeId id) : type(id) {}
};

// An atomic type with a name: a class, an enumeration or one of the
// semantic analysis' dependent kinds.
class NamedAtomicType : public AtomicType {
 public:
  // `name` is interned, null for an anonymous type.
  explicit NamedAtomicType(StringRef name);
  // Deletes typedefVar unless ownsTypedefVar was cleared.
  ~NamedAtomicType() override;

  bool isNamedAtomicType() const override { return true; }

  StringRef name;
  // The variable that names the type in its scope; owned; null until the
  // semantic analysis sets it.
  Variable* typedefVar;
  AccessKeyword access;
  // Cleared by an owning type factory, which destroys its variables itself.
  bool ownsTypedefVar = true;
};

}  // namespace norba

#endif  // NORBA_FRONTEND_TYPES_ATOMIC_TYPE_H
