// Declarations that relate one template to another: a class template
// declared again (its parameter lists are merged), explicit specialisations
// of function templates, the choice among a class template's partial
// specialisations, their ordering by specificity, and explicit
// instantiation.
#ifndef NORBA_FRONTEND_SEMA_TEMPLATE_SPECIALIZATION_H
#define NORBA_FRONTEND_SEMA_TEMPLATE_SPECIALIZATION_H

#include <vector>

#include "frontend/ast/cc_flags.h"
#include "frontend/base/source_location.h"
#include "frontend/sema/template_info.h"

namespace norba {

class CompoundType;
class Env;
class PQName;
class Type;
class TypeFactory;
class Variable;

// Reconciles the parameter list `src` of a new declaration of the class
// template whose typedef variable is `prior` with `dest`, the prior
// declaration's list: default values move to `dest`, and while the prior is
// only forward declared its parameters take the new names. False after a
// diagnostic.
bool mergeParameterLists(Env& env, Variable* prior, TemplateParamList& dest,
                         const TemplateParamList& src);
// mergeParameterLists on the own lists and on each pair of inherited lists;
// every pair is merged even after a failure.
bool mergeAllParameterLists(Env& env, Variable* prior, TemplateInfo* destInfo,
                            TemplateInfo* srcInfo);

// Checks a class named again (specifier or elaborated name) against the
// template parameters of the innermost scope; false after a diagnostic.
bool checkClassTemplateRedeclaration(Env& env, CompoundType* ct);

// The variable of the explicit specialisation of a function template named
// `name` (possibly qualified, possibly with written arguments) declared with
// the function type `type`; null after a diagnostic.
Variable* declareFunctionSpecialization(Env& env, SourceLocation loc, DeclFlagSet declFlags,
                                        PQName* name, Type* type);
// Makes the specialisation variable of `primary` for a copy of `args` and
// registers it with the primary.
Variable* registerFunctionSpecialization(Env& env, SourceLocation loc, DeclFlagSet declFlags,
                                         Variable* primary, Type* type,
                                         const STemplateArgumentList& args);

// The template a use of `primary` with `fullArgs` instantiates from: the
// most specialised matching specialisation, else the primary (reported when
// several match and none is the most specialised).
Variable* chooseSpecialization(Env& env, Variable* primary, const STemplateArgumentList& fullArgs);

// The template among `templates` strictly more specialised than every other,
// found by a knockout; null when there is none. `templates` is not empty.
Variable* mostSpecialized(TypeFactory& typeFactory, const std::vector<Variable*>& templates);

// -1 when the left specialisation (or instantiation) is more specialised,
// 1 when the right one is, 0 when neither is. Both belong to one primary.
int compareSpecificity(TypeFactory& typeFactory, const TemplateInfo* left,
                       const TemplateInfo* right);
int compareSpecificity(TypeFactory& typeFactory, const Variable* left, const Variable* right);

// Makes everything an explicit instantiation of `var` requires: a
// function's body, or a class's body with its bases and members.
void forceInstantiation(Env& env, Variable* var);

// The function instantiation that an explicit instantiation of `name` with
// the declared type `type` names (instantiated with everything it needs);
// null after a diagnostic.
Variable* findExplicitInstantiation(Env& env, PQName* name, Type* type);

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_TEMPLATE_SPECIALIZATION_H
