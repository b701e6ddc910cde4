/*
 * Picks the function that a call, operator or class conversion means. Functions are offered one at
 * a time: processCandidate turns templates into instances, and addCandidate keeps those whose
 * arguments can all be converted, with one recorded conversion per argument. resolve() then ranks
 * the kept candidates pairwise, going from compareCandidates for whole functions to
 * compareConversions for one argument and compareStandardConversions for the built-in steps. These
 * comparisons share one sign convention: -1 for the left, 1 for the right, 0 for undecided. All
 * offers, and any finalDestType, must be in place before resolve(), which reads them to rank and
 * to word its diagnostics.
 */
#include "frontend/sema/overload_resolution.h"

#include <ostream>
#include <string>

#include "frontend/base/exceptions.h"
#include "frontend/base/trace.h"
#include "frontend/sema/address_of_overload.h"
#include "frontend/sema/argument_dependent_lookup.h"
#include "frontend/sema/arithmetic_conversions.h"
#include "frontend/sema/builtin_operators.h"
#include "frontend/sema/env.h"
#include "frontend/sema/error_list.h"
#include "frontend/sema/template_body_instantiation.h"
#include "frontend/sema/template_deduction.h"
#include "frontend/sema/type_list_iter.h"
#include "frontend/sema/type_matching.h"
#include "frontend/sema/variable.h"
#include "frontend/types/compound_type.h"
#include "frontend/types/type.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "overload";

// Shared by all resolvers, so a resolution started while another one computes its conversions is
// traced deeper than its parent.
int traceLevel = 0;

// Yields null once the parameters are used up, which happens for arguments taken by an ellipsis;
// the comparison functions accept a null destination for that reason.
Type* paramType(PtrListIter& param) {
  return param.isDone() ? nullptr : static_cast<Variable*>(param.data())->type;
}

// The class a type names in one of the shapes of the derived-to-base rule;
// `matches` is false when the type does not have the shape.
enum class Shape { POINTER_TO_CLASS, CLASS, POINTER_TO_MEMBER };

// References are stripped first, so `D*&` has the same shape as `D*`. A null result with `matches`
// true is meaningful: the shape fits but there is no class to name, as for `void*`. Callers must
// test `matches`, not the pointer.
CompoundType* classOfShape(Shape shape, Type* t, bool& matches) {
  matches = false;
  if (!t) return nullptr;
  t = t->asRval();
  switch (shape) {
    case Shape::POINTER_TO_CLASS:
      if (!t->isPointerType()) return nullptr;
      t = t->asPointerType()->atType;
      // `void*` counts as a pointer to class with a null class, which lets beats() treat void as
      // lying beyond every base.
      matches = t->isCompoundType() || t->isVoid();
      return t->ifCompoundType();
    case Shape::CLASS:
      matches = t->isCompoundType();
      return t->ifCompoundType();
    case Shape::POINTER_TO_MEMBER:
      if (!t->isPointerToMemberType()) return nullptr;
      matches = true;
      return t->asPointerToMemberType()->inClassNAT->isCompoundType()
                 ? t->asPointerToMemberType()->inClass()
                 : nullptr;
  }
  return nullptr;
}

// The class a type names directly, through a reference or through a
// pointer; null when it names none.
CompoundType* namedClass(Type* t) {
  // Strips one reference and then at most one pointer: `C*&` gives C, while `C**` gives null.
  t = t->asRval();
  if (t->isPointerType()) t = t->asPointerType()->atType;
  return t->ifCompoundType();
}

// `base` is no class, or `derived` itself or one of its bases.
bool noClassOrBaseOf(CompoundType* base, CompoundType* derived) {
  // A null `base` stands for void or another non-class target and is accepted for any `derived`,
  // even a null one. A real `base` with a null `derived` is refused, so a class never counts as a
  // base of void.
  return !base || (derived && derived->hasBaseClass(base));
}

// Whether the conversion A to B beats C to D.
bool beats(CompoundType* a, CompoundType* b, CompoundType* c, CompoundType* d) {
  // Identical conversions cannot beat each other; without this test both orders of the call would
  // return true.
  if (a == c && b == d) return false;
  // Both conversions must run from a class to itself, a base or void; otherwise the rule does not
  // apply.
  if (!noClassOrBaseOf(b, a) || !noClassOrBaseOf(d, c)) return false;
  // With a shared source the nearer target wins; with a shared target the nearer source wins. For
  // C derived from B derived from A, C to B beats C to A because A is a base of B, and B to A
  // beats C to A because B is a base of C. C to A also beats C to void, since a null `d` is
  // accepted.
  return (a == c && noClassOrBaseOf(d, b)) || (b == d && noClassOrBaseOf(a, c));
}

