/*
 * Turns template instantiations into checked bodies by deep-copying the template's syntax and
 * checking the copy with the instance's arguments bound. An InstantiationContext first isolates
 * locations, flags and diagnostics, then prepArgScope rebuilds the scope stack around the place of
 * definition, the arguments are bound on top, and the copy is checked. Teardown runs strictly
 * backwards: member scopes, argument scopes, then unPrepArgScope. Work that comes before its
 * definition is remembered, through instantiateBody for functions and
 * staticMembersAwaitingDefinition for static members, and is resumed when the definition has been
 * checked.
 */
#include "frontend/sema/template_body_instantiation.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/base/text_utils.h"
#include "frontend/base/trace.h"
#include "frontend/sema/env.h"
#include "frontend/sema/scope.h"
#include "frontend/sema/template_deduction.h"
#include "frontend/sema/template_info.h"
#include "frontend/sema/template_instantiation.h"
#include "frontend/sema/variable.h"
#include "frontend/types/compound_type.h"
#include "frontend/types/type.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "template";

// Sets a flag for the lifetime of the guard.
class FlagSetting {
 public:
  // saved_ is initialised from the flag before the body overwrites it, so nested guards on one
  // flag unwind to the outer value, also when a check throws.
  FlagSetting(bool& flag, bool value) : flag_(flag), saved_(flag) { flag_ = value; }
  ~FlagSetting() { flag_ = saved_; }
  FlagSetting(const FlagSetting&) = delete;
  FlagSetting& operator=(const FlagSetting&) = delete;

 private:
  bool& flag_;
  bool saved_;
};

// The definition's own declarator of parameters: the function declarator
// closest to the name.
D_func* definitionDeclarator(Function* defn) {
  D_func* dfunc = nullptr;
  // The walk runs from the outermost declarator inwards and the last function declarator wins. For
  // `int (*f(int a))(char)` it meets the `(char)` of the returned function type first and ends
  // with the `(int a)` of f.
  for (IDeclarator* d = defn->nameAndParams->decl; d; d = d->getBase()) {
    if (d->isD_func()) dfunc = d->asD_func();
  }
  xassert(dfunc);
  return dfunc;
}

void traceTemplate(const FeString& text) { traceLine("template", text.c_str()); }

}  // namespace

// ---------------------------------------------------------------- context

InstantiationContext::InstantiationContext(Env& env, SourceLocation loc)
    : env(env),
      origNestingLevel(env.disambiguationNestingLevel),
      origSecondPass(env.inClassSecondPass) {
  env.instantiationLocations.push(loc);
  env.disambiguationNestingLevel = 0;
  env.inClassSecondPass = false;
  // Moving the earlier diagnostics away leaves env.errors holding only what this instantiation
  // reports, which lets the destructor route those separately.
  origErrors.takeMessages(env.errors);
}

// Contexts must end in the reverse order of their creation, since each pops the topmost location.
// The new diagnostics leave env.errors first, and only then do the set-aside ones return; the
// assertion between checks that none is left behind.
InstantiationContext::~InstantiationContext() {
  xassert(env.instantiationLocations.length() > 0);
  env.instantiationLocations.pop();
  env.disambiguationNestingLevel = origNestingLevel;
  env.inClassSecondPass = origSecondPass;
  // The diagnostics of the instantiation must not decide an ambiguity
  // resolution that is running around it.
  if (origNestingLevel > 0 && env.setAsideErrors) {
    env.setAsideErrors->takeMessages(env.errors);
  } else {
    origErrors.takeMessages(env.errors);
  }
  xassert(env.errors.isEmpty());
  env.errors.takeMessages(origErrors);
}

// ---------------------------------------------------------------- scopes

PoppedScope::~PoppedScope() {
  // Only a scope still off the stack is owned; a permanent scope belongs to
  // its entity, not to the stack.
  if (scope && !scope->isPermanentScope()) delete scope;
}

