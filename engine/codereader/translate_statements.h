// Statements of the syntax tree as IR statements, appended to the block on
// top of the block stack (engine/ir/block_stack.h). Declarations go to
// currentDeclarationScope (translate_unit.h); statements with two readings
// are settled first by translate_ambiguous.h. A statement the IR has no form
// for is recorded where the translation is (untranslated_recorder.h).
#ifndef DORVA_ENGINE_CODEREADER_TRANSLATE_STATEMENTS_H
#define DORVA_ENGINE_CODEREADER_TRANSLATE_STATEMENTS_H

#include "frontend/base/source_location.h"

namespace norba {
class Expression;
class Statement;
}  // namespace norba

namespace DVIR {

// Translates the statement into the block-stack top; the stack depth on
// return equals the depth on entry. Assignments, increments and C function
// calls become expression statements (a comma statement one per operand);
// the effects nested in an expression or a condition become statements of
// their own (nested_effects.h). If, for, while and switch become structured
// statements (a switch an if/else-if chain); a labelled statement is its
// statement. A compound statement and a for statement open a block scope
// (block_scopes.h). Return (but the bare one ending a body), do-while,
// break and continue outside a switch, goto and the other forms are
// recorded. A switch the chain cannot express raises
// ERROR_UNSUPPORTED_SWITCH with the file and line reached.
void translateStatement(norba::Statement* statement);

// The same for one reading of a statement, whatever its ambiguity link.
void translateStatementForm(norba::Statement& statement);

// Translates a function's body (translateStatement), where a bare return
// as the body's last statement needs no IR form.
void translateFunctionBody(norba::Statement* body);

// Appends an expression statement of the translated expression when it is
// an assignment (an increment included) or a C function call, its
// expressions tagged with the location, with the statements of its nested
// effects before and after it; "a, b" gives one statement per operand and
// "(void)e" that of e. Any other expression is dropped, printing the warning
// and the node when verbose, unless it may change something (a C function
// call, a helper call given an address), which is recorded.
void emitExpressionStatement(norba::Expression* expression, norba::SourceLocation location, const char* warning);

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_TRANSLATE_STATEMENTS_H
