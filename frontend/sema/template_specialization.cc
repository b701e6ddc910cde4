/*
 * Reconciles repeated template declarations, records function specialisations, ranks competing
 * specialisations and carries out explicit instantiations. The two functions that start from a
 * written function name share one path: look up the overloads, bind each template's parameters
 * against the given type, match again to reject added cv flags, then build a full argument list
 * from the bindings. The primary's TemplateInfo is the shared state: registering a function
 * specialisation adds to its list, and choosing one for a set of arguments walks that list.
 * Problems in the program being compiled are reported through the environment and show in the
 * return value, while broken internal assumptions stop at an assertion or xfailure.
 */
#include "frontend/sema/template_specialization.h"

#include <ostream>

#include "frontend/base/exceptions.h"
#include "frontend/base/text_utils.h"
#include "frontend/base/trace.h"
#include "frontend/sema/env.h"
#include "frontend/sema/qualified_names.h"
#include "frontend/sema/scope.h"
#include "frontend/sema/template_body_instantiation.h"
#include "frontend/sema/template_deduction.h"
#include "frontend/sema/template_instantiation.h"
#include "frontend/sema/type_matching.h"
#include "frontend/sema/variable.h"
#include "frontend/types/compound_type.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "template";

FeString quotedName(const PQName* name) { return FeString("`") + name->toString() + "'"; }

FeString priorText(Variable* prior) {
  return FeString("prior declaration of ") + prior->toString() + " at " + locationText(prior->loc);
}

// The written arguments of the name's final component, or null.
const STemplateArgumentList* writtenArguments(PQName* name) {
  // The pointer returned points into the name itself, so it is good only while the name lives.
  // Empty brackets, as in f<>, give a non-null empty list, which findExplicitInstantiation treats
  // differently from a plain f.
  PQName* final = name->getUnqualifiedName();
  return final->isPQ_template() ? &final->asPQ_templateC()->sargs : nullptr;
}

// Binding lets a parameter written with cv flags (T const*) take a type
// without them (int*), which would give the parameter a binding for which
// the pattern is not the type; such a pattern does not fit.
bool fitsWithoutAddedCv(Env& env, Type* type, Type* pattern) {
  // The match is repeated from nothing with its own bindings, which are dropped on return; callers
  // keep the bindings of their earlier MM_BIND match and take only the yes or no from here.
  MatchTypes exact(env.typeFactory, MatchTypes::MM_BIND_UNIQUE, BaseType::EF_EXACT);
  return exact.match_Type(type, pattern, 0);
}

}  // namespace

// ---------------------------------------------------------------- redeclaration