// Both lists are expected empty on entry and must be handed unchanged to unPrepArgScope. With a
// stack of global, N, f and a definition in global::M, the scopes f and N are popped, because
// neither encloses M, and then M is pushed.
void prepArgScope(Env& env, PtrList& poppedScopes, PtrList& pushedScopes, Scope* definingScope) {
  Scope* foundScope = definingScope;
  xassert(foundScope);
  while (!env.innermostScope()->encloses(definingScope)) {
    Scope* s = env.innermostScope();
    FeString line = "prepArgScope: removing " + s->desc();
    // The scope's current location is kept across the pop, and again across the push in
    // unPrepArgScope, so that checking resumes at the position where it was interrupted.
    const SourceLocation loc = s->curLoc;
    env.popExistingScope(s);
    s->curLoc = loc;
    auto* record = new PoppedScope(s);
    // The class's link to its template-parameter scope is taken off while the scope is away and
    // kept in the record, from which unPrepArgScope puts it back.
    if (s->isClassScope() && s->curCompound->parameterizingScope) {
      record->delegation = s->takeDelegation();
      line = line + " and saved delegation ptr " + record->delegation->desc();
    }
    traceLine("scope", line.c_str());
    poppedScopes.prepend(record);
    if (env.scopes.isEmpty()) xfailure("emptied scope stack searching for defining scope");
  }
  // Climbs from the defining scope to the scope now innermost. Prepending turns the climb around,
  // so the push loop below adds parents before their children. A parent chain that ends without
  // meeting the innermost scope is accepted only when that scope is the global one.
  for (Scope* s = definingScope; s != env.innermostScope(); s = s->parentScope) {
    if (!s) {
      if (env.innermostScope()->isGlobalScope()) break;
      xfailure("missed the current scope while searching up from the defining scope");
    }
    pushedScopes.prepend(s);
  }
  for (PtrListIter it(pushedScopes); !it.isDone(); it.adv()) {
    auto* s = static_cast<Scope*>(it.data());
    traceLine("scope", ("prepArgScope: adding " + s->desc()).c_str());
    env.pushExistingScope(s);
  }
}

void unPrepArgScope(Env& env, PtrList& poppedScopes, PtrList& pushedScopes) {
  // The list was filled outermost first, but the innermost scope has to leave first. The assertion
  // in the loop fails if the caller left a scope of its own on top, such as one with bound
  // arguments.
  pushedScopes.reverse();
  while (!pushedScopes.isEmpty()) {
    xassert(env.scopes.first() == pushedScopes.first());
    auto* s = static_cast<Scope*>(pushedScopes.removeFirst());
    traceLine("scope", ("unPrepArgScope: removing " + s->desc()).c_str());
    env.popExistingScope(s);
  }
  while (!poppedScopes.isEmpty()) {
    auto* record = static_cast<PoppedScope*>(poppedScopes.removeFirst());
    Scope* s = record->scope;
    // Clearing the pointer hands the scope back to the stack. Otherwise deleting the record would
    // also delete a non-permanent scope that has just been pushed again.
    record->scope = nullptr;
    FeString line = "unPrepArgScope: adding " + s->desc();
    if (record->delegation) {
      s->curCompound->parameterizingScope = record->delegation;
      line = line + " and restored delegation ptr " + record->delegation->desc();
    }
    traceLine("scope", line.c_str());
    const SourceLocation loc = s->curLoc;
    env.pushExistingScope(s);
    s->curLoc = loc;
    delete record;
  }
}

Scope* closeTemplateArgScopes(Env& env, Scope* stopScope) {
  while (env.innermostScope()->scopeKind == SK_TEMPLATE_ARGS &&
         env.innermostScope() != stopScope) {
    env.closeScope(env.innermostScope());
  }
  return env.innermostScope();
}

// ---------------------------------------------------------------- classes

