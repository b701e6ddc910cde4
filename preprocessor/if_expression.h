// The #if evaluator: an operator-precedence parser over a value stack and an operator stack
// that reads the rest of a directive line with macros expanded (token_scanner.h) and evaluates
// it as C99 does, in 64-bit signed and unsigned arithmetic (intmax_t and uintmax_t), each value
// carrying its signedness. Numbers are read by
// number_value.h, character constants by char_constant.h. #if and #elif (directives.h) and the
// old #assert (pragmas.h) call it.
#ifndef DORVA_PREPROCESSOR_IF_EXPRESSION_H
#define DORVA_PREPROCESSOR_IF_EXPRESSION_H

#include "preprocessor/number_value.h"

namespace quop {

// Skip flags of an operator-stack entry. A non-zero skip means that the sub-expression is not
// evaluated: it is still parsed, and its diagnostics become class-8 warnings ending with
// kNonEvaluatedSuffix.
enum : int {
  kSkipUntakenBranch = 1,  // the untaken branch of "?:"
  kSkipInherited = 2,      // right operand of a decided "&&" or "||", and all inside an untaken branch
};
extern const char kNonEvaluatedSuffix[];  // " (in non-evaluated sub-expression)"

// The value of the rest of the directive line, or 0 after an error (reported and counted).
// Reads up to the newline, which is left unread.
long evaluateIf();
// Clears the skip state (start of a run).
void resetIfEvaluator();
// The skip of the item being read; 0 outside an evaluation.
int ifSkip();
inline bool ifSkipping() { return ifSkip() != 0; }

// The lexer of the evaluator: an operator code (token_scanner.h), kOpValue with the value in
// `ifOperand`, kOpEnd at the end of the line (the newline pushed back), or kOpFail after an
// error already reported.
int nextIfOperand();
extern NumberValue ifOperand;

// "sizeof" of a type name in parentheses (pre-Standard modes), after the keyword: the size
// from the evaluator's size table, or sign -1 after an error.
NumberValue sizeofInIf();

}  // namespace quop

#endif  // DORVA_PREPROCESSOR_IF_EXPRESSION_H
