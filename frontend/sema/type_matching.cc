/*
 * Matches a type on the left against a pattern on the right, binding the pattern's template
 * parameters to parts of the left type where the mode allows. match_Type leads to matchTypeStep,
 * which counts the work and dispatches on the left type; the matchers it calls recurse until they
 * reach a type variable, a class or a template argument. The depth passed along is 0 at top level,
 * where cv flags are ignored, 1 below some references and 2 below pointers and arrays. Bindings
 * are shared by the whole match, and those made before a mismatch stay.
 */
#include "frontend/sema/type_matching.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ostream>

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/base/trace.h"
#include "frontend/sema/const_value.h"
#include "frontend/sema/dependent_types.h"
#include "frontend/sema/variable.h"
#include "frontend/types/compound_type.h"
#include "frontend/types/type_factory.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "matchtype";

// Whether every parameter of the template after the first `written` has a
// default.
bool defaultsFollow(const TemplateInfo* primary, int written) {
  // Without template information nothing is known about defaults, so the answer is no.
  if (!primary) return false;
  int index = 0;
  for (PtrListIter it(primary->params); !it.isDone(); it.adv(), index++) {
    if (index < written) continue;
    const Variable* param = static_cast<const Variable*>(it.data());
    if (!param->defaultType && !param->value) return false;
  }
  // At least one parameter must lie beyond the written ones. With three parameters and one
  // written, the second and third need defaults and the result is 3 > 1; with three written it is
  // false.
  return index > written;
}

// The cv flags a type parameter asks of what it matches: const, volatile
// and owner; restrict is left out.
constexpr CvQualifiers kParamCvMask = CV_CONST | CV_VOLATILE | CV_OWNER;

// Indexed by the mode's value, so the names must stand in the order of the enum.
const char* const kModeNames[MatchTypes::NUM_MATCH_MODES] = {
    "MM_EXACT", "MM_BIND", "MM_BIND_UNIQUE", "MM_WILD", "MM_ISO",
};

// The lists hand out untyped pointers. This cast is right only for argument lists and paramAt only
// for parameter lists, and the compiler cannot notice a mix-up.
const STemplateArgument* argAt(const PtrListIter& it) {
  return static_cast<const STemplateArgument*>(it.data());
}

Variable* paramAt(const PtrListIter& it) { return static_cast<Variable*>(it.data()); }

// The class's template information when it is a complete specialisation or
// an instantiation, else null.
TemplateInfo* concreteTemplateInfo(AtomicType* atomic) {
  if (!atomic->isCompoundType()) return nullptr;
  CompoundType* ct = atomic->asCompoundType();
  if (!ct->typedefVar) return nullptr;
  TemplateInfo* ti = ct->templateInfo();
  return ti && ti->isCompleteSpecOrInstantiation() ? ti : nullptr;
}

// The variable a plain variable reference names, else null.
Variable* referencedVariable(const Expression* e) {
  // Null can also mean a variable reference whose `var` is not set, so callers test the result
  // before use.
  return e->isE_variable() ? e->asE_variableC()->var : nullptr;
}

// Two concrete classes of one template family.
bool samePrimary(const TemplateInfo* aInfo, const TemplateInfo* bInfo) {
  // Compares the identity of the primary's information, not the arguments: V<int> and V<char>
  // belong to one family.
  const TemplateInfo* ati = aInfo->getPrimaryC();
  const TemplateInfo* bti = bInfo->getPrimaryC();
  xassert(ati);
  xassert(bti);
  return ati == bti;
}

// Sets the matcher's mode for one scope.
class ModeSwitch {
 public:
  // The old mode is saved before the new one is written. The destructor puts it back on each way
  // out, including an exception thrown while expressions are compared.
  ModeSwitch(MatchTypes::MatchMode& slot, MatchTypes::MatchMode mode) : slot(slot), saved(slot) {
    slot = mode;
  }
  ModeSwitch(const ModeSwitch&) = delete;
  ModeSwitch& operator=(const ModeSwitch&) = delete;
  ~ModeSwitch() { slot = saved; }

 private:
  MatchTypes::MatchMode& slot;
  MatchTypes::MatchMode saved;
};

}  // namespace

int MatchTypes::stepLimit = 500;