namespace {

// The class whose definition makes the bodies of `templ`'s instances: a
// member template of a class instance that was declared in the class and
// defined outside it has the definition of the template's member. The
// template's own class when none is defined.
CompoundType* definingClass(Variable* templ) {
  // Follows partialInstanceOf until a class with a body turns up. For the member template B of
  // A<int>, declared in A and defined outside it, the B of A<int> is still forward, so the step to
  // A<T>'s B finds the definition. If the whole chain is forward, the result is forward too, which
  // callers test.
  for (Variable* t = templ; t; t = t->templateInfo()->partialInstanceOf) {
    CompoundType* ct = t->type->asCompoundTypeC();
    if (!ct->forward || !t->templateInfo()->isPartialInstantiation()) {
      return ct->forward ? templ->type->asCompoundTypeC() : ct;
    }
  }
  return templ->type->asCompoundTypeC();
}

}  // namespace

void makeClassBody(Env& env, CompoundType* instCT) {
  xassert(instCT->forward);
  TemplateInfo* instTI = instCT->templateInfo();
  Variable* templ = instTI->instantiationOf;
  CompoundType* templCT = definingClass(templ);
  traceTemplate(FeString("instantiating ") +
                (templ->templateInfo()->isPrimary() ? "class" : "partial specialization") +
                " body: " + instTI->templateName());
  // Reported before the context below exists, so the message goes straight into the current
  // diagnostics. The class stays forward, and a later request tries again.
  if (templCT->forward) {
    env.error(FeString("attempt to instantiate `") + instTI->templateName() +
                  "', but no definition has been provided for `" +
                  templ->templateInfo()->templateName() + "'",
              0);
    return;
  }
  // A member naming the template with a longer argument list (R<T> holding
  // an R<T*>) would make bodies without end.
  ClassInstantiationDepth depth(env);
  if (depth.tooDeep()) {
    reportNestingTooDeep(env, env.currentLocation(), templ);
    return;
  }

  InstantiationContext context(env, env.currentLocation());
  Scope* defnScope = instTI->defnScope;
  // An instance that already has syntax is checked in the scope recorded for it; otherwise the
  // copy is checked where the defining template was written. The copy keeps the template's own
  // tree free of this instance's results.
  if (!instCT->syntax) {
    xassert(templCT->syntax);
    instCT->syntax = templCT->syntax->deepCopy();
    defnScope = templCT->typedefVar->templateInfo()->defnScope;
  }
  xassert(instCT->syntax);
  xassert(defnScope);
  TS_classSpec* copy = instCT->syntax;

  // The class name may mention the template's parameters, so it is checked under a temporary
  // binding. Closing down to `below` removes just that binding and spares argument scopes that
  // were already open; the arguments are bound afresh once the stack has been rearranged.
  Scope* below = env.innermostScope();
  bindTemplateArguments(env, templ, instTI->arguments);
  if (copy->name) copy->name->tcheck(env, nullptr, LF_NONE);
  copy->ctype = instCT;
  closeTemplateArgScopes(env, below);

  PtrList poppedScopes;
  PtrList pushedScopes;
  prepArgScope(env, poppedScopes, pushedScopes, defnScope);
  bindTemplateArguments(env, templ, instTI->arguments);
  // A member class defined outside its class sees the members of the
  // enclosing instances, as the definition does through its qualifier.
  Variable* member = instCT->typedefVar;
  const bool outsideItsClass = copy->name && copy->name->isPQ_qualifier() && member->scope &&
                               member->scope->isClassScope() && member->scope != defnScope;
  if (outsideItsClass) env.pushDeclarationScopes(member, defnScope);
  // Cleared before the members are checked, so that a member needing this same class complete
  // returns early from requireClassBody instead of starting the body again.
  instCT->forward = false;
  {
    // Member function bodies are not checked along with the class; makeFunctionBody turns the flag
    // on again for the ones that are wanted.
    FlagSetting noBodies(env.checkFunctionBodies, false);
    copy->tcheckIntoCompound(env, DF_NONE, instCT);
  }
  if (templCT == templ->type->asCompoundTypeC()) {
    linkClassMembers(env, env.currentLocation(), templCT->syntax, copy, instTI->arguments);
  } else {
    // The members come from the template's member: they take the arguments
    // of the enclosing instances in front.
    std::vector<const TemplateInfo*> outer;  // innermost first
    for (const TemplateInfo* info = templ->templateInfo(); info->isPartialInstantiation();
         info = info->partialInstanceOf->templateInfo()) {
      outer.push_back(info);
    }
    std::vector<const STemplateArgumentList*> lists;
    // For A<int>::B<char> whose members come from A<T>::B, `outer` holds <int> and the instance
    // holds <char>, giving <int, char>. With deeper nesting the reversed walk puts the outermost
    // arguments first, matching the order of the enclosing parameter lists.
    for (auto it = outer.rbegin(); it != outer.rend(); ++it) lists.push_back(&(*it)->arguments);
    lists.push_back(&instTI->arguments);
    STemplateArgumentList args;
    for (const STemplateArgumentList* list : lists) {
      for (PtrListIter it(list->base()); !it.isDone(); it.adv()) {
        args.append(new STemplateArgument(*static_cast<const STemplateArgument*>(it.data())));
      }
    }
    linkClassMembers(env, env.currentLocation(), templCT->syntax, copy, args);
  }
  if (outsideItsClass) env.popDeclarationScopes(member, defnScope);
  // The argument scopes lie above those that prepArgScope pushed, so they must be gone before
  // unPrepArgScope compares the top of the stack with its list.
  closeTemplateArgScopes(env, nullptr);
  unPrepArgScope(env, poppedScopes, pushedScopes);
  xassert(poppedScopes.isEmpty() && pushedScopes.isEmpty());
}