bool isPointerToBool(const ArgumentInfo& arg, Type* dest) {
  if (!arg.type || !dest) return false;
  Type* src = arg.type->asRval();
  return (src->isPointerType() || src->isPointerToMemberType()) &&
         dest->asRval()->isSimple(ST_BOOL);
}

// The qualification rule: the destination with fewer cv flags at every
// level where they differ is better.
int compareQualifications(Type* left, Type* right) {
  // Stays 0 until some level differs, then holds the sign that later differing levels have to
  // agree with.
  int preference = 0;
  // False when this level contradicts an earlier one.
  auto compareCv = [&](CvQualifiers l, CvQualifiers r) {
    if (l == r) return true;
    int here = 0;
    // No flag of the left is absent from the right, so the left adds less: `const` against `const
    // volatile` gives -1.
    if ((l & ~r) == 0) {
      here = -1;
    } else if ((r & ~l) == 0) {
      here = 1;
    } else {
      return true;
    }
    // One level favours the left and another the right, so neither type is better as a whole and
    // the caller gives up with 0.
    if (preference != 0 && here != preference) return false;
    preference = here;
    return true;
  };
  // Walks both types down in step, one pointer, reference or member pointer at a time, until the
  // left reaches its innermost type. For `int*` against `int const*` the pointer level is equal
  // and the innermost level gives -1.
  while (!left->isCVAtomicType()) {
    // Types built differently are not comparable by qualification, whatever the outer levels said.
    if (left->getTag() != right->getTag()) return 0;
    switch (left->getTag()) {
      case BaseType::T_POINTER:
      case BaseType::T_REFERENCE:
        xassert(left->isPointerType() == right->isPointerType());
        if (!compareCv(left->getCVFlags(), right->getCVFlags())) return 0;
        break;
      case BaseType::T_POINTERTOMEMBER:
        if (!left->asPointerToMemberType()->inClassNAT->equals(
                right->asPointerToMemberType()->inClassNAT)) {
          return 0;
        }
        if (!compareCv(left->getCVFlags(), right->getCVFlags())) return 0;
        break;
      case BaseType::T_FUNCTION:
      case BaseType::T_ARRAY:
        // Descent stops at a function or array: the rest must be equal as a whole, and then the
        // preference gathered so far stands.
        return left->equalsUnderFlags(right) ? preference : 0;
      default:
        xfailure("bad tag");
    }
    left = left->getAtType();
    right = right->getAtType();
  }
  // The left has ended while the right still has levels, so the two differ in depth.
  if (!right->isCVAtomicType()) return 0;
  if (!compareCv(left->getCVFlags(), right->getCVFlags())) return 0;
  return left->asCVAtomicTypeC()->atomic->equals(right->asCVAtomicTypeC()->atomic) ? preference
                                                                                    : 0;
}

// Smaller is better. An ambiguous conversion shares the group of user-defined ones, so it loses to
// a standard conversion and beats an ellipsis. The 0 for other kinds trips the assertion in
// compareConversions.
int group(ImplicitConversion::Kind kind) {
  switch (kind) {
    case ImplicitConversion::IC_STANDARD:
      return 1;
    case ImplicitConversion::IC_USER_DEFINED:
    case ImplicitConversion::IC_AMBIGUOUS:
      return 2;
    case ImplicitConversion::IC_ELLIPSIS:
      return 3;
    default:
      return 0;
  }
}

}  // namespace

// Must be paired with the destructor, hence the use as a local object: early returns then restore
// the indentation too.
OverloadTraceLevel::OverloadTraceLevel() { traceLevel++; }
OverloadTraceLevel::~OverloadTraceLevel() { traceLevel--; }

std::ostream& overloadTrace() {
  return traceStream("overload") << std::string(2 * traceLevel, ' ');
}

// ---------------------------------------------------------------- ranking

