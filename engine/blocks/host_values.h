// Small helpers for the host arrays that the model reader receives from host
// calls and property reads: ownership of an array for the length of a call,
// and reading texts and numbers out of arrays of unknown shape.
#ifndef DORVA_ENGINE_BLOCKS_HOST_VALUES_H
#define DORVA_ENGINE_BLOCKS_HOST_VALUES_H

#include <cstddef>
#include <memory>
#include <string>

#include "host/include/qz_array.h"

namespace DVIR {

// Destroys the held array when it goes out of scope (null is allowed).
using ArrayHolder = std::unique_ptr<qzArray, void (*)(qzArray*)>;
inline ArrayHolder holdArray(qzArray* array) { return ArrayHolder(array, qzDestroyArray); }

// The text of a char array up to its first zero character; "" for null or
// another class.
std::string arrayText(const qzArray* array);

// Element index of the real data of a double array; 0 for null, another
// class or an index beyond the elements.
double arrayNumber(const qzArray* array, std::size_t index);

// A 1 x 1 real double array holding the value; the caller owns it.
qzArray* makeScalarArray(double value);

}  // namespace DVIR

#endif  // DORVA_ENGINE_BLOCKS_HOST_VALUES_H
