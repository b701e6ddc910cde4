// The protocol every expression check follows (Expression::tcheck and its
// flag-carrying form), and the checks of names, `this` and parentheses,
// with the helpers for implicit member access, special expressions and the
// lookups remembered across a template's instances.
#include <ostream>

#include "frontend/base/exceptions.h"
#include "frontend/base/trace.h"
#include "frontend/sema/ambiguity_resolution.h"
#include "frontend/sema/call_checks.h"
#include "frontend/sema/env.h"
#include "frontend/sema/expression_checks.h"
#include "frontend/sema/operator_checks.h"
#include "frontend/sema/qualified_names.h"
#include "frontend/sema/template_body_instantiation.h"
#include "frontend/sema/variable.h"

namespace norba {

namespace {

// Gives names, `this` and parenthesised expressions their types, and holds the entry point that
// types an expression of whatever kind. Expression::tcheck stores the type returned by itcheck on
// the node that the slot holds afterwards, because a check may have swapped the node.
// checkWithLookupFlags does the same for name-like positions, carrying lookup flags and a
// candidate set through parentheses down to the name. A variable found while a template definition
// is checked may stay in the name's savedVar, and a later check outside that mode uses it in place
// of a new lookup.
constexpr const char* kAssertSource = "cc_tcheck";

FeString quoted(const PQName* name) { return FeString("`") + name->toString() + "'"; }

// The check of a name, with the lookup flags and the candidate set of its
// position.
Type* checkVariableName(E_variable* e, Env& env, Expression*& slot, LookupFlagSet flags,
                        FoundVariableSet& candidates) {
  tcheckPQName(env, e->name, nullptr, LF_NO_DENOTED_SCOPE);

  // `flags` goes in by reference: when the remembered variable was a template parameter, the call
  // returns null but adds LF_TEMPL_PARAM, which the lookup below then carries.
  Variable* v = usePreviousNonDependentLookup(env, e->name->loc, flags, e->savedVar);
  if (v) {
    candidates.add(v);
  } else {
    env.lookupPQ(candidates, e->name, flags);
    Variable* first = candidates.isEmpty() ? nullptr : candidates.first();
    // The error is disambiguating because in a construct with several readings, finding a type
    // here proves the reading as a variable wrong.
    if (first && first->hasFlag(DF_TYPEDEF)) {
      return env.error(quoted(e->name) + " used as a variable, but it's actually a type",
                       EF_DISAMBIGUATING);
    }
    // This error does not end the check. With an int variable `f`, the name `f<int>` is reported
    // here and the expression still gets the type of `f`.
    if (e->name->getUnqualifiedName()->isPQ_template() &&
        (!first || !first->isTemplateFunction())) {
      env.error(FeString("explicit template arguments were provided after `") +
                    e->name->qualifiedNameText() +
                    "', but that is not the name of a template function",
                EF_DISAMBIGUATING);
    }
    if (!first) {
      // An undeclared name becomes a function only in the position of a called function and only
      // without a qualifier, since a qualifier names a scope that should already hold the
      // declaration.
      if (env.lang.implicitFunctionDecls != TOL_ERROR && (flags & LF_FUNCTION_NAME) &&
          !e->name->isPQ_qualifier()) {
        if (env.lang.implicitFunctionDecls == TOL_WARN) {
          env.warning(FeString("implicit declaration of ") + quoted(e->name));
        }
        first = env.declareImplicitFunction(e->name->getName());
        xassertAt(first, "cc_tcheck");
      } else if (flags & LF_SUPPRESS_NONEXIST) {
        // The miss is reported through the type alone, with no diagnostic, so the caller that set
        // the flag has to test for it.
        return env.getSimpleType(ST_NOTFOUND);
      } else {
        return env.error(FeString("there is no variable called ") + quoted(e->name), EF_NONE);
      }
    }
    v = Env::followAliasesIfPlain(first);
    rememberNonDependentLookup(env, e->name->loc, e->savedVar, v);
  }
  e->var = v;

  // A namespace has no type to give the expression.
  if (!v->type) return env.error(quoted(e->name) + " is a namespace, not a variable", EF_NONE);
  // A template parameter used as a value is an rvalue, so its type is returned without the
  // reference that lvalueType would add.
  if (v->hasFlag(DF_TEMPL_PARAM)) return v->type;
  requireStaticMemberInit(env, v);
  if (!(flags & LF_NO_IMPL_THIS) && v->hasFlag(DF_MEMBER) && !v->hasFlag(DF_STATIC)) {
    // The access takes over the name; this node leaves the tree.
    PQName* name = e->name;
    // The new access now holds the name. Clearing the pointer keeps two nodes from sharing it, and
    // nothing after this may read `e->name`.
    e->name = nullptr;
    slot = makeImplicitMemberAccess(env, v, name);
  }
  return lvalueType(env, v->type);
}

}  // namespace

// On entry the slot must hold this very node. An unambiguous node is checked directly, a call that
// may also be a construction has its own resolver, and other ambiguities try each alternative.
void Expression::tcheck(Env& env, Expression*& replacement) {
  xassert(replacement == this);
  if (!ambiguity) {
    Type* t = itcheck(env, replacement);
    // The type goes on `replacement` and not on `this`: for a member `x` named alone, the slot now
    // holds (*this).x.
    replacement->type = t;
    return;
  }
  if (isCallConstructionPair(this)) {
    resolveCallOrConstruction(env, replacement);
    return;
  }
  // Resolution works on a local copy of the slot, so the caller's slot is written once, after an
  // alternative has been settled.
  Expression* kept = replacement;
  resolveAmbiguity<Expression>(this, env, "Expression", false, kept,
                               [&](Expression* alt, Expression*& slot) {
                                 // The slot must hold the alternative before its check, because a
                                 // check that replaces nothing leaves the slot as it is and the
                                 // type is stored through it.
                                 slot = alt;
                                 Type* t = alt->itcheck(env, slot);
                                 slot->type = t;
                               });
  replacement = kept;
}

void checkWithLookupFlags(Env& env, Expression*& slot, LookupFlagSet flags,
                          FoundVariableSet& candidates) {
  Expression* origExpr = slot;
  Type* t;
  switch (origExpr->kind()) {
    case Expression::E_VARIABLE:
      t = checkVariableName(origExpr->asE_variable(), env, slot, flags, candidates);
      break;
    case Expression::E_ADDROF:
      t = checkAddrOf(env, slot, flags, candidates);
      break;
    case Expression::E_GROUPING: {
      // Bound by reference so that a replaced inner node lands inside the parentheses: `(x)` for a
      // member `x` becomes `((*this).x)`.
      Expression*& inner = origExpr->asE_grouping()->expr;
      checkWithLookupFlags(env, inner, flags, candidates);
      t = inner->type;
      break;
    }
    case Expression::E_FIELDACC:
      t = checkFieldAccess(env, origExpr->asE_fieldAcc(), flags, candidates);
      break;
    case Expression::E_ARROW:
      t = checkArrow(env, slot, flags, candidates);
      break;
    default:
      // Every other kind is checked plainly.
      origExpr->tcheck(env, slot);
      // Expression::tcheck has already stored the type and resolved an ambiguity, so the common
      // ending below must be skipped.
      return;
  }
  // The kinds handled above bypass ambiguity resolution, so an ambiguous node must not reach them.
  xassert(origExpr->ambiguity == NULL);
  slot->type = t;
}

Type* lvalueType(Env& env, Type* t) {
  if (t->isReference() || t->isFunctionType() || t->isError() || t->isSimple(ST_DEPENDENT)) {
    return t;
  }
  return env.makeReferenceType(t);
}

Type* E_variable::itcheck(Env& env, Expression*& replacement) {
  FoundVariableSet candidates;
  return checkVariableName(this, env, replacement, LF_NONE, candidates);
}

Type* E_this::itcheck(Env& env, Expression*&) {
  Variable* found = env.findVariable(env.receiverName, LF_NONE);
  if (!found) return env.error("can only use 'this' in a nonstatic method", EF_NONE);
  // Recorded before the dependent case returns, so the node knows its receiver in a template too.
  receiver = found;
  if (found->type->containsGeneralDependent()) return env.dependentType();
  // The receiver variable has a reference type, so asRval strips it first: a receiver of type `C
  // const &` makes `this` a `C const *`.
  return env.makePointerType(CV_NONE, found->type->asRval());
}

Type* E_grouping::itcheck(Env& env, Expression*&) {
  FoundVariableSet discarded;
  checkWithLookupFlags(env, expr, LF_NONE, discarded);
  return expr->type;
}

Expression* makeImplicitMemberAccess(Env& env, Variable* variable, PQName* name) {
  Expression* object = new E_deref(new E_this());
  // The check may replace the node, so the access is built from whatever `object` holds
  // afterwards. The access itself is not checked: its member is known, and its field and type are
  // filled in directly.
  object->tcheck(env, object);
  E_fieldAcc* access = new E_fieldAcc(object, name);
  access->field = variable;
  access->type = lvalueType(env, variable->type);
  return access;
}

SpecialExpr getSpecial(const Expression* expr, const LanguageOptions& lang) {
  switch (expr->kind()) {
    case Expression::E_INTLIT:
      return expr->asE_intLitC()->i == 0 ? SE_ZERO : SE_NONE;
    case Expression::E_STRINGLIT:
      return SE_STRINGLIT;
    case Expression::E_CAST: {
      const E_cast* cast = expr->asE_castC();
      const Declarator* decl = cast->ctype->decl;
      xassert(decl->var);
      const Type* target = decl->var->type;
      // In C `(void*)0` still counts as zero, but in C++ it does not. `(char*)0` gives SE_NONE in
      // both, while `(int)0` gives SE_ZERO in both.
      const bool toVoidPointer = !lang.isCplusplus && target->isPointerType() &&
                                 target->asPointerTypeC()->atType->isVoid();
      if (target->isIntegerType() || target->isEnumType() || toVoidPointer) {
        // Only zero survives a cast; a string literal under one loses its special treatment.
        return getSpecial(cast->expr, lang) == SE_ZERO ? SE_ZERO : SE_NONE;
      }
      return SE_NONE;
    }
    case Expression::E_GROUPING:
      return getSpecial(expr->asE_groupingC()->expr, lang);
    default:
      return SE_NONE;
  }
}

void rememberNonDependentLookup(Env& env, SourceLocation loc, Variable*& slot, Variable* v) {
  if (!env.inUninstantiatedTemplate || !v->type) return;
  // A typedef may pass with a dependent type, but the later test still turns away the plain
  // dependent type and dependent qualified types.
  if (!v->hasFlag(DF_TYPEDEF) && v->type->isGeneralDependent()) return;
  // Template parameters are let through although usePreviousNonDependentLookup never returns them:
  // remembering one is how an instance learns to add LF_TEMPL_PARAM.
  if (!v->scope && !v->hasFlag(DF_TEMPL_PARAM)) return;
  if (v->type->isSimple(ST_DEPENDENT) || v->type->isDependentQType() || v->type->isError()) {
    return;
  }
  // Each instance of the class has members of its own, so the template's member would be the wrong
  // one there.
  if (v->isMemberOfTemplateClass()) return;
  traceStream("dependent") << locationText(loc) << ": " << (slot ? "replacing" : "remembering")
                           << " non-dependent lookup of `" << (v->name ? v->name : "")
                           << "' found var at " << locationText(v->loc) << std::endl;
  slot = v;
}

Variable* usePreviousNonDependentLookup(Env& env, SourceLocation loc, LookupFlagSet& flags,
                                        Variable* remembered) {
  // While the definition itself is checked, the name is looked up afresh, and the result may
  // replace the remembered one.
  if (!remembered || env.inUninstantiatedTemplate) return nullptr;
  const char* name = remembered->name ? remembered->name : "";
  if (!remembered->hasFlag(DF_TEMPL_PARAM)) {
    traceStream("dependent") << locationText(loc)
                             << ": using previously-remembered non-dependent lookup for `"
                             << name << "': at " << locationText(remembered->loc) << std::endl;
    return remembered;
  }
  traceStream("dependent") << locationText(loc)
                           << ": previously-remembered non-dependent lookup for `" << name
                           << "' was a template parameter" << std::endl;
  flags |= LF_TEMPL_PARAM;
  return nullptr;
}

bool hasDependentArgument(const ArgExpression* arguments) {
  for (const ArgExpression* arg = arguments; arg; arg = arg->next) {
    // An argument that has no type yet is passed over and does not count as dependent.
    if (arg->expr->type && arg->expr->type->containsGeneralDependent()) return true;
  }
  return false;
}

}  // namespace norba
