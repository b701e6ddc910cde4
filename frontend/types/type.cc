/*
 * Implements what the constructed types have in common: checked downcasts, yes/no queries,
 * structural hashes and two walks over the components of a type. A composite type handles itself
 * first and then calls the same method on the types it is built from. The predicate walk ends at a
 * CVAtomicType, stops at the first hit and answers most of the "contains" queries. The visitor
 * walk goes on into the atomic types, and is cut short below a node when visitType returns false.
 * Function types also manage their receiver parameter and an exception specification that several
 * of them may share.
 */
#include "frontend/types/type.h"

#include "frontend/base/ptr_hash_table.h"
#include "frontend/sema/variable.h"
#include "frontend/types/compound_type.h"

namespace norba {

namespace {
constexpr const char* kAssertSource = "cc_type";

// The identity value of an object in the address-based hashes.
std::uint32_t identityHash(const void* p) {
  // On a platform with 64-bit pointers this keeps the low 32 bits, so distinct objects can share a
  // value. Hashes built on it depend on addresses and may differ from run to run.
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p));
}

// The shift drops the ten lowest bits: a flag of 0x400 contributes 1 and 0x800 contributes 2,
// while anything lower leaves the hash unchanged.
std::uint32_t cvHash(CvQualifiers cv) { return cv >> 10; }

bool isErrorType(const Type* t) { return t->isError(); }
bool isGeneralDependentType(const Type* t) { return t->isGeneralDependent(); }

// The atomic type of a CV-atomic type, else null.
const AtomicType* atomicOrNull(const Type* t) {
  return t->getTag() == Type::T_ATOMIC ? static_cast<const CVAtomicType*>(t)->atomic : nullptr;
}

bool hasVariables(const Type* t) {
  // Only CV-atomic types can match; for composite types the component walk brings their parts here
  // one by one.
  if (!t->isCVAtomicType()) return false;
  const AtomicType* atomic = t->asCVAtomicTypeC()->atomic;
  return atomic->isTypeVariable() || atomic->isPseudoInstantiation() ||
         (atomic->isCompoundType() && atomic->asCompoundTypeC()->isTemplate());
}

bool hasDependentArgs(const Type* t) {
  if (t->isCVAtomicType()) return t->asCVAtomicTypeC()->atomic->dependsOnTemplateArgs();
  if (t->isPointerToMemberType()) {
    // The class has to be tested here, because the component walk continues into atType only and
    // does not pass inClassNAT to the predicate.
    return t->asPointerToMemberTypeC()->inClassNAT->dependsOnTemplateArgs();
  }
  return t->isArrayType() && t->asArrayTypeC()->sizeParam;
}
}  // namespace

XReprSize::XReprSize() : xBase("reprSize of a sizeless array") {}

// -- BaseType

NodeCounter BaseType::nodeCounts;

BaseType::BaseType() { nodeCounts.add(); }

BaseType::~BaseType() { nodeCounts.remove(); }

FeString BaseType::rightString(bool) const { return FeString(); }

CvQualifiers BaseType::getCVFlags() const { return CV_NONE; }

Type* BaseType::getAtType() const { xfailure("illegal call to getAtType"); }

void BaseType::printNodeCounts(bool always) { nodeCounts.print("BaseType", always); }

// -- Type: checked casts

#define NORBA_TYPE_CAST(Class, test)                  \
  const Class* Type::as##Class##C() const {           \
    xassert(test());                                  \
    return static_cast<const Class*>(this);           \
  }                                                   \
  Class* Type::as##Class() { return const_cast<Class*>(as##Class##C()); }

// Each line defines a pair of casts. The one ending in C asserts the tag test before its
// static_cast, and the other calls it and removes the const again, so both fail the same way on a
// type of another kind.
NORBA_TYPE_CAST(CVAtomicType, isCVAtomicType)
NORBA_TYPE_CAST(PointerType, isPointerType)
NORBA_TYPE_CAST(ReferenceType, isReferenceType)
NORBA_TYPE_CAST(FunctionType, isFunctionType)
NORBA_TYPE_CAST(ArrayType, isArrayType)
NORBA_TYPE_CAST(PointerToMemberType, isPointerToMemberType)

#undef NORBA_TYPE_CAST

// -- Type: queries through a CV-atomic type

// The queries below ask for the tag once; the checked casts would ask again.

bool Type::isCVSimpleType() const {
  const AtomicType* atomic = atomicOrNull(this);
  return atomic && atomic->isSimpleType();
}

const SimpleType* Type::asSimpleTypeC() const { return asCVAtomicTypeC()->atomic->asSimpleTypeC(); }

