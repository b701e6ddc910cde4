// Reading plain values from host objects: calling a method of the
// configuration object (element 0 of the host array the entry receives) and
// taking its text or logical result, and reading a named property of an
// element of an object array as text, one byte or doubles. Each call makes
// and releases its own host arrays.
#ifndef DORVA_ENGINE_INSPECT_CONFIGURATION_ACCESS_H
#define DORVA_ENGINE_INSPECT_CONFIGURATION_ACCESS_H

#include <cstddef>
#include <string>
#include <vector>

#include "host/include/qz_array.h"

namespace DVIR {

// The text result of the configuration object's method.
std::string getStringOption(const qzArray* configuration, const std::string& method);

// The byte at index of the method's logical result; nonzero is true.
bool getBoolOption(const qzArray* configuration, const std::string& method, std::size_t index);

// The property of element index of the object array as text.
std::string getArrayStringProperty(const qzArray* array, const std::string& property, std::size_t index);

// The byte at position of the property's data.
unsigned char getArrayPropertyByte(const qzArray* array, const std::string& property, std::size_t index,
                                   std::size_t position);

// The property's elements as doubles, in storage order.
std::vector<double> getArrayVectorProperty(const qzArray* array, const std::string& property, std::size_t index);

}  // namespace DVIR

#endif  // DORVA_ENGINE_INSPECT_CONFIGURATION_ACCESS_H
