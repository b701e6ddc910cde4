// Template arguments and unparenthesized greater-than operators: inside
// "<...>" a ">" closes the argument list, so a reading of an argument that
// uses ">" as an operator outside parentheses is dropped. Used by the
// template-argument action (class_template_actions.cc).
#ifndef NORBA_FRONTEND_ACTIONS_UGTO_FILTER_H
#define NORBA_FRONTEND_ACTIONS_UGTO_FILTER_H

#include "frontend/ast/syntax_tree.h"

namespace norba {

// Whether `expr` (not null, its own alternatives aside) uses ">" outside
// parentheses: an E_binary with BIN_GREATER reached without passing an
// E_grouping.
bool containsUnparenthesizedGreaterThan(Expression* expr);

// For an expression without alternatives: whether it contains an
// unparenthesized ">". For a chain of alternatives: removes every
// alternative that contains one (writing "removed an ambiguous UGTO
// alternative" on the trace channel "cancel" for each), leaves `expr` at the
// first survivor with the survivors chained in their order, and yields
// whether none survived (then `expr` and its chain are left unchanged). Removed
// alternatives stay allocated, as every value of a dropped parse does.
bool filterUgtoAlternatives(Expression*& expr);

}  // namespace norba

#endif  // NORBA_FRONTEND_ACTIONS_UGTO_FILTER_H