int compareStandardConversions(const ArgumentInfo& leftArg, StandardConversion left,
                               Type* leftDest, const ArgumentInfo& rightArg,
                               StandardConversion right, Type* rightDest) {
  // The lvalue steps are taken out before the subsequence test, so they cannot decide it by
  // themselves. The tests that follow run from strongest to weakest, and the first one with an
  // answer ends the comparison, so their order is part of the ranking.
  const StandardConversion l = removeLval(left);
  const StandardConversion r = removeLval(right);
  if (l != r) {
    if (isSubsequenceOf(l, r)) return -1;
    if (isSubsequenceOf(r, l)) return 1;
  }
  // A lower rank value is the better conversion.
  if (getRank(left) != getRank(right)) return getRank(left) < getRank(right) ? -1 : 1;

  // Matters only between conversions of equal rank: for a `char*` argument, a `void*` parameter
  // beats a `bool` one.
  const bool leftToBool = isPointerToBool(leftArg, leftDest);
  const bool rightToBool = isPointerToBool(rightArg, rightDest);
  if (leftToBool != rightToBool) return leftToBool ? 1 : -1;

  // Each shape is tried in turn, and one counts only if both sources and both destinations have
  // it. A shape without a verdict falls through to the next and finally to the cv comparison.
  for (Shape shape : {Shape::POINTER_TO_CLASS, Shape::CLASS, Shape::POINTER_TO_MEMBER}) {
    bool shaped[4];
    CompoundType* a = classOfShape(shape, leftArg.type, shaped[0]);
    CompoundType* b = classOfShape(shape, leftDest, shaped[1]);
    CompoundType* c = classOfShape(shape, rightArg.type, shaped[2]);
    CompoundType* d = classOfShape(shape, rightDest, shaped[3]);
    if (!shaped[0] || !shaped[1] || !shaped[2] || !shaped[3]) continue;
    // A pointer to member converts from the base's member to the derived's.
    if (shape == Shape::POINTER_TO_MEMBER) {
      // Swapping source and destination lets the same derived-to-base test serve the reverse
      // direction. With C derived from B derived from A, `int A::*` to `int B::*` beats `int A::*`
      // to `int C::*`: after the swap the test sees B to A against C to A.
      std::swap(a, b);
      std::swap(c, d);
    }
    if (beats(a, b, c, d)) return -1;
    if (beats(c, d, a, b)) return 1;
  }

  // A null destination comes from an argument without a parameter, leaving no qualifiers to
  // compare.
  if (!leftDest || !rightDest) return 0;
  // If a pointer destination is involved, cv differences count only when at least one conversion
  // changed qualifiers. Pairs without a pointer destination, such as `T&` against `T const&`, go
  // on to the comparison, where the less qualified one wins.
  if ((leftDest->isPointerType() || rightDest->isPointerType()) && !(left & SC_QUAL_CONV) &&
      !(right & SC_QUAL_CONV)) {
    return 0;
  }
  return compareQualifications(leftDest, rightDest);
}

int compareConversions(const ArgumentInfo& arg, const ImplicitConversion& left, Type* leftDest,
                       const ImplicitConversion& right, Type* rightDest) {
  const int leftGroup = group(left.kind);
  const int rightGroup = group(right.kind);
  // Each conversion must have been computed by now; one left without a kind has group 0 and stops
  // here.
  xassert(leftGroup && rightGroup);
  if (leftGroup != rightGroup) return leftGroup < rightGroup ? -1 : 1;
  // Must come before the equal-kind assertion, because an ambiguous and a user-defined conversion
  // share a group but differ in kind.
  if (left.kind == ImplicitConversion::IC_AMBIGUOUS ||
      right.kind == ImplicitConversion::IC_AMBIGUOUS) {
    return 0;
  }
  xassert(left.kind == right.kind);
  switch (left.kind) {
    case ImplicitConversion::IC_STANDARD:
      return compareStandardConversions(arg, left.scs, leftDest, arg, right.scs, rightDest);
    case ImplicitConversion::IC_USER_DEFINED: {
      // Only conversions through the same function can be ranked against each other. Then the
      // second steps decide, with the function's return type as their common source.
      if (left.user != right.user) return 0;
      ArgumentInfo result;
      result.type = left.user->type->asFunctionType()->retType;
      return compareStandardConversions(result, left.scs2, leftDest, result, right.scs2,
                                        rightDest);
    }
    default:
      xassert(left.kind == ImplicitConversion::IC_ELLIPSIS);
      return 0;
  }
}

// ---------------------------------------------------------------- the resolver

OverloadResolver::OverloadResolver(Env& env, SourceLocation loc, ErrorList* errors,
                                   unsigned flags, PQName* explicitTemplateArgs,
                                   ArgumentInfoArray& args, int capacity)
    : env(env),
      loc(loc),
      errors(errors),
      flags(flags),
      explicitTemplateArgs(explicitTemplateArgs),
      args(args) {
  candidates.reserve(capacity);
  offeredCandidates.reserve(capacity);
  // The conversions of the arguments need the bodies of the class template
  // instances they name, and of those their conversion functions yield.
  for (int i = 0; i < args.size(); i++) {
    if (!args[i].type) continue;
    CompoundType* ct = namedClass(args[i].type);
    if (!ct) continue;
    requireClassBody(env, ct);
    // A class that is still only declared after the request is left alone, and its conversion
    // functions are not read.
    if (ct->forward) continue;
    for (PtrListIter it(ct->conversionOperators); !it.isDone(); it.adv()) {
      CompoundType* yielded =
          namedClass(static_cast<Variable*>(it.data())->type->asFunctionType()->retType);
      // Conversion functions may yield a class or a pointer or reference to one; ranking and
      // matching later ask that class for its bases.
      if (yielded) requireClassBody(env, yielded);
    }
  }
  // Built even when tracing is off, since resolve() puts this text into its "no viable candidate"
  // message.
  FeStringBuilder text;
  text << "arguments:\n";
  for (int i = 0; i < args.size(); i++) {
    const ArgumentInfo& arg = args[i];
    // An argument with neither a type nor an overload set is left out of the list, but the others
    // keep their own index as label.
    if (!arg.type && arg.overloadSet.isEmpty()) continue;
    text << "  ";
    text.appendInt(i);
    text << ": ";
    if (arg.type) {
      text << arg.type->toString();
    } else {
      text << "(13.4 set) ";
      const char* separator = "";
      for (FoundVariableIter it(arg.overloadSet); !it.isDone(); it.adv()) {
        text << separator << it.data()->type->toString();
        separator = " or ";
      }
    }
    if (arg.special != SE_NONE) text << " (" << specialExprName(arg.special) << ")";
    text << "\n";
  }
  argsText = text.str();
  if (isTracing("overload")) {
    std::string lines = argsText.c_str();
    // Relies on the text ending in a newline: each find() then succeeds and `start` moves past it.
    // A last line without one would give npos, and npos + 1 wraps to 0, restarting the loop.
    for (size_t start = 0; start < lines.size();) {
      const size_t end = lines.find('\n', start);
      overloadTrace() << lines.substr(start, end - start) << std::endl;
      start = end + 1;
    }
  }
}

