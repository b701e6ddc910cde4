// Classes, enums and aliases in the environment: making class and enum types
// with their typedef variables and tags, names for anonymous types, the
// template information that template-parameter scopes supply, the aliases
// of using-declarations and the implicit members of C++ classes.
#include <ostream>

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/base/trace.h"
#include "frontend/sema/dependent_types.h"
#include "frontend/sema/env.h"
#include "frontend/sema/variable.h"
#include "frontend/types/enum_type.h"

namespace norba {

namespace {

// Types and scope entries are built together here, and the order matters: a class gets its typedef
// variable and tag first, then its template information, then its name within itself. What the
// scope stack holds at the time of a call decides the result, because collectTemplateParams walks
// it and the other methods enter names into its scopes. The implicit members are chosen by looking
// up what the class already has, so declared members must be entered before addImplicitMembers
// runs.
constexpr const char* kAssertSource = "cc_env";

// The number in the next anonymous type name, for the whole process.
int anonymousTypeCounter = 1;

// The variable and its overloads.
PtrList overloadsOf(Variable* v) {
  PtrList list;
  v->overloadList(list);
  return list;
}

bool anyOverload(Variable* v, bool (Env::*test)(Variable*, CompoundType*), Env& env,
                 CompoundType* ct) {
  PtrList list = overloadsOf(v);
  for (PtrListIter it(list); !it.isDone(); it.adv()) {
    if ((env.*test)(static_cast<Variable*>(it.data()), ct)) return true;
  }
  return false;
}

// `t` with any reference removed is `ct`, whatever its cv.
bool namesClass(const Type* t, const CompoundType* ct) {
  // Compares class objects by identity, so a class of the same name in another scope does not
  // match.
  return t->asRval()->ifCompoundType() == ct;
}

}  // namespace

// ---------------------------------------------------------------- classes and enums

Type* Env::makeClassType(CompoundType*& ct, Scope* scope, StringRef name, SourceLocation loc,
                         CompoundType::Keyword keyword, bool forward) {
  ct = typeFactory.makeCompoundType(keyword, name);
  // Only a permanent scope is recorded, so the class keeps no pointer to a scope of another kind.
  if (scope && scope->isPermanentScope()) ct->parentScope = scope;
  Type* type = makeCVAtomicType(ct, CV_NONE);
  ct->typedefVar = newVariable(loc, name, type, DF_TYPEDEF | DF_IMPLICIT);
  ct->forward = forward;

  // The assertion makes it the caller's duty to rule out an existing tag of this name in the
  // scope. An unnamed class enters no scope.
  if (name && scope) {
    const bool ok = scope->addCompound(ct);
    xassert(ok);
  }

  if (TemplateInfo* ti = collectTemplateParams(true)) {
    ct->setTemplateInfo(ti);
    // True when the class is itself the template. For a class nested in a class template the
    // innermost scope is the class scope, and the information holds only enclosing parameters.
    // Setting the entity makes later walks by collectTemplateParams treat this list as an
    // enclosing one, not as the main parameters of a member.
    if (scope && innermostScope()->scopeKind == SK_TEMPLATE_PARAMS) {
      innermostScope()->setParameterizedEntity(ct->typedefVar);
      ti->defnScope = scope;
    }
  }

  if (!name) return type;
  if (scope) {
    scope->registerVariable(ct->typedefVar);
    if (lang.tagNamesDeclareTypes && scope->addVariable(ct->typedefVar)) {
      variableAdded(scope, ct->typedefVar);
    }
  }

  if (lang.classNameInOwnScope) {
    const TemplateInfo* ti = ct->typedefVar->templateInfo();
    // Inside `template <class T> class C`, plain `C` means `C<T>`, so a parameterized class needs
    // a type other than its own for the self name. This reads the template information, so it must
    // follow the step that attaches it.
    ct->selfType = ti && ti->isParameterized()
                       ? makeSelfPseudoInstantiation(typeFactory, ct, CV_NONE)
                       : type;
    Variable* selfName = newVariable(loc, name, ct->selfType, DF_TYPEDEF | DF_SELFNAME);
    ct->addVariableChecked(selfName);
    variableAdded(ct, selfName);
  }
  return type;
}

Type* Env::makeEnum(SourceLocation loc, EnumType* et) {
  Type* type = makeCVAtomicType(et, CV_NONE);
  if (!et->name) return type;
  et->typedefVar = newVariable(loc, et->name, type, DF_TYPEDEF | DF_IMPLICIT);
  // A duplicate tag is reported but does not stop the work: the new type is still returned.
  if (!enterEnumTag(et)) error(FeString("multiply defined enum ") + quotedName(et->name));
  if (lang.tagNamesDeclareTypes) enterVariable(et->typedefVar);
  return type;
}

StringRef Env::makeAnonymousName(TypeIntr introducer) {
  // The counter advances on each try, so a name already in use is skipped: if the one ending in 7
  // is found by lookup, the next round tries 8.
  for (;;) {
    FeStringBuilder sb;
    sb << "Anon_" << typeIntrName(introducer) << "_";
    sb.appendInt(anonymousTypeCounter++);
    StringRef name = str(sb.str().c_str());
    if (!findVariable(name, LF_NONE)) return name;
  }
}

TemplateInfo* Env::collectTemplateParams(bool isClass) {
  TemplateInfo* ti = nullptr;
  bool hasMainParams = false;
  bool hasParams = false;
  for (PtrListIter it(scopes); !it.isDone(); it.adv()) {
    Scope* s = static_cast<Scope*>(it.data());
    // For `template <class T> struct A { template <class U> struct B; };`, the walk at B takes U
    // as main parameters, steps over the scope of A, then takes T as an enclosing list.
    if (s->isClassScope() || s->isNamespace()) continue;
    if (s->scopeKind != SK_TEMPLATE_PARAMS) break;
    if (!ti) ti = new TemplateInfo(currentLocation());

    Variable* entity = s->getParameterizedEntity();
    if (!entity) {
      // Only one list may lack an entity, as in `template <class T> template <class U> class X`.
      // The extra list is reported and ignored.
      if (hasMainParams) {
        error("too many template <...> declarations");
        continue;
      }
      ti->params.appendAll(s->templateParams);
      traceStream("templateParams") << "main params: " << ti->paramsToString() << std::endl;
      hasMainParams = true;
      // Set even for an empty list, so a declaration's own `template <>` keeps its TemplateInfo.
      hasParams = true;
    } else if (isClass) {
      EnclosingParamList* inherited = new EnclosingParamList(entity->type->asCompoundTypeC());
      inherited->params.appendAll(s->templateParams);
      // Prepending puts the lists met later in the walk first.
      ti->enclosingParamLists.prepend(inherited);
      traceStream("templateParams") << "inherited " << paramsToString(*inherited) << " from "
                                    << (entity->name ? entity->name : "") << std::endl;
      if (inherited->params.isNotEmpty()) hasParams = true;
    }
  }
  // Reached when the only lists found were empty enclosing ones, or when isClass is false and each
  // list already had an entity.
  if (ti && !hasParams) {
    traceStream("templateParams") << "discarding TemplateInfo for member of complete specialization"
                                  << std::endl;
    delete ti;
    return nullptr;
  }
  return ti;
}

void Env::stripMemberQualifiers(Declarator* declarator) {
  PQName* name = declarator->getDeclaredName();
  if (!name || !name->isPQ_qualifier()) return;
  reportBySetting(lang.qualifiedMemberNames, currentLocation(),
                  "qualified name is not allowed in member declaration (gcc bug accepts it)");

  // The name sits in the innermost declarator, beneath any pointer or function declarators around
  // it.
  IDeclarator* leaf = declarator->decl;
  while (leaf->getBase()) leaf = leaf->getBase();
  PQName** slot;
  if (leaf->isD_name()) {
    slot = &leaf->asD_name()->name;
  } else if (leaf->isD_bitfield()) {
    slot = &leaf->asD_bitfield()->name;
  } else {
    xfailure("unknown leaf IDeclarator");
  }
  // For `A::B::f` this stops at the qualifier B, whose rest is the plain name f.
  PQ_qualifier* last = name->asPQ_qualifier();
  while (last->rest->isPQ_qualifier()) last = last->rest->asPQ_qualifier();
  *slot = last->rest;
  // Detached before the delete, so the qualifier chain no longer reaches the name the declarator
  // now uses.
  last->rest = nullptr;
  delete name;
}

bool Env::isCopyConstructorFor(Variable* v, CompoundType* ct) {
  const FunctionType* ft = v->type->asFunctionTypeC();
  if (!ft->isConstructor() || v->isTemplate() || ft->params.isEmpty()) return false;
  const Type* first = static_cast<Variable*>(ft->params.first())->type;
  if (!first->isReference() || !namesClass(first, ct)) return false;
  PtrListIter it(ft->params);
  // Later parameters must all have default values: `X(X const&, int = 0)` counts, `X(X const&,
  // int)` does not.
  for (it.adv(); !it.isDone(); it.adv()) {
    if (!static_cast<Variable*>(it.data())->value) return false;
  }
  return true;
}

bool Env::isCopyAssignmentFor(Variable* v, CompoundType* ct) {
  const FunctionType* ft = v->type->asFunctionTypeC();
  // The two parameters are the receiver at index 0 and the operand at index 1. The operand may be
  // taken by value or by reference.
  if (!ft->isMethod() || v->isTemplate() || ft->params.count() != 2) return false;
  return namesClass(static_cast<Variable*>(ft->params.nth(1))->type, ct);
}

// ---------------------------------------------------------------- aliases

Variable* Env::declareUsingAlias(SourceLocation loc, Variable* target) {
  Scope* scope = innermostScope();
  CompoundType* enclosingClass = scope->isClassScope() ? scope->curCompound : nullptr;
  const bool targetIsMember = target->scope && target->scope->isClassScope();
  const FeString badAlias = FeString("bad alias ") + quotedName(target->name);
  if (targetIsMember != (enclosingClass != nullptr)) {
    error(badAlias + ": alias and original must both be class members or both not members");
    return nullptr;
  }

  Type* type = target->type;
  if (enclosingClass) {
    if (type->isFunctionType() && type->asFunctionType()->isMethod()) {
      FunctionType* method = type->asFunctionType();
      // The alias needs a receiver of its own class, so the method type is rebuilt. The loop below
      // starts at the second parameter to leave out the old receiver, and shares the other
      // parameter variables with the original.
      FunctionType* remade = typeFactory.makeSimilarFunctionType(loc, method->retType, method);
      remade->addReceiver(
          makeReceiverVariable(loc, enclosingClass, method->getReceiverCV(), nullptr));
      PtrListIter it(method->params);
      for (it.adv(); !it.isDone(); it.adv()) remade->addParam(static_cast<Variable*>(it.data()));
      finishParameters(remade);
      type = remade;
    }
    if (!enclosingClass->hasBaseClass(target->scope->curCompound)) {
      error(badAlias + ": original must be in a base class of alias' scope");
      return nullptr;
    }
  }

  const CvQualifiers receiverCV =
      type->isFunctionType() ? type->asFunctionType()->getReceiverCV() : CV_NONE;
  Variable* prior = findForDeclaration(scope, target->name, type, receiverCV);
  // Repeating a using-declaration is harmless outside classes. Both sides are followed to their
  // originals, so an alias of an alias matches too.
  if (prior && prior->usingAliasTarget() && followAliases(prior) == followAliases(target) &&
      (scope->isGlobalScope() || scope->isNamespace())) {
    return prior;
  }

  OverloadSet* overloadSet = overloadSetForDeclaration(prior, type);
  if (prior && prior->usingAliasTarget() && !prior->hasFlag(DF_TYPEDEF) && prior->scope != scope) {
    if (enclosingClass) {
      error(FeString("alias ") + quotedName(target->name) + " conflicts with another alias");
      return nullptr;
    }
    if (type->isFunctionType()) {
      overloadSet = prior->getOrCreateOverloadSet(typeFactory);
      // Clearing prior makes the function a new member of the overload set, not a redeclaration of
      // the alias from the other scope.
      prior = nullptr;
    }
  }

  Variable* alias = declareName(loc, target->name, type, target->flags | DF_USING_ALIAS, scope,
                                enclosingClass, prior, overloadSet);
  if (alias == prior) return prior;
  // Points straight at the original, so aliases do not form chains.
  alias->setUsingAlias(followAliases(target));
  traceStream("env") << "made alias " << quotedName(target->name) << " for origVar at "
                     << locationText(target->loc) << std::endl;
  return alias;
}

// ---------------------------------------------------------------- implicit members

void Env::addImplicitMembers(SourceLocation loc, CompoundType* ct) {
  Env& env = *this;
  xassert(env.lang.isCplusplus);
  // enterVariable below has to put the new members into this class.
  xassert(env.acceptingScope() == ct);
  if (!ct->name) return;

  Type* classType = makeCVAtomicType(ct, CV_NONE);
  Type* constClassRef = makeReferenceType(makeCVAtomicType(ct, CV_CONST));
  auto implicitMember = [&](StringRef name, Type* type) {
    Variable* v = newVariable(loc, name, type, DF_MEMBER | DF_IMPLICIT);
    preloadedVariables.push(v);
    return v;
  };
  auto copyParameter = [&](FunctionType* ft) {
    ft->addParam(newVariable(loc, otherName, constClassRef, DF_PARAMETER));
    finishParameters(ft);
  };

  // Any declared constructor suppresses the default one, but not the copy constructor: `struct S {
  // S(int); };` gets only the latter.
  if (!ct->lookupVariable(constructorSpecialName, *this, LF_INNER_ONLY)) {
    FunctionType* ft = makeFunctionType(classType);
    ft->flags = ft->flags | FF_CTOR;
    finishParameters(ft);
    enterVariable(implicitMember(constructorSpecialName, ft));
  }

  // Looked up again because the constructor may have just been added above.
  Variable* ctor0 = ct->lookupVariable(constructorSpecialName, *this, LF_INNER_ONLY);
  xassert(ctor0);
  if (!anyOverload(ctor0, &Env::isCopyConstructorFor, *this, ct)) {
    FunctionType* ft = makeFunctionType(classType);
    ft->flags = ft->flags | FF_CTOR;
    copyParameter(ft);
    addVariableWithOload(ctor0, implicitMember(constructorSpecialName, ft));
  }

  StringRef assignName = operatorNames[OP_ASSIGN];
  Variable* assign = ct->lookupVariable(assignName, *this, LF_INNER_ONLY);
  // assign is null when the class declares no assignment operator, so it is tested before its
  // overloads are walked.
  if (!assign || !anyOverload(assign, &Env::isCopyAssignmentFor, *this, ct)) {
    FunctionType* ft = makeFunctionType(makeReferenceType(classType));
    // The receiver goes in before the operand, the order isCopyAssignmentFor relies on.
    ft->addReceiver(makeReceiverVariable(loc, ct, CV_NONE, nullptr));
    copyParameter(ft);
    addVariableWithOload(assign, implicitMember(assignName, ft));
  }

  StringRef dtorName = str((FeString("~") + ct->name).c_str());
  if (!ct->lookupVariable(dtorName, *this, LF_INNER_ONLY)) {
    enterVariable(implicitMember(dtorName, makeDestructorType(loc, ct)));
  }
}

}  // namespace norba
