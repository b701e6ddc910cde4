// Stand-ins for the type-check environment's answers to the semantic data
// layer (frontend/sema/front_end_links.h); the syntax tree's tests never
// reach them.
#include "frontend/sema/front_end_links.h"

namespace norba {

void envReportError(Env&, const FeString&) {}

Scope* envFindEnclosingScope(Env&, Scope* s) { return s; }

}  // namespace norba
