// The atomic types that stand for types depending on template parameters:
// TypeVariable (a template type parameter), PseudoInstantiation (a class
// template named with dependent arguments, C<T>) and DependentQType (a type
// named through a dependent qualifier, T::type). They sit beside the simple,
// class and enum types of frontend/types/atomic_type.h and are wrapped in
// CVAtomicTypes like them; template arguments are in template_info.h.
#ifndef NORBA_FRONTEND_SEMA_DEPENDENT_TYPES_H
#define NORBA_FRONTEND_SEMA_DEPENDENT_TYPES_H

#include "frontend/base/fe_string.h"
#include "frontend/base/string_intern_table.h"
#include "frontend/sema/template_info.h"
#include "frontend/types/atomic_type.h"

namespace norba {

class CompoundType;
class PQName;
class Type;
class TypeFactory;

// The type a template type parameter stands for. Its typedef variable is the
// parameter's Variable, owned through NamedAtomicType.
class TypeVariable : public NamedAtomicType {
 public:
  // `name` is interned, null for a nameless parameter.
  explicit TypeVariable(StringRef name) : NamedAtomicType(name) {}

  Tag getTag() const override { return T_TYPEVAR; }
  // The name, or "/*anon*/".
  FeString toCString() const override;
  // "typevar-'<name>'".
  FeString toMLString() const override;
  int reprSize() const override { return 4; }
  // Offers itself to the visitor; nothing lies below.
  void traverse(TypeVisitor& vis) override;

  // The parameter belongs to a template (it has a parameterized entity).
  bool belongsToTemplate() const;
};

// A class template applied to arguments of which at least one is dependent.
class PseudoInstantiation : public NamedAtomicType {
 public:
  // Named after `primary` (null without one), which is not owned; no
  // arguments yet.
  explicit PseudoInstantiation(CompoundType* primary);

  Tag getTag() const override { return T_PSEUDOINSTANTIATION; }
  // The name and "<args>".
  FeString toCString() const override;
  // "psuedoinstantiation-'<name>'<args>".
  FeString toMLString() const override;
  int reprSize() const override { return 4; }
  // Itself, the primary, then each argument offered and, for a type, walked.
  void traverse(TypeVisitor& vis) override;

  CompoundType* primary;       // the class template, not owned
  STemplateArgumentList args;  // owned
};

// A type named through a dependent qualifier: `first`, "::", then `rest`.
class DependentQType : public NamedAtomicType {
 public:
  // Nameless; `first` is not owned; `rest` stays null until the
  // environment sets it.
  explicit DependentQType(AtomicType* first);

  Tag getTag() const override { return T_DEPENDENTQTYPE; }
  // `first`'s C text, "::" and the text of `rest`.
  FeString toCString() const override;
  // "dependentqtype-" and the C text, so it too fails while type printing
  // is suspended.
  FeString toMLString() const override;
  int reprSize() const override { return 4; }
  // Itself, `first`, then the checked template arguments along `rest`.
  void traverse(TypeVisitor& vis) override;

  AtomicType* first;
  PQName* rest;  // syntax owned by the tree
};

// The type that a class template's own name denotes inside its definition:
// the primary applied to the template's own parameters (a type argument per
// type parameter, a reference to the parameter per non-type one), or to the
// arguments of a partial specialisation; with the cv flags given.
Type* makeSelfPseudoInstantiation(TypeFactory& typeFactory, CompoundType* classType,
                                  CvQualifiers cv);

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_DEPENDENT_TYPES_H
