// Binding template parameters to arguments, and deducing a function
// template's arguments from a call: a checked non-type argument expression
// becomes an STemplateArgument (template_info.h); default arguments complete
// an explicit list; parameters become names in template-argument scopes or
// entries of an argument map (template_instantiation.h); call argument types
// are matched against parameter types with MatchTypes (type_matching.h), and
// the arguments are read back out of its bindings. All of it serves C++
// templates and works through the environment (env.h), which receives the
// diagnostics.
#ifndef NORBA_FRONTEND_SEMA_TEMPLATE_DEDUCTION_H
#define NORBA_FRONTEND_SEMA_TEMPLATE_DEDUCTION_H

#include "frontend/base/ptr_list.h"
#include "frontend/base/ptr_tail_list.h"
#include "frontend/base/source_location.h"
#include "frontend/sema/template_info.h"
#include "frontend/sema/template_instantiation.h"

namespace norba {

class ArgExpression;
class Env;
class Expression;
class MatchTypes;
class PQName;
class Scope;
class TypeListIter;
class Variable;

// What a deduction does besides deducing.
enum DeduceFlags {
  DEDUCE_REPORT_ERRORS = 1,  // report a failure as a diagnostic
  DEDUCE_WITH_RECEIVER = 2,  // the call's arguments begin with the receiver object
};

// Sets `out` from the checked non-type argument `expression`: an integer, a
// variable reference, pointer or member pointer, or the expression itself
// when it is dependent. A problem is reported and leaves `out` unchanged.
// The expression is not owned; `out` may refer to it.
void templateArgFromExpr(Env& env, STemplateArgument& out, Expression* expression,
                         bool viaValue = false);

// Binds each parameter of `params` (Variable*) to the next argument of
// `argIter` (STemplateArgument*; one must be left per parameter) as a
// variable in `scope`, which then accepts no more names.
bool bindParameterList(Env& env, Scope* scope, Variable* templ, PtrListIter& argIter,
                       const PtrList& params);
// Opens one template-argument scope per parameter list of `templ` (inherited
// lists first) and binds them to `args`. The scopes stay open; the caller
// closes them.
void bindTemplateArguments(Env& env, Variable* templ, const STemplateArgumentList& args);
// Maps the names of the parameters of `info` (inherited lists first) to
// `args`, whose arguments the map then refers to.
void buildArgumentMap(Env& env, ArgumentMap& map, TemplateInfo* info,
                      const STemplateArgumentList& args);

// Appends to `out` copies of the explicit arguments, then the defaults of the
// remaining own parameters; false after a diagnostic.
bool completeWithDefaults(Env& env, TemplateInfo* primaryInfo, STemplateArgumentList& out,
                          const STemplateArgumentList& explicitArgs);
// A new argument (owned by the caller) from the parameter's default, with
// the earlier parameters of `map` substituted; null without a default.
STemplateArgument* defaultArgumentOf(Env& env, Variable* param, ArgumentMap& map);

// Deduction into `match`, which must be in MM_BIND. Each returns false on
// failure, reporting only with DEDUCE_REPORT_ERRORS (a mismatch of parameter
// and argument kinds is always reported).
bool bindExplicitArguments(Env& env, Variable* primary, const STemplateArgumentList& explicitArgs,
                           MatchTypes& match, int flags);
// `match` must also have EF_DEDUCTION.
bool deduceFromCallArguments(Env& env, Variable* primary, TypeListIter& argTypes,
                             MatchTypes& match, int flags);
// Appends copies of the bindings of every parameter of `primary`.
bool argumentsFromBindings(Env& env, MatchTypes& match, STemplateArgumentList& out, int flags,
                           Variable* primary);
// Matches `fullArgs` against the partial specialisation's arguments, then
// appends to `out` the bindings (STemplateArgument*, owned by `match`, so
// `out` must not outlive it) of the specialisation's parameters.
void argumentsForPartialSpecialization(Env& env, Variable* specialization, MatchTypes& match,
                                       PtrTailList& out, const STemplateArgumentList& fullArgs);
// The explicit arguments of `finalName` when it is a template-id, the call's
// argument types, then the bindings into `out`.
bool inferTemplateArguments(Env& env, MatchTypes& match, STemplateArgumentList& out,
                            PQName* finalName, Variable* primary, TypeListIter& argTypes,
                            int flags);

// The instantiation for the arguments bound in `match`, or null when one is
// missing.
Variable* instantiateFromBindings(Env& env, SourceLocation loc, Variable* primary,
                                  MatchTypes& match);
// The instantiation that a call with the arguments `callArgs` selects, or
// null after a reported failure; a template with an overload set is returned
// as it is, for overload resolution.
Variable* instantiateForCall(Env& env, Variable* primary, PQName* finalName,
                             ArgExpression* callArgs);

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_TEMPLATE_DEDUCTION_H
