// Checked conversions of the IR's doubles into the integers that indices,
// counts and control constants need. A plain C++ conversion of NaN or of a
// value outside the target's range is undefined; these truncate toward zero
// like the plain conversion and raise ERROR_INTERNAL (ir_error.h), naming
// `what` and the value, for any value the target cannot hold.
#ifndef DORVA_ENGINE_IR_CHECKED_CONVERT_H
#define DORVA_ENGINE_IR_CHECKED_CONVERT_H

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include "engine/ir/ir_error.h"

namespace DVIR {

namespace checked_convert_detail {

// The whole part of the value when it lies in [low, high), else raises.
inline double wholePartWithin(double value, double low, double high, const char* what,
                              const char* target) {
  const double whole = std::trunc(value);
  if (whole >= low && whole < high) return whole;  // false for NaN
  std::ostringstream text;
  text.precision(17);
  text << what << ": the value " << value << " does not fit " << target;
  raiseIrMessage(IrMessage::Internal, text.str());
}

}  // namespace checked_convert_detail

inline std::int64_t checkedToInt64(double value, const char* what) {
  return static_cast<std::int64_t>(checked_convert_detail::wholePartWithin(
      value, -9223372036854775808.0, 9223372036854775808.0, what, "a 64-bit integer"));
}

inline std::int32_t checkedToInt32(double value, const char* what) {
  return static_cast<std::int32_t>(checked_convert_detail::wholePartWithin(
      value, -2147483648.0, 2147483648.0, what, "a 32-bit integer"));
}

// A count: non-negative and below 2^64.
inline std::uint64_t checkedToCount(double value, const char* what) {
  return static_cast<std::uint64_t>(checked_convert_detail::wholePartWithin(
      value, 0.0, 18446744073709551616.0, what, "a count"));
}

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_CHECKED_CONVERT_H
