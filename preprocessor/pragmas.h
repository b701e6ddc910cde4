// The directives that are not plain C: #pragma with the preprocessor's own sub-directives
// (once-only files, macro dumps, push and pop of definitions, debug switches, encodings), the
// old-style directives of the pre-Standard modes (#assert, #put_defines, #preprocess,
// #preprocessed, #debug, #end_debug, #asm, #endasm) and directives of other names. handlePragma
// itself is declared with the dispatch in directives.h; the dependency line is in
// dependency_output.h.
#ifndef DORVA_PREPROCESSOR_PRAGMAS_H
#define DORVA_PREPROCESSOR_PRAGMAS_H

namespace quop {

// A directive that is not one of the twelve standard ones; its name is in workBuffer
// (run_state.h). Leaves the rest of the line to be skipped by the caller.
void handleUnknownDirective();
// The old-style directives of the K&R and old-preprocessor modes, by the name in workBuffer;
// false when the name is none of them.
bool handleOldDirective();
// #asm (opening) and #endasm (closing); acts only while compiling.
void handleAsmDirective(bool opening);
// The names of debug switches on the rest of the line: set or cleared. Without a name,
// clearing clears every switch.
void setDebugSwitches(bool set);
// push_macro (+1) or pop_macro (-1) with its operand ("NAME") on the rest of the line.
void pushOrPopMacro(int direction);
// False when only blanks are left on the line (the newline is pushed back); otherwise warns
// (class 1) with the rest of the line and returns true.
bool checkNoMoreArguments();
// Reads back a macro dump written by "put_defines" from the current file: the text before the
// dump is copied to the output, the definitions are installed, and the file is consumed.
void readPreprocessedFile();

}  // namespace quop

#endif  // DORVA_PREPROCESSOR_PRAGMAS_H
