// What the semantic data layer (variables, scopes, template information,
// dependent types) asks of the parts of the front end that are not built
// yet: the printer of syntax (expressions and qualified names as C text) and
// the type-check environment. This layer holds those objects by pointer
// only; the questions are declared here and defined beside the classes that
// answer them.
#ifndef NORBA_FRONTEND_SEMA_FRONT_END_LINKS_H
#define NORBA_FRONTEND_SEMA_FRONT_END_LINKS_H

#include "frontend/base/fe_string.h"

namespace norba {

class Env;
class Expression;
class PQName;
class Scope;

// -- Syntax printing
FeString exprToString(const Expression* expr);
// The full text of a possibly qualified name, template arguments included.
FeString pqNameToString(const PQName* name);

// -- Environment
// Reports an error at the location of the environment's innermost scope.
void envReportError(Env& env, const FeString& message);
// The innermost scope on the environment's stack that encloses `s`.
Scope* envFindEnclosingScope(Env& env, Scope* s);

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_FRONT_END_LINKS_H