MatchTypes::MatchTypes(TypeFactory& tf, MatchMode m, BaseType::EqFlags ef)
    : typeFactory(&tf), mode(m), eflags(ef), stepCount(0), numBindings(0) {
  // The limit is static, so lowering it also applies to matchers made later.
  if (isTracing("shortMTRecDepthLimit")) stepLimit = 10;
}

MatchTypes::~MatchTypes() {
  // The matcher owns the arguments bound in it, so a pointer obtained from a binding must not be
  // used after the matcher is gone.
  for (PointerMapIter it(bindings); !it.isDone(); it.adv()) {
    delete static_cast<STemplateArgument*>(it.value());
  }
}

const char* MatchTypes::modeName(int m) {
  xassert(0 <= m && m < NUM_MATCH_MODES);
  return kModeNames[m];
}

// ---------------------------------------------------------------- bindings

void MatchTypes::addBinding(StringRef name, STemplateArgument* val) {
  // Takes ownership of `val`. A parameter without a name cannot be bound, and a name is bound at
  // most once, so callers look for an existing binding first.
  xassert(name);
  if (bindings.get(name)) xfailure("attempted to re-bind var");
  xassert(val);
  bindings.add(name, val);
  numBindings++;
}

void MatchTypes::bindParam(Variable* key, STemplateArgument* argument) {
  xassert(key);
  // For non-type parameters only; type parameters go through bindTypeParam. Both kinds share one
  // map keyed by name.
  xassert(!key->type->isTypeVariable());
  addBinding(key->name, argument);
}

void MatchTypes::bindTypeParam(TypeVariable* typeVariable, STemplateArgument* argument) {
  // The key is the name of the variable that declares the type parameter, so two TypeVariable
  // objects whose variables have the same name share a binding.
  const Variable* key = typeVariable ? typeVariable->typedefVar : nullptr;
  xassert(key);
  addBinding(key->name, argument);
}

STemplateArgument* MatchTypes::paramBinding(Variable* key) const {
  xassert(key);
  xassert(!key->type->isTypeVariable());
  // Null means not bound yet, which callers take as leave to bind.
  return bindingByName(key->name);
}

STemplateArgument* MatchTypes::typeParamBinding(TypeVariable* typeVariable) const {
  const Variable* key = typeVariable ? typeVariable->typedefVar : nullptr;
  xassert(key);
  return bindingByName(key->name);
}

STemplateArgument* MatchTypes::bindingByName(StringRef name) const {
  xassert(name);
  return static_cast<STemplateArgument*>(bindings.get(name));
}

void MatchTypes::dumpBindings() const {
  std::printf("Bindings\n");
  for (PointerMapIter it(bindings); !it.isDone(); it.adv()) {
    std::printf("'%s' \n", static_cast<const char*>(it.key()));
    static_cast<const STemplateArgument*>(it.value())->debugPrint(0);
  }
  std::printf("Bindings end\n");
}

// ---------------------------------------------------------------- types

bool MatchTypes::match_Type(Type* left, Type* right, int matchDepth) {
  // Only a match begun at depth 0 checks the mode and is traced. The matchers below call
  // matchTypeStep directly, while template arguments come back through here and are traced one by
  // one.
  if (matchDepth != 0) return matchTypeStep(left, right, matchDepth);
  xassert(0 <= mode && mode < NUM_MATCH_MODES);
  const bool result = matchTypeStep(left, right, 0);
  if (isTracing("matchtype")) {
    traceStream("matchtype") << "match_Type[" << modeName(mode) << "](" << left->toString()
                             << ", " << right->toString() << ") yields " << (result ? 1 : 0)
                             << std::endl;
  }
  return result;
}

bool MatchTypes::matchTypeStep(Type* left, Type* right, int matchDepth) {
  // The count bounds all the work of one matcher, not only the nesting.
  if (++stepCount > stepLimit) {
    FeStringBuilder sb;
    sb << "during type matching, recursion depth exceeded the limit " << stepLimit;
    failAssertion(sb.str().c_str(), kAssertSource, __LINE__);
  }
  // The left type picks the matcher and each matcher inspects the right one, since a pattern such
  // as T can stand opposite any form.
  switch (left->getTag()) {
    case Type::T_ATOMIC:
      return matchCVAtomic(left->asCVAtomicType(), right, matchDepth);
    case Type::T_POINTER:
      return matchPointer(left->asPointerType(), right, matchDepth);
    case Type::T_REFERENCE:
      return matchReference(left->asReferenceType(), right);
    case Type::T_FUNCTION:
      return matchFunction(left->asFunctionType(), right, matchDepth);
    case Type::T_ARRAY:
      return matchArray(left->asArrayType(), right, matchDepth);
    case Type::T_POINTERTOMEMBER:
      return matchPointerToMember(left->asPointerToMemberType(), right, matchDepth);
  }
  xfailure("bad tag");
}

