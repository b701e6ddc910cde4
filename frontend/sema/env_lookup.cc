// Name lookup in the environment: unqualified names over the scope stack,
// tags, qualified names qualifier by qualifier, destructor names, names
// behind a qualifier that depends on a template parameter, and the template
// arguments written after a found name. The search inside one scope is the
// Scope's own (scope.cc).
#include <algorithm>
#include <cstring>
#include <ostream>

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/base/trace.h"
#include "frontend/sema/dependent_types.h"
#include "frontend/sema/env.h"
#include "frontend/sema/template_body_instantiation.h"
#include "frontend/sema/template_instantiation.h"
#include "frontend/sema/variable.h"
#include "frontend/types/enum_type.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "cc_env";

// Some argument depends on a template parameter: a type holding a type
// variable, or a dependent expression.
bool containsVariables(const STemplateArgumentList& args) {
  for (PtrListIter it(args.base()); !it.isDone(); it.adv()) {
    const STemplateArgument* arg = static_cast<const STemplateArgument*>(it.data());
    if (arg->isType() && arg->typeValue()->containsVariables()) return true;
    // A value that depends on a template parameter (N, N - 1) is not known
    // until instantiation either.
    if (arg->kind == STemplateArgument::STA_DEPEXPR) return true;
  }
  return false;
}

bool sameArguments(const STemplateArgumentList& a, const STemplateArgumentList& b) {
  // Equal counts are checked first, so the loop can test one iterator and advance both. Order
  // matters: `<int, char>` differs from `<char, int>`.
  if (a.count() != b.count()) return false;
  PtrListIter ia(a.base());
  for (PtrListIter ib(b.base()); !ib.isDone(); ia.adv(), ib.adv()) {
    if (!static_cast<const STemplateArgument*>(ia.data())->equals(
            *static_cast<const STemplateArgument*>(ib.data()))) {
      return false;
    }
  }
  return true;
}

// The checked template arguments written after a name component, or null.
const STemplateArgumentList* writtenArguments(const PQName* name) {
  if (name->isPQ_qualifier()) return &name->asPQ_qualifierC()->sargs;
  if (name->isPQ_template()) return &name->asPQ_templateC()->sargs;
  return nullptr;
}

bool hasWrittenArguments(const PQName* name) {
  // An empty list `<>` counts as no arguments here, the same as a plain name.
  const STemplateArgumentList* args = writtenArguments(name);
  return args && args->isNotEmpty();
}

}  // namespace

// ---------------------------------------------------------------- unqualified

template <class Visit>
Variable* Env::walkStack(LookupFlagSet flags, Visit visit, Scope** foundScope) {
  // An inner-only search visits a single scope, the innermost one that accepts names, which is not
  // necessarily the top of the stack.
  if (flags & LF_INNER_ONLY) {
    Scope* s = innermostAcceptingScope();
    Variable* v = visit(s);
    if (v && foundScope) *foundScope = s;
    return v;
  }
  // The walk goes outwards and ends at the first scope where visit returns a variable, so an inner
  // name hides outer ones. foundScope is left untouched when nothing is found.
  for (PtrListIter it(scopes); !it.isDone(); it.adv()) {
    Scope* s = static_cast<Scope*>(it.data());
    if ((flags & LF_SKIP_CLASSES) && s->isClassScope()) continue;
    // Only a template scope can be delegated, only a class scope delegates.
    if (s->getParameterizedEntity() && s->isDelegated()) continue;
    Variable* v = visit(s);
    // The template scope that delegated to a class is searched right after that class, so members
    // hide template parameters. The skip above prevents a second visit when the walk reaches that
    // scope itself. foundScope then names the class, not the template scope.
    if (!v && s->isClassScope()) {
      if (Scope* delegating = s->delegatingScope()) v = visit(delegating);
    }
    if (v) {
      if (foundScope) *foundScope = s;
      return v;
    }
  }
  return nullptr;
}

Variable* Env::findVariable(FoundVariableSet& set, StringRef name, LookupFlagSet flags,
                            Scope*& foundScope) {
  return walkStack(
      flags, [&](Scope* s) { return s->lookupVariable(set, name, *this, flags); }, &foundScope);
}

Variable* Env::findVariable(StringRef name, LookupFlagSet flags, Scope*& foundScope) {
  FoundVariableSet set;
  return findVariable(set, name, flags, foundScope);
}

Variable* Env::findVariable(StringRef name, LookupFlagSet flags) {
  Scope* foundScope = nullptr;
  return findVariable(name, flags, foundScope);
}

