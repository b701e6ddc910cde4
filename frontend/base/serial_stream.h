// The serialisation stream through which strings, interned strings, located
// names and bit matrices transfer themselves: one object that either reads or
// writes, so that a single `xfer` operation serves both directions.
#ifndef NORBA_FRONTEND_BASE_SERIAL_STREAM_H
#define NORBA_FRONTEND_BASE_SERIAL_STREAM_H

#include <cstdint>

namespace norba {

class StringInternTable;

class SerialStream {
 public:
  SerialStream() = default;
  SerialStream(const SerialStream&) = delete;
  SerialStream& operator=(const SerialStream&) = delete;
  virtual ~SerialStream() = default;

  virtual bool reading() const = 0;
  bool writing() const { return !reading(); }

  // Raw bytes, in the stream's direction.
  virtual void xferBytes(void* data, int length) = 0;

  // A C text; null is transferred as null. The text read is a new[] buffer
  // owned by the caller (null when null was written).
  void writeCString(const char* text);
  char* readCString();

  void xferInt32(std::int32_t& value) { xferBytes(&value, sizeof value); }
};

// The string table that located names intern into when they are read back;
// null until a user sets it.
extern StringInternTable* flattenStrTable;

}  // namespace norba

#endif  // NORBA_FRONTEND_BASE_SERIAL_STREAM_H
