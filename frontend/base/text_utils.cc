/*
 * Small helpers for C strings that leave their input unchanged. The escape functions share the
 * table kEscapes, read one way for encoding and the other way for decoding; quoteAndEscape and
 * parseQuotedString add and remove the quotes around them. toUpperCase is a case of
 * translateChars, which spells out its character lists with expandRanges. Malformed escapes,
 * quotes and ranges are reported through throwFormatError.
 */
#include "frontend/base/text_utils.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "frontend/base/exceptions.h"

namespace norba {

namespace {

// The letter escapes, in the order they are tried.
const struct {
  char actual;
  char escape;
} kEscapes[] = {
    {'\0', '0'}, {'\a', 'a'}, {'\b', 'b'}, {'\f', 'f'}, {'\n', 'n'},  {'\r', 'r'},
    {'\t', 't'}, {'\v', 'v'}, {'\\', '\\'}, {'"', '"'}, {'\'', '\''},
};

// isspace is undefined for negative values other than EOF, which bytes above 0x7F can have where
// char is signed, hence the cast.
bool isSpaceByte(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

// The terminator is not whitespace, so the first loop stops there at the latest; a text of blanks
// alone gives an empty string.
FeString trimWhitespace(const char* text) {
  while (isSpaceByte(*text)) text++;
  int len = static_cast<int>(std::strlen(text));
  while (len > 0 && isSpaceByte(text[len - 1])) len--;
  return FeString(text, len);
}

// strncmp stops at the end of a shorter text, which then does not match. An empty prefix matches
// every text.
bool hasPrefix(const char* text, const char* prefix) {
  return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool hasSuffix(const char* text, const char* suffix) {
  const std::size_t textLen = std::strlen(text);
  const std::size_t suffixLen = std::strlen(suffix);
  // The length test comes first so that the pointer cannot fall before the start of the text.
  return suffixLen <= textLen && std::strcmp(text + textLen - suffixLen, suffix) == 0;
}

FeString stripTrailingNewline(const char* text) {
  const int len = static_cast<int>(std::strlen(text));
  if (len > 0 && text[len - 1] == '\n') return FeString(text, len - 1);
  return FeString(text);
}

// Each call overwrites the result of the one before. A text longer than 200 characters is cut, and
// strncpy then writes no terminator, so the last byte is set by hand.
const char* copyToStaticBuffer(const char* text) {
  static char buffer[201];
  std::strncpy(buffer, text, 200);
  buffer[200] = '\0';
  return buffer;
}

// Only a count of 1 is singular: 0 with "entry" gives "entries".
FeString pluralForm(int count, const char* word) {
  if (count == 1) return FeString(word);
  if (std::strcmp(word, "was") == 0) return FeString("were");
  const int len = static_cast<int>(std::strlen(word));
  if (len > 0 && word[len - 1] == 'y') return FeString(word, len - 1) + "ies";
  return FeString(word) + "s";
}

FeString countWithNoun(int count, const char* word) {
  return intToFeString(count) + " " + pluralForm(count, word);
}

FeString indefiniteArticle(const char* noun) {
  // strchr also finds the terminator, so an empty noun has to be ruled out first.
  const bool vowel = noun[0] != '\0' && std::strchr("aeiouAEIOU", noun[0]) != nullptr;
  const bool mv = noun[0] == 'm' && noun[1] == 'v';
  return FeString(vowel || mv ? "an " : "a ") + noun;
}

// The length is explicit, so zero bytes inside the data are encoded too instead of ending it.
FeString encodeWithEscapes(const char* bytes, int length) {
  FeStringBuilder sb;
  for (int i = 0; i < length; i++) {
    const char c = bytes[i];
    bool escaped = false;
    for (const auto& e : kEscapes) {
      if (e.actual == c) {
        sb << '\\' << e.escape;
        escaped = true;
        break;
      }
    }
    if (escaped) continue;
    // Without the cast a byte such as 0xE9 would be negative where char is signed, and would print
    // as FFFFFFE9.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) {
      sb << c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      sb << hex;
    }
  }
  return sb.str();
}

FeString encodeWithEscapes(const FeString& text) {
  return encodeWithEscapes(text.c_str(), text.length());
}

FeString quoteAndEscape(const FeString& text) {
  return FeString("\"") + encodeWithEscapes(text) + "\"";
}

void decodeEscapes(ByteArray& dest, const char* text, char delimiter, bool allowNewlines) {
  while (*text != '\0') {
    const char c = *text;
    if (c == '\n' && !allowNewlines) throwFormatError("unescaped newline (unterminated string)");
    if (c == delimiter) {
      throwFormatError(FeString("unescaped delimiter (") + charToFeString(delimiter) + ")");
    }
    if (c != '\\') {
      dest.push(c);
      text++;
      continue;
    }

    text++;  // past the backslash
    const char e = *text;
    bool lettered = false;
    for (const auto& entry : kEscapes) {
      // The zero entry is passed over so that \0 reaches the octal branch below, where \012
      // becomes one byte of value 10.
      if (entry.actual != '\0' && entry.escape == e) {
        dest.push(entry.actual);
        lettered = true;
        break;
      }
    }
    if (lettered) {
      text++;
      continue;
    }
    if (e == '\0') throwFormatError("backslash at end of string");
    if (e == '\n') {
      // A backslash before a newline joins two lines and drops the blanks that indent the second,
      // even when plain newlines are refused.
      text++;
      while (*text == ' ' || *text == '\t') text++;
      continue;
    }
    // strtoul would skip this whitespace and take digits that come after it.
    if (e == 'x' && isSpaceByte(text[1])) {
      throwFormatError("whitespace following hex (\\x) escape");
    }
    if (e == 'x' || std::isdigit(static_cast<unsigned char>(e))) {
      const char* start = e == 'x' ? text + 1 : text;
      char* endp = nullptr;
      const unsigned long value = std::strtoul(start, &endp, e == 'x' ? 16 : 8);
      // strtoul leaves endp at the start when it finds no digit.
      if (endp == start) throwFormatError("invalid hex (\\x) escape");
      dest.push(static_cast<char>(value & 0xFF));
      text = endp;
      continue;
    }
    // Any other escaped character stands for itself, which lets a delimiter such as '/' appear in
    // the text.
    dest.push(e);
    text++;
  }
}

FeString parseQuotedString(const char* text) {
  const int len = static_cast<int>(std::strlen(text));
  // The length test rejects a lone quote, which would otherwise count as both ends.
  if (len < 2 || text[0] != '"' || text[len - 1] != '"') {
    throwFormatError(FeString("quoted string is missing quotes: ") + text);
  }
  FeString inner(text + 1, len - 2);
  ByteArray bytes(10);
  // A last quote that is itself escaped fails here: the inner text of "abc\" ends in a backslash,
  // which throws.
  decodeEscapes(bytes, inner.c_str(), '"', false);
  // decodeEscapes adds no terminator, and the result is built from a C string.
  bytes.push('\0');
  return FeString(bytes.getArrayNC());
}

FeString replaceAll(const char* text, const char* oldText, const char* newText) {
  const std::size_t oldLen = std::strlen(oldText);
  // strstr finds an empty text at once, so the loop below would never advance.
  if (oldLen == 0) failAssertion("oldText[0] != '\\0'", "strutil", __LINE__);
  FeStringBuilder sb;
  for (;;) {
    const char* hit = std::strstr(text, oldText);
    if (hit == nullptr) break;
    sb.append(text, static_cast<int>(hit - text));
    sb << newText;
    // The search goes on in the input after the match, so inserted text is not searched again:
    // replacing a with aa in "aa" gives "aaaa".
    text = hit + oldLen;
  }
  sb << text;
  return sb.str();
}

// "a-cx" gives "abcx". A dash that ends the text is literal, so "a-" stays "a-".
FeString expandRanges(const char* ranges) {
  FeStringBuilder sb;
  for (const char* p = ranges; *p; p++) {
    if (p[1] == '-' && p[2] != '\0') {
      const unsigned char first = static_cast<unsigned char>(p[0]);
      const unsigned char last = static_cast<unsigned char>(p[2]);
      if (last < first) throwFormatError("range specification with wrong collation order");
      // The counter is wider than a byte; an unsigned char would wrap and never pass a range end
      // of 255.
      for (unsigned c = first; c <= last; c++) sb << static_cast<char>(c);
      p += 2;
    } else {
      sb << *p;
    }
  }
  return sb.str();
}

FeString translateChars(const char* text, const char* from, const char* to) {
  const FeString fromChars = expandRanges(from);
  const FeString toChars = expandRanges(to);
  // Pairing stops at the shorter list: from "a-c" to "xy" maps a and b and leaves c as it is.
  const int pairs = fromChars.length() < toChars.length() ? fromChars.length() : toChars.length();
  char map[256];
  for (int i = 0; i < 256; i++) map[i] = static_cast<char>(i);
  for (int i = 0; i < pairs; i++) {
    map[static_cast<unsigned char>(fromChars.c_str()[i])] = toChars.c_str()[i];
  }
  FeStringBuilder sb;
  for (const char* p = text; *p; p++) sb << map[static_cast<unsigned char>(*p)];
  return sb.str();
}

FeString toUpperCase(const char* text) { return translateChars(text, "a-z", "A-Z"); }

FeString localTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local;
  localtime_r(&now, &local);
  // asctime_r needs room for at least 26 bytes and ends its text with a newline, which is stripped
  // below.
  char buffer[64];
  asctime_r(&local, buffer);
  return stripTrailingNewline(buffer);
}

FeString pathBaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return FeString(path);
  // "a/b/" is retried as "a/b" and gives "b". The root "/" is kept out of this and gives an empty
  // name.
  if (slash[1] == '\0' && slash != path) {
    return pathBaseName(FeString(path, static_cast<int>(slash - path)).c_str());
  }
  return FeString(slash + 1);
}

FeString pathDirName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) return FeString(".");
  // Tested before the trailing slash, so "/" and "/x" both give "/", while "a/b/" is retried as
  // "a/b" and gives "a".
  if (slash == path) return FeString("/");
  if (slash[1] == '\0') return pathDirName(FeString(path, static_cast<int>(slash - path)).c_str());
  return FeString(path, static_cast<int>(slash - path));
}

}  // namespace norba
