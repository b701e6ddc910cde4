// The checks of class definitions and their members: the class specifier
// (finding or declaring the class, then its body), base classes, the member
// forms, the second pass that checks member function bodies once the class
// is complete, and a constructor's member initialisers. Primary class
// templates and explicit specialisations are declared here; redeclaring a
// class template raises XUnimp (findOrDeclareClass).
#include <cstddef>
#include <iostream>
#include <vector>

#include "frontend/base/exceptions.h"
#include "frontend/base/trace.h"
#include "frontend/sema/call_checks.h"
#include "frontend/sema/default_argument_checker.h"
#include "frontend/sema/env.h"
#include "frontend/sema/qualified_names.h"
#include "frontend/sema/type_specifiers.h"
#include "frontend/sema/variable.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "cc_tcheck";

FeString quoted(const PQName* name) { return FeString("`") + name->toString() + "'"; }

// Restores a boolean of the environment when the scope ends.
class RestoreFlag {
 public:
  RestoreFlag(bool& flag, bool value) : flag(flag), saved(flag) { flag = value; }
  RestoreFlag(const RestoreFlag&) = delete;
  RestoreFlag& operator=(const RestoreFlag&) = delete;
  ~RestoreFlag() { flag = saved; }

 private:
  bool& flag;
  bool saved;
};

// Lists the class among those being defined while it lives, and among
// those defined again when `definedAgain`.
class DefinitionInProgress {
 public:
  DefinitionInProgress(Env& env, const CompoundType* ct, bool definedAgain)
      : classes(env.classesBeingDefined), again(env.classesDefinedAgain),
        definedAgain(definedAgain) {
    classes.push_back(ct);
    if (definedAgain) again.push_back(ct);
  }
  DefinitionInProgress(const DefinitionInProgress&) = delete;
  DefinitionInProgress& operator=(const DefinitionInProgress&) = delete;
  ~DefinitionInProgress() {
    classes.pop_back();
    if (definedAgain) again.pop_back();
  }

 private:
  std::vector<const CompoundType*>& classes;
  std::vector<const CompoundType*>& again;
  const bool definedAgain;
};

void checkBaseClass(Env& env, CompoundType* ct, BaseClassSpec* base) {
  tcheckPQName(env, base->name, nullptr, LF_NO_DENOTED_SCOPE);
  Variable* baseVar = env.lookupPQ(base->name, LF_ONLY_TYPES);
  if (!baseVar) {
    env.error(FeString("no class called ") + quoted(base->name) + " was found");
    return;
  }
  xassert(baseVar->hasFlag(DF_TYPEDEF));
  Type* baseType = baseVar->type;
  if (baseType->isTypeVariable() || baseType->isPseudoInstantiation() ||
      baseType->isDependentQType()) {
    // Known only for an instance, whose own check adds it.
    if (TemplateInfo* ti = ct->templateInfo()) ti->dependentBaseTypes.append(baseType);
    return;
  }
  if (!baseType->isCompoundType()) {
    env.error(quoted(base->name) +
              " is not a class or struct or union, so it cannot be used as a base class");
    return;
  }
  CompoundType* baseClass = baseType->asCompoundTypeC();
  if (!env.requireCompleteBase(baseClass)) return;
  // Only a class defined a second time can meet a base that derives from it
  // or holds an object of it.
  if (baseClass->hasBaseClass(ct)) {
    env.error(quoted(base->name) + " derives from " + quotedName(ct->name) +
              ", so it cannot be a base class of it");
    return;
  }
  if (const CompoundType* held = env.heldClassDefinedAgain(baseClass)) {
    env.error(quoted(base->name) + " holds an object of " + quotedName(held->name) +
              ", so it cannot be a base class of it");
    return;
  }
  AccessKeyword access = base->access;
  if (access == AK_UNSPECIFIED) {
    access = ct->keyword == CompoundType::K_CLASS ? AK_PRIVATE : AK_PUBLIC;
  }
  base->type = baseClass;
  ct->addBaseClass(new BaseClass(baseClass, access, base->isVirtual));
}