CompoundType* Env::findClassTag(StringRef name, LookupFlagSet flags) {
  // An inner-only tag lookup uses the scope that accepts tags, the same one enterClassTag writes
  // to, so it finds what a declaration at this point would collide with.
  if (flags & LF_INNER_ONLY) return tagAcceptingScope()->lookupCompound(name, *this, flags);
  for (PtrListIter it(scopes); !it.isDone(); it.adv()) {
    if (CompoundType* ct = static_cast<Scope*>(it.data())->lookupCompound(name, *this, flags)) {
      return ct;
    }
  }
  return nullptr;
}

EnumType* Env::findEnumTag(StringRef name, LookupFlagSet flags) {
  if (flags & LF_INNER_ONLY) return innermostAcceptingScope()->lookupEnum(name, *this, flags);
  for (PtrListIter it(scopes); !it.isDone(); it.adv()) {
    if (EnumType* et = static_cast<Scope*>(it.data())->lookupEnum(name, *this, flags)) return et;
  }
  return nullptr;
}

void Env::collectVariables(FoundVariableSet& set, Scope* scope, StringRef name,
                           LookupFlagSet flags) {
  // A given scope is searched alone; a null scope means the name is unqualified and the whole
  // stack is walked.
  if (scope) {
    scope->lookup(set, name, *this, flags);
    return;
  }
  walkStack(
      flags,
      [&](Scope* s) {
        // The candidates accumulate in set, and the returned variable only signals a hit, so the
        // walk stops at the first scope that contributes any.
        s->lookup(set, name, *this, flags);
        return set.isEmpty() ? nullptr : set.first();
      },
      nullptr);
}

Variable* Env::findFirstVariable(StringRef name, LookupFlagSet flags) {
  FoundVariableSet set;
  collectVariables(set, nullptr, name, flags);
  return set.isEmpty() ? nullptr : set.first();
}

Variable* Env::lookupQualifierName(Scope* scope, StringRef name, LookupFlagSet flags) {
  // Whatever kind of name the caller wants at the end, a name before `::` must be a type or
  // namespace. The kind flags are therefore reset, while the others, such as LF_QUALIFIED, pass
  // through.
  flags &= ~(LF_ONLY_TYPES | LF_TYPES_NAMESPACES | LF_SELFNAME);
  flags |= LF_TYPES_NAMESPACES | LF_SELFNAME;
  FoundVariableSet set;
  collectVariables(set, scope, name, flags);
  if (set.isEmpty()) return nullptr;
  xassert(set.count() == 1);
  return set.first();
}

// ---------------------------------------------------------------- qualified

void Env::lookupPQ(FoundVariableSet& set, PQName* name, LookupFlagSet flags, Scope* startScope) {
  // Resolves one qualifier per round. For `A::B::f`, the first round finds A from startScope and
  // makes it the scope to search; the second finds B in A, leaving finalScope = B and scopeBefore
  // = A. Then f is looked up in B. A name without qualifiers skips the loop and is looked up in
  // startScope, or on the stack if that is null.
  flags |= LF_LOOKUP_SET;
  Scope* scope = startScope;
  Scope* finalScope = startScope;
  Scope* scopeBefore = nullptr;

  while (name->isPQ_qualifier()) {
    PQ_qualifier* qualifier = name->asPQ_qualifier();
    Scope* denoted = nullptr;
    if (qualifier->qualifier) {
      Variable* qualVar = lookupQualifierName(scope, qualifier->qualifier, flags);
      bool dependent = false;
      denoted = scopeOfNamedQualifier(qualVar, qualifier, dependent, flags);
      // A dependent qualifier ends the walk, because no scope exists in which the rest could be
      // searched. The whole remaining name is handed over at once.
      if (dependent) {
        lookupDependentQualifier(set, qualifier, qualVar, flags);
        return;
      }
      if (!denoted) return;
    } else {
      // A qualifier without a name is the leading `::`.
      denoted = globalScopeOnStack();
    }

    // Set only after the first qualifier has been resolved, because that one is still found by
    // unqualified lookup.
    flags |= LF_QUALIFIED;
    name = qualifier->rest;
    if (name->isPQ_qualifier()) {
      scope = denoted;
    } else {
      finalScope = denoted;
      scopeBefore = scope;
    }
  }

  // Without a final scope even a `~` name takes the ordinary path, so lookupDestructorName may
  // rely on finalScope being non-null.
  if (!finalScope || name->getName()[0] != '~') {
    lookupFinalName(set, finalScope, name, flags);
    return;
  }
  lookupDestructorName(set, name, finalScope, scopeBefore, startScope, flags);
}

Variable* Env::lookupPQ(PQName* name, LookupFlagSet flags, Scope* startScope) {
  FoundVariableSet set;
  lookupPQ(set, name, flags, startScope);
  return set.isEmpty() ? nullptr : set.first();
}

