/*
 * Implements an owning NUL-terminated string and a builder that appends to it in place. FeString
 * keeps only a pointer and finds its length with strlen, while FeStringBuilder also tracks the end
 * of the text and the size of the buffer, which must change together with the pointer. Builder
 * text passes through the two append overloads or appendChar, which call grow when the text and
 * its NUL would not fit; str() then copies the result out. The number and printf-style functions
 * at the end are built on these two classes.
 */
#include "frontend/base/fe_string.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>

#include "frontend/base/exceptions.h"
#include "frontend/base/portability.h"
#include "frontend/base/serial_stream.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "str";

// The one text that every empty string points to. Never written: builders
// always own a buffer of their own.
char sharedEmptyText[1] = {'\0'};

}  // namespace

// ---- FeString

bool FeString::isSharedEmpty(const char* p) { return p == sharedEmptyText; }

FeString::FeString() : s(sharedEmptyText) {}

// The pointer is set to the shared text first because copyFrom calls release, which inspects it.
FeString::FeString(const char* src) : s(sharedEmptyText) {
  xassert(src != NULL);
  copyFrom(src, static_cast<int>(std::strlen(src)));
}

FeString::FeString(const char* src, int length) : s(sharedEmptyText) {
  copyFrom(src, length);
}

FeString::FeString(const FeString& other) : s(sharedEmptyText) {
  copyFrom(other.s, static_cast<int>(std::strlen(other.s)));
}

FeString::~FeString() { release(); }

// Leaves a valid empty string behind, so a second call or the destructor frees nothing twice.
void FeString::release() {
  if (!isSharedEmpty(s)) delete[] s;
  s = sharedEmptyText;
}

// Replaces the text by `length` bytes of `src` and a NUL.
void FeString::copyFrom(const char* src, int length) {
  // A zero length returns before src is looked at. Otherwise the copy is made before the old text
  // is released, so src may point into this string's own buffer, and a failed allocation leaves
  // the old text in place.
  if (length < 0) xfailure("length == 0");
  if (length == 0) {
    release();
    return;
  }
  char* copy = new char[length + 1];
  std::memcpy(copy, src, length);
  copy[length] = '\0';
  release();
  s = copy;
}

FeString& FeString::operator=(const FeString& other) { return *this = other.s; }

FeString& FeString::operator=(const char* src) {
  // Equal pointers mean self-assignment or two strings that both use the shared empty text;
  // neither needs a copy.
  if (src == s) return *this;
  xassert(src != NULL);
  copyFrom(src, static_cast<int>(std::strlen(src)));
  return *this;
}

FeString FeString::fromNullableCString(const char* src) {
  return FeString(src == NULL ? "(null)" : src);
}

void FeString::setLength(int length) {
  if (length < 0) xfailure("length == 0");
  release();
  // With length 0 the string stays on the shared text, which must not be written. Otherwise only
  // the first and last bytes are set, and the caller fills those between.
  if (length > 0) {
    s = new char[length + 1];
    s[0] = '\0';
    s[length] = '\0';
  }
}

int FeString::length() const {
  xassert(s);
  return static_cast<int>(std::strlen(s));
}

bool FeString::contains(char c) const {
  xassert(s);
  // strchr also finds the terminating NUL, so that character is excluded explicitly.
  return std::strchr(s, c) != NULL && c != '\0';
}

FeString FeString::substring(int startIndex, int len) const {
  // For "parser", substring(2, 3) passes the check as 5 <= 6 and yields "rse".
  xassert(startIndex >= 0 && len >= 0 && startIndex + len <= length());
  return FeString(s + startIndex, len);
}

int FeString::compare(const FeString& other) const { return compare(other.s); }

int FeString::compare(const char* other) const {
  const unsigned char* a = reinterpret_cast<const unsigned char*>(s);
  const unsigned char* b = reinterpret_cast<const unsigned char*>(other ? other : "");
  for (;; ++a, ++b) {
    // A proper prefix sorts first without a special case: for "ab" against "abc" the NUL meets 'c'
    // and gives -1.
    if (*a != *b) return *a < *b ? -1 : 1;
    if (*a == '\0') return 0;
  }
}

FeString& FeString::operator+=(const FeString& tail) { return *this = *this + tail; }

void FeString::writeTo(std::ostream& out) const { out << s; }

void FeString::xfer(SerialStream& stream) {
  if (stream.reading()) {
    char* text = stream.readCString();
    *this = text ? text : "";
    // The stream hands over a heap text; the assignment has copied it, so it is freed here.
    delete[] text;
  } else {
    stream.writeCString(s);
  }
}