bool mergeParameterLists(Env& env, Variable* prior, TemplateParamList& dest,
                         const TemplateParamList& src) {
  // The prior must be of class type, as its type is read as a compound type without a check.
  const bool priorIsDefn = !prior->type->asCompoundTypeC()->forward;
  if (isTracing("templateParams")) {
    traceStream("templateParams") << "mergeParameterLists: prior=" << prior->name
                                  << ", dest=" << paramsToString(dest)
                                  << ", src=" << paramsToString(src)
                                  << ", priorIsDefn=" << (priorIsDefn ? 1 : 0) << std::endl;
  }
  // Walks both lists in step and updates `dest` in place. A failure at a later parameter does not
  // undo defaults or names already merged for earlier ones.
  bool renamed = false;
  int index = 0;
  PtrListIter srcIter(src.params);
  for (; index < dest.params.count() && !srcIter.isDone(); index++, srcIter.adv()) {
    auto* d = static_cast<Variable*>(dest.params.nth(index));
    auto* s = static_cast<Variable*>(srcIter.data());
    if (!env.equivalentTypes(d->type, s->type)) {
      env.error(priorText(prior) + " was templatized with parameter `" + d->name + "' of type `" +
                    d->type->toString() + "' but this one has parameter `" + s->name +
                    "' of type `" + s->type->toString() + "', and these are not equivalent",
                EF_DISAMBIGUATING);
      return false;
    }
    if (d->value && s->value) {
      env.error("cannot specify default value of template parameter more than once");
      return false;
    }
    // A default already held by `dest` may mention an earlier parameter by its old name. With dest
    // <class T, int N = sizeof(T)> and src <class U, int N>, T becomes U at index 0, so at index 1
    // the default would still refer to T. The test comes before the next step because a default
    // arriving from `src` already uses the new names.
    if (renamed && d->value) {
      xfailure(
          "unimplemented: alpha conversion inside default values (workaround: use consistent "
          "names in template parameter lists)");
    }
    // This must precede the replacement below, which copies `d->value`; a default moved afterwards
    // would land on the variable that has just left the list.
    if (s->value && !d->value) d->value = s->value;
    // Once the class has a definition, its body was written with the old names, so they stay.
    // Before that the latest names win, so that a definition still to come finds its parameters
    // under the names it uses.
    if (!priorIsDefn && d->name != s->name) {
      traceStream("templateParams") << "changing parameter " << d->name << " to " << s->name
                                    << std::endl;
      Variable* replacement = env.newVariable(d->loc, s->name, s->type, d->flags);
      replacement->value = d->value;
      replacement->defaultType = d->defaultType;
      replacement->scope = d->scope;
      replacement->setScopeKind(d->getScopeKind());
      // Removing and inserting at the same index keeps the count and the order, so the loop's
      // index still lines up with `srcIter`.
      dest.params.removeAt(index);
      dest.params.insertAt(replacement, index);
      renamed = true;
    }
  }
  // The loop ends with the shorter list, so anything left on either side means the lengths differ:
  // two parameters against one leaves index at 1, below the count of 2.
  if (index < dest.params.count() || !srcIter.isDone()) {
    env.error(priorText(prior) + " was templatized with " +
                  countWithNoun(dest.params.count(), "parameter") + ", but this one has " +
                  countWithNoun(src.params.count(), "parameter"),
              EF_DISAMBIGUATING);
    return false;
  }
  return true;
}

// The template's own list is merged first, then the lists of the enclosing templates pair by pair.
// A mismatch in one list does not stop the others, so each gets its own report; only a different
// number of lists ends the work early.
bool mergeAllParameterLists(Env& env, Variable* prior, TemplateInfo* destInfo,
                            TemplateInfo* srcInfo) {
  bool ok = mergeParameterLists(env, prior, *destInfo, *srcInfo);
  if (destInfo->enclosingParamLists.count() != srcInfo->enclosingParamLists.count()) {
    env.error("differing number of template parameter lists");
    return false;
  }
  PtrListIter destIter(destInfo->enclosingParamLists.base());
  PtrListIter srcIter(srcInfo->enclosingParamLists.base());
  // The counts were found equal above, so testing `destIter` alone also keeps `srcIter` in range.
  for (; !destIter.isDone(); destIter.adv(), srcIter.adv()) {
    if (!mergeParameterLists(env, prior, *static_cast<EnclosingParamList*>(destIter.data()),
                             *static_cast<EnclosingParamList*>(srcIter.data()))) {
      ok = false;
    }
  }
  return ok;
}

// Being a template and standing in a parameter scope must go together. A plain class outside such
// a scope passes at once, a template redeclared without parameters fails, a plain class given
// parameters fails, and only when both hold are the lists merged.
bool checkClassTemplateRedeclaration(Env& env, CompoundType* ct) {
  Scope* s = env.innermostScope();
  const bool paramScope = s->scopeKind == SK_TEMPLATE_PARAMS;
  if (!paramScope && !ct->isTemplate()) return true;
  // The scope is tied to the class before the later checks, so the link is made even when the
  // redeclaration is then rejected.
  if (paramScope) s->setParameterizedEntity(ct->typedefVar);
  if (!paramScope) {
    env.error(priorText(ct->typedefVar) + " was templatized with parameters " +
                  ct->templateInfo()->paramsToString() + " but the this one is not templatized",
              EF_DISAMBIGUATING);
    return false;
  }
  TemplateParamList params;
  // The list is temporary but holds the scope's own parameter variables, so a default merged from
  // it is shared with the scope's parameter.
  params.params.appendAll(s->templateParams);
  if (!ct->isTemplate()) {
    // "template <>" before a plain class (no arguments on the name) was
    // reported where the class was named; there is nothing to merge into.
    if (params.params.isEmpty()) return true;
    env.error(priorText(ct->typedefVar) +
                  " was not templatized, but this one is, with parameters " +
                  paramsToString(params),
              EF_DISAMBIGUATING);
    return false;
  }
  return mergeParameterLists(env, ct->typedefVar, *ct->templateInfo(), params);
}

