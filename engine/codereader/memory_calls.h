// Calls of the C library's memset and memcpy as statements of their own
// (their value unused, or cast to void): a code generator zeroes states,
// signals and outputs with them (`(void)memset(localDW, 0,
// sizeof(DW_m_T));`) and copies vectors (`memcpy(&y[0], &u[0], 16U *
// sizeof(real_T));`). Each is read as the assignments it makes: memset to 0
// sets every scalar of what it covers to 0 (an array of scalars in one
// assignment), memcpy copies each object or element it covers from its
// source (a whole object of the same type in one assignment).
//
// That reading needs the byte count as a constant the reader computes
// (integer literals, sizeof of a type or of a named object, *, << and +,
// casts) and what it covers as whole objects of a named location
// (object_layout.h): the object at an address argument, the object a
// pointer points to, or a run of elements of an array of known length from
// the element given, within the array. Where what the count covers holds a
// struct with padding, the count must be written as that type's sizeof
// (times the number of elements): byte counts of padded structs differ
// between targets. Every other call of the two functions as a statement (a
// value other than 0, an argument that is not a plain named location, a
// count that ends inside an object or beyond the array, memcpy between
// objects that may overlap or of different types) is recorded as
// untranslated (untranslated_recorder.h). A file that defines a function of
// either name, or a name of either spelling that is not a function, calls
// its own.
#ifndef DORVA_ENGINE_CODEREADER_MEMORY_CALLS_H
#define DORVA_ENGINE_CODEREADER_MEMORY_CALLS_H

#include "frontend/base/source_location.h"

namespace norba {
class Expression;
class TranslationUnit;
}  // namespace norba

namespace DVIR {

// The functions the unit about to be translated defines (not owned; may be
// null): a call of one of them is its own.
void noteDefinedFunctions(norba::TranslationUnit* root);

// For the expression of an expression statement (groups and a cast to void
// taken off): false when it is no call of the library's memset or memcpy;
// otherwise appends the assignments it makes to the block-stack top, tagged
// with the statement's location, or records it, and answers true.
bool translateMemoryCall(norba::Expression* expression, norba::SourceLocation location);

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_MEMORY_CALLS_H
