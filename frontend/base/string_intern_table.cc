/*
 * Stores each distinct text once and returns that copy's address, so equal texts give equal
 * pointers. Interning hashes the text once, tries the one recent slot chosen by that hash, then
 * the hash table, and only then copies the text into a rack or a block of its own. Stored texts
 * must never move, because the hash table, the recent slots and the callers all hold their
 * addresses.
 */
#include "frontend/base/string_intern_table.h"

#include <cstring>

#include "frontend/base/exceptions.h"
#include "frontend/base/serial_stream.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "strtable";

const void* entryIsKey(void* entry) { return entry; }

}  // namespace

StringInternTable::StringInternTable()
    : hash(entryIsKey), recent(), racks(nullptr), longStrings(nullptr) {}

StringInternTable::~StringInternTable() { clear(); }

StringRef StringInternTable::get(const char* src) const {
  return static_cast<StringRef>(hash.get(src));
}

StringRef StringInternTable::internString(const char* src) {
  const std::uint32_t textHash = hash.hashOf(src);
  Recent& last = recent[textHash % kRecentSlots];
  if (last.text != nullptr && last.hash == textHash && std::strcmp(last.text, src) == 0) return last.text;
  last.text = intern(src, textHash);
  last.hash = textHash;
  return last.text;
}

StringRef StringInternTable::intern(const char* src, std::uint32_t textHash) {
  if (void* found = hash.getHashed(src, textHash)) return static_cast<StringRef>(found);

  const int len = static_cast<int>(std::strlen(src)) + 1;
  char* stored = nullptr;
  if (len >= longStringSize) {
    stored = new char[len];
    std::memcpy(stored, src, len);
    longStrings = new LongString{longStrings, stored};
  } else {
    // Only the newest rack is tried: with 15990 bytes used, a text of 11 bytes including its
    // terminator starts a new rack, and the last 10 bytes stay unused.
    if (racks == nullptr || len > rackSize - racks->usedBytes) {
      xassert(len <= rackSize);
      racks = new Rack{racks, 0, {}};
    }
    stored = racks->data + racks->usedBytes;
    std::memcpy(stored, src, len);
    racks->usedBytes += len;
  }
  hash.addHashed(stored, stored, textHash);
  return stored;
}

void StringInternTable::clear() {
  hash.empty(StringHash::kDefaultSize);
  // A slot left filled would make internString return a pointer into freed memory.
  for (Recent& entry : recent) entry = Recent{};
  while (racks) {
    Rack* gone = racks;
    racks = racks->next;
    delete gone;
  }
  while (longStrings) {
    LongString* gone = longStrings;
    longStrings = longStrings->next;
    delete[] gone->data;
    delete gone;
  }
}

int StringInternTable::rackCount() const {
  int ct = 0;
  for (Rack* r = racks; r; r = r->next) ct++;
  return ct;
}

void StringInternTable::xfer(SerialStream& stream, StringRef& ref) {
  if (stream.reading()) {
    char* text = stream.readCString();
    ref = text ? internString(text) : nullptr;
    // internString keeps its own copy, so the buffer that was read can go.
    delete[] text;
  } else {
    stream.writeCString(ref);
  }
}

StringInternTable& globalStringTable() {
  static StringInternTable table;
  return table;
}

}  // namespace norba
