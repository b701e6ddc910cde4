// What the semantic data layer (variables, scopes, template information) asks
// of the classes built above it: the front end's types, its expressions and
// the type-check environment. This layer holds those objects by pointer only;
// the few questions it asks are declared here and defined beside the classes
// that answer them.
#ifndef NORBA_FRONTEND_SEMA_FRONT_END_LINKS_H
#define NORBA_FRONTEND_SEMA_FRONT_END_LINKS_H

#include "frontend/base/fe_string.h"
#include "frontend/base/source_location.h"

namespace norba {

class CompoundType;
class Env;
class Expression;
class Scope;
class Type;
class Variable;

// -- Types
bool isFunctionType(const Type* type);
bool isEnumType(const Type* type);
// The class a type names (a cv-atomic type over a class), or null.
CompoundType* asCompoundTypeOrNull(const Type* type);
// Whether the type is a cv-atomic type over a type variable, and that type
// variable's name (null when it has none).
bool isTypeVariable(const Type* type);
const char* typeVariableName(const Type* type);
bool typeContainsErrors(const Type* type);
// Whether some atomic type inside is dependent on a template parameter.
bool typeContainsDependentArgs(const Type* type);
// C declaration text of the type around a name; the ML-like text; the text
// under the print-as-ML switch.
FeString typeToCStringWithName(const Type* type, const char* name);
FeString typeToMLString(const Type* type);
FeString typeToString(const Type* type);
// The process-wide switches of type printing.
bool printingTypesAsML();
bool typePrintingEnabled();

// -- Classes
Variable* compoundTypedefVar(const CompoundType* ct);
// The class's name, null when anonymous.
const char* compoundName(const CompoundType* ct);
// The template-parameter scope that a class template delegates to, or null;
// scopes set and clear it.
Scope*& compoundParameterizingScope(CompoundType* ct);
// The class's own scope (the class object itself).
Scope* compoundScope(CompoundType* ct);
bool compoundIsUnion(const CompoundType* ct);
// The class's text: template parameters, keyword and name.
FeString compoundText(const CompoundType* ct);

// -- Expressions
FeString exprToString(const Expression* expr);

// -- Environment
// Reports an error at the location of the environment's innermost scope.
void envReportError(Env& env, const FeString& message);
// The innermost scope on the environment's stack that encloses `s`.
Scope* envFindEnclosingScope(Env& env, Scope* s);

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_FRONT_END_LINKS_H