void requireClassBody(Env& env, CompoundType* ct) {
  // Complete classes and classes that are not instantiations need nothing. A template without a
  // definition is only traced here, whereas makeClassBody reports it as an error.
  if (!ct->forward || !ct->isInstantiation()) return;
  TemplateInfo* info = ct->templateInfo();
  if (definingClass(info->instantiationOf)->forward) {
    traceTemplate(FeString("would like to instantiate body of ") + info->templateName() +
                  ", but no template defn available");
    return;
  }
  makeClassBody(env, ct);
}

void requireParamClassBodies(Env& env, FunctionType* ft) {
  for (PtrListIter it(ft->params); !it.isDone(); it.adv()) {
    Type* t = static_cast<Variable*>(it.data())->type->asRval();
    if (t->isCompoundType()) requireClassBody(env, t->asCompoundTypeC());
  }
}

void makeAllClassBodies(Env& env, TemplateInfo* templ) {
  for (PtrListIter it(templ->instantiations); !it.isDone(); it.adv()) {
    CompoundType* ct = static_cast<Variable*>(it.data())->type->asCompoundTypeC();
    if (ct->forward) makeClassBody(env, ct);
  }
}

// ---------------------------------------------------------------- static data members

void recordStaticMemberDefinition(Env& env, Declarator* declarator) {
  StaticMemberDefinition defn;
  defn.declarator = declarator;
  defn.scope = env.innermostNonTemplateScope();
  for (PtrListIter it(env.scopes); !it.isDone(); it.adv()) {
    const Scope* s = static_cast<Scope*>(it.data());
    if (s->scopeKind != SK_TEMPLATE_PARAMS) break;
    // env.scopes runs from the innermost scope outwards, so inserting at the front leaves the
    // outermost parameter list first, the order in which requireStaticMemberInit lines up its
    // arguments. The first scope of another kind ends the collection.
    defn.paramLists.insert(defn.paramLists.begin(), s->templateParams);
  }
  env.staticMemberDefinitions[declarator->var] = defn;

  // Instances that used a member of this name before: check those whose
  // member this definition is; the others wait on.
  auto waiting = env.staticMembersAwaitingDefinition.find(declarator->var->name);
  if (waiting == env.staticMembersAwaitingDefinition.end()) return;
  // The list is moved out and its entry erased before the loop, because requireStaticMemberInit
  // may put a member back under the same name and so change the map.
  const std::vector<Variable*> members = std::move(waiting->second);
  env.staticMembersAwaitingDefinition.erase(waiting);
  for (Variable* member : members) requireStaticMemberInit(env, member);
}