// Handles the patterns that pointers, functions, arrays and member pointers treat alike. True
// means the question is settled and `result` is set; after false `result` is unset and the caller
// compares the structure itself. A reference to const is looked through at the same depth, so `int
// *` against `T const &` goes on as `int *` against `T const`.
bool MatchTypes::matchCommonPrefix(Type* left, Type* right, int matchDepth, bool& result) {
  if (right->isReferenceToConst()) {
    result = matchTypeStep(left, right->asRval(), matchDepth);
  } else if (right->isReferenceType()) {
    result = false;
  } else if (right->isTypeVariable()) {
    result = matchVariable(left, right, matchDepth);
  } else {
    return false;
  }
  return true;
}

bool MatchTypes::matchPointer(PointerType* left, Type* right, int matchDepth) {
  bool result;
  if (matchCommonPrefix(left, right, matchDepth, result)) return result;
  if (!right->isPointerType()) return false;
  // Depth 2 makes the cv flags of the pointee count and stops arrays from matching pointers
  // further down. The flags of the pointer itself are not compared.
  return matchTypeStep(left->atType, right->asPointerType()->atType, 2);
}

bool MatchTypes::matchReference(ReferenceType* left, Type* right) {
  Type* target = right->asRval();
  // Deduction looks through a reference to the referent's top level unless
  // the pattern is a reference to non-const.
  const bool topLevel = hasEFlag(BaseType::EF_DEDUCTION) &&
                        (!right->isReferenceType() || target->isConst());
  // Under deduction, `int const &` against `T const &` continues at depth 0 and binds T to int.
  // Against `T &` it continues at depth 1, where the flags count, and T becomes `int const`. Depth
  // 1 still lets an array match a pointer, which depth 2 would not.
  return matchTypeStep(left->atType, target, topLevel ? 0 : 1);
}

bool MatchTypes::matchFunction(FunctionType* left, Type* right, int matchDepth) {
  bool result;
  if (matchCommonPrefix(left, right, matchDepth, result)) return result;
  // A function also matches a pattern that points to a function, by comparing it with the pointee.
  if (right->isPointerType()) return matchTypeStep(left, right->asPointerType()->atType, 2);
  if (!right->isFunctionType()) return false;
  FunctionType* rightFt = right->asFunctionType();

  PtrListIter li(left->params);
  PtrListIter ri(rightFt->params);
  int leftCount = left->params.count();
  int rightCount = rightFt->params.count();
  // Each side drops its own receiver, so a method with a receiver and two parameters can match a
  // plain function with two. The counts go down along with the iterators, or the comparison below
  // would be off by one.
  if (hasEFlag(BaseType::EF_IGNORE_RECEIVER)) {
    if (left->isMethod() && !li.isDone()) {
      li.adv();
      leftCount--;
    }
    if (rightFt->isMethod() && !ri.isDone()) {
      ri.adv();
      rightCount--;
    }
  }
  // Must come before the loop, which tests only the left iterator for its end.
  if (leftCount != rightCount) return false;
  for (; !li.isDone(); li.adv(), ri.adv()) {
    // Depth 0, because top-level cv flags of a parameter are not part of a function's type.
    if (!matchTypeStep(paramAt(li)->type, paramAt(ri)->type, 0)) return false;
  }
  if (hasEFlag(BaseType::EF_IGNORE_RETURN)) return true;
  return matchTypeStep(left->retType, rightFt->retType, 0);
}

