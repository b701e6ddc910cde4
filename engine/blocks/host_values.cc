/*
 * Small conversions between host arrays and plain C++ text and numbers.
 */
#include "engine/blocks/host_values.h"

namespace DVIR {

std::string arrayText(const qzArray* array) { return qzArrayToStdString(array); }

// Null, non-double or too short arrays give 0, which a caller cannot tell from a stored 0.
double arrayNumber(const qzArray* array, std::size_t index) {
  if (array == nullptr || !qzIsDouble(array) || index >= qzGetNumberOfElements(array)) return 0;
  return qzGetPr(const_cast<qzArray*>(array))[index];
}

qzArray* makeScalarArray(double value) {
  qzArray* array = qzCreateDoubleMatrix_730(1, 1, qzREAL);
  if (array != nullptr) qzGetPr(array)[0] = value;
  return array;
}

}  // namespace DVIR