void requireStaticMemberInit(Env& env, Variable* member) {
  // DF_INITIALIZED covers both a member with its own initialiser and one handled here before, so
  // repeated uses of a member cost only this test.
  if (!member || !member->type || member->type->isFunctionType() ||
      !member->hasFlag(DF_STATIC) || !member->hasFlag(DF_MEMBER) ||
      member->hasFlag(DF_TYPEDEF) || member->hasFlag(DF_INITIALIZED) || !member->scope ||
      !member->scope->isClassScope()) {
    return;
  }
  CompoundType* ct = member->scope->curCompound;
  if (ct->forward || !ct->isInstantiation()) return;
  TemplateInfo* instTI = ct->templateInfo();
  Variable* templ = instTI->instantiationOf;
  if (!templ || !templ->type || !templ->type->isCompoundType()) return;
  // A member class template of an instance leads back to the template's.
  auto found = env.staticMemberDefinitions.end();
  // The definition is keyed by the template's member variable, not the instance's, so the member
  // is looked up by name in each template class on the way back to the original one.
  for (Variable* t = templ; t && found == env.staticMemberDefinitions.end();) {
    const Variable* templMember =
        t->type->asCompoundTypeC()->lookupVariable(member->name, env, LF_INNER_ONLY);
    found = env.staticMemberDefinitions.find(templMember);
    TemplateInfo* info = t->templateInfo();
    t = info && info->isPartialInstantiation() ? info->partialInstanceOf : nullptr;
  }
  if (found == env.staticMemberDefinitions.end()) {
    std::vector<Variable*>& waiting = env.staticMembersAwaitingDefinition[member->name];
    // A member can be used many times before its definition appears; the search keeps it from
    // being queued twice.
    if (std::find(waiting.begin(), waiting.end(), member) == waiting.end()) {
      waiting.push_back(member);
    }
    return;
  }
  const StaticMemberDefinition& defn = found->second;
  if (!defn.scope->encloses(member->scope)) return;

  // The instance's arguments, those of enclosing instances in front.
  PtrTailList args;
  args.appendAll(instTI->arguments.base());
  // The walk goes from the inner template outwards and prepends each time, so the outermost
  // arguments end up in front, as in paramLists.
  for (TemplateInfo* info = templ->templateInfo(); info && info->isPartialInstantiation();
       info = info->partialInstanceOf->templateInfo()) {
    args.prependAll(info->arguments.base());
  }
  int paramCount = 0;
  for (const PtrList& params : defn.paramLists) paramCount += params.count();
  // Binding pairs arguments with parameters one to one across all lists, so a definition whose
  // lists take a different number in total is not used.
  if (paramCount != args.count()) return;

  // Marked first: the initialiser may use the member itself.
  member->addFlags(DF_INITIALIZED);
  traceTemplate("instantiating static data member initializer: " + member->toQualifiedCText());
  InstantiationContext context(env, env.currentLocation());
  PtrList poppedScopes;
  PtrList pushedScopes;
  prepArgScope(env, poppedScopes, pushedScopes, defn.scope);
  // One iterator serves all the lists. With lists <T> and <U, V> and the arguments int, char,
  // long, the first scope binds T to int, and the second goes on with U as char and V as long.
  PtrListIter argIter(args);
  for (const PtrList& params : defn.paramLists) {
    Scope* scope = env.openScope(SK_TEMPLATE_ARGS, "static member template argument bindings");
    bindParameterList(env, scope, templ, argIter, params);
  }
  // The initialiser sees the members of its class, as in the template.
  env.pushDeclarationScopes(member, defn.scope);
  const SourceLocation classLoc = env.currentLocation();
  // Each instance checks its own copy, so the template's initialiser stays as written for the next
  // set of arguments.
  Initializer* init = defn.declarator->init->deepCopy();
  env.setLocation(init->loc);
  init->tcheck(env, member->type);
  if (init->isIN_expr()) member->value = init->asIN_expr()->e;
  env.setLocation(classLoc);
  env.popDeclarationScopes(member, defn.scope);
  closeTemplateArgScopes(env, nullptr);
  unPrepArgScope(env, poppedScopes, pushedScopes);
  xassert(poppedScopes.isEmpty() && pushedScopes.isEmpty());
}

