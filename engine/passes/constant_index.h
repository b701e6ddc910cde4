// The index triple (c : 1 : 1) that stands for a constant subscript in the
// normal form, shared by the rewrites of rewrite_functors.h that make one.
#ifndef DORVA_ENGINE_PASSES_CONSTANT_INDEX_H
#define DORVA_ENGINE_PASSES_CONSTANT_INDEX_H

#include <cstdint>

namespace DVIR {

class ExprIndexImpl;
class ExpressionImpl;

// The start of the triple for a constant expression: its value truncated
// toward zero to 64 bits, read as unsigned (-1 gives 2^64 - 1; values from
// 2^63 up convert exactly). A NaN, or a value below -2^63 or from 2^64 up,
// raises ERROR_INTERNAL (checked_convert.h).
std::uint64_t constantIndexStart(const ExpressionImpl* constant);

// A new factory-owned triple (start : 1 : 1) for the constant expression,
// typed int32 like every new triple.
ExprIndexImpl* makeConstantIndexTriple(const ExpressionImpl* constant);

}  // namespace DVIR

#endif  // DORVA_ENGINE_PASSES_CONSTANT_INDEX_H