void printHierarchy(const CompoundType* ct) {
  const FeString name = ct->name ? ct->name : "/*anonymous*/";
  std::cout << "// ----------------- " << name.c_str() << " -------------------\n";
  const FeString graph = ct->renderSubobjectGraph();
  std::cout << graph.c_str();
  if (ct->renderSubobjectGraph() != graph) xfailure("second rendering doesn't match first");
}

void checkEveryMember(Env& env, MemberList* members) {
  for (OwnerTailListIter<Member> it(members->list); !it.isDone(); it.adv()) {
    it.data()->tcheck(env);
  }
}

// Members declared with a storage class that members cannot have.
void reportMemberStorage(Env& env, DeclFlagSet dflags) {
  if (dflags & (DF_AUTO | DF_EXTERN | DF_REGISTER)) {
    env.error("class members cannot be marked `auto', `extern', or `register'");
  }
}

// The parameter lists written before a member class's definition outside
// its class, whose names its body uses: the innermost for a member
// template's own parameters, the others for the enclosing classes'.
void recordDefinitionParams(Env& env, TemplateInfo* info, StringRef name) {
  std::vector<const PtrList*> lists;  // innermost first
  for (PtrListIter it(env.scopes); !it.isDone(); it.adv()) {
    const Scope* s = static_cast<Scope*>(it.data());
    if (s->scopeKind == SK_TEMPLATE_PARAMS) {
      lists.push_back(&s->templateParams);
    } else if (!s->isClassScope()) {
      break;
    }
  }
  const std::size_t own = info->params.isNotEmpty() ? 1 : 0;
  if (lists.size() != own + static_cast<std::size_t>(info->enclosingParamLists.count())) return;
  // Lists that differ from the declaration's in length keep its names.
  if (own && lists.front()->count() != info->params.count()) return;
  PtrListIter declared(info->enclosingParamLists.base());
  for (std::size_t i = lists.size(); i > own; i--, declared.adv()) {
    const EnclosingParamList* enclosing = static_cast<const EnclosingParamList*>(declared.data());
    if (lists[i - 1]->count() != enclosing->params.count()) {
      // The definition's list must declare the enclosing template's
      // parameters, one for one.
      env.error(FeString("template parameter list does not match the parameters of ") +
                quotedName(enclosing->enclosing->name) + " in the definition of " +
                quotedName(name));
      return;
    }
  }
  auto* defn = new TemplateInfo(info->location);
  if (own) defn->params.appendAll(*lists.front());
  PtrListIter enclosing(info->enclosingParamLists.base());
  for (std::size_t i = lists.size(); i > own; i--, enclosing.adv()) {
    auto* list = new EnclosingParamList(
        static_cast<const EnclosingParamList*>(enclosing.data())->enclosing);
    list->params.appendAll(*lists[i - 1]);
    defn->enclosingParamLists.append(list);
  }
  delete info->definitionInfo;
  info->definitionInfo = defn;
}

}  // namespace

Type* TS_classSpec::itcheck(Env& env, DeclFlagSet dflags) {
  env.setLocation(loc);
  if (env.inClassSecondPass) {
    xassert(ctype);
    env.pushExistingScope(ctype);
    tcheckFunctionBodies(env);
    env.popExistingScope(ctype);
    return ctype->typedefVar->type;
  }

  if (name) tcheckPQName(env, name, nullptr, LF_DECLARATOR);
  ScopeSequence qualifierScopes;
  if (name) env.scopesOfQualifier(qualifierScopes, name);
  env.pushScopeSequence(qualifierScopes);
  CompoundType* ct = findOrDeclareClass(env, loc, dflags | DF_DEFINITION, keyword, name);
  if (!ct) {
    env.popScopeSequence(qualifierScopes);
    ctype = env.errorCompoundType;
    return env.errorCompoundType->typedefVar->type;
  }
  ctype = ct;
  tcheckIntoCompound(env, dflags, ct);
  env.popScopeSequence(qualifierScopes);
  // A member class of a class template defined outside its class: its
  // instances' bodies are made from this definition, where it stands.
  TemplateInfo* info = ct->templateInfo();
  const Scope* memberOf = ct->typedefVar->scope;
  if (name && name->isPQ_qualifier() && info && memberOf && memberOf->isClassScope()) {
    info->defnScope = env.innermostNonTemplateScope();
    recordDefinitionParams(env, info, ct->name);
  }
  return ct->typedefVar->type;
}

