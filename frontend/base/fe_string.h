// The front end's owning byte string FeString, its growable form
// FeStringBuilder, and printf-style formatting into an FeString. Every empty
// FeString shares one static empty text, so empty strings never allocate.
// Failed checks throw x_assert (exceptions.h).
#ifndef NORBA_FRONTEND_BASE_FE_STRING_H
#define NORBA_FRONTEND_BASE_FE_STRING_H

#include <cstdarg>
#include <iosfwd>

namespace norba {

class PQName;
class SerialStream;

class FeString {
 public:
  FeString();
  // The text must not be null ("src != NULL").
  FeString(const char* src);  // NOLINT: implicit, texts read as strings
  // Exactly `length` bytes of `src` (NUL bytes included) and a NUL.
  FeString(const char* src, int length);
  FeString(const FeString& other);
  ~FeString();

  FeString& operator=(const FeString& other);
  FeString& operator=(const char* src);

  // Like the construction from a text, but null gives "(null)".
  static FeString fromNullableCString(const char* src);

  // Discards the text; a positive length leaves a zeroed text buffer of
  // length + 1 bytes for the caller to fill.
  void setLength(int length);

  const char* c_str() const { return s; }
  // Writable buffer, for callers that filled it after setLength.
  char* pchar() { return s; }
  int length() const;
  bool isEmpty() const { return s[0] == '\0'; }
  bool contains(char c) const;
  FeString substring(int startIndex, int len) const;

  // -1, 0 or 1 by the first differing byte, compared as unsigned; a null
  // text counts as the empty text.
  int compare(const FeString& other) const;
  int compare(const char* other) const;

  FeString& operator+=(const FeString& tail);

  void writeTo(std::ostream& out) const;
  // Transfers the text through a serialisation stream.
  void xfer(SerialStream& stream);

 protected:
  // The text; the shared empty text or an owned heap buffer.
  char* s;

  static bool isSharedEmpty(const char* p);
  void release();
  void copyFrom(const char* src, int length);
};

bool operator==(const FeString& a, const FeString& b);
bool operator!=(const FeString& a, const FeString& b);
bool operator==(const FeString& a, const char* b);
bool operator!=(const FeString& a, const char* b);
FeString operator+(const FeString& a, const FeString& b);
std::ostream& operator<<(std::ostream& out, const FeString& text);

class FeStringBuilder : public FeString {
 public:
  // Room reserved beyond the requested length on every allocation.
  static constexpr int kExtraSpace = 31;

  explicit FeStringBuilder(int length = 0);
  FeStringBuilder(const char* src);  // NOLINT: implicit like FeString
  FeStringBuilder(const char* src, int length);
  FeStringBuilder(const FeStringBuilder& other);
  FeStringBuilder& operator=(const FeStringBuilder& other);
  FeStringBuilder& operator=(const char* src);

  int length() const { return static_cast<int>(end - s); }
  int capacity() const { return size; }

  // Rebuilds from a text unless the text is this builder's own buffer.
  void assign(const char* src);
  // Fresh buffer of len + 31 bytes holding the empty text.
  void setLength(int len);
  // Ends the text at `newEnd`, a position inside the buffer.
  void adjustEnd(char* newEnd);
  // Grows when newMinLength does not fit below the capacity.
  void ensure(int newMinLength);

  FeStringBuilder& append(const char* tail);
  FeStringBuilder& append(const char* tail, int len);
  FeStringBuilder& append(const FeString& tail) { return append(tail.c_str(), tail.length()); }
  FeStringBuilder& appendChar(char c);
  FeStringBuilder& appendInt(long value);
  FeStringBuilder& appendUnsigned(unsigned long value);
  FeStringBuilder& appendDouble(double value);
  FeStringBuilder& appendPointer(const void* pointer);
  FeStringBuilder& appendHex(unsigned long value);
  FeStringBuilder& indent(int amt);
  // Appends the name's full text (PQName::toString); defined with the
  // syntax tree's name texts, so only users of frontend/ast may call it.
  FeStringBuilder& appendPQName(const PQName* name);
  // Appends characters until end of input, a delimiter or (with delimiters)
  // a NUL; the delimiter is consumed, not stored. Null delimiters read to the
  // end.
  FeStringBuilder& readDelimited(std::istream& in, const char* delimiters);

  FeStringBuilder& operator<<(const char* tail) { return append(tail); }
  FeStringBuilder& operator<<(const FeString& tail) { return append(tail); }
  FeStringBuilder& operator<<(char c) { return appendChar(c); }
  FeStringBuilder& operator<<(int value) { return appendInt(value); }
  FeStringBuilder& operator<<(long value) { return appendInt(value); }
  FeStringBuilder& operator<<(unsigned value) { return appendUnsigned(value); }
  FeStringBuilder& operator<<(unsigned long value) { return appendUnsigned(value); }
  FeStringBuilder& operator<<(double value) { return appendDouble(value); }
  FeStringBuilder& operator<<(const void* pointer) { return appendPointer(pointer); }
  FeStringBuilder& operator<<(FeStringBuilder& (*manipulator)(FeStringBuilder&)) {
    return manipulator(*this);
  }

  FeString str() const { return FeString(s, length()); }

 private:
  char* end;
  int size;

  void init(const char* src, int len);
  void grow(int newMinLength);
  FeStringBuilder& appendFormatted(const char* format, int limit, ...);
};

// Number and character texts.
FeString intToFeString(long value);
FeString unsignedToFeString(unsigned long value);
FeString doubleToFeString(double value);
FeString charToFeString(char c);

// printf-style formatting into a new string. Never writes past its buffer.
FeString formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
FeString vformatString(const char* format, va_list args);

// Replaces `target` by the text that readDelimited reads.
void readDelimited(std::istream& in, FeString& target, const char* delimiters);

}  // namespace norba

#endif  // NORBA_FRONTEND_BASE_FE_STRING_H
