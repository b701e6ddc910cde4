// Values of character constants in #if: escape sequences, universal character names,
// multibyte characters (encoding.h) and multi-character constants. if_expression.h calls it.
#ifndef DORVA_PREPROCESSOR_CHAR_CONSTANT_H
#define DORVA_PREPROCESSOR_CHAR_CONSTANT_H

#include "preprocessor/number_value.h"

namespace quop {

// The value of a character constant token, written with its quotes and an optional "L".
// Sign -1 after an error (reported and counted).
NumberValue eval_char(const char* token);

// The value of one character or escape sequence at *cursor, which is advanced past it.
// `wide` selects the messages and limits of a wide constant of `wideWidth` bits (16 or 32).
// `is32Bits` is set for an eight-digit universal character name; `failed` after an error.
long evaluateEscape(const char** cursor, bool wide, int wideWidth, bool* is32Bits, bool* failed);

}  // namespace quop

#endif  // DORVA_PREPROCESSOR_CHAR_CONSTANT_H