bool Type::isSimple(SimpleTypeId id) const {
  const AtomicType* atomic = atomicOrNull(this);
  return atomic && atomic->isSimpleType() && static_cast<const SimpleType*>(atomic)->type == id;
}

bool Type::isIntegerType() const {
  const AtomicType* atomic = atomicOrNull(this);
  return atomic && atomic->isSimpleType() &&
         isIntegerSimpleType(static_cast<const SimpleType*>(atomic)->type);
}

bool Type::isCVAtomicOfTag(AtomicType::Tag tag) const {
  const AtomicType* atomic = atomicOrNull(this);
  return atomic && atomic->getTag() == tag;
}

bool Type::isNamedAtomicType() const {
  const AtomicType* atomic = atomicOrNull(this);
  return atomic && atomic->isNamedAtomicType();
}

bool Type::isCompoundTypeOf(int keyword) const {
  return isCompoundType() && asCompoundTypeC()->keyword == keyword;
}

NamedAtomicType* Type::asNamedAtomicTypeC() const {
  // Constness ends at the atomic pointer: a const Type still hands out a modifiable named type, as
  // the result belongs to the class or enumeration and not to this node.
  return asCVAtomicTypeC()->atomic->asNamedAtomicType();
}

CompoundType* Type::asCompoundTypeC() const { return asCVAtomicTypeC()->atomic->asCompoundType(); }

NamedAtomicType* Type::ifNamedAtomicType() const {
  return isNamedAtomicType() ? asNamedAtomicTypeC() : nullptr;
}

CompoundType* Type::ifCompoundType() const { return isCompoundType() ? asCompoundTypeC() : nullptr; }

// -- Type: other queries

Type* Type::asRval() { return isReferenceType() ? asReferenceType()->atType : this; }

const Type* Type::asRval() const { return isReferenceType() ? asReferenceTypeC()->atType : this; }

bool Type::isReferenceToConst() const {
  return isReferenceType() && asReferenceTypeC()->atType->isConst();
}

bool Type::isOwnerPtr() const {
  return isPointerType() && (asPointerTypeC()->cv & CV_OWNER) != 0;
}

bool Type::isMethodType() const { return isFunctionType() && asFunctionTypeC()->isMethod(); }

bool Type::isPointerOrArray() const {
  // Looks through a reference first, so a reference to an array counts as well. isCharArray below
  // does not do this and answers false for a reference to a char array.
  const Type* t = asRval();
  return t->isPointerType() || t->isArrayType();
}

bool Type::isCharArray() const {
  if (!isArrayType()) return false;
  const Type* elt = asArrayTypeC()->eltType;
  return elt->isSimple(ST_CHAR) || elt->isSimple(ST_WCHAR_T);
}

bool Type::isDependent() const { return isSimple(ST_DEPENDENT) || isTypeVariable(); }

// Wider than isDependent: pseudo-instantiations and dependent qualified types count too, not just
// ST_DEPENDENT and type variables.
bool Type::isGeneralDependent() const {
  const AtomicType* atomic = atomicOrNull(this);
  if (!atomic) return false;
  switch (atomic->getTag()) {
    case AtomicType::T_SIMPLE:
      return static_cast<const SimpleType*>(atomic)->type == ST_DEPENDENT;
    case AtomicType::T_TYPEVAR:
    case AtomicType::T_PSEUDOINSTANTIATION:
    case AtomicType::T_DEPENDENTQTYPE:
      return true;
    default:
      return false;
  }
}

bool Type::containsErrors() const { return anyComponentSatisfiesFn(isErrorType); }

// Follows pointers, references and arrays down to their base without the predicate object;
// only function types, rare in this check, take the general walk.
bool Type::containsGeneralDependent() const {
  // Skipping the predicate on the way down loses nothing, since isGeneralDependent is false for
  // whatever is not CV-atomic. For a pointer to an array of a type variable, the loop steps from
  // T_POINTER to T_ARRAY to T_ATOMIC and returns true there.
  const Type* t = this;
  for (;;) {
    switch (t->getTag()) {
      case T_ATOMIC:
        return t->isGeneralDependent();
      case T_POINTER:
        t = static_cast<const PointerType*>(t)->atType;
        break;
      case T_REFERENCE:
        t = static_cast<const ReferenceType*>(t)->atType;
        break;
      case T_ARRAY:
        t = static_cast<const ArrayType*>(t)->eltType;
        break;
      case T_POINTERTOMEMBER:
        t = static_cast<const PointerToMemberType*>(t)->atType;
        break;
      default:
        return t->anyComponentSatisfiesFn(isGeneralDependentType);
    }
  }
}

