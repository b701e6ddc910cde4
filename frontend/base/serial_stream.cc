#include "frontend/base/serial_stream.h"

#include <cstring>

namespace norba {

StringInternTable* flattenStrTable = nullptr;

// A text goes as its length (-1 for null) followed by its bytes.
void SerialStream::writeCString(const char* text) {
  std::int32_t length = text ? static_cast<std::int32_t>(std::strlen(text)) : -1;
  xferInt32(length);
  if (length > 0) xferBytes(const_cast<char*>(text), length);
}

char* SerialStream::readCString() {
  std::int32_t length = 0;
  xferInt32(length);
  if (length < 0) return nullptr;
  char* text = new char[length + 1];
  if (length > 0) xferBytes(text, length);
  text[length] = '\0';
  return text;
}

}  // namespace norba
