// Template arguments and unparenthesized greater-than operators: inside
// "<...>" a ">" closes the argument list, so a reading of a non-type template
// argument that uses ">" as an operator outside parentheses is dropped. The
// grammar's template-argument action calls the filter and cancels its
// reduction when no reading is left.
#ifndef NORBA_FRONTEND_SEMA_UGTO_FILTER_H
#define NORBA_FRONTEND_SEMA_UGTO_FILTER_H

#include "frontend/ast/syntax_tree.h"

namespace norba {

// For an expression without alternatives: whether it holds a ">" outside
// parentheses (Expression::hasUnparenthesizedGT). For a chain of
// alternatives: unlinks every alternative that holds one (tracing "removed
// an ambiguous UGTO alternative" on the channel "cancel" for each) and
// answers whether none is left; then the slot and its chain stay as they
// were. Unlinked alternatives stay allocated, as every dropped reading does.
bool filterUgtoAlternatives(Expression*& slot);

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_UGTO_FILTER_H