namespace {

bool keepInUninstantiatedTemplate(ErrorRecord* record) {
  if (record->flags & (EF_UNCONDITIONAL | EF_ERROR_AS_WARNING)) return true;
  traceStream("template") << "dropping error arising from uninst template: " << record->msg
                          << std::endl;
  return false;
}

}  // namespace

void TS_classSpec::tcheckIntoCompound(Env& env, DeclFlagSet, CompoundType* ct) {
  xassert(ct);
  CompoundType* enclosing =
      env.lang.innerTypesToOuterScope ? nullptr : env.acceptingScope(DF_NONE)->curCompound;
  // Errors in the body of a class template are kept only when they cannot
  // depend on the template's arguments; the earlier ones wait meanwhile.
  const bool isTemplate = ct->isTemplate();
  bool savedTemplateMode = false;
  ErrorList earlierErrors;
  if (isTemplate) {
    savedTemplateMode = env.setUninstantiatedTemplateMode(true);
    earlierErrors.takeMessages(env.errors);
  }
  xassert(env.disambiguationNestingLevel == 0);

  // Another specifier's body was checked into the class before: it is
  // defined again (reported when the class was found).
  const bool definedAgain = ct->syntax && ct->syntax != this;
  ct->syntax = this;
  env.pushExistingScope(ct);
  {
    // The class is incomplete for its bases and its members' declarations;
    // from the closing brace on (default arguments, function bodies) it is
    // complete.
    const DefinitionInProgress inProgress(env, ct, definedAgain);
    for (BaseClassSpec* base = bases; base; base = base->next) checkBaseClass(env, ct, base);
    if (isTracing("printHierarchies")) printHierarchy(ct);
    RestoreFlag noBodies(env.checkFunctionBodies, false);
    checkEveryMember(env, members);
  }
  DefaultArgumentChecker defaults(env, ct->isInstantiation());
  walk(defaults);
  if (env.lang.isCplusplus) env.addImplicitMembers(loc, ct);
  ct->collectConversionOperators(env.conversionOperatorName);
  if (env.checkFunctionBodies) tcheckFunctionBodies(env);

  env.popExistingScope(ct);
  if (enclosing) ct->parentScope = enclosing;
  env.classDefinitionChecked(ct);

  if (isTemplate) {
    if (!env.strictInTemplates) env.errors.filter(keepInUninstantiatedTemplate);
    env.errors.takeMessagesAsOlder(earlierErrors);
    env.setUninstantiatedTemplateMode(savedTemplateMode);
  }
}

void TS_classSpec::tcheckFunctionBodies(Env& env) {
  xassert(env.checkFunctionBodies);
  CompoundType* ct = env.innermostScope()->curCompound;
  xassert(ct);
  RestoreFlag secondPass(env.inClassSecondPass, true);
  checkEveryMember(env, members);
}

// ---------------------------------------------------------------- members

void MR_decl::tcheck(Env& env) {
  env.setLocation(loc);
  if (!(d->dflags & DF_FRIEND)) {
    for (Declarator* declarator = d->decllist; declarator; declarator = declarator->next) {
      env.stripMemberQualifiers(declarator);
    }
  }
  if (env.inClassSecondPass) {
    if (d->spec->isTS_classSpec()) d->spec->tcheck(env, d->dflags);
    return;
  }
  d->tcheck(env, DC_MR_DECL);
  reportMemberStorage(env, d->dflags);
}

