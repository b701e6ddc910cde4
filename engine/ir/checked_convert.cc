#include "engine/ir/checked_convert.h"

#include <cmath>
#include <sstream>

#include "engine/ir/ir_error.h"

namespace DVIR {

namespace {

// The truncated value when it lies in [lowest, bound), where bound is the
// first value past the range; both limits are exact powers of two (or
// their negation), so the comparisons are exact in double precision.
double truncatedWithin(double value, double lowest, double bound, const char* what,
                       const char* target) {
  const double truncated = std::trunc(value);
  if (!(truncated >= lowest && truncated < bound)) {
    std::ostringstream text;
    text.precision(17);
    text << (what != nullptr ? what : "value") << ": " << value << " does not fit " << target;
    raiseIrMessage(IrMessage::Internal, text.str());
  }
  return truncated;
}

}  // namespace

std::int64_t checkedToInt64(double value, const char* what) {
  return static_cast<std::int64_t>(
      truncatedWithin(value, -std::ldexp(1.0, 63), std::ldexp(1.0, 63), what, "a 64-bit integer"));
}

std::int32_t checkedToInt32(double value, const char* what) {
  return static_cast<std::int32_t>(
      truncatedWithin(value, -std::ldexp(1.0, 31), std::ldexp(1.0, 31), what, "a 32-bit integer"));
}

std::uint64_t checkedToCount(double value, const char* what) {
  return static_cast<std::uint64_t>(
      truncatedWithin(value, 0.0, std::ldexp(1.0, 64), what, "a count"));
}

}  // namespace DVIR