bool MatchTypes::matchArray(ArrayType* left, Type* right, int matchDepth) {
  bool result;
  if (matchCommonPrefix(left, right, matchDepth, result)) return result;
  // Above depth 2 an array matches a pointer to its element type: `int[3]` against `T *` binds T
  // to int.
  if (right->isPointerType() && matchDepth < 2) {
    return matchTypeStep(left->eltType, right->asPointerType()->atType, 2);
  }
  if (!right->isArrayType()) return false;
  ArrayType* rightAt = right->asArrayType();
  // Sizes are not compared, but a size naming a parameter deduces it.
  if (rightAt->sizeParam && left->hasSize() && !left->sizeParam &&
      (mode == MM_BIND || mode == MM_BIND_UNIQUE)) {
    const STemplateArgument* bound = paramBinding(rightAt->sizeParam);
    // A binding of another kind is passed over here, because bindIntToParam treats some kinds as
    // an internal failure.
    if ((!bound || bound->kind == STemplateArgument::STA_INT) &&
        !bindIntToParam(left->size, rightAt->sizeParam)) {
      return false;
    }
  }
  return matchTypeStep(left->eltType, rightAt->eltType, 2);
}

bool MatchTypes::matchPointerToMember(PointerToMemberType* left, Type* right, int matchDepth) {
  bool result;
  if (matchCommonPrefix(left, right, matchDepth, result)) return result;
  if (!right->isPointerToMemberType()) return false;
  PointerToMemberType* rightPtm = right->asPointerToMemberType();
  // The classes are wrapped as unqualified types so that they go through the general step. In this
  // way the class in `int T::*` can bind T like any other type variable.
  return matchTypeStep(typeFactory->makeCVAtomicType(left->inClassNAT, CV_NONE),
                       typeFactory->makeCVAtomicType(rightPtm->inClassNAT, CV_NONE), 0) &&
         matchTypeStep(left->atType, rightPtm->atType, 2);
}

bool MatchTypes::matchCVAtomic(CVAtomicType* left, Type* right, int matchDepth) {
  if (right->isReferenceToConst()) return matchTypeStep(left, right->asRval(), matchDepth);
  if (right->isReferenceType()) return false;
  // Must come before the test of the left side, since a type variable on the right may be matched
  // by one on the left in some modes.
  if (right->isTypeVariable()) return matchVariable(left, right, matchDepth);
  // The right side is not a variable here, so a variable on the left is more general than the
  // pattern and cannot match. MM_BIND expects a left side without type variables and treats one as
  // an internal error.
  if (left->isTypeVariable()) {
    switch (mode) {
      case MM_BIND:
        xfailure("MatchTypes: got a type variable on the left");
      case MM_BIND_UNIQUE:
      case MM_WILD:
      case MM_ISO:
        return false;
      default:
        xfailure("illegal MatchTypes mode");
    }
  }
  if (!right->isCVAtomicType()) return false;
  CVAtomicType* rightAt = right->asCVAtomicType();

  // Top-level cv flags never matter. Deduction lets the pattern add flags;
  // the words compare as numbers, as the deduction rules always have.
  if (matchDepth > 0) {
    // Below top level, deduction accepts an unqualified left type for a const pattern but not a
    // const left type for an unqualified pattern. Without EF_DEDUCTION the flags must be equal.
    if (hasEFlag(BaseType::EF_DEDUCTION)) {
      if (static_cast<int>(rightAt->cv) < static_cast<int>(left->cv)) return false;
    } else if (rightAt->cv != left->cv) {
      return false;
    }
  }
  return matchAtomics(left->atomic, rightAt->atomic);
}

