// Text keys of lvalues: the access path of an expression (a.b->c, x[2],
// *p.f, x[2:4]) that slices and constant propagation key on, the name of
// the variable at the root of an lvalue, and the index range of a subscript
// index.
#ifndef DORVA_ENGINE_IR_LVALUE_PATHS_H
#define DORVA_ENGINE_IR_LVALUE_PATHS_H

#include <cstdint>
#include <deque>
#include <string>

namespace DVIR {

class ExpressionImpl;

// Subscript, dereference, variable, arrow and dot.
bool isLValueKind(const ExpressionImpl* expression);

// A variable, or dots and arrows down to one: an access path with no
// operand that a rewrite of reads could replace (no index, no pointer
// expression).
bool isVariableOrMemberPath(const ExpressionImpl* expression);

// Prepends the access path of the expression to the text. Never fails: a
// node that is not an access step contributes its printed form.
void identifierPath(const ExpressionImpl* expression, std::string& text);
// The path as a new text.
std::string identifierPathOf(const ExpressionImpl* expression);

// The name of the variable at the root of an lvalue, following subscripts,
// address-of, dereference, casts, call-argument values, arrows and dots
// through their first operand; each step is inserted at the front of
// `steps`, which thus runs from the step nearest the variable to the
// outermost. A nop gives the empty text. Any other root raises
// ERROR_UNSUPPORTED_STAT_EXPR ("can not get identifier for expression ...").
std::string statementIdentifier(ExpressionImpl* expression, std::deque<ExpressionImpl*>& steps);
// Whether statementIdentifier finds a variable or a nop at the root (and so
// raises nothing).
bool hasStatementIdentifier(ExpressionImpl* expression);

// The name of the variable at the root of an access, through subscripts,
// members, casts, dereferences, address-of and call-argument values; empty
// when the root is not a variable. Unlike statementIdentifier it never
// raises.
std::string rootVariableName(const ExpressionImpl* expression);

// Index range of a subscript index: a constant gives (its value, 1), a
// triple of stride 1 its start and count; anything else is not valid.
struct IndexRange {
  bool valid;
  std::uint64_t start;
  std::uint64_t count;
};
IndexRange constantIndexRange(const ExpressionImpl* index);

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_LVALUE_PATHS_H