// ---------------------------------------------------------------- function specialisations

Variable* registerFunctionSpecialization(Env& env, SourceLocation loc, DeclFlagSet declFlags,
                                         Variable* primary, Type* type,
                                         const STemplateArgumentList& args) {
  // The name, access and scope come from the primary, not from the place where the specialisation
  // is written; only the location, type and flags are the caller's. No search for an earlier
  // specialisation is made here, so the caller must do that first or the list gains a duplicate.
  Variable* specialization = env.newVariable(loc, primary->name, type, declFlags);
  specialization->setAccess(primary->getAccess());
  specialization->scope = primary->scope;
  specialization->setScopeKind(primary->getScopeKind());
  auto* ti = new TemplateInfo(loc, specialization);
  ti->copyArguments(args);
  primary->templateInfo()->addSpecialization(specialization);
  // Checked last, after the arguments have been copied and the variable has been added to the
  // primary.
  xassert(ti->isSpecialization());
  return specialization;
}

namespace {

// The arguments of `candidate` for a specialisation whose type bound
// `match`, taking the explicit arguments in order where a parameter has no
// binding; false when the two disagree or do not cover the parameters.
bool specializationArguments(Env& env, Variable* candidate, MatchTypes& match,
                             const STemplateArgumentList* explicitArgs,
                             STemplateArgumentList& out) {
  // Stands in for a missing argument list, so that the iterator is finished from the start and
  // each parameter needs a binding.
  PtrList none;
  PtrListIter next(explicitArgs ? static_cast<const PtrList&>(explicitArgs->base()) : none);
  for (PtrListIter it(candidate->templateInfo()->params); !it.isDone(); it.adv()) {
    auto* param = static_cast<Variable*>(it.data());
    const STemplateArgument* binding = match.bindingByName(param->name);
    const STemplateArgument* given =
        next.isDone() ? nullptr : static_cast<const STemplateArgument*>(next.data());
    // An explicit argument is used up even when the parameter has a binding, which keeps the two
    // in step. For template <class T, int N> void g(T) specialised as g<char, 3>(char), T is bound
    // to char and agrees with the first argument, then N has no binding and takes 3.
    if (given) next.adv();
    if (!binding) {
      if (!given) return false;
      binding = given;
    } else if (given &&
               (given->kind != binding->kind || !given->isEquivalent(env.typeFactory, *binding))) {
      return false;
    }
    out.append(new STemplateArgument(*binding));
  }
  // Explicit arguments left over mean more were written than there are parameters, so the
  // candidate is refused.
  return next.isDone();
}

}  // namespace