void OverloadResolver::processCandidate(Variable* var) {
  overloadTrace() << "candidate: " << var->toString() << " at " << locationText(var->loc)
                  << std::endl;
  OverloadTraceLevel nested;
  // Dropped before addCandidate, so the function is not listed among the original candidates of a
  // failed call either.
  if ((flags & OF_NO_EXPLICIT) && var->hasFlag(DF_EXPLICIT)) {
    overloadTrace() << "(not viable due to 'explicit')" << std::endl;
    return;
  }
  // A template itself never becomes a candidate. Its arguments are deduced from the call's
  // arguments and any explicit ones, and a declaration instantiated from them is ranked instead;
  // failed deduction just means it is not viable.
  if (var->isTemplate(false)) {
    TemplateInfo* info = var->templateInfo();
    xassert(info->isPrimary());
    MatchTypes match(env.typeFactory, MatchTypes::MM_BIND, BaseType::EF_DEDUCTION);
    TypeListIter_GrowArray argTypes(args);
    STemplateArgumentList deduced;
    const int deduceFlags = (flags & OF_RECEIVER_ARG) ? DEDUCE_WITH_RECEIVER : 0;
    if (!inferTemplateArguments(env, match, deduced, explicitTemplateArgs, var, argTypes,
                                deduceFlags)) {
      overloadTrace() << "(not viable because args to not match template params)" << std::endl;
      return;
    }
    // An explicit specialisation for the deduced arguments competes as the
    // instance of that specialisation.
    for (PtrListIter it(info->specializations); !it.isDone(); it.adv()) {
      auto* specialization = static_cast<Variable*>(it.data());
      TemplateInfo* specInfo = specialization->templateInfo();
      xassert(specInfo);
      MatchTypes specMatch(env.typeFactory, MatchTypes::MM_BIND, BaseType::EF_EXACT);
      if (!specMatch.matchArgLists(deduced, specInfo->arguments, 2)) continue;
      Variable* specInst = instantiateFunctionDecl(env, loc, var, deduced);
      xassert(specInst->templateInfo()->isCompleteSpecOrInstantiation());
      addCandidate(specInst, specialization);
    }
    Variable* inst = instantiateFunctionDecl(env, loc, var, deduced);
    xassert(inst->templateInfo()->isCompleteSpecOrInstantiation());
    addCandidate(inst, var);
    return;
  }
  // Remembering the template matters for ranking: compareCandidates prefers a function with a null
  // `instFrom` when the arguments do not decide. An instantiation whose origin is not itself a
  // template is therefore treated as an ordinary function.
  Variable* instFrom = nullptr;
  if (var->isInstantiation()) {
    instFrom = var->templateInfo()->instantiationOf;
    xassert(instFrom);
    if (!instFrom->isTemplate()) instFrom = nullptr;
  }
  addCandidate(var, instFrom);
}

void OverloadResolver::processPossiblyOverloadedVar(Variable* var) {
  PtrList members;
  var->overloadList(members);
  processCandidates(members);
}

void OverloadResolver::processCandidates(const PtrList& vars) {
  for (PtrListIter it(vars); !it.isDone(); it.adv()) {
    Variable* v = static_cast<Variable*>(it.data());
    xassert(!v->hasTypeVarOutsideTemplateParams());
    processCandidate(v);
  }
}