void Env::lookupFinalName(FoundVariableSet& set, Scope* scope, const PQName* finalName,
                          LookupFlagSet flags) {
  collectVariables(set, scope, finalName->getName(), flags);
  if (set.isEmpty()) return;

  if (finalName->isPQ_template()) {
    // Written arguments rule out non-templates before anything is counted; if nothing remains,
    // that is an error rather than a plain miss.
    set.keepOnlyTemplates();
    if (set.isEmpty()) {
      error(FeString("cannot apply template args to non-template ") +
                quotedName(finalName->getName()),
            EF_DISAMBIGUATING);
      return;
    }
  }
  // Here the set is returned as found: the caller wants the template itself, or expects a type and
  // the name turned out to be something else.
  if ((flags & LF_TEMPL_PRIMARY) ||
      ((flags & LF_EXPECTING_TYPE) && !set.first()->hasFlag(DF_TYPEDEF))) {
    return;
  }
  if (set.count() == 1) {
    Variable* v = set.first();
    // The single candidate is replaced by the result of applying the arguments, for instance an
    // instantiation. If that fails, the set stays empty and the caller sees no result.
    set.clear();
    if (Variable* applied = applyTemplateArguments(v, finalName, flags)) set.add(applied);
    return;
  }
  error(FeString("ambiguous use of ") + quotedName(finalName->getName()) +
        " in non-overloadable context");
  // One candidate is kept after the error so that the caller still has something to continue with.
  set.keepOnlyOne();
}

void Env::lookupDestructorName(FoundVariableSet& set, PQName* name, Scope* finalScope,
                               Scope* scopeBefore, Scope* startScope, LookupFlagSet flags) {
  // The class name is the text after the tilde, interned by str() like other names.
  StringRef className = str(name->getName() + 1);
  Scope* searchScope = finalScope;
  // After a namespace qualifier the class is searched in that namespace. After a class qualifier
  // it is searched where that qualifier itself was found: for `N::A::~A`, finalScope is A and
  // scopeBefore is N, so A is looked up in N. For plain `A::~A` this falls back to startScope, and
  // a null one means the stack.
  if (!finalScope->isNamespace()) {
    Scope* scope = finalScope;
    xassert(scope->isClassScope());
    searchScope = scopeBefore ? scopeBefore : startScope;
  }
  FoundVariableSet classes;
  collectVariables(classes, searchScope, className, (flags & ~LF_LOOKUP_SET) | LF_SELFNAME);
  Variable* classVar = classes.isEmpty() ? nullptr : classes.first();
  // Any type name that denotes a class will do here, including a typedef. The destructor is then
  // looked up in the class found.
  if (classVar && classVar->hasFlag(DF_TYPEDEF) && classVar->type->isCompoundType()) {
    classVar->type->asCompoundTypeC()->lookup(set, name->getName(), *this, flags);
    return;
  }
  FeStringBuilder msg;
  msg << "no such class " << quotedName(className);
  if (const Variable* scopeVar = finalScope->getTypedefName()) {
    msg << "in scope " << quotedName(scopeVar->name);
  }
  error(name->loc, msg.str());
}

void Env::lookupDependentQualifier(FoundVariableSet& set, PQ_qualifier* qual, Variable* qualVar,
                                   LookupFlagSet flags) {
  PQName* finalName = qual->rest->getUnqualifiedName();
  // When no type is asked for, the name stands for an unknown value, and the shared dependentVar
  // is enough. The rest of the name is still checked for missing `template` keywords.
  if (!(flags & (LF_ONLY_TYPES | LF_TYPENAME))) {
    set.add(dependentVar);
    checkTemplateKeyword(qual->rest);
    return;
  }

  AtomicType* first = nullptr;
  Type* qualType = qualVar->type;
  // There are two kinds of dependent qualifier: a class template with dependent arguments, as in
  // `A<T>::`, which becomes a pseudo-instantiation, and a type that is itself an unresolved name,
  // such as T. The second cannot take template arguments.
  if (qualType->isCompoundType() && qualType->asCompoundTypeC()->isTemplate()) {
    xassert(containsVariables(qual->sargs));
    first = makePseudoInstantiation(qualType->asCompoundTypeC(), qual->sargs);
  } else if (NamedAtomicType* named = qualType->ifNamedAtomicType()) {
    if (qual->sargs.isNotEmpty()) {
      error(FeString("cannot apply template arguments to ") + quotedName(qual->qualifier),
            EF_UNCONDITIONAL);
      return;
    }
    first = named;
  } else {
    xfailure("unhandled case of dependent qualified type in lookupPQ");
  }

  checkTemplateKeyword(qual->rest);
  // Records the name for later resolution. For `A<T>::B::type`, first is `A<T>`, rest is `B::type`
  // and name is `type`. The implicit typedef variable lets callers treat the result like any other
  // type name.
  DependentQType* dqt = typeFactory.keep(new DependentQType(first));
  dqt->rest = qual->rest;
  dqt->name = finalName->getName();
  dqt->typedefVar = newVariable(finalName->loc, dqt->name, makeCVAtomicType(dqt, CV_NONE),
                                DF_TYPEDEF | DF_IMPLICIT);
  set.add(dqt->typedefVar);
}