// ---------------------------------------------------------------- functions

void makeFunctionBody(Env& env, Variable* instV) {
  // instantiateBody stays set on this path; only the making of the body is skipped.
  if (!env.instantiateFunctionTemplateBodies) {
    traceTemplate("NOT instantiating func body: " + instV->toQualifiedCText() +
                  " because body instantiation is disabled");
    return;
  }
  traceTemplate("instantiating func body: " + instV->toQualifiedCText());
  TemplateInfo* instTI = instV->templateInfo();
  xassert(instTI->instantiateBody);
  InstantiationContext context(env, env.currentLocation());

  Variable* templ = instTI->instantiationOf;
  Scope* defnScope = instTI->defnScope;
  if (!instV->funcDefn) {
    instV->funcDefn = templ->funcDefn->deepCopy();
    defnScope = templ->templateInfo()->defnScope;
  }
  xassert(defnScope);
  Function* defn = instV->funcDefn;
  // The instance's defaults live in its type; the copied declarator's own
  // come back checked from attachDefaultArgInitializers.
  for (ASTTypeId* param = definitionDeclarator(defn)->params; param; param = param->next) {
    param->decl->init = nullptr;
  }

  // A member defined in its class is checked, as in the template, with the
  // class above the bound arguments: constructors and the like look at the
  // innermost scope for their class.
  const bool memberInClass =
      defnScope == instV->scope && defnScope->isClassScope() && defnScope->parentScope;
  // Starting from the class's parent puts the bound arguments directly above that parent;
  // pushDeclarationScopes then brings the class back on top of them.
  if (memberInClass) defnScope = defnScope->parentScope;
  PtrList poppedScopes;
  PtrList pushedScopes;
  prepArgScope(env, poppedScopes, pushedScopes, defnScope);
  bindTemplateArguments(env, templ, instTI->arguments);
  const bool inlineMember = instV->hasFlag(DF_INLINE_DEFN) || memberInClass;
  if (inlineMember) env.pushDeclarationScopes(instV, defnScope);

  {
    // Set explicitly because the request may come while makeClassBody has body checking turned off
    // for an enclosing class.
    FlagSetting bodies(env.checkFunctionBodies, true);
    defn->tcheck(env, instV);
  }
  attachDefaultArgInitializers(env, instV, instTI);
  // Scopes leave in the reverse order of their coming: the class pushed
  // above the bound arguments first.
  if (inlineMember) env.popDeclarationScopes(instV, defnScope);
  closeTemplateArgScopes(env, nullptr);
  unPrepArgScope(env, poppedScopes, pushedScopes);
  xassert(poppedScopes.isEmpty() && pushedScopes.isEmpty());
}

void requireFunctionBody(Env& env, Variable* function) {
  if (!function || !function->type || !function->type->isFunctionType()) return;
  TemplateInfo* info = function->templateInfo();
  if (!info || !info->isCompleteSpecOrInstantiation() || info->instantiateBody) return;
  // Marked before the body is made, so a recursive function that requires itself stops at the test
  // above. Without a definition the mark remains, and makePendingBodies finds it once the
  // definition has been checked.
  info->instantiateBody = true;
  if (!info->instantiationOf) return;
  if (info->instantiationOf->funcDefn) {
    makeFunctionBody(env, function);
  } else {
    traceTemplate("want to instantiate func body: " + function->toQualifiedCText() +
                  ", but cannot because have not seen defn");
  }
}

void makePendingBodies(Env& env, Variable* templ) {
  TemplateInfo* info = templ ? templ->templateInfo() : nullptr;
  if (!info) return;
  for (PtrListIter it(info->instantiations); !it.isDone(); it.adv()) {
    auto* inst = static_cast<Variable*>(it.data());
    // Instances that were merely named, and never required, keep their bodies unmade.
    if (inst->templateInfo()->instantiateBody) makeFunctionBody(env, inst);
  }
}