void OverloadResolver::addAmbiguousArgumentsCandidate(Variable* var) {
  overloadTrace() << "candidate: ambiguous-arguments placeholder" << std::endl;
  OverloadTraceLevel nested;
  // No conversion is computed, and `var` only fills the candidate record. If the placeholder comes
  // out best, for instance as the sole candidate, resolve() sees the ambiguous conversions and
  // reports an ambiguity instead of returning `var`.
  auto c = std::make_unique<Candidate>(var, nullptr, args.size());
  // The record holds one conversion per argument, so a unary operator has only index 0 to mark.
  for (int i = 0; i < 2 && i < args.size(); i++) {
    c->conversions[i].kind = ImplicitConversion::IC_AMBIGUOUS;
    overloadTrace() << i << ": " << c->conversions[i].toString() << std::endl;
  }
  candidates.push_back(std::move(c));
}

void OverloadResolver::addUserOperatorCandidates(Type* left, Type* right, StringRef opName) {
  // References are removed because the class and enum tests below look at the operand type itself.
  left = left ? left->asRval() : nullptr;
  right = right ? right->asRval() : nullptr;
  // Only the left operand's class is searched for members: for `a + b`, a member operator of b's
  // class is not offered here.
  if (left && left->isCompoundType()) {
    Variable* member = left->asCompoundTypeC()->lookupVariable(opName, env, LF_NONE);
    if (member) processPossiblyOverloadedVar(member);
  }
  // Argument-dependent and ordinary lookup fill the same set, both skipping class scopes because
  // members were handled above.
  FoundVariableSet nonMembers;
  std::vector<Type*> operandTypes;
  for (Type* t : {left, right}) {
    if (t) operandTypes.push_back(t);
  }
  argumentDependentLookup(env, nonMembers, opName, operandTypes, LF_SKIP_CLASSES);
  Scope* foundScope = nullptr;
  env.findVariable(nonMembers, opName, LF_LOOKUP_SET | LF_SKIP_CLASSES, foundScope);

  const bool anyClass =
      (left && left->isCompoundType()) || (right && right->isCompoundType());
  for (FoundVariableIter it(nonMembers); !it.isDone(); it.adv()) {
    Variable* v = it.data();
    if (!anyClass) {
      // Between enums only an operator taking one of them by its type counts.
      PtrListIter param(v->type->asFunctionType()->params);
      Type* first = paramType(param);
      if (!param.isDone()) param.adv();
      Type* second = paramType(param);
      const bool takesLeft = left && first && first->asRval()->equalsUnderFlags(left) &&
                             left->isEnumType();
      const bool takesRight = right && second && second->asRval()->equalsUnderFlags(right) &&
                              right->isEnumType();
      if (!takesLeft && !takesRight) continue;
    }
    processCandidate(v);
  }
}

void OverloadResolver::addBuiltinUnaryCandidates(OverloadableOp op) {
  for (Variable* v : env.builtinOperators->unary[op]) processCandidate(v);
}

void OverloadResolver::addBuiltinBinaryCandidates(OverloadableOp op, const ArgumentInfo& left,
                                                  const ArgumentInfo& right) {
  for (const auto& set : env.builtinOperators->binary[op]) {
    // The set receives this resolver along with the operand records, so it can offer its
    // candidates here according to the operands.
    set->instantiateCandidates(env, *this, op, left, right);
  }
}

// Expects a candidate whose conversions are already computed, such as winnerCandidate(), because
// the rules work on the types the arguments are converted to.
Type* OverloadResolver::builtinReturnType(const Candidate* c) {
  FunctionType* ft = c->var->type->asFunctionType();
  Type* retType = ft->retType;
  // Depends on the order of the simple type ids: those up to ST_VOID are real types and returned
  // as they are, while those above select a rule in the switch below.
  if (!retType->isCVSimpleType() || retType->asSimpleTypeC()->type <= ST_VOID) return retType;
  std::vector<Type*> concrete;
  int i = 0;
  for (PtrListIter param(ft->params); !param.isDone() && i < args.size(); param.adv(), i++) {
    // An overloaded function name has no type of its own: it takes the
    // parameter's.
    Type* dest = paramType(param);
    Type* src = args[i].type ? args[i].type : dest;
    // Fills in what a generic parameter became for this argument; position i belongs to argument
    // i, which the rules below index by.
    concrete.push_back(c->conversions[i].getConcreteDestType(env.typeFactory, src, dest));
  }
  switch (retType->asSimpleTypeC()->type) {
    case ST_PRET_STRIP_REF: {
      // For `int const&` the reference goes first, then the cv flags, leaving `int`. A type that
      // is not cv-atomic, such as a pointer, only loses its reference.
      Type* t = concrete.at(0)->asRval();
      return t->isCVAtomicType() ? env.makeCVAtomicType(t->asCVAtomicType()->atomic, CV_NONE) : t;
    }
    case ST_PRET_ARITH_CONV:
      return usualArithmeticType(env, concrete.at(0)->asRval(), concrete.at(1)->asRval());
    case ST_PRET_FIRST:
      return concrete.at(0);
    case ST_PRET_SECOND:
      return concrete.at(1);
    case ST_PRET_FIRST_PTR2REF:
      // Dereference and subscript style results: a first operand of type `int const*` gives `int
      // const&`.
      return env.makeReferenceType(concrete.at(0)->asRval()->asPointerType()->atType);
    case ST_PRET_PTM:
      xfailure("ST_PRET_PTM is handled elsewhere");
    case ST_PRET_SECOND_PTR2REF:
      xfailure("ST_PRET_SECOND_PTR2REF is handled elsewhere");
    default:
      xfailure("bad return type algorithm id");
  }
}

