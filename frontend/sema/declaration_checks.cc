// The checks of declarations and declarators: the type specifier's type is
// turned into the declared type by the declarator forms (declarator_forms.cc),
// the name is declared or found, and the initializer is checked. A
// declarator with two readings (a function declarator, or an object with a
// constructor-style initializer) prefers the reading without initializer.
// Function templates are recorded with their template information;
// explicit specialisations of function templates and explicit
// instantiations raise XUnimp.
#include "frontend/sema/declaration_checks.h"

#include <ostream>

#include "frontend/base/exceptions.h"
#include "frontend/base/trace.h"
#include "frontend/sema/ambiguity_resolution.h"
#include "frontend/sema/env.h"
#include "frontend/sema/qualified_names.h"
#include "frontend/sema/template_body_instantiation.h"
#include "frontend/sema/template_info.h"
#include "frontend/sema/template_specialization.h"
#include "frontend/sema/variable.h"

namespace norba {

namespace {

// Takes a declaration from its specifier to its finished variables. Declaration::tcheck checks the
// specifier and gives each declarator a fresh DeclaratorTcheck; Declarator::tcheck settles a
// double reading, and checkDeclaratorCore then builds the type, declares or reuses the variable,
// records template information and checks the initializer. The helpers share that DeclaratorTcheck
// and change its type and flags, so their order matters: a function type's open `funcSyntax` has
// to be closed by finishFuncSyntax or addReceiver before the variable is made. The last function
// is separate and chooses between top-level forms when one of them relies on implicit int.
constexpr const char* kAssertSource = "cc_tcheck";

// The slot that holds the declared name: the name field of the D_name or
// D_bitfield the chain of forms ends in.
PQName** declaredNameSlot(IDeclarator* d) {
  while (d->getBase()) d = d->getBase();
  // The address of the field is returned, not the name, so that the caller can read the name again
  // after tcheckPQName has worked on it. A chain that does not end in a D_name is taken to end in
  // a D_bitfield.
  return d->isD_name() ? &d->asD_name()->name : &d->asD_bitfield()->name;
}

// The places where a template may be declared.
bool isTemplatePlace(DeclaratorContext context) {
  return context == DC_FUNCTION || context == DC_MR_DECL || context == DC_TD_DECL;
}

bool isDependentQTypeComponent(const Type* t) { return t->isDependentQType(); }

// Attaches the template information of a function template to its
// variable and makes the variable the entity of the template parameters.
void recordFunctionTemplate(Env& env, Variable* v, TemplateInfo* info, const PQName* name,
                            bool definition) {
  traceStream("template") << "template func " << (definition ? "defn" : "decl") << ": "
                          << v->type->toCStringWithName(v->name) << std::endl;
  // `info` is owned here: it is either attached to the variable or deleted. A first declaration or
  // a definition installs it, while a repeated plain declaration keeps what the variable has.
  if (!v->ownTemplateInfo() || definition) {
    // The definition's information takes over the family that uses of the
    // declaration have made, so instances stay cached and their wanted
    // bodies can be made from the definition.
    if (TemplateInfo* old = v->ownTemplateInfo()) {
      // The lists have to be moved over before the old information is deleted below, or the
      // instances made so far would be lost to the family.
      info->instantiations.appendAll(old->instantiations);
      info->specializations.appendAll(old->specializations);
      info->partialInstances.appendAll(old->partialInstances);
    }
    delete v->ownTemplateInfo();
    v->attachTemplateInfo(info);
  } else {
    delete info;
  }
  // The innermost template-parameter scope that no entity has taken yet.
  for (PtrListIter it(env.scopes); !it.isDone(); it.adv()) {
    Scope* s = static_cast<Scope*>(it.data());
    // The scopes are walked from the inside out. Class and namespace scopes may lie between the
    // parameter lists and are passed over, while another kind of scope ends the search.
    if (s->isClassScope() || s->isNamespace()) continue;
    if (s->scopeKind != SK_TEMPLATE_PARAMS) break;
    if (!s->getParameterizedEntity()) {
      s->setParameterizedEntity(v);
      break;
    }
  }
  const PQName* last = name ? name->getUnqualifiedNameC() : nullptr;
  if (last && last->isPQ_template()) {
    TemplateInfo* own = v->ownTemplateInfo();
    // A name written with arguments, as in `f<int>`, cannot introduce a primary template. For
    // other templates the arguments become those of the variable's own information.
    if (own->isPrimary()) {
      env.error("template primary cannot have template args");
    } else {
      own->copyArguments(last->asPQ_templateC()->sargs);
    }
  }
}

// A qualified declarator of a member function that is not a member
// template ("template <class T> template <class U> void S<T>::f()" for a
// plain f) must not bring a parameter list of its own: reported, and true.
bool templateListForNonTemplateMember(Env& env, Variable* v, const PQName* name) {
  if (!name || !name->isPQ_qualifier() || !v->hasFlag(DF_MEMBER)) return false;
  const TemplateInfo* own = v->templateInfo();
  // A variable with parameters of its own is a member template, so a list for it is expected and
  // the scopes need no search.
  if (own && own->params.isNotEmpty()) return false;
  for (PtrListIter it(env.scopes); !it.isDone(); it.adv()) {
    const Scope* s = static_cast<Scope*>(it.data());
    if (s->isClassScope() || s->isNamespace()) continue;
    if (s->scopeKind != SK_TEMPLATE_PARAMS) break;
    // A list that has its entity already is spoken for, and an empty one comes from `template <>`;
    // neither is a surplus list.
    if (!s->getParameterizedEntity() && s->templateParams.isNotEmpty()) {
      env.error(FeString("too many template <...> declarations: ") + quotedName(name->getName()) +
                " is not a member template");
      return true;
    }
  }
  return false;
}

bool isCvQualifiedFunctionSyntax(const DeclaratorTcheck& dt) {
  return dt.funcSyntax && dt.funcSyntax->cv != CV_NONE;
}

// Makes a method virtual when a direct base declares a virtual method of
// the same name and type.
void inheritVirtual(Env& env, CompoundType* ct, Variable* var) {
  FunctionType* ft = var->type->asFunctionType();
  for (PtrListIter it(ct->bases.base()); !it.isDone(); it.adv()) {
    CompoundType* base = static_cast<BaseClass*>(it.data())->ct;
    Variable* var2 = base->lookupVariable(var->name, env, LF_NONE);
    if (!var2) continue;
    xassert(var2 != var);
    if (var2->overloadSet) {
      // The receiver's const/volatile is part of the match: `void f() const` does not become
      // virtual because the base has a virtual `void f()`. Without a match the search goes on with
      // the next base.
      Variable* var_overload = var2->overloadSet->findByType(ft, ft->getReceiverCV());
      if (!var_overload) continue;
      xassert(var_overload != var);
      xassert(var_overload->type->isFunctionType());
      xassert(var_overload->type->asFunctionType()->isMethod());
      if (var_overload->hasFlag(DF_VIRTUAL)) {
        var->addFlags(DF_VIRTUAL);
        return;
      }
    } else if (var2->hasFlag(DF_VIRTUAL) && var2->type->isFunctionType() &&
               var2->type->asFunctionType()->equals(ft, BaseType::EF_IGNORE_RECEIVER) &&
               var2->type->asFunctionType()->getReceiverCV() == ft->getReceiverCV()) {
      // The receivers name different classes, base and derived, so the types were compared without
      // them and the const/volatile of the receiver separately.
      var->addFlags(DF_VIRTUAL);
      return;
    }
  }
}

// The context's C++ rule: a class object declared without initializer, or
// with an expression, is constructed.
void makeConstructionExplicit(Declarator* d, Variable* var, DeclaratorContext context) {
  // Neither an `extern` declaration nor a typedef creates an object, so there is nothing to
  // construct.
  if (var->hasFlag(DF_EXTERN) || var->hasFlag(DF_TYPEDEF)) return;
  if (context != DC_TF_DECL && context != DC_S_DECL && context != DC_CN_DECL) return;
  if (!d->init) {
    d->init = new IN_ctor(d->getLoc(), nullptr);
  } else if (d->init->isIN_expr()) {
    // The old initializer leaves the tree; its expression becomes the
    // constructor's argument.
    IN_expr* old = d->init->asIN_expr();
    IN_ctor* ctor = new IN_ctor(old->loc, new ArgExpression(old->e));
    // Keeps the difference between `T x = e;` and `T x(e);`, which would otherwise look the same
    // once both are an IN_ctor.
    ctor->copyInit = true;
    d->init = ctor;
  }
}

}  // namespace

// ---------------------------------------------------------------- declarations

void Declaration::tcheck(Env& env, DeclaratorContext context) {
  // Covers `class C;`, where no declarator follows. The flag has to be set before the specifier is
  // checked, because it is passed on to that check.
  if (!decllist && spec->isTS_elaborated()) dflags |= DF_FORWARD;

  // In `struct { int i; } s;` the variable needs a type that can be referred to, so the class gets
  // a made-up name before it is checked; enums are treated likewise below.
  if (decllist && spec->isTS_classSpec() && !spec->asTS_classSpec()->name) {
    TS_classSpec* cs = spec->asTS_classSpec();
    cs->name = new PQ_name(LOC_UNKNOWN, env.makeAnonymousName(cs->keyword));
  }
  if (decllist && spec->isTS_enumSpec() && !spec->asTS_enumSpec()->name) {
    spec->asTS_enumSpec()->name = env.makeAnonymousName(TI_ENUM);
  }
  // Without declarators a nameless class stays nameless, and declareNewVariable uses that to put
  // its members in the surrounding scope. Unions are left out because anonymous unions are
  // standard C++.
  if (!decllist && spec->isTS_classSpec() && !spec->asTS_classSpec()->name &&
      spec->asTS_classSpec()->keyword != TI_UNION) {
    if (env.lang.anonymousStructs == TOL_WARN) {
      env.warning(spec->loc, "anonymous structs are not legal in C++ (gcc/msvc bug/extension "
                             "allows it)");
    } else if (env.lang.anonymousStructs == TOL_ERROR) {
      env.warning(spec->loc, "useless declaration");
    }
  }

  Type* specType = spec->tcheck(env, dflags);

  Declarator* previous = nullptr;
  for (Declarator* d = decllist; d;) {
    // Saved before the check, because resolving an ambiguity can put another node in this place,
    // and that node's own `next` need not lead on through the list.
    Declarator* const next = d->next;
    // Each declarator starts anew from the specifier's type and flags, since checking changes
    // both. In `int *a = 0, b;` neither the pointer nor DF_INITIALIZED may carry over to b.
    DeclaratorTcheck dt(specType, dflags, context);
    Declarator* kept = d->tcheck(env, dt);
    if (previous) {
      previous->next = kept;
    } else {
      decllist = kept;
    }
    previous = kept;
    d = next;
  }
}

// ---------------------------------------------------------------- declarators

Declarator* Declarator::tcheck(Env& env, DeclaratorTcheck& dt) {
  if (!ambiguity) {
    checkDeclaratorCore(env, dt);
    return this;
  }
  Declarator* first = this;
  Declarator* second = ambiguity;
  bool firstWins;
  // Exactly two readings with the initializer on the second are already in the preferred order.
  // Two readings that agree on having an initializer, or a chain of three or more, have no
  // preferred one.
  if (!init && second->init && !second->ambiguity) {
    firstWins = true;
  } else if (!init || second->init || second->ambiguity) {
    firstWins = false;
  } else {
    // The reading without initializer goes first.
    second->ambiguity = this;
    // The link is turned round, from this -> second to second -> this; left in place, it would
    // make the chain a cycle.
    ambiguity = nullptr;
    first = second;
    firstWins = true;
  }
  // The readings go through checkDeclaratorCore and not back through tcheck, which is the function
  // that starts the resolution.
  return resolveAmbiguity<Declarator>(
      first, env, "Declarator", firstWins, dt,
      [&](Declarator* alt, DeclaratorTcheck& copy) { alt->checkDeclaratorCore(env, copy); });
}

void Declarator::checkDeclaratorCore(Env& env, DeclaratorTcheck& dt) {
  // Read before the qualifier's scopes are pushed, so it is set for a declaration inside the class
  // body but not for `void S::f() {}` at namespace level.
  CompoundType* enclosingClass = env.innermostScope()->curCompound;
  const bool templatePlace = isTemplatePlace(dt.context);

  PQName** nameSlot = declaredNameSlot(decl);
  ScopeSequence qualifierScopes;
  if (*nameSlot) {
    LookupFlagSet flags = LF_DECLARATOR;
    if (dt.context == DC_TF_EXPLICITINST) flags |= LF_EXPLICIT_INST;
    tcheckPQName(env, *nameSlot, nullptr, flags);
    env.scopesOfQualifier(qualifierScopes, *nameSlot);
  }
  // Names in the parameters and in the initializer are looked up as if inside the qualifier: in
  // `int S::x = y;`, y may be a member of S. The matching pop therefore comes after the
  // initializer check.
  env.pushScopeSequence(qualifierScopes);
  PQName* name = *nameSlot;

  // The specifier was checked before the qualifier was known. In `template <class T> typename
  // S<T>::X S<T>::f()` the return type can be resolved only now that the scopes of S<T> are open.
  if (name && dt.type->anyComponentSatisfiesFn(isDependentQTypeComponent)) {
    if (Type* resolved = env.resolveDependentQualifiedTypesIn(name->loc, dt.type)) {
      traceStream("dqt") << "resolved " << dt.type->toString() << " to " << resolved->toString()
                         << std::endl;
      dt.type = resolved;
    }
  }
  // Set before the forms run, because they receive the flags together with the type.
  if (init) dt.dflags |= DF_INITIALIZED;

  decl->tcheck(env, dt);

  Scope* inner = env.innermostScope();
  // An explicit specialisation that names no template (reported) is
  // declared as a plain function: its empty parameter list makes no template.
  bool unmatchedSpecialization = false;
  // A parameter scope without an entity belongs to this declarator. A non-empty list makes it a
  // function template, recorded further down; an empty one, `template <>`, makes it an explicit
  // specialisation, which has to match a known template.
  if (templatePlace && inner->scopeKind == SK_TEMPLATE_PARAMS &&
      !inner->getParameterizedEntity()) {
    if (!dt.type->isFunctionType()) {
      env.error("template class declaration must not have declarators", EF_UNCONDITIONAL);
    } else if (inner->templateParams.isNotEmpty()) {
      if (name && name->getUnqualifiedName()->isPQ_template()) {
        env.error("function template partial specialization is not allowed", EF_UNCONDITIONAL);
      }
    } else {
      xassert(!dt.existingVar);
      if (Variable* specialization =
              declareFunctionSpecialization(env, getLoc(), dt.dflags, name, dt.type)) {
        // Setting existingVar steers the code below past declareNewVariable, and past recording
        // template information a second time.
        dt.existingVar = specialization;
        inner->setParameterizedEntity(specialization);
      } else {
        unmatchedSpecialization = true;
      }
    }
  }
  if (dt.context == DC_TF_EXPLICITINST && name) {
    if (Variable* inst = findExplicitInstantiation(env, name, dt.type)) dt.existingVar = inst;
  }

  Variable* v;
  // Reusing a variable skips declareNewVariable, which would have closed the function syntax, so
  // both branches do it here: a method through its receiver, other functions directly.
  if (dt.existingVar) {
    v = dt.existingVar;
    if (v->type->isFunctionType() && v->type->asFunctionType()->isMethod()) {
      traceStream("memberFunc") << "nonstatic member function: " << v->name << std::endl;
      // A member of a class template receives its class's self type,
      // which names no class: take the class from the member's scope.
      const NamedAtomicType* of = v->type->asFunctionType()->getNATOfMember();
      CompoundType* ct = of->isPseudoInstantiation() && v->scope && v->scope->curCompound
                             ? v->scope->curCompound
                             : v->type->asFunctionType()->getClassOfMember();
      addReceiver(env, dt, ct, getLoc());
    } else {
      if (isTracing("memberFunc")) {
        traceStream("memberFunc") << "static or non-member function: " << v->name << std::endl;
      }
      finishFuncSyntax(env, dt, true);
    }
  } else {
    v = declareNewVariable(env, dt, isNameInGrouping(decl), getLoc(), name);
    // What was found may be an alias of another variable; the flags, type and template information
    // below belong to the variable it stands for.
    v = Env::followAliases(v);
    if (v->hasFlag(DF_GLOBAL) && v->name == env.mainName) {
      env.checkMainRedeclaration(getLoc(), v, dt.type);
    }
  }

  xassert(v);
  var = v;
  type = dt.type;
  context = dt.context;
  // On failure the error type replaces the declared one in the variable, in `dt` and in the
  // declarator. The function and class tests below then look at the error type and not at the
  // rejected one.
  if (!checkObjectCreation(env, dt.dflags, dt.context, dt.type, init != nullptr, v->name)) {
    v->type = env.errorType();
    dt.type = env.errorType();
    type = dt.type;
  }

  // A variable that existed beforehand, such as a specialisation, is left alone, as is a plain
  // member that came with a surplus parameter list.
  if (templatePlace && !dt.existingVar && !unmatchedSpecialization &&
      dt.type->isFunctionType() && !templateListForNonTemplateMember(env, v, name)) {
    if (TemplateInfo* info = env.collectTemplateParams(!(dt.dflags & DF_FRIEND))) {
      recordFunctionTemplate(env, v, info, name, (dt.dflags & DF_DEFINITION) != 0);
    }
  }

  // Runs before the initializer check so that an IN_ctor created here is checked there like a
  // written one.
  if (env.lang.isCplusplus && dt.type->isCompoundType()) {
    makeConstructionExplicit(this, v, dt.context);
  }
  // Declarations inside function bodies leave their initializers unchecked while bodies are not
  // being checked.
  if (init && !(dt.context == DC_D_FUNC && !env.checkFunctionBodies)) {
    checkDeclaratorInitializer(env, this);
  }

  env.popScopeSequence(qualifierScopes);

  // A static data member defined outside its class. The definition of a
  // class template's member is recorded: instances check its initialiser for
  // their arguments when they use the member. An instance's member defined
  // by an explicit specialisation has its own.
  if (init && name && name->isPQ_qualifier() && v->hasFlag(DF_STATIC) &&
      v->hasFlag(DF_MEMBER) && !dt.type->isFunctionType()) {
    // `init` may be the constructor call added above, so `C S::c;` with a class type C counts as
    // initialized although nothing is written after the name.
    v->addFlags(DF_INITIALIZED);
    if (dt.context == DC_TD_DECL && v->isMemberOfTemplateClass()) {
      recordStaticMemberDefinition(env, this);
    }
  }

  if (enclosingClass && dt.type->isFunctionType() &&
      dt.type->asFunctionType()->isMethod() && !v->hasFlag(DF_VIRTUAL)) {
    inheritVirtual(env, enclosingClass, v);
  }
}

// ---------------------------------------------------------------- declaring the name

void finishFuncSyntax(Env& env, DeclaratorTcheck& dt, bool reportCv) {
  // Null when the type came from a typedef or the syntax has been closed already, so a second call
  // does nothing.
  if (!dt.funcSyntax) return;
  if (reportCv && isCvQualifiedFunctionSyntax(dt)) {
    env.error("cannot have const/volatile on nonmember functions");
  }
  dt.funcSyntax = nullptr;
  xassert(dt.type->isFunctionType());
  env.finishParameters(dt.type->asFunctionType());
}

void addReceiver(Env& env, DeclaratorTcheck& dt, NamedAtomicType* receiverClass,
                 SourceLocation loc) {
  // Read first, because funcSyntax is cleared below and is null for a typedef's type, which then
  // gives an unqualified receiver.
  const CvQualifiers cv = dt.funcSyntax ? dt.funcSyntax->cv : CV_NONE;
  Variable* receiver = env.makeReceiverVariable(loc, receiverClass, cv, dt.funcSyntax);
  FunctionType* ft = dt.type->asFunctionType();
  if (!dt.funcSyntax) {
    // The type came from a typedef, which keeps its own: the method gets a
    // copy with the same return type, flags and parameters.
    ft = static_cast<FunctionType*>(env.typeFactory.shallowClone(ft));
    // With `typedef void F(); struct A { F f; };` adding the receiver to F itself would turn the
    // other users of F into members of A. `dt.type` must follow, since the variable is created
    // from it.
    dt.type = ft;
  }
  ft->addReceiver(receiver);
  dt.funcSyntax = nullptr;
  env.finishParameters(ft);
}

Variable* declareNewVariable(Env& env, DeclaratorTcheck& dt, bool inGrouping,
                             SourceLocation loc, PQName* name) {
  // An unnamed declarator, such as the parameter in `void f(int)`, gets a variable but is entered
  // in no scope.
  if (!name) {
    finishFuncSyntax(env, dt, true);
    return env.newVariable(loc, nullptr, dt.type, dt.dflags);
  }
  const bool qualified = name->isPQ_qualifier();
  const bool isFriend = (dt.dflags & DF_FRIEND) != 0;
  StringRef unqualifiedName = name->getName();
  Scope* scope = env.acceptingScope(dt.dflags);

  // Every error below ends in a variable that is registered but not entered.
  auto strayVariable = [&]() {
    finishFuncSyntax(env, dt, true);
    Variable* stray = env.newVariable(loc, unqualifiedName, dt.type, dt.dflags);
    scope->registerVariable(stray);
    return stray;
  };

  if (isFriend) {
    if (qualified) {
      // Passes false because `friend void A::f() const;` names a member of another class, where
      // const is allowed although no receiver is added here.
      finishFuncSyntax(env, dt, false);
      return env.newVariable(loc, unqualifiedName, dt.type, dt.dflags);
    }
    if (name->getUnqualifiedName()->isPQ_template()) return strayVariable();
    // An unqualified friend belongs to the nearest scope around the class, not to the class. The
    // flag is dropped so that it is declared like an ordinary name there; isFriend remembers it
    // for the tests below.
    scope = env.outerNonClassScope();
    dt.dflags &= ~DF_FRIEND;
  }

  if ((dt.dflags & DF_PARAMETER) && inGrouping) {
    // In `int f(int (T))` with T a type, C++ reads the parameter as a function taking T, not as a
    // parameter named T. The error marks this reading as the one to discard.
    Variable* typeName = env.findVariable(unqualifiedName, LF_NONE);
    if (typeName && typeName->hasFlag(DF_TYPEDEF)) {
      traceLine("disamb", "discarding grouped param declarator of type name");
      env.error(quotedName(unqualifiedName) +
                    " is the name of a type, but was used as "
                    "a grouped parameter declarator; ambiguity resolution should "
                    "pick a different interpretation, so if the end user ever "
                    "sees this message then there's a bug in my typechecker",
                EF_DISAMBIGUATING);
      return strayVariable();
    }
  }

  if (scope->isClassScope() && !scope->curCompound->name &&
      (scope->curCompound->keyword == CompoundType::K_UNION ||
       env.lang.anonymousStructs != TOL_ERROR)) {
    // Members of an anonymous union or struct are used as members of what surrounds it, so they
    // are declared one scope further out. The class tests below then see that scope.
    scope = env.scopeBelowInnermost();
  }
  if (dt.type->isFunctionType() && dt.type->asFunctionType()->isConstructor()) {
    // Constructors are filed under a special name, so that looking up the class's own name does
    // not meet them.
    unqualifiedName = env.constructorSpecialName;
  }
  CompoundType* enclosingClass =
      !qualified && scope->isClassScope() ? scope->curCompound : nullptr;
  if (scope->isClassScope() && !isFriend) dt.dflags |= DF_MEMBER;
  // `int x;` outside a class defines x, while `extern int x;` and a data member inside its class
  // only declare.
  if (!enclosingClass && !dt.type->isFunctionType() && !(dt.dflags & DF_EXTERN)) {
    dt.dflags |= DF_DEFINITION;
  }

  Variable* prior = nullptr;
  if (!qualified) {
    const CvQualifiers receiverCv = dt.funcSyntax ? dt.funcSyntax->cv : CV_NONE;
    // The receiver's const/volatile is passed along because `f()` and `f() const` are different
    // overloads; the receiver itself has not been added yet.
    prior = env.findForDeclaration(scope, unqualifiedName, dt.type, receiverCv);
  } else {
    Scope* qualifierScope = env.scopeOfQualifiers(name);
    // A qualified name has to be declared already in exactly that scope, so outer scopes and bases
    // are not searched. A prior variable is certain once this branch has been passed.
    prior = qualifierScope ? qualifierScope->lookupVariable(unqualifiedName, env, LF_INNER_ONLY)
                           : nullptr;
    const FeString quoted = quotedName(unqualifiedName);
    if (!prior) {
      env.error(FeString("undeclared identifier ") + quoted);
      return strayVariable();
    }
    if (prior->overloadSet) {
      if (!dt.type->isFunctionType()) {
        env.errorForType(dt.type, FeString("the name ") + quoted + " is overloaded, but the type `" +
                                      dt.type->toString() +
                                      "' isn't even a function; it must be a function and match "
                                      "one of the overloadings");
        return strayVariable();
      }
      Variable* match = env.matchingOverload(prior->overloadSet, dt.type->asFunctionType());
      if (!match) {
        FeStringBuilder msg;
        msg << "the name " << quoted << " is overloaded, but the type `" << dt.type->toString()
            << "' doesn't match any of the ";
        msg.appendInt(prior->overloadSet->count());
        msg << " declared overloaded instances";
        env.error(msg.str(), EF_UNCONDITIONAL);
        return strayVariable();
      }
      // From here on `prior` is the one overload with the declared type, not the whole set.
      prior = match;
    } else if (prior->hasFlag(DF_MEMBER) && !prior->hasFlag(DF_STATIC) && prior->type &&
               !prior->type->isFunctionType()) {
      env.error(FeString("cannot define nonstatic data member ") + quoted);
      return strayVariable();
    }
  }

  const PQName* last = name->getUnqualifiedNameC();
  const bool isNewOrDelete = last->isPQ_operator() && last->asPQ_operatorC()->o->isON_newDel();
  // C++ makes a class's operator new and delete static even without the keyword. Setting the flag
  // before the test below keeps them from getting a receiver.
  if (scope->isClassScope() && !isFriend && isNewOrDelete) dt.dflags |= DF_STATIC;
  if (dt.type->isFunctionType()) {
    // A static member defined outside its class does not repeat `static`, so in `void S::f() {}`
    // the earlier declaration has to tell that f takes no receiver.
    const bool priorIsNonMethod = qualified && prior && prior->type &&
                                  prior->type->isFunctionType() &&
                                  !prior->type->asFunctionType()->isMethod();
    if (!scope->isClassScope() || isFriend || dt.type->asFunctionType()->isConstructor() ||
        (dt.dflags & DF_STATIC) || priorIsNonMethod) {
      traceStream("memberFunc") << "static or non-member function: " << unqualifiedName
                                << std::endl;
      finishFuncSyntax(env, dt, true);
    } else {
      traceStream("memberFunc") << "nonstatic member function: " << unqualifiedName << std::endl;
      addReceiver(env, dt, scope->curCompound, loc);
    }
  }
  // Comes after the receiver has been settled, so the check sees the finished function type.
  if (last->isPQ_operator()) checkOperatorDecl(env, dt, loc, last, scope);

  // A qualified name already has its overload picked above and adds none, so no set is passed on.
  OverloadSet* overloadSet = qualified ? nullptr : env.overloadSetForDeclaration(prior, dt.type);
  return env.declareName(loc, unqualifiedName, dt.type, dt.dflags, scope, enclosingClass, prior,
                         overloadSet);
}

// ---------------------------------------------------------------- top forms

TopForm* resolveImplicitIntAmbiguity(Env& env, TopForm* forms) {
  TopForm* implInt = nullptr;
  Declarator* declarator = nullptr;
  // The readings hang together through `ambiguity`, and the search stops at the first that relies
  // on implicit int. Null is returned when there is none, leaving the choice to the caller.
  for (TopForm* f = forms; f && !implInt; f = f->ambiguity) {
    if (f->isTF_decl()) {
      Declaration* d = f->asTF_decl()->decl;
      if (d->spec->isTS_simple() && d->spec->asTS_simpleC()->id == ST_IMPLICIT_INT) {
        implInt = f;
        declarator = d->decllist;
        xassertAt(declarator, "implint");
      }
    } else if (f->isTF_func()) {
      Function* fn = f->asTF_func()->f;
      if (fn->retspec->isTS_simple() && fn->retspec->asTS_simpleC()->id == ST_IMPLICIT_INT) {
        implInt = f;
        Declarator* d0 = fn->nameAndParams;
        xassertAt(d0, "implint");
        declarator = d0;
      }
    }
  }
  if (!implInt) return nullptr;

  xassertAt(env.lang.allowImplicitInt, "implint");
  const PQName* declared = declarator->getDeclaredName();
  const StringRef name0 = declared ? declared->getName() : nullptr;
  xassertAt(name0, "implint");
  // The decision rests on one name, so the other readings of this declarator must declare the same
  // one.
  for (Declarator* alt = declarator->ambiguity; alt; alt = alt->ambiguity) {
    const PQName* altName = alt->getDeclaredName();
    const StringRef name1 = altName ? altName->getName() : nullptr;
    xassertAt(name0 == name1, "implint");
  }

  Variable* found = env.findVariable(name0, LF_NONE);
  // `T (x);` can declare T with implicit int, or x with type T. If T is unknown or no type, the
  // implicit-int reading is the one left, and clearing its link cuts off the others.
  if (!found || !found->hasFlag(DF_TYPEDEF)) {
    implInt->ambiguity = nullptr;
    return implInt;
  }
  if (implInt == forms) return forms->ambiguity;
  TopForm* s0 = forms;
  while (s0->ambiguity && s0->ambiguity != implInt) s0 = s0->ambiguity;
  TopForm* s2 = s0;
  xassertAt(s2->ambiguity == implInt, "implint");
  s2->ambiguity = implInt->ambiguity;
  return forms;
}

}  // namespace norba
