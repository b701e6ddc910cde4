// Building function definitions and the declarations of constructors,
// destructors and conversion functions from the pieces the grammar actions
// receive (class_template_actions.cc, extension_actions.cc). All nodes are
// syntax-tree nodes (syntax_tree.h); ownership passes as stated per call.
#ifndef NORBA_FRONTEND_ACTIONS_FUNCTION_NODES_H
#define NORBA_FRONTEND_ACTIONS_FUNCTION_NODES_H

#include "frontend/ast/syntax_tree.h"

namespace norba {

// The return type specifier of a function written without one: "/*cdtor*/"
// at `loc` with the cv flags `cv`. Owned by the caller.
TS_simple* newCDtorSpecifier(SourceLocation loc, CvQualifiers cv);

// A function definition over the declarator `decl`, wrapped in a new
// Declarator without initializer; takes over every node it is given.
Function* newFunction(DeclFlagSet dflags, TypeSpecifier* retspec, IDeclarator* decl,
                      MemberInit* inits, S_compound* body, Handler* handlers);

// A function definition whose flags and return type come from the
// Declaration a declaration specifier made: the type specifier moves into
// the function and the Declaration (not null) is deleted.
Function* newFunctionFromSpecifier(Declaration* declSpecifier, IDeclarator* decl,
                                   S_compound* body, Handler* handlers);

}  // namespace norba

#endif  // NORBA_FRONTEND_ACTIONS_FUNCTION_NODES_H
