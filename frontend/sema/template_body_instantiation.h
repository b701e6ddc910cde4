// Bodies of template instantiations, made on demand: a class body when the
// class must be complete, a function body when the function is used, and
// the default arguments of an instantiated function when a call relies on
// them. The template's definition is checked in the scopes where it was
// written, with its parameters bound to the instantiation's arguments.
#ifndef NORBA_FRONTEND_SEMA_TEMPLATE_BODY_INSTANTIATION_H
#define NORBA_FRONTEND_SEMA_TEMPLATE_BODY_INSTANTIATION_H

#include "frontend/base/ptr_list.h"
#include "frontend/base/source_location.h"
#include "frontend/sema/error_list.h"

namespace norba {

class CompoundType;
class Declarator;
class Env;
class FunctionType;
class Scope;
class TemplateInfo;
class Variable;

// Guards one instantiation: the environment's ambiguity nesting and second
// class pass are reset meanwhile, the point of instantiation is stacked, and
// the diagnostics made meanwhile are kept apart from an ambiguity resolution
// that happens to trigger the instantiation.
class InstantiationContext {
 public:
  InstantiationContext(Env& env, SourceLocation loc);
  ~InstantiationContext();
  InstantiationContext(const InstantiationContext&) = delete;
  InstantiationContext& operator=(const InstantiationContext&) = delete;

 private:
  Env& env;
  int origNestingLevel;
  bool origSecondPass;
  ErrorList origErrors;
};

// A scope taken off the stack while an instantiation runs, with the
// delegation to a template-parameter scope taken from its class. Deletes a
// scope it still owns.
struct PoppedScope {
  explicit PoppedScope(Scope* s) : scope(s), delegation(nullptr) {}
  ~PoppedScope();
  PoppedScope(const PoppedScope&) = delete;
  PoppedScope& operator=(const PoppedScope&) = delete;
  Scope* scope;
  Scope* delegation;
};

// Rearranges the stack so that `definingScope` is innermost: the scopes that
// do not enclose it go to `poppedScopes` (PoppedScope*, outermost first), the
// ones on its parent chain that are missing are pushed and listed in
// `pushedScopes` (Scope*, outermost first). unPrepArgScope undoes it.
void prepArgScope(Env& env, PtrList& poppedScopes, PtrList& pushedScopes, Scope* definingScope);
void unPrepArgScope(Env& env, PtrList& poppedScopes, PtrList& pushedScopes);
// Closes the template-argument scopes on top of the stack down to
// `stopScope` (all of them when null); returns the innermost scope.
Scope* closeTemplateArgScopes(Env& env, Scope* stopScope);

// Makes and checks the body of a forward class instantiation; reports a
// template without definition and leaves the class forward then.
void makeClassBody(Env& env, CompoundType* instantiation);
// makeClassBody for a forward class instantiation whose template is defined.
void requireClassBody(Env& env, CompoundType* ct);
// requireClassBody for each class parameter type (references removed).
void requireParamClassBodies(Env& env, FunctionType* ft);
// makeClassBody for every forward instantiation of a class template.
void makeAllClassBodies(Env& env, TemplateInfo* templ);

// Records the definition outside its class of a static data member of a
// class template, with an initialiser, that `declarator` has just declared.
void recordStaticMemberDefinition(Env& env, Declarator* declarator);
// Checks, for the arguments of the class instance that `member` belongs to,
// the initialiser of the template's definition of that static data member,
// once; nothing for any other variable.
void requireStaticMemberInit(Env& env, Variable* member);

// Makes and checks the body of a function instantiation.
void makeFunctionBody(Env& env, Variable* instantiation);
// Marks the body of a function instantiation as wanted and makes it when
// the template's definition has been seen.
void requireFunctionBody(Env& env, Variable* function);
// Makes the wanted bodies of the instantiations of a function template whose
// definition has just been checked.
void makePendingBodies(Env& env, Variable* templ);
// Checks the default arguments of an instantiated function that a call
// leaves to the last `defaultsUsed` parameters.
void checkUsedDefaultArgs(Env& env, Variable* function, int defaultsUsed);
// Gives the definition's parameter declarators the checked default
// arguments of the instantiation.
void attachDefaultArgInitializers(Env& env, Variable* function, TemplateInfo* instInfo);

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_TEMPLATE_BODY_INSTANTIATION_H
