// Reading a floating-point literal of the generated code or of a legacy-code
// declaration, with signs and hexadecimal forms.
#ifndef DORVA_ENGINE_CODEREADER_FLOAT_LITERAL_H
#define DORVA_ENGINE_CODEREADER_FLOAT_LITERAL_H

#include <string>

namespace DVIR {

// Removes every '+', counts the leading '-' characters and reads the rest as a
// double (hexadecimal after "0x" when the rest matches "^0x.+"); an odd count
// negates it. Stores the value through value when it is not null. True when
// the read did not fail.
bool parseFloatLiteral(const std::string& text, double* value);

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_FLOAT_LITERAL_H