// Tries every function template in the overload set and expects exactly one to fit. With f(T) and
// f(T*), a specialisation f(int*) fits both, with T as int* and as int, and is ambiguous. Writing
// f<int>(int*) settles it: the first template's binding int* disagrees with int and is skipped.
Variable* declareFunctionSpecialization(Env& env, SourceLocation loc, DeclFlagSet declFlags,
                                        PQName* name, Type* type) {
  Variable* found = env.lookupPQ(name, LF_TEMPL_PRIMARY);
  if (!found) {
    env.error(FeString("cannot find primary ") + quotedName(name) + " to specialize");
    return nullptr;
  }
  const STemplateArgumentList* explicitArgs = writtenArguments(name);

  PtrList candidates;
  found->overloadList(candidates);
  Variable* accepted = nullptr;
  Variable* result = nullptr;
  for (PtrListIter it(candidates); !it.isDone(); it.adv()) {
    auto* candidate = static_cast<Variable*>(it.data());
    if (!candidate->isTemplate()) continue;
    MatchTypes match(env.typeFactory, MatchTypes::MM_BIND, BaseType::EF_EXACT);
    if (!match.match_Type(type, candidate->type, 0)) continue;
    if (!fitsWithoutAddedCv(env, type, candidate->type)) continue;
    TemplateInfo* info = candidate->templateInfo();
    if (info->enclosingParamLists.isNotEmpty()) {
      xfailure("unimplemented: specializing a member template");
    }
    STemplateArgumentList args;
    if (!specializationArguments(env, candidate, match, explicitArgs, args)) continue;

    // The search runs on after the first fit just to find this case. The first candidate's
    // specialisation is already registered by then, and it is what the caller gets back along with
    // the error.
    if (accepted) {
      env.error("ambiguous specialization, could specialize `" + accepted->type->toString() +
                    "' or `" + candidate->type->toString() +
                    "'; use explicit template arguments to disambiguate",
                EF_UNCONDITIONAL);
      break;
    }
    accepted = candidate;
    const char* what;
    // Declaring the same specialisation again yields the existing variable, so one set of
    // arguments keeps one entry; the new location and flags are not used.
    if (Variable* existing = info->findSpecialization(env.typeFactory, args)) {
      result = existing;
      what = "re-declaration of function specialization of ";
    } else {
      result = registerFunctionSpecialization(env, loc, declFlags, candidate, type, args);
      what = "complete function specialization of ";
    }
    if (isTracing("template")) {
      traceStream("template") << what
                              << candidate->type->toCStringWithName(
                                     candidate->qualifiedName().c_str())
                              << ": " << result->name << templateArgsToString(args)
                              << std::endl;
    }
  }
  if (!accepted) {
    env.error("specialization does not match any function template", EF_UNCONDITIONAL);
    return nullptr;
  }
  return result;
}

// ---------------------------------------------------------------- choosing a specialisation

int compareSpecificity(TypeFactory& typeFactory, const TemplateInfo* lti,
                       const TemplateInfo* rti) {
  xassert(lti->isNotPrimary());
  xassert(rti->isNotPrimary());
  xassert(lti->getPrimaryC() == rti->getPrimaryC());
  xassert(lti->arguments.count() == rti->arguments.count());

  STemplateArgsCmp state = STAC_EQUAL;
  PtrListIter lIter(lti->arguments.base());
  PtrListIter rIter(rti->arguments.base());
  for (; !lIter.isDone(); lIter.adv(), rIter.adv()) {
    const STemplateArgsCmp pair =
        compareSTemplateArgs(typeFactory, static_cast<const STemplateArgument*>(lIter.data()),
                             static_cast<const STemplateArgument*>(rIter.data()));
    if (pair != STAC_LEFT_MORE_SPEC && pair != STAC_RIGHT_MORE_SPEC && pair != STAC_EQUAL &&
        pair != STAC_INCOMPARABLE) {
      xfailure("illegal STemplateArgsCmp");
    }
    // An equal pair leaves the verdict alone and an incomparable one is final. The first unequal
    // pair sets the direction and later ones must agree: left then equal gives -1, while left then
    // right gives 0.
    if (pair == STAC_EQUAL || state == STAC_INCOMPARABLE) continue;
    if (state == STAC_EQUAL || state == pair) {
      state = pair;
    } else {
      state = STAC_INCOMPARABLE;
    }
  }
  xassert(rIter.isDone());
  switch (state) {
    case STAC_LEFT_MORE_SPEC:
      return -1;
    case STAC_RIGHT_MORE_SPEC:
      return 1;
    case STAC_INCOMPARABLE:
      return 0;
    default:
      // Reached when no pair differed, which includes comparing a specialisation with itself, so
      // callers must not do that.
      xfailure("Two template argument tuples are identical");
  }
}