bool operator==(const FeString& a, const FeString& b) { return a.compare(b) == 0; }
bool operator!=(const FeString& a, const FeString& b) { return a.compare(b) != 0; }
bool operator==(const FeString& a, const char* b) { return a.compare(b) == 0; }
bool operator!=(const FeString& a, const char* b) { return a.compare(b) != 0; }

FeString operator+(const FeString& a, const FeString& b) {
  FeStringBuilder sb(a.c_str(), a.length());
  sb.append(b);
  return sb.str();
}

std::ostream& operator<<(std::ostream& out, const FeString& text) {
  text.writeTo(out);
  return out;
}

// ---- FeStringBuilder

FeStringBuilder::FeStringBuilder(int length) : end(NULL), size(0) {
  if (length < 0) xfailure("length >= 0");
  // The size counts bytes including the NUL, so a default builder has 31 bytes and holds up to 30
  // characters before growing. The text starts empty whatever length was asked for.
  size = length + kExtraSpace;
  s = new char[size];
  s[0] = '\0';
  s[length] = '\0';
  end = s;
}

FeStringBuilder::FeStringBuilder(const char* src) : end(NULL), size(0) {
  xassert(src != NULL);
  init(src, static_cast<int>(std::strlen(src)));
}

FeStringBuilder::FeStringBuilder(const char* src, int length) : end(NULL), size(0) {
  if (length < 0) xfailure("length >= 0");
  init(src, length);
}

FeStringBuilder::FeStringBuilder(const FeStringBuilder& other) : FeString(), end(NULL), size(0) {
  init(other.s, other.length());
}

FeStringBuilder& FeStringBuilder::operator=(const FeStringBuilder& other) {
  if (this != &other) {
    // The copy is complete before anything changes, so a failed allocation leaves this builder
    // intact. After the swaps, the old buffer is freed by the destructor of the local copy.
    FeStringBuilder copy(other);
    std::swap(s, copy.s);
    std::swap(end, copy.end);
    std::swap(size, copy.size);
  }
  return *this;
}

FeStringBuilder& FeStringBuilder::operator=(const char* src) {
  assign(src);
  return *this;
}

// Allocates len + 31 bytes holding `len` bytes of `src` and a NUL; the old
// buffer is freed afterwards, so `src` may point into it.
void FeStringBuilder::init(const char* src, int len) {
  const int newSize = len + kExtraSpace;
  char* buffer = new char[newSize];
  if (len > 0) std::memcpy(buffer, src, len);
  buffer[len] = '\0';
  release();
  s = buffer;
  end = s + len;
  size = newSize;
}

void FeStringBuilder::assign(const char* src) {
  if (src == s) return;
  xassert(src != NULL);
  init(src, static_cast<int>(std::strlen(src)));
}

void FeStringBuilder::setLength(int len) {
  if (len < 0) xfailure("len >= 0");
  char* buffer = new char[len + kExtraSpace];
  buffer[0] = '\0';
  buffer[len] = '\0';
  release();
  s = buffer;
  // The length is 0 again although len bytes are available; a caller that fills the buffer
  // directly sets the new end through adjustEnd.
  end = s;
  size = len + kExtraSpace;
}

void FeStringBuilder::adjustEnd(char* newend) {
  // The end must lie strictly below s + size, since the NUL is written at that position.
  xassert(s <= newend && newend < s + size);
  end = newend;
  *end = '\0';
}

void FeStringBuilder::ensure(int newMinLength) {
  // Equality already means growth, because a text of size characters leaves no byte for the NUL.
  if (newMinLength >= size) grow(newMinLength);
}

void FeStringBuilder::grow(int newMinLength) {
  const int newMinSize = newMinLength + kExtraSpace;
  const int suggested = size * 3 / 2;
  // Takes the larger of one and a half times the old size and the requested length plus 31. From
  // 31 bytes, a request for 31 compares 46 with 62 and allocates 62; from 200, a request for 200
  // compares 300 with 231 and allocates 300.
  const int newSize = suggested >= newMinSize ? suggested : newMinSize;
  const int len = length();
  xassert(len + 1 <= newMinSize);
  char* buffer = new char[newSize];
  std::memcpy(buffer, s, len + 1);
  release();
  s = buffer;
  end = s + len;
  size = newSize;
}

FeStringBuilder& FeStringBuilder::append(const char* tail) {
  xassert(tail != NULL);
  return append(tail, static_cast<int>(std::strlen(tail)));
}

