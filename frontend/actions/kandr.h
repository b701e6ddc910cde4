// Old-style (K&R) C function definitions: the function-declarator maker the
// K&R declarator rules use, and the conversion of an identifier list with
// separate parameter declarations into an ordinary parameter list. The
// innermost D_func of a declarator is IDeclarator::innermostFunc, and the
// identifier list is linked with PQ_name::setNext (declared with the nodes
// in syntax_tree.h, defined in kandr.cc).
#ifndef NORBA_FRONTEND_ACTIONS_KANDR_H
#define NORBA_FRONTEND_ACTIONS_KANDR_H

#include "frontend/ast/syntax_tree.h"
#include "frontend/parser/language_options.h"

namespace norba {

class ParseEnv;

// A new D_func over the arguments, which it takes over; null (cancelling the
// reduction) when implicit int is allowed and the parameter filter of
// ParseEnv leaves no reading of the parameters.
D_func* newFunctionDeclarator(ParseEnv& env, SourceLocation loc, IDeclarator* base,
                              ASTTypeId* params, CvQualifiers cv, ExceptionSpec* exnSpec,
                              PQ_name* kAndR_params);

// The Function of an old-style definition. `declSpecifier` holds the flags
// and the return type specifier and is deleted; `declarator` has a D_func
// with an identifier list and no parameters, which receives a parameter per
// identifier, typed by its declaration in `paramDecls` (an S_compound of
// S_decl, left as it is) or by int. A name listed twice is reported as an
// error through `env` and gets its own parameter at each occurrence.
Function* makeKandRFunction(ParseEnv& env, SourceLocation loc, Declaration* declSpecifier,
                            IDeclarator* declarator, S_compound* paramDecls, S_compound* body);

}  // namespace norba

#endif  // NORBA_FRONTEND_ACTIONS_KANDR_H
