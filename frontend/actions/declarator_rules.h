// The two declarator rules that reject impossible shapes while the grammar
// builds declarators from the outside in: a function declarator over a base
// that is already a function, and an array declarator over a function. Used
// by the declarator, abstract-declarator, new-declarator and K&R declarator
// actions; a null result cancels the reduction through the keep rule of the
// nonterminal (cc_parse.h). The actions themselves are in grammar_actions.h.
#ifndef NORBA_FRONTEND_ACTIONS_DECLARATOR_RULES_H
#define NORBA_FRONTEND_ACTIONS_DECLARATOR_RULES_H

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/source_location.h"

namespace norba {

class ParseEnv;

// Writes the location text, ": ", the reason and a newline on the trace
// channel "cancel": why a reduction yields no value.
void traceCancel(SourceLocation loc, const char* reason);

// A new D_func over `base` with the given parameters, cv set and exception
// specification, or null (nothing allocated) when `base` is a D_func ("cancel"
// trace: "function returning a function") or when, with implicit int allowed,
// ParseEnv's filter leaves no reading of the parameters. The node takes over
// every argument; on null the caller keeps them.
D_func* makeFunctionDeclarator(ParseEnv& env, SourceLocation loc, IDeclarator* base,
                               ASTTypeId* params, CvQualifiers cv, ExceptionSpec* exnSpec);

// A new D_array over `base` with `size` (null for "[]"), or null when `base`
// is a D_func ("cancel" trace: "function returning an array").
D_array* makeArrayDeclarator(SourceLocation loc, IDeclarator* base, Expression* size);

}  // namespace norba

#endif  // NORBA_FRONTEND_ACTIONS_DECLARATOR_RULES_H