FeStringBuilder& FeStringBuilder::append(const char* tail, int len) {
  // A zero or negative length is a no-op, so tail is not read in that case.
  if (len <= 0) return *this;
  const int oldLength = length();
  if (oldLength + len >= size) {
    // `tail` may lie inside the buffer that grow frees.
    FeString copy(tail, len);
    // This moves end into the new buffer, so the copy below must come after it.
    grow(oldLength + len);
    std::memcpy(end, copy.c_str(), len);
  } else {
    std::memmove(end, tail, len);
  }
  end += len;
  *end = '\0';
  return *this;
}

FeStringBuilder& FeStringBuilder::appendChar(char c) {
  if (length() + 1 >= size) grow(length() + 1);
  *end++ = c;
  *end = '\0';
  return *this;
}

// Formats a number into a small local buffer; a text of `limit` or more
// characters would be a fault of the formatting itself and fails a check.
FeStringBuilder& FeStringBuilder::appendFormatted(const char* format, int limit, ...) {
  char buffer[64];
  va_list args;
  va_start(args, limit);
  const int written = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // vsnprintf returns the full length even when it truncates. Callers keep limit at or below the
  // 64 bytes of the buffer, so passing this check means the whole text is there to append.
  if (written < 0 || written >= limit) xfailure("number text fits its buffer");
  return append(buffer, written);
}

FeStringBuilder& FeStringBuilder::appendInt(long value) {
  // The value is narrowed to int before printing; where long is wider, the upper bits do not
  // appear.
  return appendFormatted("%ld", 60, static_cast<long>(static_cast<int>(value)));
}

FeStringBuilder& FeStringBuilder::appendUnsigned(unsigned long value) {
  return appendFormatted("%lu", 60,
                         static_cast<unsigned long>(static_cast<unsigned>(value)));
}

FeStringBuilder& FeStringBuilder::appendDouble(double value) {
  // %g keeps six significant digits, so 3.14159265 is appended as 3.14159.
  return appendFormatted("%g", 60, value);
}

FeStringBuilder& FeStringBuilder::appendPointer(const void* pointer) {
  return appendFormatted("%p", 60, pointer);
}

FeStringBuilder& FeStringBuilder::appendHex(unsigned long value) {
  return appendFormatted("0x%lX", 20, static_cast<unsigned long>(static_cast<unsigned>(value)));
}

FeStringBuilder& FeStringBuilder::indent(int amt) {
  xassert(amt >= 0);
  for (int i = 0; i < amt; ++i) appendChar(' ');
  return *this;
}

FeStringBuilder& FeStringBuilder::readDelimited(std::istream& in, const char* delimiters) {
  for (;;) {
    // Held as int so that end of input stays distinct from every character. With delimiters ";"
    // the input "ab;cd" appends "ab" and leaves the stream at 'c'.
    const int c = in.get();
    if (c == std::char_traits<char>::eof() || !in) break;
    if (delimiters != NULL) {
      if (c == '\0' || std::strchr(delimiters, c) != NULL) break;
    }
    appendChar(static_cast<char>(c));
  }
  return *this;
}

// ---- free functions

FeString intToFeString(long value) { return FeStringBuilder().appendInt(value).str(); }

FeString unsignedToFeString(unsigned long value) {
  return FeStringBuilder().appendUnsigned(value).str();
}

FeString doubleToFeString(double value) { return FeStringBuilder().appendDouble(value).str(); }

FeString charToFeString(char c) { return FeStringBuilder().appendChar(c).str(); }

FeString vformatString(const char* format, va_list args) {
  // Measuring consumes a va_list, so it works on a copy and args stays usable for the actual
  // formatting. The caller still has to end args.
  va_list estimateArgs;
  va_copy(estimateArgs, args);
  const int estimate = vnprintf(format, estimateArgs);
  va_end(estimateArgs);

  char* buffer = new char[estimate + 1];
  const int written = std::vsnprintf(buffer, estimate + 1, format, args);
  // The estimate need only be an upper bound: 20 for a text of 12 is fine, while a longer text is
  // rejected instead of being returned cut off.
  if (written < 0 || written > estimate) {
    delete[] buffer;
    throwXBase("formatString: the length estimate was too small for the formatted text");
  }
  FeString result(buffer);
  delete[] buffer;
  return result;
}

FeString formatString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // va_end must run in the function that called va_start, so the exception path needs its own
  // call.
  try {
    FeString result = vformatString(format, args);
    va_end(args);
    return result;
  } catch (...) {
    va_end(args);
    throw;
  }
}

void readDelimited(std::istream& in, FeString& target, const char* delimiters) {
  FeStringBuilder sb;
  sb.readDelimited(in, delimiters);
  // The target is assigned after reading ends, so an exception while reading leaves it unchanged.
  target = sb.c_str();
}

}  // namespace norba
