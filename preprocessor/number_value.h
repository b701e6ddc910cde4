// The value of an integer preprocessing number, as #if, #line and the options read it.
#ifndef DORVA_PREPROCESSOR_NUMBER_VALUE_H
#define DORVA_PREPROCESSOR_NUMBER_VALUE_H

namespace quop {

static_assert(sizeof(long) == 8, "#if values are held in long, which must have 64 bits");

// A value with its signedness; sign -1 marks an error already reported. An unsigned value
// keeps its 64 bits in `value` as they are.
struct NumberValue {
  long value = 0;
  int sign = 1;  // 1 signed, 0 unsigned, -1 error
};

// Reads decimal, octal (leading 0) or hexadecimal ("0x") digits with an optional "U" and "L"
// suffix, in 64-bit unsigned arithmetic.
NumberValue eval_num(const char* text);

}  // namespace quop

#endif  // DORVA_PREPROCESSOR_NUMBER_VALUE_H
