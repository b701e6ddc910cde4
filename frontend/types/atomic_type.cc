/*
 * Holds the shared behaviour of atomic types: checked downcasts, printing, equality, the test for
 * dependence on template arguments and a count of live objects. The tag returned by getTag decides
 * which cast to a concrete kind is valid, and the const casts do the checking for their non-const
 * partners. Objects are counted in the base constructor and destructor, so every kind of atomic
 * type enters the same counter.
 */
#include "frontend/types/atomic_type.h"

#include <iostream>

#include "frontend/base/exceptions.h"
#include "frontend/sema/variable.h"
#include "frontend/types/compound_type.h"
#include "frontend/types/enum_type.h"
#include "frontend/types/type_printing.h"

namespace norba {

namespace {
constexpr const char* kAssertSource = "cc_type";
}  // namespace

// By default a walk descends everywhere; a visitor overrides the visits it wants to see or cut
// short.
bool TypeVisitor::visitType(Type*) { return true; }
bool TypeVisitor::visitAtomicType(AtomicType*) { return true; }
bool TypeVisitor::enterTemplateArgument(const STemplateArgument&) { return true; }

void NodeCounter::print(const char* what, bool always) const {
  // Without `always` a zero count stays silent, so output then means objects are still alive.
  if (always || live != 0) {
    std::cout << what << " nodes: " << live << ", max  nodes: " << peak << std::endl;
  }
}

NodeCounter AtomicType::nodeCounts;

AtomicType::AtomicType() { nodeCounts.add(); }

AtomicType::~AtomicType() { nodeCounts.remove(); }

void AtomicType::printNodeCounts(bool always) { nodeCounts.print("AtomicType", always); }

const SimpleType* AtomicType::asSimpleTypeC() const {
  xassert(isSimpleType());
  return static_cast<const SimpleType*>(this);
}
SimpleType* AtomicType::asSimpleType() { return const_cast<SimpleType*>(asSimpleTypeC()); }

const NamedAtomicType* AtomicType::asNamedAtomicTypeC() const {
  xassert(isNamedAtomicType());
  return static_cast<const NamedAtomicType*>(this);
}
NamedAtomicType* AtomicType::asNamedAtomicType() {
  return const_cast<NamedAtomicType*>(asNamedAtomicTypeC());
}

const CompoundType* AtomicType::asCompoundTypeC() const {
  xassert(isCompoundType());
  return static_cast<const CompoundType*>(this);
}
CompoundType* AtomicType::asCompoundType() { return const_cast<CompoundType*>(asCompoundTypeC()); }

const EnumType* AtomicType::asEnumTypeC() const {
  xassert(isEnumType());
  return static_cast<const EnumType*>(this);
}
EnumType* AtomicType::asEnumType() { return const_cast<EnumType*>(asEnumTypeC()); }

FeString AtomicType::toString() const {
  checkTypePrintingEnabled();
  return TypePrintSwitches::printTypesAsML ? toMLString() : toCString();
}

// Identity decides for all kinds but type variables, where distinct objects are equal when their
// variables stand for the same template parameter. A type variable without typedefVar equals only
// itself.
bool AtomicType::equals(const AtomicType* other) const {
  if (this == other) return true;
  if (isTypeVariable() && other->isTypeVariable()) {
    const Variable* mine = asNamedAtomicTypeC()->typedefVar;
    const Variable* theirs = other->asNamedAtomicTypeC()->typedefVar;
    return mine && theirs && mine->isSameTemplateParam(theirs);
  }
  return false;
}

bool AtomicType::dependsOnTemplateArgs() const {
  switch (getTag()) {
    case T_TYPEVAR:
    case T_PSEUDOINSTANTIATION:
    case T_DEPENDENTQTYPE:
      return true;
    // isTemplate needs typedefVar to be set, so a class must have its naming variable before this
    // is asked.
    case T_COMPOUND: {
      const CompoundType* ct = asCompoundTypeC();
      return ct->isTemplate() && ct->templateInfo()->hasDependentArgs();
    }
    default:
      return false;
  }
}

void AtomicType::debugPrint() const { std::cout << toString() << std::endl; }

FeString SimpleType::toCString() const {
  checkTypePrintingEnabled();
  return simpleTypeName(type);
}

FeString SimpleType::toMLString() const { return simpleTypeName(type); }

int SimpleType::reprSize() const { return simpleTypeReprSize(type); }

void SimpleType::traverse(TypeVisitor& vis) { vis.visitAtomicType(this); }

NamedAtomicType::NamedAtomicType(StringRef n) : name(n), typedefVar(nullptr), access(AK_PUBLIC) {}

NamedAtomicType::~NamedAtomicType() {
  // For a class, ~CompoundType has run by now and still used this variable, so it cannot be
  // deleted earlier.
  if (ownsTypedefVar) delete typedefVar;
}

}  // namespace norba
