// Checked conversions of a double to an integer: the value truncated toward
// zero when it fits the target, otherwise (a NaN, an infinity, out of range)
// ERROR_INTERNAL raised through raiseIrMessage (ir_error.h), naming `what`
// and the value. Use them wherever a double read from the IR becomes a count,
// an index or a machine integer.
#ifndef DORVA_ENGINE_IR_CHECKED_CONVERT_H
#define DORVA_ENGINE_IR_CHECKED_CONVERT_H

#include <cstdint>

namespace DVIR {

std::int64_t checkedToInt64(double value, const char* what);
std::int32_t checkedToInt32(double value, const char* what);
// Non-negative and below 2^64.
std::uint64_t checkedToCount(double value, const char* what);

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_CHECKED_CONVERT_H
