// Placeholder until the actions of this group are written: every production
// of the group fails an internal check.
#include "frontend/actions/grammar_actions.h"
#include "frontend/base/exceptions.h"

namespace norba {

SemanticValue reduceStatementProduction(CCParse&, int, SemanticValue const*, SourceLocation) {
  failAssertion("actions of this production group are not built", "statement_actions", __LINE__);
}

}  // namespace norba