void OverloadResolver::addCandidate(Variable* var, Variable* instFrom) {
  xassert(var);
  // Recorded before the viability test so that a failed call can list the functions that were
  // tried and rejected.
  offeredCandidates.push_back(var);
  auto c = std::make_unique<Candidate>(var, instFrom, args.size());
  if (!computeConversions(*c)) {
    overloadTrace() << "(not viable)" << std::endl;
    return;
  }
  for (int i = 0; i < args.size(); i++) {
    overloadTrace() << i << ": " << c->conversions[i].toString() << std::endl;
  }
  candidates.push_back(std::move(c));
  // Reached only by viable candidates; a rejected function does not cause its parameter classes to
  // be requested.
  requireParamClassBodies(env, var->type->asFunctionType());
}

// Pairs arguments with parameters and stops at the first argument that cannot be converted. On a
// false result the conversions may be partly filled, and addCandidate discards the record.
bool OverloadResolver::computeConversions(Candidate& c) {
  FunctionType* ft = c.var->type->asFunctionType();
  PtrListIter param(ft->params);
  int i = 0;
  // Argument 0 is the object here. A method needs one, so a null type rules it out. A non-method
  // has no receiver parameter, so matching starts at argument 1 with the first parameter, and
  // conversion 0 stays unset; compareCandidates must skip it.
  if (flags & OF_RECEIVER_ARG) {
    if (ft->isMethod() && !args[0].type) return false;
    if (!ft->isMethod()) i = 1;
  }
  for (; i < args.size() && !param.isDone(); i++, param.adv()) {
    const ArgumentInfo& arg = args[i];
    Type* dest = paramType(param);
    ImplicitConversion& conv = c.conversions[i];
    // An overloaded function name has no type to convert. The parameter type has to select one
    // member of the set, and that match counts as an identity conversion.
    if (arg.overloadSet.isNotEmpty()) {
      if (!selectOverloadForTarget(env, arg.overloadSet, dest)) return false;
      conv.addStdConv(SC_IDENTITY);
      continue;
    }
    // The first parameter of a method is its receiver, which the conversion functions are told
    // about.
    const bool destIsReceiver = i == 0 && ft->isMethod();
    if (flags & OF_STANDARD_ONLY) {
      const StandardConversion sc =
          getStandardConversion(nullptr, arg.special, arg.type, dest, destIsReceiver);
      if (sc == SC_ERROR) return false;
      conv.addStdConv(sc);
    } else {
      conv = getImplicitConversion(env, arg.special, arg.type, dest, destIsReceiver);
      if (conv.isNone()) return false;
    }
  }
  // Arguments are left over: only a varargs function can take them, each by an ellipsis
  // conversion, the weakest group in the ranking.
  if (i < args.size()) {
    if (!ft->acceptsVarargs()) return false;
    for (; i < args.size(); i++) c.conversions[i].addEllipsisConv();
    return true;
  }
  // With too few arguments, the next parameter needs a default value. Testing that one is enough,
  // as C++ requires every parameter after a default to have one too.
  return param.isDone() || static_cast<Variable*>(param.data())->value != nullptr;
}

