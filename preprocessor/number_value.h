// The value of an integer preprocessing number, as #if, #line and the options read it.
#ifndef DORVA_PREPROCESSOR_NUMBER_VALUE_H
#define DORVA_PREPROCESSOR_NUMBER_VALUE_H

namespace quop {

// A value with its signedness; sign -1 marks an error already reported.
struct NumberValue {
  long value = 0;
  int sign = 1;  // 1 signed, 0 unsigned, -1 error
};

// Reads decimal, octal (leading 0) or hexadecimal ("0x") digits with an optional "U" and "L"
// suffix, in 32-bit unsigned arithmetic.
NumberValue eval_num(const char* text);

}  // namespace quop

#endif  // DORVA_PREPROCESSOR_NUMBER_VALUE_H
