// What the semantic data layer (variables, scopes, template information,
// dependent types) asks of the printer of syntax: expressions and qualified
// names as C text. The questions are declared here and defined beside the
// printer (frontend/ast).
#ifndef NORBA_FRONTEND_SEMA_FRONT_END_LINKS_H
#define NORBA_FRONTEND_SEMA_FRONT_END_LINKS_H

#include "frontend/base/fe_string.h"

namespace norba {

class Expression;
class PQName;

// -- Syntax printing
FeString exprToString(const Expression* expr);
// The full text of a possibly qualified name, template arguments included.
FeString pqNameToString(const PQName* name);

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_FRONT_END_LINKS_H