int OverloadResolver::compareCandidates(const Candidate* left, const Candidate* right) {
  const bool leftBuiltin = left->var->hasFlag(DF_BUILTIN);
  const bool rightBuiltin = right->var->hasFlag(DF_BUILTIN);
  // A user-declared operator with the same parameters as a built-in one hides it, before any
  // conversion is looked at.
  if (leftBuiltin != rightBuiltin &&
      left->var->type->equalsUnderFlags(right->var->type, BaseType::EF_IGNORE_RETURN |
                                                               BaseType::EF_IGNORE_PARAM_CV)) {
    return leftBuiltin ? 1 : -1;
  }

  FunctionType* leftFt = left->var->type->asFunctionType();
  FunctionType* rightFt = right->var->type->asFunctionType();
  PtrListIter leftParam(leftFt->params);
  PtrListIter rightParam(rightFt->params);
  int i = 0;
  // If either function is not a method, its conversion 0 was never computed, so the object is left
  // out for both. The method's receiver parameter is skipped to keep both lists aligned with
  // argument 1.
  if ((flags & OF_RECEIVER_ARG) && (!leftFt->isMethod() || !rightFt->isMethod())) {
    i = 1;
    if (leftFt->isMethod()) leftParam.adv();
    if (rightFt->isMethod()) rightParam.adv();
  }
  int preference = 0;
  for (; i < args.size(); i++) {
    const int here = compareConversions(args[i], left->conversions[i], paramType(leftParam),
                                        right->conversions[i], paramType(rightParam));
    if (here != 0) {
      // Each side wins on some argument, so neither function is better. This returns at once, and
      // the template and destination tie-breaks below cannot override it.
      if (preference != 0 && here != preference) return 0;
      preference = here;
    }
    if (!leftParam.isDone()) leftParam.adv();
    if (!rightParam.isDone()) rightParam.adv();
  }
  if (preference != 0) return preference;

  // With the arguments undecided, an ordinary function beats a template instance.
  if (!left->instFrom != !right->instFrom) return left->instFrom ? 1 : -1;
  if (left->instFrom) {
    // The instance of the more specialised template wins: its template's
    // type fits the other's pattern, but not the reverse.
    MatchTypes leftIntoRight(env.typeFactory, MatchTypes::MM_BIND_UNIQUE, BaseType::EF_EXACT);
    MatchTypes rightIntoLeft(env.typeFactory, MatchTypes::MM_BIND_UNIQUE, BaseType::EF_EXACT);
    const bool leftFits = leftIntoRight.match_Type(left->instFrom->type, right->instFrom->type, 0);
    const bool rightFits = rightIntoLeft.match_Type(right->instFrom->type, left->instFrom->type, 0);
    if (leftFits && !rightFits) return -1;
    if (rightFits && !leftFits) return 1;
  }

  // Last tie-break, for conversion functions: the one whose result converts better to the
  // destination wins. For a destination `int`, `operator int` beats `operator double`.
  if (finalDestType) {
    ArgumentInfo leftResult;
    leftResult.type = leftFt->retType;
    ArgumentInfo rightResult;
    rightResult.type = rightFt->retType;
    return compareStandardConversions(
        leftResult, getStandardConversion(nullptr, SE_NONE, leftFt->retType, finalDestType),
        finalDestType, rightResult,
        getStandardConversion(nullptr, SE_NONE, rightFt->retType, finalDestType), finalDestType);
  }
  return 0;
}

// Finds the only possible winner in one pass: a candidate better than all others wins each of its
// matches. On a tie the left one advances, so the result alone proves nothing and pickBest checks
// it.
const Candidate* OverloadResolver::tournament(int low, int high) {
  xassert(low <= high);
  if (low == high) return candidates[low].get();
  // Rounding up keeps both halves non-empty: 0 to 1 splits into 0 and 1, and 0 to 2 into 0 and 1
  // to 2.
  const int mid = (low + high + 1) / 2;
  const Candidate* left = tournament(low, mid - 1);
  const Candidate* right = tournament(mid, high);
  return compareCandidates(left, right) > 0 ? right : left;
}

// Needs at least one candidate, since an empty range trips the assertion in tournament().
const Candidate* OverloadResolver::pickBest() {
  const Candidate* best = tournament(0, numCandidates() - 1);
  for (const auto& other : candidates) {
    // The finalist must strictly beat every other candidate; a single tie makes the call
    // ambiguous. Together with the tournament this costs about 2n comparisons instead of one for
    // each pair.
    if (other.get() != best && compareCandidates(best, other.get()) != -1) return nullptr;
  }
  return best;
}

FeString OverloadResolver::candidateListText(const std::vector<Variable*>& vars) const {
  FeStringBuilder text;
  for (Variable* v : vars) {
    text << "\n  " << locationText(v->loc) << ": " << v->toQualifiedCText();
  }
  return text.str();
}

