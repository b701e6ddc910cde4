// Interned texts: a StringInternTable keeps one stored copy of each distinct
// text and hands out a stable pointer to it, a StringRef, so that interned
// texts compare by pointer. Short texts are packed into 16000-byte racks;
// texts of 999 characters or more are stored apart. One process-wide table
// serves the whole front end.
#ifndef NORBA_FRONTEND_BASE_STRING_INTERN_TABLE_H
#define NORBA_FRONTEND_BASE_STRING_INTERN_TABLE_H

#include <cstdint>

#include "frontend/base/ptr_hash_table.h"

namespace norba {

class SerialStream;

// A text stored in a StringInternTable: never freed by its holder, valid
// until the table is cleared or destroyed.
typedef const char* StringRef;

class StringInternTable {
 public:
  static constexpr int rackSize = 16000;
  // Texts of this many bytes or more (terminator included) are stored apart.
  static constexpr int longStringSize = 1000;

  StringInternTable();
  StringInternTable(const StringInternTable&) = delete;
  StringInternTable& operator=(const StringInternTable&) = delete;
  ~StringInternTable();

  // The stored copy of `src` (not null), storing it first when new.
  StringRef internString(const char* src);
  StringRef add(const char* src) { return internString(src); }
  // The stored copy, or null; never stores.
  StringRef get(const char* src) const;
  // Forgets every text; every StringRef handed out becomes invalid.
  void clear();

  // Reading interns the text read (null stays null); writing writes the text.
  void xfer(SerialStream& stream, StringRef& ref);

  // Bytes used in the newest rack, or -1 when there is none.
  int newestRackUsed() const { return racks ? racks->usedBytes : -1; }
  int rackCount() const;

 private:
  struct Rack {
    Rack* next;
    int usedBytes;
    char data[rackSize];
  };
  struct LongString {
    LongString* next;
    char* data;
  };
  // A text interned lately, with its hash.
  struct Recent {
    StringRef text;
    std::uint32_t hash;
  };
  // Generated code names a few variables (a block's output, the parameter
  // structure) in nearly every statement. The texts interned last, one per
  // few bits of their hash, find those without a probe of the table, whose
  // cost depends on where the table's growth left them.
  static constexpr int kRecentSlots = 64;

  StringRef intern(const char* src, std::uint32_t textHash);

  StringHash hash;
  Recent recent[kRecentSlots];
  Rack* racks;
  LongString* longStrings;
};

// The process-wide table, made on first use and destroyed at unload.
StringInternTable& globalStringTable();

}  // namespace norba

#endif  // NORBA_FRONTEND_BASE_STRING_INTERN_TABLE_H
