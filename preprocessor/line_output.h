// Writing output lines and the line directives that keep the output in step with the input.
// The line loop that builds the lines is in preprocessor.h.
#ifndef DORVA_PREPROCESSOR_LINE_OUTPUT_H
#define DORVA_PREPROCESSOR_LINE_OUTPUT_H

#include <string>

namespace quop {

struct InputFrame;

// The name line directives give a file frame: the name set by #line, else the include
// directory the file was found in, the includer's folder it was found under, and its name as
// written (the main input's directory entry is empty, so its name is its full path).
std::string presumedFileName(const InputFrame* file);

// Writes a line directive for the nearest file frame of `frame` (the current input when null).
// `flag` tells why (1 back in an option-included file, 0 leaving one, 2 otherwise); the
// directive itself does not show it.
void emitLineDirective(InputFrame* frame, int flag);
// The same with the frame's line number raised by one.
void emitLineDirectiveForFile(InputFrame* frame, int flag);
// Writes a line directive naming `line` of the current file.
void emitLineDirectiveForLine(long line);
// Writes the pending blank lines, or a line directive when more than 10 are pending or the
// output is out of step; afterwards no blank line is pending.
void syncLineNumber();
// Finishes the line at outputPos with a newline, post-processes it and writes it.
void putOutLine(char* start);
// Forgets the last line directive written (start of a run).
void resetLineDirectiveMemory();

}  // namespace quop

#endif  // DORVA_PREPROCESSOR_LINE_OUTPUT_H