Variable* OverloadResolver::resolve(bool& wasAmbiguous) {
  wasAmbiguous = false;
  // Cleared first, so that winnerCandidate() gives null after any outcome except a clean
  // selection.
  winner = nullptr;
  if (!candidates.empty()) {
    if (finalDestType) {
      overloadTrace() << "finalDestType: " << finalDestType->toString() << std::endl;
    }
    const Candidate* best = pickBest();
    if (best) {
      overloadTrace() << locationText(loc) << ": selected " << best->var->toString() << " at "
                      << locationText(best->var->loc) << std::endl;
      bool ambiguousConversion = false;
      // Being the best function is not enough: if one of its arguments converts ambiguously, the
      // call is reported as ambiguous and no winner is recorded.
      for (const ImplicitConversion& conv : best->conversions) {
        if (conv.kind == ImplicitConversion::IC_AMBIGUOUS) ambiguousConversion = true;
      }
      if (!ambiguousConversion) {
        winner = best;
        return best->var;
      }
      if (errors) {
        errors->addError(
            new ErrorRecord(loc, "ambiguous overload or ambiguous conversion", EF_NONE));
      }
      overloadTrace() << "ambiguous overload or ambiguous conversion" << std::endl;
      wasAmbiguous = true;
      return nullptr;
    }
    if (errors) {
      // Lists only the viable candidates, unlike the message for an empty choice, which lists the
      // offered ones.
      std::vector<Variable*> viable;
      for (const auto& c : candidates) viable.push_back(c->var);
      errors->addError(new ErrorRecord(
          loc, FeString("ambiguous overload; candidates:") + candidateListText(viable), EF_NONE));
    }
    overloadTrace() << "ambiguous overload" << std::endl;
    wasAmbiguous = true;
    return nullptr;
  }
  // `wasAmbiguous` is still false here, which is how callers tell "nothing fits" from an
  // ambiguity.
  if (quietWhenEmpty) return nullptr;
  if (errors) {
    FeString msg = FeString("no viable candidate for function call; ") + argsText;
    if (offeredCandidates.empty()) {
      msg = msg + " (no original candidates)";
    } else {
      msg = msg + " original candidates:" + candidateListText(offeredCandidates);
    }
    errors->addError(new ErrorRecord(loc, msg, EF_NONE));
  }
  overloadTrace() << "no viable candidates" << std::endl;
  return nullptr;
}

Variable* resolveOverload(Env& env, SourceLocation loc, ErrorList* errors, unsigned flags,
                          const PtrList& functions, PQName* explicitTemplateArgs,
                          ArgumentInfoArray& args, bool& wasAmbiguous) {
  OverloadResolver resolver(env, loc, errors, flags, explicitTemplateArgs, args,
                            functions.count());
  for (PtrListIter it(functions); !it.isDone(); it.adv()) {
    Variable* v = static_cast<Variable*>(it.data());
    xassert(!v->hasTypeVarOutsideTemplateParams());
    resolver.processCandidate(v);
  }
  return resolver.resolve(wasAmbiguous);
}

ImplicitConversion selectConversionFunction(Env& env, SourceLocation loc, ErrorList* errors,
                                            Type* src, Type* dest) {
  overloadTrace() << "converting " << src->toString() << " to " << dest->toString() << std::endl;
  OverloadTraceLevel nested;
  ArgumentInfoArray args(1);
  args[0].type = src;
  // The source object is the sole argument and binds to each conversion function's receiver.
  // Standard conversions only, so choosing a conversion function cannot call for another
  // user-defined one. Constructing the resolver also requests the body of the source class, so it
  // must precede the loop over its conversion functions.
  OverloadResolver resolver(env, loc, errors, OF_STANDARD_ONLY, nullptr, args, 10);

  CompoundType* destClass = dest->ifCompoundType();
  // A reference to const class is handled like the class itself, so functions returning the class
  // by value are considered as well.
  if (!destClass && dest->isReferenceToConst()) destClass = dest->asRval()->ifCompoundType();
  for (PtrListIter it(src->asCompoundTypeC()->conversionOperators); !it.isDone(); it.adv()) {
    Variable* fn = static_cast<Variable*>(it.data());
    Type* retType = fn->type->asFunctionType()->retType;
    bool offer = false;
    if (destClass) {
      CompoundType* retClass = retType->asRval()->ifCompoundType();
      // The returned class must be the destination class or derived from it.
      offer = retClass && retClass->hasBaseClass(destClass);
    } else if (dest->isReference()) {
      // Other references need a function that itself returns a compatible reference; one returning
      // by value is not offered.
      offer = retType->isReference() && referenceCompatibility(dest->asRval(), retType->asRval());
    } else {
      // Set only in this branch, so the result-type tie-break in compareCandidates applies to
      // destinations that are neither classes nor references.
      resolver.finalDestType = dest;
      offer = getStandardConversion(nullptr, SE_NONE, retType->asRval(), dest) != SC_ERROR;
    }
    if (offer) resolver.processCandidate(fn);
  }

  ImplicitConversion ret;
  bool wasAmbiguous = false;
  if (Variable* chosen = resolver.resolve(wasAmbiguous)) {
    // Records the whole path: identity on the source object, the chosen function, then the
    // standard conversion from its return type to `dest`.
    ret.addUserConv(SC_IDENTITY, chosen,
                    getStandardConversion(nullptr, SE_NONE,
                                          chosen->type->asFunctionType()->retType, dest));
  } else if (wasAmbiguous) {
    // Kept apart from "no conversion", so that an outer resolution can still rank this argument
    // and report the ambiguity if its function wins.
    ret.kind = ImplicitConversion::IC_AMBIGUOUS;
  }
  return ret;
}

}  // namespace norba
