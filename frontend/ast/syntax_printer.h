// The syntax-tree printer: every node prints itself back as C/C++ text
// through a PrintContext (print_context.h) with the members print and iprint
// declared in syntax_tree.nodes. Every expression is parenthesised after a
// blank and no precedence is consulted; declarations are written from the
// semantic annotations (variables and types), so only checked trees print.
// This header holds the entry points that are no node members; the texts of
// names are in name_text.h, the type printer in type_printer.h.
#ifndef NORBA_FRONTEND_AST_SYNTAX_PRINTER_H
#define NORBA_FRONTEND_AST_SYNTAX_PRINTER_H

#include "frontend/ast/print_context.h"
#include "frontend/ast/syntax_tree.h"
#include "frontend/ast/tree_walk.h"
#include "frontend/base/fe_string.h"

namespace norba {

// `prefix` followed by the expression's exprToString.
FeString prefixedExprToString(const char* prefix, const Expression* expr);
// exprToString in the base library's static text buffer (at most 200
// characters), valid until that buffer is next used.
const char* exprToStaticText(const Expression* expr);

// The argument expressions separated by ", ".
void printArgExprList(PrintContext& env, const ArgExpression* list);
// A declaration of `var`: its source-level flags, then its type around the
// declared name (which may be null).
void printVar(PrintContext& env, const Variable* var, const PQName* declaredName);
// The source-level flags among `dflags`, then `type` around the declared
// name: a conversion operator, a constructor or the name with the checked
// template arguments of a function specialisation or instantiation.
void printDeclaration(PrintContext& env, DeclFlagSet dflags, const Type* type,
                      const PQName* declaredName, const Variable* var);
// "<" and the template arguments of `var` that its own template binds, ">";
// nothing for a null variable or one without arguments.
void printTemplateArgs(PrintContext& env, const Variable* var);
// One checked template argument.
void printSTemplateArgument(PrintContext& env, const STemplateArgument& arg);

}  // namespace norba

#endif  // NORBA_FRONTEND_AST_SYNTAX_PRINTER_H
