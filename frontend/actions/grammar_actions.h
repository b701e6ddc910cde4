// The reduction actions of the C/C++ grammar, one function per group of
// productions: each computes the value of one production from the values of
// its right-hand side (values[k-1] is the k-th symbol's value) and the
// location the parser passes. CCParse (cc_parse.h) dispatches to them by
// production number; the parse environment they share is CCParse itself.
#ifndef NORBA_FRONTEND_ACTIONS_GRAMMAR_ACTIONS_H
#define NORBA_FRONTEND_ACTIONS_GRAMMAR_ACTIONS_H

#include "frontend/base/source_location.h"
#include "frontend/parser/user_actions.h"

namespace norba {

class CCParse;

// The production ranges of the groups, first and last number.
enum GrammarProductionRange {
  FIRST_EXPRESSION_PRODUCTION = 0,
  LAST_EXPRESSION_PRODUCTION = 165,
  FIRST_STATEMENT_PRODUCTION = 166,
  LAST_STATEMENT_PRODUCTION = 203,
  FIRST_DECLARATION_PRODUCTION = 204,
  LAST_DECLARATION_PRODUCTION = 387,
  FIRST_CLASS_TEMPLATE_PRODUCTION = 388,
  LAST_CLASS_TEMPLATE_PRODUCTION = 551,
  FIRST_EXTENSION_PRODUCTION = 552,
  LAST_EXTENSION_PRODUCTION = 701,
};

// The start production and the expressions (0 .. 165).
SemanticValue reduceExpressionProduction(CCParse& parser, int production,
                                         SemanticValue const* values, SourceLocation loc);
// Statements (166 .. 203).
SemanticValue reduceStatementProduction(CCParse& parser, int production,
                                        SemanticValue const* values, SourceLocation loc);
// Declarations, type specifiers and declarators (204 .. 387).
SemanticValue reduceDeclarationProduction(CCParse& parser, int production,
                                          SemanticValue const* values, SourceLocation loc);
// Function definitions, classes, templates, exception handlers and
// namespaces (388 .. 551).
SemanticValue reduceClassTemplateProduction(CCParse& parser, int production,
                                            SemanticValue const* values, SourceLocation loc);
// GNU, K&R and implicit-int extensions (552 .. 701).
SemanticValue reduceExtensionProduction(CCParse& parser, int production,
                                        SemanticValue const* values, SourceLocation loc);

}  // namespace norba

#endif  // NORBA_FRONTEND_ACTIONS_GRAMMAR_ACTIONS_H