int compareSpecificity(TypeFactory& typeFactory, const Variable* left, const Variable* right) {
  const TemplateInfo* lti = left->templateInfo();
  xassert(lti);
  const TemplateInfo* rti = right->templateInfo();
  xassert(rti);
  return compareSpecificity(typeFactory, lti, rti);
}

namespace {

// Both bounds are inclusive. The result is only a contender, because an incomparable pair keeps
// the left one without proof that it is better.
Variable* knockout(TypeFactory& typeFactory, const std::vector<Variable*>& templates, int low,
                   int high) {
  xassert(low <= high);
  if (low == high) return templates[low];
  // Rounding up keeps both halves non-empty: for 0 and 1, mid is 1, giving 0..0 and 1..1. Rounding
  // down would make the left half 0..-1 and fail the assertion.
  const int mid = (low + high + 1) / 2;
  Variable* left = knockout(typeFactory, templates, low, mid - 1);
  Variable* right = knockout(typeFactory, templates, mid, high);
  return compareSpecificity(typeFactory, left, right) == 1 ? right : left;
}

}  // namespace

// Needs at least one template, since an empty vector makes the upper bound -1 and fails the
// assertion in knockout. A specialisation that beats all others wins every round it plays, so the
// knockout finds it if it exists; the loop then confirms it against each of the rest and returns
// null if any is not strictly less specialised.
Variable* mostSpecialized(TypeFactory& typeFactory, const std::vector<Variable*>& templates) {
  Variable* winner =
      knockout(typeFactory, templates, 0, static_cast<int>(templates.size()) - 1);
  for (Variable* other : templates) {
    if (other != winner && compareSpecificity(typeFactory, winner, other) != -1) return nullptr;
  }
  return winner;
}

// Falls back on the primary both when no specialisation matches and when several match with no
// best one; only the second case reports an error.
Variable* chooseSpecialization(Env& env, Variable* primary,
                               const STemplateArgumentList& fullArgs) {
  TemplateInfo* baseVTI = primary->templateInfo();
  xassert(baseVTI->isPrimary());
  std::vector<Variable*> candidates;
  for (PtrListIter it(baseVTI->specializations); !it.isDone(); it.adv()) {
    auto* specialization = static_cast<Variable*>(it.data());
    TemplateInfo* specTI = specialization->templateInfo();
    xassert(specTI);
    MatchTypes match(env.typeFactory, MatchTypes::MM_BIND, BaseType::EF_EXACT);
    if (!match.matchArgLists(fullArgs, specTI->arguments, 2)) continue;
    // As for types (fitsWithoutAddedCv): C<int*> is no instance of C<T const*>.
    MatchTypes exact(env.typeFactory, MatchTypes::MM_BIND_UNIQUE, BaseType::EF_EXACT);
    if (exact.matchArgLists(fullArgs, specTI->arguments, 2)) candidates.push_back(specialization);
  }
  // The early return also keeps an empty vector from reaching mostSpecialized.
  if (candidates.empty()) return primary;
  if (Variable* best = mostSpecialized(env.typeFactory, candidates)) return best;
  env.error("ambiguous attempt to instantiate template", EF_UNCONDITIONAL);
  return primary;
}

// ---------------------------------------------------------------- explicit instantiation

