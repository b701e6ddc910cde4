// The statement-building stacks of the inspection (inspection_context.h).
// Builders (model blocks, the code translator, lowering passes, the
// expression handle) append to the statement on top of the block stack and open and close if, else and loop
// statements here, so that straight-line builder code yields nested
// statements. The branch stack holds the current branch of each open if
// statement. Entries are not owned; the stacks live as long as the
// inspection's context.
#ifndef DORVA_ENGINE_IR_BLOCK_STACK_H
#define DORVA_ENGINE_IR_BLOCK_STACK_H

#include <cstddef>
#include <iosfwd>
#include <string>

namespace DVIR {

class ExpressionImpl;
class StatCompImpl;
class StatementImpl;

// -- Block stack. An operation that needs a top entry throws
// std::logic_error when the stack is empty; popping an empty stack does
// nothing.
void blockStackPush(StatementImpl* statement);
StatementImpl* blockStackTop();
void blockStackPop();
std::size_t blockStackDepth();

// -- Branch stack (the current branch of each open if statement).
StatementImpl* branchStackTop();
std::size_t branchStackDepth();

// Opens an if statement on the condition: appends it to the block-stack
// top and makes its new, empty then branch current.
void pushIfStatement(ExpressionImpl* condition);
// Gives the innermost if statement a new, empty else branch (replacing any
// earlier one) and makes it current. A std::logic_error when the block-stack
// top is not an if statement.
void pushElseBranch();
// Opens an else branch of the innermost if statement, closes that
// statement, and opens an if statement on the condition inside the branch;
// one popIfStatement closes the chain.
void pushElseIfStatement(ExpressionImpl* condition);
// Closes the innermost if statement.
void popIfStatement();

// Opens a loop with the given parts (each may be null, each expression
// wrapped in an expression statement) and a new empty body, appended to the
// block-stack top; statements appended while it is open go to its body.
void pushForStatement(ExpressionImpl* init, ExpressionImpl* condition, ExpressionImpl* step);
// The same with a compound init part, kept only when it holds a statement.
void pushForStatementWithInit(StatCompImpl* init, ExpressionImpl* condition,
                              ExpressionImpl* step);
// A loop with only a condition.
void pushWhileStatement(ExpressionImpl* condition);
// Closes the innermost loop.
void popForStatement();

// Writes 3 blanks per block-stack entry, then the text.
void printIndent(std::ostream& out, const std::string& text);

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_BLOCK_STACK_H
