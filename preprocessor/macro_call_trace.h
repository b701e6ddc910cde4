// Macro-call tracing ("-K", Standard mode): while a top-level expansion is traced, every call
// is numbered in a call table and marked in the expansion by annotation markers
// (macro_expander.h); when the expansion is written out they become comments that name each
// call and argument with its physical source range (spliced_lines.h). Used by the expander's
// files only (expander_internals.h).
#ifndef DORVA_PREPROCESSOR_MACRO_CALL_TRACE_H
#define DORVA_PREPROCESSOR_MACRO_CALL_TRACE_H

#include <string>
#include <vector>

#include "preprocessor/expander_internals.h"
#include "preprocessor/spliced_lines.h"

namespace quop {

struct MacroDefinition;

// Tables of one top-level expansion: begun when it starts, freed when it ends.
void beginCallTrace();
void endCallTrace();

// Adds a call of `def` starting at `at` (or at the source name `at.nameIndex`) to the call
// table and writes its call-start marker. Returns the call number, or 0 after the error
// "Too many nested macros in tracing %s".
int registerCall(const MacroDefinition* def, SourcePosition at, TextWriter& out);
// Writes the call-end marker and records the end of the call: the read position when the
// input is a file, else the end of the source name the call came from, else none.
void closeCall(TextWriter& out, int call, int nameIndex);
// Records the range of argument `index` of `call` (both ends known) and the number of arguments.
void recordArgumentRange(int call, int index, PhysicalPosition start, PhysicalPosition end);
void recordArgumentCount(int call, int count);

// Numbers an identifier an argument took from the source. 0 after the error "Too many names in
// arguments tracing %s" (the macro being called is named).
int registerArgumentName(PhysicalPosition start, PhysicalPosition end, const char* macroName);
// A function-like macro's name read in an argument ends at its closing parenthesis.
void extendArgumentName(int nameIndex, PhysicalPosition end);

// Marker texts.
std::string twoByteNumber(int number);
int readTwoByteNumber(const char* bytes);
std::string argumentStartMarker(int call, int index);
std::string argumentEndMarker(int call, int index);

// The comment for the marker at `marker` (its first byte is kMarkAnnotation); returns the text
// after the marker.
const char* annotationToComment(const char* marker, std::string& comment);

// Before an argument becomes an operand of "##": removes the call and argument markers that
// would be split, those before the operand's boundary token (the last token of a left operand,
// the first of a right one) whose matching end lies after it.
void removeSplitAnnotations(std::vector<ArgumentPiece>& pieces, bool leftOperand);

// Checks that the markers in [start, end) nest. With `move`, an argument end met while a later
// argument is still open is moved after that argument's end; with `diagnose`, missing and
// redundant ends are warnings.
void checkAnnotationBalance(char* start, char* end, bool move, bool diagnose);

}  // namespace quop

#endif  // DORVA_PREPROCESSOR_MACRO_CALL_TRACE_H