void forceInstantiation(Env& env, Variable* var) {
  TemplateInfo* tinfo = var->templateInfo();
  xassert(tinfo);
  if (var->type->isFunctionType()) {
    // Only an instantiation needs a body made for it; a specialisation or a
    // template has its own.
    if (tinfo->isInstantiation()) requireFunctionBody(env, var);
    return;
  }
  xassert(var->type->isCompoundType());
  CompoundType* ct = var->type->asCompoundTypeC();
  // The class must be complete before its bases and members are read below.
  if (!env.requireCompleteType("instantiate", var->type)) return;

  // Instantiating may add names to the class's tables: walk copies.
  PtrList bases;
  for (PtrListIter it(ct->bases.base()); !it.isDone(); it.adv()) {
    Variable* baseVar = static_cast<BaseClass*>(it.data())->ct->typedefVar;
    // A base that is not an instantiation is left out.
    if (baseVar->isInstantiation()) bases.append(baseVar);
  }
  PtrList members;
  PtrList others;
  for (PointerMapIter it(ct->variables); !it.isDone(); it.adv()) {
    auto* member = static_cast<Variable*>(it.value());
    // The split matters because the recursive call asserts that template information is present;
    // members without it take the static member path instead.
    if (member->templateInfo()) {
      members.append(member);
    } else {
      others.append(member);
    }
  }
  // Among the others are the static data members, whose definitions
  // outside the class belong to the instance too.
  for (PtrListIter it(others); !it.isDone(); it.adv()) {
    requireStaticMemberInit(env, static_cast<Variable*>(it.data()));
  }
  for (PointerMapIter it(ct->typeTags); !it.isDone(); it.adv()) {
    auto* tag = static_cast<Variable*>(it.value());
    if (tag->type->isCompoundType()) members.append(tag);
  }
  for (PtrListIter it(bases); !it.isDone(); it.adv()) {
    forceInstantiation(env, static_cast<Variable*>(it.data()));
  }
  for (PtrListIter it(members); !it.isDone(); it.adv()) {
    forceInstantiation(env, static_cast<Variable*>(it.data()));
  }
}

// Finds the function an explicit instantiation names, has its body made and returns it, or reports
// an error and returns null if nothing fits.
Variable* findExplicitInstantiation(Env& env, PQName* name, Type* type) {
  if (!type->isFunctionType()) {
    env.error("explicit instantiation of non-function type");
    return nullptr;
  }
  Variable* found = env.lookupPQ(name, LF_TEMPL_PRIMARY);
  if (!found || !found->type->isFunctionType()) {
    env.error(FeString("no such function ") + quotedName(name));
    return nullptr;
  }
  const STemplateArgumentList* explicitArgs = writtenArguments(name);

  PtrList candidates;
  found->overloadList(candidates);
  Variable* result = nullptr;
  for (PtrListIter it(candidates); !it.isDone(); it.adv()) {
    auto* candidate = static_cast<Variable*>(it.data());
    // An overload that is already an instantiation has no parameters left to bind, so equal types
    // are enough and the search ends here. Written arguments, even empty brackets, rule this path
    // out.
    if (!explicitArgs && candidate->isInstantiation() &&
        type->equalsUnderFlags(candidate->type, static_cast<BaseType::EqFlags>(6))) {
      forceInstantiation(env, candidate);
      return candidate;
    }
    if (!candidate->isTemplate()) continue;
    MatchTypes match(env.typeFactory, MatchTypes::MM_BIND, BaseType::EF_EXACT);
    if (!match.match_Type(type, candidate->type, 0)) continue;
    if (!fitsWithoutAddedCv(env, type, candidate->type)) continue;
    // The written arguments go into the same match as the type, so the loop below can find
    // parameters that the function type does not mention, such as N in template <class T, int N>
    // void g(T).
    if (explicitArgs && !bindExplicitArguments(env, candidate, *explicitArgs, match, 0)) continue;

    STemplateArgumentList args;
    bool complete = true;
    for (PtrListIter p(candidate->templateInfo()->params); !p.isDone(); p.adv()) {
      const STemplateArgument* binding =
          match.bindingByName(static_cast<Variable*>(p.data())->name);
      if (!binding) {
        complete = false;
        break;
      }
      args.append(new STemplateArgument(*binding));
    }
    // A parameter with no binding drops the candidate quietly; if no other fits, the error after
    // the loop covers it.
    if (!complete) continue;

    // Tested before instantiating, so the second fit is never instantiated; the first already has
    // been, and is returned with the error.
    if (result) {
      env.error("ambiguous function template instantiation");
      return result;
    }
    result = instantiateFunctionDecl(env, name->loc, candidate, args);
    forceInstantiation(env, result);
  }
  if (!result) {
    env.error("type `" + type->toString() + "' does not match any template function " +
              quotedName(name));
  }
  return result;
}

}  // namespace norba