bool MatchTypes::matchAtomics(AtomicType* a, AtomicType* b) {
  TemplateInfo* ati = concreteTemplateInfo(a);
  TemplateInfo* bti = concreteTemplateInfo(b);
  // Two concrete classes match when they come from one primary and their arguments match pairwise.
  if (ati && bti) {
    if (!samePrimary(ati, bti)) return false;
    if (bti->isPrimary()) return true;
    return matchArgLists(ati->arguments, bti->arguments, 0);
  }
  if (ati) {
    // A concrete class can otherwise match only a pattern like V<T>, a pseudo-instantiation of the
    // same primary.
    if (!b->isPseudoInstantiation()) return false;
    PseudoInstantiation* pi = b->asPseudoInstantiation();
    if (!pi->primary || ati->getPrimaryC() != pi->primary->templateInfo()) return false;
    // The pattern's arguments are written for the primary's parameters, so the instance's
    // arguments are taken in that form too.
    const STemplateArgumentList& full = ati->argumentsForPrimary();
    if (pi->args.count() < full.count() &&
        defaultsFollow(pi->primary->templateInfo(), pi->args.count())) {
      // "V<T>" for a V whose later parameters have defaults: the arguments
      // written match, and the instance took the defaults for the rest.
      PtrListIter li(full.base());
      for (PtrListIter ri(pi->args.base()); !ri.isDone(); li.adv(), ri.adv()) {
        if (!matchArguments(argAt(li), argAt(ri), 0)) return false;
      }
      // For V<T, A = D<T>>, the instance V<int, D<int>> fits the pattern V<T>: T is bound to int,
      // and D<int> is what the default gives. V<int, D<char>> gets this far but is refused here.
      return tookDefaults(pi->primary->templateInfo(), full, pi->args.count());
    }
    return matchArgLists(full, pi->args, 0);
  }
  // The pattern is concrete and the left class is not, so they cannot be the same.
  if (bti) return false;

  // Settles simple types and identical classes before the dependent forms are compared part by
  // part.
  if (a->equals(b)) return true;
  if (a->isPseudoInstantiation() && b->isPseudoInstantiation()) {
    return matchPseudoInstantiations(a->asPseudoInstantiation(), b->asPseudoInstantiation());
  }
  if (a->isDependentQType() && b->isDependentQType()) {
    return matchDependentQTypes(a->asDependentQType(), b->asDependentQType());
  }
  return false;
}

bool MatchTypes::tookDefaults(const TemplateInfo* primary, const STemplateArgumentList& full,
                              int written) {
  // The defaults are written in the primary's own parameters: bind each of
  // them to the instance's argument, so that a default naming an earlier
  // parameter stands for what the instance gave it.
  MatchTypes defaults(*typeFactory, MM_BIND_UNIQUE, BaseType::EF_EXACT);
  PtrListIter ai(full.base());
  for (PtrListIter pi(primary->params); !pi.isDone() && !ai.isDone(); pi.adv(), ai.adv()) {
    Variable* param = paramAt(pi);
    // An unnamed parameter cannot be mentioned by a later default, and addBinding would refuse it.
    if (!param->name) continue;
    // Copied because the helper matcher deletes its bindings when it ends, while the instance
    // keeps its own arguments.
    auto* copy = new STemplateArgument(*argAt(ai));
    if (param->hasFlag(DF_TYPEDEF)) {
      defaults.bindTypeParam(param->type->asTypeVariableC(), copy);
    } else {
      defaults.bindParam(param, copy);
    }
  }
  // The second pass looks only at parameters after the written ones. With one written, index 0 is
  // skipped and the check starts at index 1.
  int index = 0;
  PtrListIter ti(full.base());
  for (PtrListIter pi(primary->params); !pi.isDone() && !ti.isDone();
       pi.adv(), ti.adv(), index++) {
    if (index < written) continue;
    const Variable* param = paramAt(pi);
    const STemplateArgument* arg = argAt(ti);
    if (param->hasFlag(DF_TYPEDEF)) {
      // The instance's argument is the left side and the default the pattern, so a T inside the
      // default is compared with its binding from the first pass.
      if (!param->defaultType || arg->kind != STemplateArgument::STA_TYPE ||
          !defaults.match_Type(arg->typeValue(), param->defaultType, 0)) {
        return false;
      }
    } else if (!param->value || !defaults.matchDefaultValue(arg, param->value)) {
      return false;
    }
  }
  return true;
}

bool MatchTypes::matchDefaultValue(const STemplateArgument* arg, const Expression* value) {
  // Only integer arguments can be compared with a default value; an argument of another kind
  // counts as different.
  if (arg->kind != STemplateArgument::STA_INT) return false;
  // The default names an earlier parameter: compare with its binding.
  Variable* named = referencedVariable(value);
  // For parameters N and M = N, the instance V<3, 3> took the default, because M's 3 equals the
  // binding of N. V<3, 4> did not.
  if (named && named->hasFlag(DF_TEMPL_PARAM)) {
    const STemplateArgument* bound = bindingByName(named->name);
    return bound && bound->kind == STemplateArgument::STA_INT &&
           bound->intValue() == arg->intValue();
  }
  // Otherwise only a default that folds to a constant on its own can be
  // compared; any other form does not match.
  ConstEvalContext context(nullptr);
  const ConstValue folded = value->constEval(context);
  return folded.isIntegral() && folded.getIntegralValue() == arg->intValue();
}