Variable* Env::findPQVariable(FoundVariableSet& set, const PQName* name, LookupFlagSet flags,
                              Scope*& scope) {
  const PQName* finalName = name->getUnqualifiedNameC();
  Variable* hit = nullptr;
  if (!name->isPQ_qualifier()) {
    // Written arguments must apply to the template rather than to the class's own name inside
    // itself; applyTemplateArguments asserts that a self-name comes without them.
    if (!name->isPQ_template()) flags |= LF_SELFNAME;
    hit = findVariable(set, name->getName(), flags, scope);
  } else {
    ScopeSequence seq;
    bool dependent = false;
    if (!scopesOfQualifier(seq, name, dependent) || seq.isEmpty()) {
      // A dependent qualifier is not a failure: a placeholder type or value is returned, depending
      // on the flags, and scope is not set. Plain null means that the qualifier could not be
      // resolved.
      if (!dependent) return nullptr;
      traceStream("dependent") << name->toString() << std::endl;
      return (flags & (LF_ONLY_TYPES | LF_TYPENAME)) ? dependentTypeVar : dependentVar;
    }
    // The last scope of the sequence is the one directly before the final name, and the only one
    // searched for it.
    scope = seq.top();
    hit = scope->lookupVariable(set, name->getName(), *this, flags | LF_QUALIFIED);
    if (!hit) {
      error(name->qualifierText() + " has no member called " + quotedName(name->getName()));
      return nullptr;
    }
  }
  // An unqualified miss arrives here as null and is passed through without a message, so reporting
  // it is left to the caller.
  return applyTemplateArguments(hit, finalName, flags);
}

Variable* Env::findPQVariable(const PQName* name, LookupFlagSet flags, Scope*& scope) {
  FoundVariableSet set;
  Variable* var = findPQVariable(set, name, flags, scope);
  // A namespace is the one result allowed to lack a type. Primary templates are exempt from the
  // check.
  if (var && !var->hasFlag(DF_NAMESPACE) && !(flags & LF_TEMPL_PRIMARY)) xassert(var->type);
  return var;
}

Variable* Env::findPQVariable(const PQName* name, LookupFlagSet flags) {
  Scope* scope = nullptr;
  return findPQVariable(name, flags, scope);
}

CompoundType* Env::findPQClassTag(const PQName* name, LookupFlagSet flags) {
  CompoundType* ct;
  // Only the qualified form reports a missing class. An unqualified miss returns null silently,
  // since the tag may be about to be declared.
  if (!name->isPQ_qualifier()) {
    ct = findClassTag(name->getName(), flags);
  } else {
    Scope* scope = scopeOfQualifiers(name);
    if (!scope) return nullptr;
    ct = scope->lookupCompound(name->getName(), *this, flags);
    if (!ct) {
      error(name->qualifierText() + " has no class/struct/union called " +
                quotedName(name->getName()),
            EF_DISAMBIGUATING);
      return nullptr;
    }
  }
  if (!ct) return nullptr;
  Variable* applied = applyTemplateArguments(ct->typedefVar, name->getUnqualifiedNameC(), flags);
  // Template arguments are applied through the class's typedef variable. If the outcome is not a
  // class, for example a pseudo-instantiation for dependent arguments, the class found by name is
  // returned, that is, the template itself.
  if (applied && applied->type && applied->type->isCompoundType()) {
    return applied->type->asCompoundTypeC();
  }
  return ct;
}

EnumType* Env::findPQEnumTag(const PQName* name, LookupFlagSet flags) {
  if (!name->isPQ_qualifier()) return findEnumTag(name->getName(), flags);
  Scope* scope = scopeOfQualifiers(name);
  if (!scope) return nullptr;
  EnumType* et = scope->lookupEnum(name->getName(), *this, flags);
  if (!et) {
    error(name->qualifierText() + " has no enum called " + quotedName(name->getName()),
          EF_DISAMBIGUATING);
  }
  return et;
}

Variable* Env::lookupQualifierVariable(Scope* scope, const PQ_qualifier* qualifier,
                                       LookupFlagSet flags) {
  if (!qualifier->qualifier) {
    // The leading `::` denotes the global scope and cannot have template arguments.
    xassert(qualifier->sargs.isEmpty());
    return globalScopeVariable;
  }
  flags |= LF_TYPES_NAMESPACES | LF_SELFNAME;
  // The first qualifier has no scope yet and is searched on the stack; later ones are searched
  // only in the scope before them.
  Variable* qualVar = scope ? scope->lookupVariable(qualifier->qualifier, *this, flags)
                            : findVariable(qualifier->qualifier, flags);
  if (qualVar) {
    xassert(qualVar->hasFlag(DF_TYPEDEF) || qualVar->hasFlag(DF_NAMESPACE));
    return qualVar;
  }
  if (!(flags & LF_SUPPRESS_ERROR)) {
    error(FeString("cannot find scope name ") + quotedName(qualifier->qualifier),
          EF_DISAMBIGUATING);
  }
  return nullptr;
}

