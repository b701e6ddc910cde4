// The array rule that the declarator actions share: an array declarator over
// a base, refused when the base is a function declarator (C and C++ have no
// function returning an array). The declarator nodes are in
// frontend/ast/syntax_tree.h.
#ifndef NORBA_FRONTEND_ACTIONS_ARRAY_DECLARATOR_H
#define NORBA_FRONTEND_ACTIONS_ARRAY_DECLARATOR_H

#include "frontend/ast/syntax_tree.h"

namespace norba {

// A new D_array at `loc` over `base` with `size` (null for "[]"), which takes
// over both. When `base` is a D_func, writes the location text of `loc` and
// ": function returning an array" on the trace channel "cancel" and returns
// null, which cancels the reduction; `base` and `size` stay with the parse
// that made them.
IDeclarator* makeArrayDeclarator(SourceLocation loc, IDeclarator* base, Expression* size);

}  // namespace norba

#endif  // NORBA_FRONTEND_ACTIONS_ARRAY_DECLARATOR_H
