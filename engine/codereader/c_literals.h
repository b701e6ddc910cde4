// The values of the literals of the generated C code, read by C's own rules:
// octal after a leading 0, hexadecimal after 0x or 0X, decimal and
// hexadecimal floating forms, and character escapes. The translator of
// expressions (translate_expressions.h) types the values. The readers of
// numeric texts from the host are float_literal.h.
#ifndef DORVA_ENGINE_CODEREADER_C_LITERALS_H
#define DORVA_ENGINE_CODEREADER_C_LITERALS_H

#include <cstdint>
#include <string>

namespace DVIR {

// An integer constant with an optional suffix of u or U and l, L, ll or LL
// in either order. False for any other text and for a value beyond 64 bits.
bool readCIntegerLiteral(const std::string& text, std::uint64_t& value);

// A floating constant with an optional suffix f, F, l or L. False for any
// other text and for a value beyond the range of a double.
bool readCFloatingLiteral(const std::string& text, double& value);

// A character constant of one character, plain or escaped ('a', '\n',
// '\101', '\x41'), as the int it has in C (a plain char is signed). False
// for wide, multi-character and malformed constants.
bool readCCharacterLiteral(const std::string& text, std::int64_t& value);

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_C_LITERALS_H