bool Type::containsVariables() const { return anyComponentSatisfiesFn(hasVariables); }

bool Type::containsDependentArgs() const { return anyComponentSatisfiesFn(hasDependentArgs); }

bool Type::anyComponentSatisfiesFn(StatelessTypePred::Fn fn) const {
  StatelessTypePred pred(fn);
  return anyComponentSatisfies(pred);
}

// The final mixing happens once, on the outermost type; nested types contribute their plain
// innerHash.
std::uint32_t Type::hash() const { return lcgTwoStepHash(innerHash()); }

// -- CVAtomicType

std::uint32_t CVAtomicType::innerHash() const { return cvHash(cv) + identityHash(atomic); }

int CVAtomicType::reprSize() const { return atomic->reprSize(); }

// The walk ends here without entering the atomic type, so a predicate interested in template
// arguments or class properties must inspect the atomic type itself.
bool CVAtomicType::anyComponentSatisfies(TypePred& pred) const { return pred(this); }

void CVAtomicType::traverse(TypeVisitor& vis) {
  if (vis.visitType(this)) atomic->traverse(vis);
}

// -- PointerType

PointerType::PointerType(CvQualifiers c, Type* a) : cv(c), atType(a) {
  xassert(!a->isReference());
}

// The added constant separates kinds of type built over the same base: with an inner hash of 100
// and no qualifier bits, a pointer gives 3314 and a reference 3321.
std::uint32_t PointerType::innerHash() const { return 33 * atType->innerHash() + cvHash(cv) + 14; }

bool PointerType::anyComponentSatisfies(TypePred& pred) const {
  return pred(this) || atType->anyComponentSatisfies(pred);
}

void PointerType::traverse(TypeVisitor& vis) {
  if (vis.visitType(this)) atType->traverse(vis);
}

// -- ReferenceType

ReferenceType::ReferenceType(Type* a) : atType(a) { xassert(!a->isReference()); }

std::uint32_t ReferenceType::innerHash() const { return 33 * atType->innerHash() + 21; }

bool ReferenceType::anyComponentSatisfies(TypePred& pred) const {
  return pred(this) || atType->anyComponentSatisfies(pred);
}

void ReferenceType::traverse(TypeVisitor& vis) {
  if (vis.visitType(this)) atType->traverse(vis);
}

// -- FunctionType

FunctionType::ExnSpec::ExnSpec(const ExnSpec& other) : types(other.types) {}

FunctionType::FunctionType(Type* r) : flags(FF_NONE), retType(r), exnSpec(nullptr) {}

FunctionType::~FunctionType() {
  if (!exnSpec) return;
  // sharers counts the owners beyond the first, so zero means this is the last one. If one
  // function type shares the specification of another, the count is 1; the first destructor lowers
  // it to 0 and the second deletes the object.
  if (exnSpec->sharers == 0) {
    delete exnSpec;
  } else {
    --exnSpec->sharers;
  }
}

void FunctionType::shareExnSpecOf(const FunctionType* source) {
  // An existing specification would be overwritten without being released. A source that has none
  // leaves this type without one too.
  xassert(!exnSpec);
  exnSpec = source->exnSpec;
  if (exnSpec) ++exnSpec->sharers;
}

std::uint32_t FunctionType::innerHash() const {
  std::uint32_t h = static_cast<std::uint32_t>(params.count());
  h += 33 * retType->innerHash() + 28;
  for (PtrListIter it(params); !it.isDone(); it.adv()) {
    // The whole sum on the right is the factor. With one parameter of hash 2 and a return type of
    // hash 10, h starts at 1 + 330 + 28 = 359 and becomes 359 * 101 = 36259. Multiplication
    // ignores order, so types differing only in the order of their parameters hash alike and must
    // be told apart by comparison.
    h *= 33 * static_cast<const Variable*>(it.data())->type->innerHash() + 35;
  }
  return h;
}

bool FunctionType::anyComponentSatisfies(TypePred& pred) const {
  if (pred(this) || retType->anyComponentSatisfies(pred)) return true;
  for (PtrListIter it(params); !it.isDone(); it.adv()) {
    if (static_cast<const Variable*>(it.data())->type->anyComponentSatisfies(pred)) return true;
  }
  if (exnSpec) {
    for (PtrListIter it(exnSpec->types); !it.isDone(); it.adv()) {
      if (static_cast<const Type*>(it.data())->anyComponentSatisfies(pred)) return true;
    }
  }
  return false;
}

