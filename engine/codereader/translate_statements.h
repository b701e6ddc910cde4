// Statements of the syntax tree as IR statements, appended to the block on
// top of the block stack (engine/ir/block_stack.h). Declarations go to
// currentDeclarationScope (translate_unit.h); statements with two readings
// are settled first by translate_ambiguous.h.
#ifndef DORVA_ENGINE_CODEREADER_TRANSLATE_STATEMENTS_H
#define DORVA_ENGINE_CODEREADER_TRANSLATE_STATEMENTS_H

#include "frontend/base/source_location.h"

namespace norba {
class Expression;
class Statement;
}  // namespace norba

namespace DVIR {

// Translates the statement into the block-stack top; the stack depth on
// return equals the depth on entry. Only assignments and C function calls
// become expression statements; if, for, while and switch become structured
// statements (a switch an if/else-if chain); other forms are dropped. A
// switch label reached while the previous one is still open raises
// ERROR_UNSUPPORTED_SWITCH.
void translateStatement(norba::Statement* statement);

// Appends an expression statement of the translated expression when it is an
// assignment or a C function call, its expressions tagged with the location;
// otherwise drops it, printing the warning and the node when verbose.
void emitExpressionStatement(norba::Expression* expression, norba::SourceLocation location, const char* warning);

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_TRANSLATE_STATEMENTS_H