Scope* Env::scopeOfNamedQualifier(Variable*& qualVar, const PQ_qualifier* qualifier,
                                  bool& dependent, LookupFlagSet flags) {
  // qualVar is changed in place, because the caller uses it afterwards to describe a dependent
  // qualifier.
  if (qualVar && qualVar->hasFlag(DF_SELFNAME)) {
    // A class's own name, used bare inside the class, denotes that class directly. No completeness
    // check is made, because the class may still be in the middle of its definition.
    if (qualifier->sargs.isEmpty()) return qualVar->type->asCompoundTypeC();
    if (qualVar->type->isPseudoInstantiation()) {
      PseudoInstantiation* pi = qualVar->type->asPseudoInstantiationC();
      // Inside template A with parameter T, `A<T>` repeats the class's own arguments and gives the
      // primary. Other arguments, as in `A<int>`, switch qualVar back to the primary template so
      // that scopeOfQualifier can apply them from the start.
      if (sameArguments(pi->args, qualifier->sargs)) return pi->primary;
      qualVar = pi->primary->typedefVar->templateInfo()->getPrimaryC()->var;
    } else if (TemplateInfo* ti = qualVar->type->asCompoundTypeC()->templateInfo()) {
      qualVar = ti->getPrimaryC()->var;
    }
  }
  bool denotesTemplate = false;
  Scope* denoted = scopeOfQualifier(qualVar, &qualifier->sargs, dependent, denotesTemplate, flags);
  if (denoted && denoted->isClassScope()) {
    // The result is not used: an incomplete class is reported, yet its scope is still returned so
    // that lookup can go on.
    requireCompleteClass("use as qualifier", denoted->curCompound);
  }
  return denoted;
}

Scope* Env::scopeOfQualifier(Variable* qualVar, const STemplateArgumentList* args, bool& dependent,
                             bool& denotesTemplate, LookupFlagSet flags) {
  // Null has two meanings, told apart by dependent. If that flag is set, the scope is merely
  // unknown until instantiation; if not, there is no usable scope.
  if (!qualVar) return nullptr;
  const bool hasArgs = args && args->isNotEmpty();
  if (qualVar->hasFlag(DF_NAMESPACE) && !qualVar->hasFlag(DF_TYPEDEF)) {
    if (hasArgs)
      error(FeString("namespace ") + quotedName(qualVar->name) + " can't accept template args");
    xassert(qualVar->scope);
    return qualVar->scope;
  }

  Type* type = qualVar->type;
  // None of these types has members yet, so no scope can be given.
  if (type->isTypeVariable() || type->isPseudoInstantiation() || type->isDependentQType()) {
    dependent = true;
    return nullptr;
  }
  if (!type->isCompoundType()) {
    error(FeString("typedef'd name ") + quotedName(qualVar->name) +
          " doesn't refer to a class, so it can't be used as a scope qualifier");
    return nullptr;
  }

  CompoundType* ct = type->asCompoundTypeC();
  if (ct->isTemplate()) denotesTemplate = true;
  // Missing arguments are an error unless the name is the class's own, but the template's scope is
  // returned anyway so that the rest of the name can be resolved.
  if (!hasArgs) {
    if (ct->isTemplate() && !qualVar->hasFlag(DF_SELFNAME)) {
      error(FeString("class ") + quotedName(qualVar->name) +
            " is a template, you have to supply template arguments");
    }
    return ct;
  }
  if (!ct->isTemplate()) {
    error(FeString("class ") + quotedName(qualVar->name) + " isn't a template");
    return ct;
  }
  // In a declarator such as `template <class T> void A<T>::f()`, the arguments select an existing
  // primary or specialization. Nothing may be instantiated, since the definition belongs to the
  // template itself.
  if ((flags & LF_DECLARATOR) && containsVariables(*args)) {
    if (Variable* found = findPrimaryOrSpecialization(ct->templateInfo(), *args)) {
      return found->type->asCompoundTypeC();
    }
    error(FeString("cannot find template primary or specialization `") + qualVar->name +
              templateArgsToString(*args) + "'",
          EF_DISAMBIGUATING);
    return nullptr;
  }
  // Dependent arguments can still name a known class: if an enclosing template class has the same
  // arguments, that class is the scope. Only otherwise does the qualifier become dependent.
  if (containsVariables(*args)) {
    if (CompoundType* current = findEnclosingTemplateClass(ct, *args)) return current;
    dependent = true;
    return nullptr;
  }
  // With concrete arguments, as in `A<int>::`, the class is first declared and then given its
  // body, because the members have to exist before the next name is looked up in it.
  Variable* inst = instantiateClassDecl(*this, currentLocation(), qualVar, *args);
  if (!inst) return nullptr;
  CompoundType* instClass = inst->type->asCompoundTypeC();
  requireCompleteClass("use as qualifier", instClass);
  return instClass;
}