void FunctionType::traverse(TypeVisitor& vis) {
  // Unlike the predicate walk above, this one covers the return type and the parameters but not
  // the types of the exception specification.
  if (!vis.visitType(this)) return;
  retType->traverse(vis);
  for (PtrListIter it(params); !it.isDone(); it.adv()) {
    static_cast<Variable*>(it.data())->type->traverse(vis);
  }
}

void FunctionType::addParam(Variable* param) {
  xassert(param->hasFlag(DF_PARAMETER));
  params.append(param);
}

void FunctionType::addReceiver(Variable* param) {
  xassert(param->type->isReference());
  xassert(param->hasFlag(DF_PARAMETER));
  xassert(!isConstructor());
  xassert(!isMethod());
  // Placing the receiver in front lets getReceiver find it with params.first(), even when ordinary
  // parameters were added earlier.
  params.prepend(param);
  setFlag(FF_METHOD);
}

Variable* FunctionType::getReceiver() const {
  xassert(isMethod());
  Variable* ret = static_cast<Variable*>(params.first());
  if (!ret->type->isReference()) xfailure("ret->getTypeC()->isReference()");
  return ret;
}

CvQualifiers FunctionType::getReceiverCV() const {
  // Lets callers ask about any function type, whereas getReceiver asserts that it is a method.
  if (!isMethod()) return CV_NONE;
  return getReceiver()->type->asReferenceTypeC()->atType->asCVAtomicTypeC()->cv;
}

CompoundType* FunctionType::getClassOfMember() const {
  return getReceiver()->type->asReferenceTypeC()->atType->asCompoundTypeC();
}

NamedAtomicType* FunctionType::getNATOfMember() const {
  // Accepts a receiver of any named atomic type, where getClassOfMember requires a compound type.
  return getReceiver()->type->asReferenceTypeC()->atType->asNamedAtomicTypeC();
}

bool FunctionType::paramsHaveDefaultsAfter(int n) const {
  PtrListIter it(params);
  for (int skipped = 0; skipped < n; ++skipped, it.adv()) {
    // Running out of parameters while skipping leaves nothing to lack a default. For (a, b = 1, c
    // = 2), n = 1 gives true, n = 0 gives false because of a, and n = 5 returns true here. The
    // receiver of a method counts as a parameter.
    if (it.isDone()) return true;
  }
  for (; !it.isDone(); it.adv()) {
    if (!static_cast<const Variable*>(it.data())->value) return false;
  }
  return true;
}

// -- ArrayType

ArrayType::ArrayType(Type* e, int s) : eltType(e), size(s) { checkWellFormedness(); }

void ArrayType::checkWellFormedness() const { xassert(!eltType->isReference()); }

std::uint32_t ArrayType::innerHash() const {
  return 33 * eltType->innerHash() + static_cast<std::uint32_t>(size) + 35;
}

int ArrayType::reprSize() const {
  // A negative size stands for an array without a fixed element count. Ten elements of size 4 give
  // 40, and a sizeless element array throws from the nested call.
  if (size < 0) throw XReprSize();
  return eltType->reprSize() * size;
}

bool ArrayType::anyComponentSatisfies(TypePred& pred) const {
  return pred(this) || eltType->anyComponentSatisfies(pred);
}

void ArrayType::traverse(TypeVisitor& vis) {
  if (vis.visitType(this)) eltType->traverse(vis);
}

// -- PointerToMemberType

PointerToMemberType::PointerToMemberType(NamedAtomicType* c, CvQualifiers q, Type* a)
    : inClassNAT(c), cv(q), atType(a) {
  // Other named atomic types are accepted, so the class need not be a CompoundType; inClass fails
  // for those, and code that may meet them should use inClassNAT.
  xassert(!inClassNAT->isEnumType());
  xassert(!a->isReference());
}

std::uint32_t PointerToMemberType::innerHash() const {
  return 33 * atType->innerHash() + identityHash(inClassNAT) + cvHash(cv) + 42;
}

CompoundType* PointerToMemberType::inClass() const {
  if (!inClassNAT->isCompoundType()) {
    xfailure(
        "Request for the inClass member of a PointerToMemberType as if it were a CompoundType "
        "which it is not in this case.");
  }
  return inClassNAT->asCompoundType();
}

bool PointerToMemberType::anyComponentSatisfies(TypePred& pred) const {
  return pred(this) || atType->anyComponentSatisfies(pred);
}

void PointerToMemberType::traverse(TypeVisitor& vis) {
  if (!vis.visitType(this)) return;
  inClassNAT->traverse(vis);
  atType->traverse(vis);
}

}  // namespace norba
