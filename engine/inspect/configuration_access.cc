/*
 * Copies plain values out of host arrays. Each reader obtains an array, from a method call on the
 * configuration object or from a property read, and wraps it in a holder. It then passes the array
 * to a converter or copies its data, and the holder destroys the array once the copy exists.
 */
#include "engine/inspect/configuration_access.h"

#include <memory>

#include "host/include/hob.h"

namespace DVIR {

namespace {

using ArrayHolder = std::unique_ptr<qzArray, void (*)(qzArray*)>;

// A null array gives an empty holder, for which the destroy function is not called.
ArrayHolder hold(qzArray* array) { return ArrayHolder(array, qzDestroyArray); }

// The text of a char array: count, a buffer of count + 1 bytes, the host's
// conversion; the text ends at the first zero byte.
std::string textOf(const qzArray* array) {
  const std::size_t count = qzGetNumberOfElements(array);
  // The extra byte leaves room for the closing zero: 5 characters get a buffer of 6 bytes.
  auto* buffer = static_cast<char*>(qzCalloc(count + 1, 1));
  if (buffer == nullptr) return std::string();
  qzGetString_730(array, buffer, count + 1);
  const std::string text(buffer);
  qzFree(buffer);
  return text;
}

// The byte at position of the array's data; zero when there is none.
unsigned char byteOf(const qzArray* array, std::size_t position) {
  const auto* data = static_cast<const unsigned char*>(qzGetData(array));
  if (data == nullptr) return 0;
  // The element count becomes a byte count for doubles and 32-bit integers: 3 doubles give 24
  // bytes, so positions 0 to 23 are valid. Other types count one byte per element.
  std::size_t size = qzGetNumberOfElements(array);
  if (qzIsDouble(array)) size *= sizeof(double);
  if (qzIsInt32(array)) size *= sizeof(std::int32_t);
  return position < size ? data[position] : 0;
}

ArrayHolder callMethod(const qzArray* configuration, const std::string& method) {
  HOBInterfacePtr element = omGetArrayElement(configuration, 0);
  qzArray* output = nullptr;
  // Without an element no method is called and the holder returned is empty.
  if (element) {
    const HOBNameID classID = element->getClass()->getNameID();
    const HOBNameID methodID(method);
    qzArray* inputs[] = {const_cast<qzArray*>(configuration)};
    omCallMethod(classID, methodID, HOBGetPublicClient(), 1, &output, 1, inputs, false);
  }
  return hold(output);
}

}  // namespace

std::string getStringOption(const qzArray* configuration, const std::string& method) {
  // The temporary holder lives until the end of the full expression, so the array outlasts the
  // copying in textOf.
  return textOf(callMethod(configuration, method).get());
}

bool getBoolOption(const qzArray* configuration, const std::string& method, std::size_t index) {
  return byteOf(callMethod(configuration, method).get(), index) != 0;
}

std::string getArrayStringProperty(const qzArray* array, const std::string& property, std::size_t index) {
  return textOf(hold(qzGetProperty_730(array, index, property.c_str())).get());
}

unsigned char getArrayPropertyByte(const qzArray* array, const std::string& property, std::size_t index,
                                   std::size_t position) {
  return byteOf(hold(qzGetProperty_730(array, index, property.c_str())).get(), position);
}

std::vector<double> getArrayVectorProperty(const qzArray* array, const std::string& property, std::size_t index) {
  // The holder needs a name here: data points into the array, which must live until the vector has
  // copied the elements.
  const ArrayHolder value = hold(qzGetProperty_730(array, index, property.c_str()));
  const double* data = qzGetPr(value.get());
  if (data == nullptr) return {};
  return std::vector<double>(data, data + qzGetNumberOfElements(value.get()));
}

}  // namespace DVIR