// ---------------------------------------------------------------- completeness

bool Env::hasClassBody(CompoundType* ct) {
  // Instantiations get their body on demand, so this query can trigger an instantiation. The
  // forward flag is read again afterwards because making the body may have completed the class.
  if (ct->forward && ct->isInstantiation()) makeClassBody(*this, ct);
  return !ct->forward;
}

bool Env::requireCompleteClass(const char* action, CompoundType* ct) {
  return hasClassBody(ct) ? true : incompleteClass(action, ct);
}

bool Env::requireCompleteBase(CompoundType* ct) {
  const char* const action = "use as base class";
  // A class that is still being defined cannot be a base. This is tested first, so that no attempt
  // is made to create a body for it.
  return isBeingDefined(ct) ? incompleteClass(action, ct) : requireCompleteClass(action, ct);
}

bool Env::isBeingDefined(const CompoundType* ct) const {
  return std::find(classesBeingDefined.begin(), classesBeingDefined.end(), ct) !=
         classesBeingDefined.end();
}

const CompoundType* Env::heldClassDefinedAgain(const CompoundType* ct) const {
  // Returns the first such class whose object ct holds, or null if there is none.
  for (const CompoundType* again : classesDefinedAgain) {
    if (ct->holdsObjectOf(again)) return again;
  }
  return nullptr;
}

bool Env::incompleteClass(const char* action, const CompoundType* ct) {
  // Always returns false, so callers can report and fail in a single expression.
  error(FeString("attempt to ") + action + " incomplete class " + quotedName(ct->name));
  return false;
}

bool Env::requireCompleteType(const char* action, Type* t) {
  // Only classes and arrays without a size are tested here; every other type passes. An unsized
  // array is an error or a warning, depending on the language setting.
  if (t->isCompoundType()) return requireCompleteClass(action, t->asCompoundTypeC());
  if (!t->isArrayType() || t->asArrayTypeC()->size != ArrayType::NO_SIZE) return true;
  if (lang.arrayWithoutSizeIsComplete) {
    warning("array of no size assumed to be a complete type");
    return true;
  }
  error(FeString("attempt to ") + action + " incomplete type `" + t->toString() + "'");
  return false;
}

// ---------------------------------------------------------------- template arguments

Variable* Env::applyTemplateArguments(Variable* var, const PQName* finalName, LookupFlagSet flags) {
  // A null variable passes through, so callers can hand over a lookup result without testing it.
  if (!var) return nullptr;
  const PQName* final = finalName;
  if (var->hasFlag(DF_SELFNAME)) {
    xassert(!final->isPQ_template());
    traceStream("template") << "found bare reference to enclosing template: " << var->name
                            << std::endl;
    return var;
  }
  // Callers asking for the primary get the template unchanged, even if arguments were written.
  if (flags & LF_TEMPL_PRIMARY) return var;

  if (var->isTemplate(false)) {
    // A class template needs arguments to be a type. Concrete ones such as `<int>` give an
    // instantiation; ones that involve a template parameter give a pseudo-instantiation, whose
    // typedef variable stands for the still unknown class.
    if (var->isTemplateClass(false)) {
      if (!final->isPQ_template()) {
        error(quotedName(var->name) +
                  " is a class template, but template arguments were not supplied",
              EF_DISAMBIGUATING);
        return errorVariableFor(flags);
      }
      const STemplateArgumentList& args = final->asPQ_templateC()->sargs;
      if (!containsVariables(args)) {
        return instantiateClassDecl(*this, currentLocation(), var, args);
      }
      PseudoInstantiation* pi = makePseudoInstantiation(var->type->asCompoundTypeC(), args);
      xassert(pi->typedefVar);
      return pi->typedefVar;
    }
    xassert(var->isTemplateFunction());
    if (final->isPQ_template()) {
      xassert(var->templateInfo()->isPrimary());
      // A function template is instantiated here only when every parameter has an argument. For a
      // template with parameters T and U, `f<int>` gives 1 against 2, so the template itself is
      // returned and the remaining argument stays open.
      const int written = final->asPQ_templateC()->sargs.count();
      if (written >= var->templateInfo()->params.count()) {
        return instantiateFunctionDecl(*this, currentLocation(), var,
                                       final->asPQ_templateC()->sargs);
      }
    }
    return var;
  }
  if (final->isPQ_template() && !var->isTemplate(true)) {
    error(quotedName(var->name) + " is not a template, but template arguments were supplied",
          EF_DISAMBIGUATING);
    return nullptr;
  }
  return var;
}

