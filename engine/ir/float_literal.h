// Reading numeric texts with signs and lower-case hexadecimal forms: the
// texts that the model reader takes from the host (array dimensions of
// declarations). The literals of the generated code follow C's own rules
// instead (c_literals.h).
#ifndef DORVA_ENGINE_IR_FLOAT_LITERAL_H
#define DORVA_ENGINE_IR_FLOAT_LITERAL_H

#include <cstdint>
#include <string>

namespace DVIR {

// Removes every '+', counts the leading '-' characters and reads the rest as a
// double (hexadecimal after "0x" when the rest matches "^0x.+"); an odd count
// negates it. Reading stops at the first character that cannot continue the
// number, so suffixes are left unread. Stores the value through value when it
// is not null. True when the read did not fail.
bool parseFloatLiteral(const std::string& text, double* value);

// The same for a signed 64-bit integer; a value out of that range fails.
bool parseIntLiteral(const std::string& text, std::int64_t* value);

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_FLOAT_LITERAL_H