bool MatchTypes::matchPseudoInstantiations(PseudoInstantiation* a, PseudoInstantiation* b) {
  xassert(a->primary != NULL);
  return a->primary == b->primary && matchArgLists(a->args, b->args, 0);
}

bool MatchTypes::matchDependentQTypes(DependentQType* a, DependentQType* b) {
  // The leading types are wrapped without cv flags so that the general step can match them; the
  // names after them are compared below.
  if (!matchTypeStep(typeFactory->makeCVAtomicType(a->first, CV_NONE),
                     typeFactory->makeCVAtomicType(b->first, CV_NONE), 0)) {
    return false;
  }
  const PQName* an = a->rest;
  const PQName* bn = b->rest;
  // Two absent names are equal, and an absent name never equals a present one.
  if (!an || !bn) return an == bn;
  // Qualifiers are walked in step, each with its template arguments, so a name with more
  // qualifiers than the other fails. The last part must be of the same form on both sides, a plain
  // name or a template name.
  while (an->isPQ_qualifier()) {
    if (!bn->isPQ_qualifier()) return false;
    const PQ_qualifier* aq = an->asPQ_qualifierC();
    const PQ_qualifier* bq = bn->asPQ_qualifierC();
    if (aq->qualifier != bq->qualifier || !matchArgLists(aq->sargs, bq->sargs, 0)) return false;
    an = aq->rest;
    bn = bq->rest;
  }
  if (an->isPQ_name() && bn->isPQ_name()) {
    return an->asPQ_nameC()->name == bn->asPQ_nameC()->name;
  }
  if (an->isPQ_template() && bn->isPQ_template()) {
    const PQ_template* at = an->asPQ_templateC();
    const PQ_template* bt = bn->asPQ_templateC();
    return at->name == bt->name && matchArgLists(at->sargs, bt->sargs, 0);
  }
  return false;
}

// ---------------------------------------------------------------- parameters

bool MatchTypes::matchVariable(Type* left, Type* right, int matchDepth) {
  // Settles a left type against a type variable of the pattern. The first meeting may bind the
  // variable, and later ones must agree with that binding; MM_WILD does neither and looks only at
  // cv flags.
  const Type* b = right;
  xassert(b->isTypeVariable());
  TypeVariable* tv = right->asTypeVariableC();
  const CvQualifiers rightCv = right->getCVFlags();

  switch (mode) {
    case MM_BIND:
    case MM_BIND_UNIQUE: {
      if (mode == MM_BIND && left->isTypeVariable()) {
        xfailure("MatchTypes: got a type variable on the left");
      }
      const STemplateArgument* bound = typeParamBinding(tv);
      if (!bound) return bindVariable(left, right, matchDepth);
      // The name is already bound to something that is not a type, so no type can agree with it.
      if (bound->kind != STemplateArgument::STA_TYPE) return false;
      // A function or reference cannot take the pattern's cv flags: no type
      // to compare with, so no match.
      Type* target = typeFactory->applyCVToType(LOC_UNKNOWN, rightCv, bound->typeValue(), nullptr);
      if (!target) return false;
      // The unique mode wants exactly the bound type with the pattern's flags added. MM_BIND
      // matches again at the same depth, so top-level flags may still differ there.
      if (mode == MM_BIND_UNIQUE) return left->equalsUnderFlags(target, BaseType::EF_EXACT);
      return matchTypeStep(left, target, matchDepth);
    }
    case MM_WILD:
      // The left type must have the const, volatile and owner flags the pattern asks for, and may
      // have more. Nothing is bound, so two uses of one variable need not agree.
      return (left->getCVFlags() & rightCv & kParamCvMask) == (rightCv & kParamCvMask);
    case MM_ISO: {
      const STemplateArgument* targb = typeParamBinding(tv);
      // In MM_ISO variables pair only with variables, so both templates must have the same shape.
      // The first meeting records the pair.
      if (!targb) return left->isTypeVariable() && bindVariable(left, right, matchDepth);
      if (targb->kind != STemplateArgument::STA_TYPE || !left->isTypeVariable()) return false;
      Type* boundType = targb->typeValue();
      if (!boundType->isTypeVariable()) {
        failAssertion("targb->value.t->isTypeVariable()", kAssertSource, __LINE__);
      }
      // With T paired to S, the pattern `T const` later accepts `S const` but neither plain S nor
      // another variable.
      return left->getCVFlags() == (rightCv | boundType->getCVFlags()) &&
             left->asTypeVariableC()->name == boundType->asTypeVariableC()->name;
    }
    default:
      xfailure("illegal MatchTypes mode");
  }
}