void Env::checkTemplateKeyword(const PQName* name) {
  // Walks from the first component to the final name, which is the only one that is not a
  // qualifier, and ends there.
  for (const PQName* part = name;; part = part->asPQ_qualifierC()->rest) {
    const bool isFinal = !part->isPQ_qualifier();
    if (hasWrittenArguments(part) || (isFinal && part->isPQ_template())) {
      // The keyword counts on the final name as well as on a qualifier:
      // `typename T::template X<int>` is the required spelling.
      const bool keywordWritten = part->templateUsed();
      if (!keywordWritten) {
        // For `rebind<U>::other`, the usual allocator idiom, a missing keyword may be tolerated.
        // With the setting at warn it gives a warning, at any other non-error level nothing, and
        // at error the general message below. All other names always get the error, which is
        // flagged so that template mode cannot suppress it.
        const bool rebindOther = !isFinal && part->asPQ_qualifierC()->qualifier &&
                                 std::strcmp(part->asPQ_qualifierC()->qualifier, "rebind") == 0 &&
                                 std::strcmp(name->getName(), "other") == 0;
        if (lang.missingTemplateKeywords != TOL_ERROR && rebindOther) {
          if (lang.missingTemplateKeywords == TOL_WARN) {
            warning(part->loc,
                    "dependent template scope name requires 'template' keyword "
                    "(gcc-2 bug allows it)");
          }
        } else {
          error("dependent template scope name requires 'template' keyword",
                EF_DISAMBIGUATING | EF_UNCONDITIONAL);
        }
      }
    }
    if (isFinal) break;
  }
}

PseudoInstantiation* Env::makePseudoInstantiation(CompoundType* ct,
                                                  const STemplateArgumentList& args) {
  traceStream("pseudo") << "creating " << ct->name << templateArgsToString(args) << std::endl;
  // Every call creates a new object, even for the same class and arguments, so
  // pseudo-instantiations must be compared by their arguments and not by address.
  PseudoInstantiation* pi = typeFactory.keep(new PseudoInstantiation(ct));
  copyArgumentList(pi->args, args);
  pi->typedefVar = newVariable(currentLocation(), ct->name, makeCVAtomicType(pi, CV_NONE),
                               DF_TYPEDEF | DF_IMPLICIT);
  return pi;
}

// ---------------------------------------------------------------- current instantiation

CompoundType* Env::findEnclosingTemplateClass(CompoundType* primary,
                                              const STemplateArgumentList& args) {
  for (PtrListIter it(scopes); !it.isDone(); it.adv()) {
    Scope* s = static_cast<Scope*>(it.data());
    // Searches outwards and returns the innermost enclosing class that matches. Matching goes
    // through the template info, so classes that are not templates are passed over.
    if (!s->isClassScope() || !s->curCompound) continue;
    const TemplateInfo* ti = s->curCompound->templateInfo();
    if (ti && ti->matchesPseudoInstantiation(typeFactory, primary, args)) return s->curCompound;
  }
  return nullptr;
}

Variable* Env::findPrimaryOrSpecialization(TemplateInfo* info, const STemplateArgumentList& args) {
  // Arguments that are plain parameters, as in `A<T>`, select the primary. For `A<T*>` the type is
  // not a bare variable, so the flag turns false, the loop stops, and the specializations are
  // searched for equal arguments. Null means that no such specialization has been declared.
  bool ownParameters = true;
  for (PtrListIter it(args.base()); !it.isDone() && ownParameters; it.adv()) {
    const auto* arg = static_cast<const STemplateArgument*>(it.data());
    if (arg->isType()) {
      ownParameters = arg->typeValue()->isTypeVariable();
    } else if (arg->kind == STemplateArgument::STA_DEPEXPR) {
      ownParameters = arg->dependentExpr()->isE_variable();
    }
  }
  if (ownParameters) return info->getPrimaryC()->var;
  for (PtrListIter it(info->specializations); !it.isDone(); it.adv()) {
    Variable* specialization = static_cast<Variable*>(it.data());
    if (specialization->templateInfo()->equalArguments(typeFactory, args)) return specialization;
  }
  return nullptr;
}

