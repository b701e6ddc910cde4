// LocString: a source location with an interned text, the pair that the
// syntax tree uses for a name with its place (source_location.h,
// string_intern_table.h).
#ifndef NORBA_FRONTEND_BASE_LOC_STRING_H
#define NORBA_FRONTEND_BASE_LOC_STRING_H

#include "frontend/base/fe_string.h"
#include "frontend/base/source_location.h"
#include "frontend/base/string_intern_table.h"

namespace norba {

class SerialStream;

class LocString {
 public:
  LocString() : loc(LOC_UNKNOWN), str(nullptr) {}
  LocString(SourceLocation l, StringRef s) : loc(l), str(s) {}
  LocString(const LocString& other) = default;
  // Takes over a heap-allocated LocString and deletes it.
  explicit LocString(LocString* source);
  LocString& operator=(const LocString& other) = default;

  // A heap copy, owned by the caller.
  LocString* clone() const { return new LocString(*this); }

  // Two null texts are equal; a null and a non-null text are not.
  bool equals(const char* other) const;
  bool isNull() const { return str == nullptr; }
  FeString toFeString() const { return FeString(str ? str : ""); }

  // Needs flattenStrTable (serial_stream.h) to intern what it reads.
  void xfer(SerialStream& stream);

  SourceLocation loc;
  StringRef str;
};

}  // namespace norba

#endif  // NORBA_FRONTEND_BASE_LOC_STRING_H