bool MatchTypes::bindVariable(Type* left, Type* right, int matchDepth) {
  const Type* b = right;
  xassert(b->isTypeVariable());
  TypeVariable* tv = right->asTypeVariableC();

  // Under EF_TEMPLATE_MATCH a variable that belongs to a template is not open to binding and
  // matches only itself.
  if (mode == MM_ISO && hasEFlag(BaseType::EF_TEMPLATE_MATCH) && tv->belongsToTemplate()) {
    return left->equalsUnderFlags(right, BaseType::EF_EXACT);
  }

  const CvQualifiers leftCv = left->getCVFlags();
  const CvQualifiers rightCv = right->getCVFlags();
  Type* boundType;
  if (matchDepth == 0) {
    // At top level all cv flags are dropped, so `int const` against T binds T to int.
    boundType = typeFactory->setQualifiers(LOC_UNKNOWN, CV_NONE, left, nullptr);
  } else {
    // Below top level MM_ISO wants equal flags. Other modes except MM_BIND want at least those the
    // pattern names, so `int *` does not fit `T const *` there, while MM_BIND accepts it with T as
    // int.
    if (mode == MM_ISO && leftCv != rightCv) return false;
    if (mode != MM_BIND && (leftCv & rightCv & kParamCvMask) != (rightCv & kParamCvMask)) {
      return false;
    }
    // The flags the pattern already supplies are left out of the binding: `int const volatile`
    // against `T const` binds T to `int volatile`. Keeping them would count them twice.
    boundType = typeFactory->setQualifiers(LOC_UNKNOWN, leftCv & ~rightCv, left, nullptr);
  }
  // Only a type without cv flags of its own (function, array) reaches here
  // unchanged, so this holds for every left-hand type the rules pass.
  xassert(boundType);

  auto* arg = new STemplateArgument;
  arg->assignType(boundType);
  // From here the matcher owns `arg` and deletes it with the other bindings.
  bindTypeParam(tv, arg);
  if (isTracing("matchtype")) {
    traceStream("matchtype") << "bound " << (tv->name ? tv->name : "/*anon*/") << " to "
                             << boundType->toString() << std::endl;
  }
  return true;
}

// ---------------------------------------------------------------- arguments

bool MatchTypes::matchArgLists(const STemplateArgumentList& leftArgs,
                               const STemplateArgumentList& rightArgs, int matchDepth) {
  // Lists of different length never match, and the loop relies on this because it tests only the
  // left end. Bindings from earlier arguments are seen by later ones, so V<T, T> needs two
  // agreeing arguments.
  if (leftArgs.count() != rightArgs.count()) return false;
  PtrListIter li(leftArgs.base());
  PtrListIter ri(rightArgs.base());
  for (; !li.isDone(); li.adv(), ri.adv()) {
    if (!matchArguments(argAt(li), argAt(ri), matchDepth)) return false;
  }
  return true;
}

bool MatchTypes::matchArguments(const STemplateArgument* left, const STemplateArgument* right,
                                int) {
  // The left kind decides what the right may be. The depth is ignored, since a type argument
  // starts again at top level.
  switch (left->kind) {
    case STemplateArgument::STA_TYPE:
      return right->kind == STemplateArgument::STA_TYPE &&
             match_Type(left->typeValue(), right->typeValue(), 0);
    case STemplateArgument::STA_INT:
      if (right->kind == STemplateArgument::STA_INT) return left->intValue() == right->intValue();
      // A number can bind a parameter used on its own: 3 against N. It is not solved against a
      // larger expression such as N + 1, which does not match.
      if (right->kind == STemplateArgument::STA_DEPEXPR) {
        Variable* param = referencedVariable(right->exprValue());
        if (param) return bindIntToParam(left->intValue(), param);
      }
      return false;
    case STemplateArgument::STA_DEPEXPR:
      return right->kind == STemplateArgument::STA_DEPEXPR &&
             matchExpressions(left->exprValue(), right->exprValue());
    case STemplateArgument::STA_REF:
      throwUnimplemented("reference template argument", kAssertSource, __LINE__);
    case STemplateArgument::STA_PTR:
      throwUnimplemented("pointer template argument", kAssertSource, __LINE__);
    case STemplateArgument::STA_MEMBER_PTR:
      throwUnimplemented("pointer to member template argument", kAssertSource, __LINE__);
    case STemplateArgument::STA_TEMPLATE:
      throwUnimplemented("template template argument", kAssertSource, __LINE__);
    default:
      xfailure("illegal STemplateArgument::kind");
  }
}

