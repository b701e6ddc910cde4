/*
 * Compares and serializes a location paired with a text, passing the text through the shared
 * flattenStrTable.
 */
#include "frontend/base/loc_string.h"

#include <cstring>

#include "frontend/base/exceptions.h"
#include "frontend/base/serial_stream.h"

namespace norba {

namespace {
constexpr const char* kAssertSource = "locstr";
}  // namespace

LocString::LocString(LocString* source) : loc(source->loc), str(source->str) { delete source; }

bool LocString::equals(const char* other) const {
  if (str == nullptr || other == nullptr) return str == nullptr && other == nullptr;
  return std::strcmp(str, other) == 0;
}

void LocString::xfer(SerialStream& stream) {
  xassert(flattenStrTable);
  // The local fixes the stream's width at 32 bits; copying it back lets the same code serve for
  // reading.
  std::int32_t location = loc;
  stream.xferInt32(location);
  loc = location;
  flattenStrTable->xfer(stream, str);
}

}  // namespace norba