FeString Env::nondependentLookupNote() {
  FeString bases;
  // Collects the dependent bases of all enclosing template classes, from the inside out. The
  // result is text to append to a message about a name that was not found, and it is empty when
  // there are no such bases.
  for (PtrListIter it(scopes); !it.isDone(); it.adv()) {
    Scope* s = static_cast<Scope*>(it.data());
    if (!s->isClassScope() || !s->curCompound) continue;
    const TemplateInfo* ti = s->curCompound->templateInfo();
    if (!ti) continue;
    for (PtrListIter b(ti->dependentBaseTypes); !b.isDone(); b.adv()) {
      if (!bases.isEmpty()) bases = bases + ", ";
      bases = bases + static_cast<Type*>(b.data())->toString();
    }
  }
  if (bases.isEmpty()) return FeString();
  return " (due to nondependent lookup, did not search bases: " + bases + ")";
}

Type* Env::resolveDependentQualifiedType(SourceLocation loc, NamedAtomicType* t) {
  // Null means that the caller should keep the type it has. Only a name that starts with an
  // enclosing template class can be resolved: inside A with parameter T, `A<T>::B` is looked up in
  // A itself and gives B's type, whereas `T::B` stays dependent.
  if (!t->isDependentQType()) return nullptr;
  DependentQType* dqt = t->asDependentQType();
  if (!dqt->first->isPseudoInstantiation()) return nullptr;
  PseudoInstantiation* pi = dqt->first->asPseudoInstantiation();
  CompoundType* current = findEnclosingTemplateClass(pi->primary, pi->args);
  if (!current) return nullptr;
  Variable* found = lookupPQ(dqt->rest, LF_QUALIFIED, current);
  // The class is known at this point, so a name that is missing or does not denote a type is a
  // real error, unlike the earlier null returns.
  if (found && found->hasFlag(DF_TYPEDEF)) return found->type;
  error(loc, "no such type `" + t->toString() + "' (while resolving DQTs)");
  return nullptr;
}

// Returns a rebuilt type, or null if nothing inside it changed. Each case resolves the inner type
// first and rebuilds its own layer only when that gave a new type, so unaffected types are not
// copied.
Type* Env::resolveDependentQualifiedTypesIn(SourceLocation loc, Type* type) {
  switch (type->getTag()) {
    case Type::T_ATOMIC: {
      CVAtomicType* at = type->asCVAtomicType();
      if (!at->atomic->isNamedAtomicType()) return nullptr;
      Type* resolved = resolveDependentQualifiedType(loc, at->atomic->asNamedAtomicType());
      if (!resolved) return nullptr;
      // The qualifiers written on the dependent name carry over, so the const in `const typename
      // A<T>::B` also applies to the type found.
      return typeFactory.applyCVToType(loc, at->cv, resolved, nullptr);
    }
    case Type::T_POINTER: {
      PointerType* pt = type->asPointerType();
      Type* inner = resolveDependentQualifiedTypesIn(loc, pt->atType);
      return inner ? makePointerType(pt->cv, inner) : nullptr;
    }
    case Type::T_REFERENCE: {
      Type* inner = resolveDependentQualifiedTypesIn(loc, type->asReferenceType()->atType);
      return inner ? makeReferenceType(inner) : nullptr;
    }
    case Type::T_ARRAY: {
      ArrayType* at = type->asArrayType();
      Type* inner = resolveDependentQualifiedTypesIn(loc, at->eltType);
      return inner ? typeFactory.makeArrayType(inner, at->size) : nullptr;
    }
    case Type::T_FUNCTION: {
      FunctionType* ft = type->asFunctionType();
      Type* ret = resolveDependentQualifiedTypesIn(loc, ft->retType);
      if (!ret) return nullptr;
      // Only the return type is resolved. A function type whose return type changes must not have
      // parameters yet, because the rebuilt type would lose them.
      xassert(ft->params.isEmpty());
      FunctionType* rebuilt = makeFunctionType(ret);
      rebuilt->flags = ft->flags;
      finishParameters(rebuilt);
      return rebuilt;
    }
    case Type::T_POINTERTOMEMBER: {
      PointerToMemberType* ptm = type->asPointerToMemberType();
      Type* member = resolveDependentQualifiedTypesIn(loc, ptm->atType);
      Type* inClass = resolveDependentQualifiedType(loc, ptm->inClassNAT);
      // Either part may resolve on its own: the unresolved one is taken over from the old type.
      // Only when neither changes is null returned.
      if (!member && !inClass) return nullptr;
      NamedAtomicType* cls = ptm->inClassNAT;
      if (inClass) {
        // A pointer to member must refer to a class, so a name that resolves to another type, such
        // as a typedef for int, is reported.
        if (!inClass->isCompoundType()) {
          error(FeString("`") + ptm->inClassNAT->toString() + "' is `" + inClass->toString() +
                "', but that is not allowed as a ptm-qualifier");
          return nullptr;
        }
        cls = inClass->asCompoundTypeC();
      }
      return typeFactory.makePointerToMemberType(cls, ptm->cv, member ? member : ptm->atType);
    }
  }
  // Every case above returns, so this point is reached only with a tag the switch does not know.
  xfailure("bad tag");
}

}  // namespace norba
