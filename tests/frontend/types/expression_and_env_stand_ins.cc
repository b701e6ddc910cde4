// Stand-ins for the answers that expressions and the environment give the
// semantic data layer (frontend/sema/front_end_links.h); the types' tests
// never reach them.
#include "frontend/sema/front_end_links.h"

namespace norba {

FeString exprToString(const Expression*) { return "<expression>"; }

FeString pqNameToString(const PQName*) { return "<name>"; }

void envReportError(Env&, const FeString&) {}

Scope* envFindEnclosingScope(Env&, Scope* s) { return s; }

}  // namespace norba
