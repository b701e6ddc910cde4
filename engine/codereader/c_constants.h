// Constant expressions of the generated C code evaluated as C evaluates them,
// and their values converted to an arithmetic type as C converts a value
// stored into an object of that type. The initialisers of file-scope objects
// are read with them (initialiser_values.h). Integers are computed exactly,
// with C's integer promotions and usual arithmetic conversions on a target
// whose int is 32 bits and long 64; a float constant is the float nearest
// its digits. Where C leaves a result undefined (a signed overflow, a
// division by zero, a shift beyond the width, a floating value outside the
// range of the type it is converted to), or the IR's numbers (doubles) cannot
// hold it exactly, there is no value and a reason says why: a guessed value
// would let the code pass for what it does not compute.
#ifndef DORVA_ENGINE_CODEREADER_C_CONSTANTS_H
#define DORVA_ENGINE_CODEREADER_C_CONSTANTS_H

#include <string>

namespace DVIR {

class ExpressionImpl;
class TObject;

// An arithmetic type of C.
struct CArithmetic {
  enum Class { Signed, Unsigned, Bool, Floating };
  Class kind = Signed;
  int bits = 32;  // 8, 16, 32 or 64; 32 or 64 for a floating type
};

// The C type of an IR type: the built-in integer and floating types, an
// enumeration (the int, or the unsigned int when no enumerator is negative,
// as gcc chooses), the front end's predeclared name "_Bool", and the IR's
// boolean, which is an unsigned char when booleanIsUnsignedChar holds
// (boolean_storage.h) and C's _Bool otherwise. False for every other type.
bool cArithmeticOf(const TObject* type, bool booleanIsUnsignedChar, CArithmetic& out);

// A value of a C arithmetic type.
struct CValue {
  CArithmetic type;
  __int128 integer = 0;  // the value of an integer type (or _Bool)
  double real = 0;       // the value of a floating type
  // An integer constant whose value its IR type cannot hold: C gives it a
  // wider type that depends on how it is written, which only its conversion
  // to another type leaves out of play.
  bool typeUnsure = false;
};

// Evaluates constants, unary -, + and !, casts to arithmetic types, and the
// binary + - * / << >> & | ^ over them. False with the reason otherwise; a
// placeholder of a construct already recorded (untranslated_recorder.h) sets
// `recorded` instead.
bool evaluateCConstant(const ExpressionImpl* expression, CValue& value, std::string& reason, bool& recorded);

// The value converted to the type as C converts it; false with the reason
// where C leaves the result undefined.
bool convertCValue(CValue& value, CArithmetic to, std::string& reason);

// The value as an IR number; false with the reason where a double cannot hold
// it exactly.
bool irNumberOf(const CValue& value, double& number, std::string& reason);

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_C_CONSTANTS_H