void checkUsedDefaultArgs(Env& env, Variable* function, int defaultsUsed) {
  TemplateInfo* instTI = function ? function->templateInfo() : nullptr;
  if (!instTI || !instTI->isInstantiation() || instTI->uninstantiatedDefaultArgs <= 0) return;
  FunctionType* ft = function->type->asFunctionType();
  int haveDefaults = 0;
  int noDefaults = 0;
  for (PtrListIter it(ft->params); !it.isDone(); it.adv()) {
    if (static_cast<Variable*>(it.data())->value) {
      haveDefaults++;
    } else {
      noDefaults++;
    }
  }
  xassert(instTI->uninstantiatedDefaultArgs <= haveDefaults);
  // Defaults are checked from the right, so the unchecked ones are always the leftmost. For f(a,
  // b=1, c=2, d=3) with three unchecked, a call omitting one argument gives n = 3+1-3 = 1 and
  // start = 1+3-1 = 3, which is d. A later call omitting two gives n = 2+2-3 = 1 and start = 2,
  // which is c alone.
  const int n = instTI->uninstantiatedDefaultArgs + defaultsUsed - haveDefaults;
  const int start = noDefaults + haveDefaults - defaultsUsed;
  // n is zero or negative when earlier calls already checked every default this one relies on.
  // More omitted arguments than defaults also ends here, before any scope is touched.
  if (haveDefaults < defaultsUsed || n <= 0) return;
  traceTemplate("instantiating " + countWithNoun(n, "argument") + ", starting at arg " +
                FeString(std::to_string(start).c_str()) +
                ", in func decl: " + function->toQualifiedCText());

  Variable* templ = instTI->instantiationOf;
  Scope* declScope = templ->scope;
  xassert(declScope);
  InstantiationContext context(env, env.currentLocation());
  PtrList poppedScopes;
  PtrList pushedScopes;
  prepArgScope(env, poppedScopes, pushedScopes, declScope);
  bindTemplateArguments(env, templ, instTI->arguments);
  const bool inlineMember = function->hasFlag(DF_INLINE_DEFN);
  if (inlineMember) env.pushDeclarationScopes(function, declScope);

  for (int i = start; i < start + n; i++) {
    auto* param = static_cast<Variable*>(ft->params.nth(i));
    // The expression is passed as its own slot, so the check can replace the node. Counting down
    // one at a time keeps the count equal to the defaults still unchecked.
    param->value->tcheck(env, param->value);
    instTI->uninstantiatedDefaultArgs--;
  }

  attachDefaultArgInitializers(env, function, instTI);
  // Scopes leave in the reverse order of their coming: the class pushed
  // above the bound arguments first.
  if (inlineMember) env.popDeclarationScopes(function, declScope);
  closeTemplateArgScopes(env, nullptr);
  unPrepArgScope(env, poppedScopes, pushedScopes);
  xassert(poppedScopes.isEmpty() && pushedScopes.isEmpty());
}

void attachDefaultArgInitializers(Env&, Variable* function, TemplateInfo* instInfo) {
  // Before the instance has a definition there are no declarators to fill in; makeFunctionBody
  // calls this again after checking the body.
  if (!function->funcDefn || !instInfo->instantiateBody) return;
  ASTTypeId* param = definitionDeclarator(function->funcDefn)->params;
  int unchecked = instInfo->uninstantiatedDefaultArgs;
  FunctionType* ft = function->type->asFunctionType();
  PtrListIter it(ft->params);
  // The receiver has no declarator of its own.
  if (ft->isMethod() && !it.isDone()) it.adv();
  for (; !it.isDone() && param; it.adv(), param = param->next) {
    auto* var = static_cast<Variable*>(it.data());
    if (!var->value) continue;
    // The leftmost defaults are the unchecked ones, so that many are passed over. With b, c and d
    // defaulted and one unchecked, b is skipped while c and d receive initialisers.
    if (unchecked > 0) {
      unchecked--;
      continue;
    }
    // The initialiser refers to the same expression as the parameter's value. Testing for an
    // existing one lets this run after each call that checks further defaults, adding only those
    // that are new.
    if (!param->decl->init) param->decl->init = new IN_expr(var->loc, var->value);
  }
}

}  // namespace norba