bool MatchTypes::bindIntToParam(int value, Variable* param) {
  // The first number met is recorded, and a later one must be equal. A parameter bound to a
  // dependent expression is an internal failure here, not a mismatch.
  const STemplateArgument* bound = paramBinding(param);
  if (!bound) {
    auto* arg = new STemplateArgument;
    arg->assignInt(value);
    bindParam(param, arg);
    return true;
  }
  switch (bound->kind) {
    case STemplateArgument::STA_INT:
      return bound->intValue() == value;
    case STemplateArgument::STA_TYPE:
      return false;
    default:
      xfailure("illegal template unification binding");
  }
}

bool MatchTypes::matchExpressions(const Expression* left, const Expression* right) {
  // A lone template parameter on the right acts as a pattern and may stand for the whole left
  // expression; anything else is compared node by node. In MM_EXACT parameters are not patterns
  // and are compared as ordinary variables.
  Variable* param = referencedVariable(right);
  if (mode != MM_EXACT && param && param->hasFlag(DF_TEMPL_PARAM)) {
    if (mode == MM_WILD) return true;
    const STemplateArgument* bound = bindingByName(param->name);
    if (!bound) {
      auto* arg = new STemplateArgument;
      arg->assignDepExpr(const_cast<Expression*>(left));
      bindParam(param, arg);
      return true;
    }
    switch (bound->kind) {
      case STemplateArgument::STA_TYPE:
        return false;
      case STemplateArgument::STA_INT: {
        // The bound number is put in a temporary literal so that the ordinary comparison can be
        // used. It lives only for this call and is not stored.
        E_intLit literal(nullptr);
        literal.i = static_cast<std::uint32_t>(bound->intValue());
        return matchExpressions(left, &literal);
      }
      case STemplateArgument::STA_DEPEXPR: {
        // The bound expression may itself name template parameters. Exact mode compares them as
        // they are; otherwise an N bound to N would be looked up again without end.
        ModeSwitch exact(mode, MM_EXACT);
        return matchExpressions(left, bound->exprValue());
      }
      default:
        throwUnimplemented("unhandled template argument kind", kAssertSource, __LINE__);
    }
  }

  // Different node kinds do not match even if their values would be equal: 2 and 1 + 1 are
  // different here.
  if (left->kind() != right->kind()) return false;
  switch (left->kind()) {
    case Expression::E_INTLIT:
      return left->asE_intLitC()->i == right->asE_intLitC()->i;
    case Expression::E_VARIABLE: {
      const Variable* lv = left->asE_variableC()->var;
      const Variable* rv = right->asE_variableC()->var;
      // Two declarations of one template have separate parameter variables, so sameness as a
      // template parameter also counts. A missing variable matches only another missing one.
      return lv == rv || (lv && rv && lv->isSameTemplateParam(rv));
    }
    case Expression::E_UNARY: {
      const E_unary* lu = left->asE_unaryC();
      const E_unary* ru = right->asE_unaryC();
      return lu->op == ru->op && matchExpressions(lu->expr, ru->expr);
    }
    case Expression::E_BINARY: {
      const E_binary* lb = left->asE_binaryC();
      const E_binary* rb = right->asE_binaryC();
      // Operands are compared in order, so N + 1 does not match 1 + N.
      return lb->op == rb->op && matchExpressions(lb->e1, rb->e1) &&
             matchExpressions(lb->e2, rb->e2);
    }
    case Expression::E_SIZEOFTYPE:
      // Goes back to type matching with the same bindings, so in a binding mode `sizeof(T)` can
      // bind T or be checked against it.
      return match_Type(left->asE_sizeofTypeC()->atype->getType(),
                        right->asE_sizeofTypeC()->atype->getType(), 0);
    default:
      // Expression forms not listed above are taken as different, even when both sides are alike.
      return false;
  }
}

}  // namespace norba