void MR_func::tcheck(Env& env) {
  env.setLocation(loc);
  if (!(f->dflags & DF_FRIEND)) env.stripMemberQualifiers(f->nameAndParams);
  f->dflags = f->dflags | DF_INLINE;
  f->tcheck(env, nullptr);
  reportMemberStorage(env, f->dflags);
}

void MR_access::tcheck(Env& env) {
  env.setLocation(loc);
  if (env.inClassSecondPass) return;
  env.innermostScope()->curAccess = k;
}

void MR_template::tcheck(Env& env) {
  env.setLocation(loc);
  d->tcheck(env);
}

void MR_usingDecl::tcheck(Env& env) {
  env.setLocation(loc);
  if (env.inClassSecondPass) return;
  decl->tcheck(env);
}

// ---------------------------------------------------------------- member initialisers

namespace {

// How a class `base` stands among the bases of `ct`.
struct BasePosition {
  bool direct = false;
  bool directNonVirtual = false;
  // A base of some other direct base.
  bool indirect = false;
};

BasePosition basePosition(const CompoundType* ct, const CompoundType* base) {
  BasePosition position;
  for (PtrListIter it(ct->bases.base()); !it.isDone(); it.adv()) {
    const BaseClass* b = static_cast<const BaseClass*>(it.data());
    if (b->ct == base) {
      position.direct = true;
      if (!b->isVirtual) position.directNonVirtual = true;
    } else if (b->ct->hasBaseClass(base)) {
      position.indirect = true;
    }
  }
  return position;
}

}  // namespace

void MemberInit::tcheck(Env& env, CompoundType* ct) {
  tcheckPQName(env, name, nullptr, LF_NO_DENOTED_SCOPE);
  const bool qualified = name->isPQ_qualifier();
  auto checkConstruction = [&](Type* type) {
    ArgumentInfoArray argInfo(countArguments(args) + 1);
    args = checkArgumentList(args, env, argInfo, nullptr);
    ctorVar = checkConstructorCall(env, name->loc, type, args, argInfo);
  };

  if (!qualified) {
    Variable* v = ct->lookupSingle(name->getName(), env, LF_INNER_ONLY);
    if (v && !v->hasFlag(DF_TYPEDEF)) {
      if (v->hasFlag(DF_STATIC) || v->type->isFunctionType()) {
        env.error("you can't initialize static data nor member functions in a ctor member "
                  "init list");
        return;
      }
      member = Env::followAliases(v);
      checkConstruction(member->type);
      return;
    }
  }

  Variable* found = env.lookupPQ(name, LF_SELFNAME);
  if (found && found->hasFlag(DF_TYPEDEF) && found->type->isCompoundType()) {
    CompoundType* candidate = found->type->asCompoundTypeC();
    const BasePosition position = basePosition(ct, candidate);
    // A virtual base reached through another base would be a second
    // subobject of the same class.
    if (position.directNonVirtual && ct->findVirtualSubobject(candidate)) {
      env.error(quoted(name) +
                " is both a direct non-virtual base, and an indirect virtual base; therefore "
                "the initializer is ambiguous (there's no quick fix--you have to change your "
                "inheritance hierarchy or forego initialization)");
      return;
    }
    if (!position.direct && !position.indirect) {
      env.error(quoted(name) + " is not a base class" +
                (qualified ? "" : ", nor a data member,") + " so it cannot be initialized here");
      return;
    }
    base = candidate;
    checkConstruction(found->type);
    return;
  }
  if (found && found->hasFlag(DF_TYPEDEF) && found->type->isGeneralDependent()) return;
  env.error(quoted(name) + " does not denote any class");
}

}  // namespace norba
