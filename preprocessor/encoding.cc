/*
 * Holds the byte class table and the multibyte settings that scanners read, and switches them
 * between encodings. setEncoding normalises a name, finds its code in kEncodingNames, stores it in
 * mbEncoding and calls initEncoding, which rebuilds charTypes from the matching row of kEncodings
 * and picks the reader. Table, masks and reader belong together, as the same bit means different
 * things in different table families, so a change of mbEncoding needs initEncoding after it.
 * readMultibyteRun and multibyteValue then work from those bits. Adjustments for the mode and for
 * '$' are remembered in flags, because a rebuild wipes the table.
 */
#include "preprocessor/encoding.h"

#include <cctype>
#include <cstring>
#include <string>

#include "preprocessor/diagnostics.h"
#include "preprocessor/output_streams.h"
#include "preprocessor/run_state.h"

namespace quop {

int mbEncoding = kEncodingNone;
uint16_t charTypes[256];
uint16_t mbFirstByte = 0;
uint16_t mbSecondByte = 0;
uint16_t nonAsciiMask = 0;
int backslashInMultibyte = 0;
int escapeOnOutput = 0;

namespace {

enum class TableFamily { Euc, Backslash, Iso2022Jp, Utf8 };
enum class Reader { TwoByte, EscapeSequence, Utf8 };

constexpr int kEsc = 0x1B;
constexpr uint16_t kUnchanged = 0xFFFF;

struct EncodingRow {
  int code;
  uint16_t firstBit;
  uint16_t secondBit;  // kUnchanged: keeps the previous value
  TableFamily family;
  Reader reader;
};

// Encodings that share a family share one table and differ in the bits they test. In the Euc table
// byte 0xA1 has class 0x7F00, which contains the first and second bits of all three EUC rows. The
// first row has a first bit of 0, so no byte starts a character there; rowFor also falls back to
// it.
const EncodingRow kEncodings[] = {
    {kEncodingNone, 0, kUnchanged, TableFamily::Euc, Reader::TwoByte},
    {kEncodingEucJp, 0x100, 0x200, TableFamily::Euc, Reader::TwoByte},
    {kEncodingGb2312, 0x400, 0x800, TableFamily::Euc, Reader::TwoByte},
    {kEncodingKsc5601, 0x1000, 0x2000, TableFamily::Euc, Reader::TwoByte},
    {kEncodingSjis, 0x100, 0x200, TableFamily::Backslash, Reader::TwoByte},
    {kEncodingBig5, 0x400, 0x800, TableFamily::Backslash, Reader::TwoByte},
    {kEncodingIso2022Jp, 0x100, kUnchanged, TableFamily::Iso2022Jp, Reader::EscapeSequence},
    {kEncodingUtf8, 0x700, kUnchanged, TableFamily::Utf8, Reader::Utf8},
};

// Names by row: columns 0 and 1 only for the "setlocale" pragma, 2 to 5 encoding names.
struct EncodingNames {
  int code;
  const char* names[6];
};
// Names are stored as setEncoding normalises them: lower case, without "_", "-" or ".". An empty
// entry is a gap and is skipped in the search.
const EncodingNames kEncodingNames[] = {
    {kEncodingNone, {"english", "c", "c", "en", "latin", "iso8859"}},
    {kEncodingEucJp, {"", "", "eucjp", "euc", "ujis", ""}},
    {kEncodingGb2312, {"chinesesimplified", "chs", "gb2312", "cngb", "euccn", ""}},
    {kEncodingKsc5601, {"korean", "kor", "ksc5601", "ksx1001", "wansung", "euckr"}},
    {kEncodingSjis, {"japanese", "jpn", "sjis", "shiftjis", "mskanji", ""}},
    {kEncodingBig5, {"chinesetraditional", "cht", "bigfive", "big5", "cnbig5", "euctw"}},
    {kEncodingIso2022Jp, {"", "", "iso2022jp", "iso2022jp1", "jis", ""}},
    {kEncodingUtf8, {"", "", "utf8", "utf", "", ""}},
};

Reader currentReader = Reader::TwoByte;
// Tells initEncoding to repeat the mode's changes after it has refilled the table; it stays false
// until the mode is known.
bool modeSettled = false;
bool dollarIsLetter = false;

void fillCommonAscii(uint16_t* t) {
  // Bytes not named below keep class 0, among them '$', '@', '`' and the backslash.
  for (int c = 0; c < 256; ++c) t[c] = 0;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = kClassLetter;
  for (int c = 'a'; c <= 'z'; ++c) t[c] = kClassLetter;
  t['_'] = kClassLetter;
  // 0x19, 0x1A and 0x1F get provisional classes here; applyModeCharClasses overwrites them once
  // the mode is settled.
  t[0x19] = kClassLetter;
  t[0x1A] = kClassLetter;
  for (int c = '0'; c <= '9'; ++c) t[c] = kClassDigit;
  t['.'] = kClassDot;
  for (const char* p = "!#%&()*+,-/:;<=>?[]^{|}~"; *p; ++p) t[static_cast<unsigned char>(*p)] = kClassPunct;
  t['"'] = kClassQuote;
  t['\''] = kClassQuote;
  for (int c : {'\n', '\v', '\f', '\r'}) t[c] = kClassSpace;
  for (int c : {int('\t'), int(' '), 0x1F}) t[c] = kClassSpace | kClassHorizSpace;
}

void setRange(uint16_t* t, int from, int to, uint16_t value) {
  for (int c = from; c <= to; ++c) t[c] = value;
}

void fillFamily(uint16_t* t, TableFamily family) {
  // The ASCII part must come first, since the families below add bits to it or replace single
  // entries. Where ranges and single bytes overlap, the later assignment wins.
  fillCommonAscii(t);
  switch (family) {
    case TableFamily::Euc:
      setRange(t, 0x80, 0xFF, 0x4000);
      t[0x8E] = 0x4100;
      setRange(t, 0xA1, 0xFE, 0x7F00);
      break;
    case TableFamily::Backslash:
      // These ASCII bytes can also be second bytes, so the bits are added and the ASCII class
      // stays: 'A' becomes 0xA01, and the backslash, 0x5C, becomes 0xA00.
      for (int c = 0x40; c <= 0x7E; ++c) t[c] |= 0xA00;
      t[0x80] = 0x4A00;
      // Shift-JIS tests 0x100 and 0x200, Big Five 0x400 and 0x800. So 0x81 to 0x9F (0x4300) can
      // start a character only in Shift-JIS, and 0xA1 to 0xDF (0x4E00) only in Big Five, while
      // 0xE0 to 0xFC (0x4F00) can in both.
      setRange(t, 0x81, 0x9F, 0x4300);
      t[0xA0] = 0x4200;
      setRange(t, 0xA1, 0xDF, 0x4E00);
      setRange(t, 0xE0, 0xFC, 0x4F00);
      setRange(t, 0xFD, 0xFE, 0x4C00);
      t[0xFF] = 0x4000;
      break;
    case TableFamily::Iso2022Jp:
      t[kEsc] = 0x100;
      for (int c = 0x21; c <= 0x7E; ++c) t[c] |= 0x1000;
      // The bytes used in escape sequences are assigned whole, with their ASCII class written in:
      // '(' is 0x1608, which is 0x1000, the two escape position bits 0x600 and kClassPunct.
      t['$'] = 0x1200;
      t['('] = 0x1608;
      t['B'] = 0x1401;
      t['D'] = 0x1801;
      setRange(t, 0x80, 0xFF, 0x4000);
      break;
    case TableFamily::Utf8:
      // The lead byte's bit gives the length: 0x100 for two bytes, 0x200 for three, 0x400 for
      // four. 0xC0, 0xC1 and 0xF5 upwards get none of them, so they cannot start a character.
      setRange(t, 0x80, 0xBF, 0x4800);
      setRange(t, 0xC0, 0xC1, 0x4000);
      setRange(t, 0xF5, 0xFF, 0x4000);
      setRange(t, 0xC2, 0xDF, 0x4100);
      setRange(t, 0xE0, 0xEF, 0x4200);
      setRange(t, 0xF0, 0xF4, 0x4400);
      break;
  }
}

const EncodingRow& rowFor(int code) {
  for (const EncodingRow& row : kEncodings) {
    if (row.code == code) return row;
  }
  return kEncodings[0];
}

void reportEncodingName(const char* format, const char* name, const char* envName, int kind) {
  if (envName != nullptr || kind == kEncodingByPragma) {
    if (warnClass(kWarnMost)) reportWarning(format, name);
  } else {
    std::string text = formatMessage(format, name, 0, nullptr);
    printOut(ERR, "%s\n", text.c_str());
  }
}

bool startsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

}  // namespace

void applyModeCharClasses() {
  modeSettled = true;
  // Plain assignments, not added bits, so a class from the default table is also taken away and
  // the function can be repeated after each rebuild.
  charTypes[0x19] = options.standard ? kClassLetter : 0;
  charTypes[0x1A] = options.mode == kModeStandard ? kClassLetter : 0;
  charTypes[0x1F] = (options.mode == kModeStandard || options.mode == kModeOldPrep)
                        ? (kClassSpace | kClassHorizSpace) : 0;
}

void markDollarAsLetter() {
  dollarIsLetter = true;
  // Added as a bit because '$' also carries escape sequence bits in the ISO-2022-JP table. The
  // flag makes initEncoding do this again when the encoding changes.
  charTypes['$'] |= kClassLetter;
}

void initEncoding() {
  const EncodingRow& row = rowFor(mbEncoding);
  fillFamily(charTypes, row.family);
  currentReader = row.reader;
  mbFirstByte = row.firstBit;
  // The rows for no encoding, ISO-2022-JP and UTF-8 leave the previous second-byte bit in place,
  // so it has a meaning only with the two-byte encodings.
  if (row.secondBit != kUnchanged) mbSecondByte = row.secondBit;
  if (mbEncoding == kEncodingNone) {
    nonAsciiMask = 0;
  } else if (mbEncoding == kEncodingIso2022Jp) {
    // Here a run starts with ESC, an ASCII byte of class 0x100, so the mask has to contain that
    // bit besides the one for bytes from 0x80.
    nonAsciiMask = 0x4100;
  } else {
    nonAsciiMask = kClassNonAscii;
  }
  const bool hidesBackslash =
      mbEncoding == kEncodingSjis || mbEncoding == kEncodingBig5 || mbEncoding == kEncodingIso2022Jp;
  backslashInMultibyte = hidesBackslash;
  escapeOnOutput = hidesBackslash;
  // These two steps must follow fillFamily, which has just overwritten the entries they change.
  if (modeSettled) applyModeCharClasses();
  if (dollarIsLetter) charTypes['$'] |= kClassLetter;
}

void resetEncoding() {
  mbEncoding = kEncodingNone;
  // Cleared by hand because the row for no encoding leaves it alone. The flags are cleared before
  // initEncoding so that it does not apply the last run's adjustments.
  mbSecondByte = 0;
  modeSettled = false;
  dollarIsLetter = false;
  initEncoding();
}

const char* setEncoding(const char* name, const char* envName, int kind) {
  if (std::strlen(name) >= 20) {
    reportEncodingName("Too long encoding name: %s%.0ld%.0s", name, envName, kind);
    return nullptr;
  }
  // A locale name "language_COUNTRY.codeset" (or "C.codeset") names its encoding after the dot.
  std::string copy(name);
  size_t dot = copy.find('.');
  // Only the part from the dot on is kept: "ja_JP.eucJP" becomes ".eucJP" and then "eucjp", which
  // matches the EUC-JP row. Without a dot the whole name is used, so "en_US" becomes "enus" and is
  // caught by the "en" prefix below.
  if (dot != std::string::npos) copy.erase(0, dot);
  std::string norm;
  for (char c : copy) {
    if (c == '_' || c == '-' || c == '.') continue;
    norm += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (norm.empty() || startsWith(norm, "iso8859") || startsWith(norm, "latin") || startsWith(norm, "en")) {
    mbEncoding = kEncodingNone;
    initEncoding();
    return "";
  }
  const int firstColumn = kind == kEncodingByPragma ? 0 : 2;
  for (const EncodingNames& row : kEncodingNames) {
    for (int col = firstColumn; col < 6; ++col) {
      const char* candidate = row.names[col];
      if (candidate[0] != '\0' && norm == candidate) {
        mbEncoding = row.code;
        initEncoding();
        return candidate;
      }
    }
  }
  reportEncodingName("Unknown encoding: %s%.0ld%.0s", name, envName, kind);
  return nullptr;
}

namespace {

// Alternates between first and second bytes until a byte that cannot start a character. In EUC-JP,
// B0 A1 B0 A2 followed by 'x' gives 2 with `in` at the 'x'. A bad second byte is left unread,
// though its first byte has been copied and is not counted.
int readTwoByteRun(int first, const char*& in, char*& out) {
  *out++ = static_cast<char>(first);
  if (!(charClass(first) & mbFirstByte)) return kMalformedRun;
  int count = 0;
  for (;;) {
    int second = static_cast<unsigned char>(*in);
    if (second == 0 || !(charClass(second) & mbSecondByte)) return count | kMalformedRun;
    *out++ = *in++;
    ++count;
    int next = static_cast<unsigned char>(*in);
    if (next == 0 || !(charClass(next) & mbFirstByte)) return count;
    *out++ = *in++;
  }
}

bool isIso2022Byte(int c) { return c >= 0x21 && c <= 0x7E; }

// Each turn of the outer loop reads one escape sequence: ESC $ B and ESC $ ( D switch to two-byte
// characters, ESC ( B back to ASCII. For ESC $ B 30 21 ESC ( B the result is 1, as escapes are
// copied but not counted.
int readIso2022Run(int first, const char*& in, char*& out) {
  *out++ = static_cast<char>(first);
  if (first != kEsc) return kMalformedRun;
  int count = 0;
  for (;;) {
    // At an escape sequence; ESC has been copied.
    int b1 = static_cast<unsigned char>(*in);
    if (b1 == 0 || !(charClass(b1) & 0x200)) return count | kMalformedRun;
    *out++ = *in++;
    int b2 = static_cast<unsigned char>(*in);
    if (b2 == 0 || !(charClass(b2) & 0x400)) return count | kMalformedRun;
    *out++ = *in++;
    bool twoByte = false;
    if (b1 == '$' && b2 == 'B') {
      twoByte = true;
    } else if (b1 == '$' && b2 == '(' && *in == 'D') {
      *out++ = *in++;
      twoByte = true;
    } else if (b1 == '(' && b2 == 'B') {
      // Back in ASCII the run is over, unless another escape follows directly and reopens it.
      if (*in != kEsc) return count;
      *out++ = *in++;
      continue;
    } else {
      return count | kMalformedRun;
    }
    if (twoByte) {
      for (;;) {
        int c1 = static_cast<unsigned char>(*in);
        if (isIso2022Byte(c1)) {
          *out++ = *in++;
          int c2 = static_cast<unsigned char>(*in);
          if (!isIso2022Byte(c2)) return count | kMalformedRun;
          *out++ = *in++;
          ++count;
        } else if (c1 == kEsc) {
          *out++ = *in++;
          break;
        } else {
          // A byte that is neither part of a pair nor ESC ends the run without the malformed mark,
          // even when no return to ASCII was seen; this includes the terminating null.
          return count;
        }
      }
    }
  }
}

int readUtf8Run(int first, const char*& in, char*& out) {
  *out++ = static_cast<char>(first);
  int count = 0;
  int lead = first;
  for (;;) {
    uint16_t cls = charClass(lead);
    int length;
    long value;
    long minimum;
    if (cls & 0x100) {
      length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if (cls & 0x200) {
      length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if (cls & 0x400) {
      length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
      return count | kMalformedRun;
    }
    for (int i = 1; i < length; ++i) {
      int b = static_cast<unsigned char>(*in);
      // The terminating null fails this test too, so a character cut short never takes the cursor
      // past the end of the text.
      if (b < 0x80 || b > 0xBF) return count | kMalformedRun;
      value = (value << 6) | (b & 0x3F);
      *out++ = *in++;
    }
    const long maximum = length == 2 ? 0x7FF : length == 3 ? 0xFFFF : 0x10FFFF;
    // The minimum rejects forms longer than needed: E0 80 80 gives 0, below 0x800. ED A0 80 gives
    // the surrogate 0xD800, and F4 90 80 80 gives 0x110000, above the maximum. The bytes have been
    // copied by then, but the character is not counted.
    if (value < minimum || value > maximum || (value >= 0xD800 && value <= 0xDFFF) || value == 0xFFFE ||
        value == 0xFFFF) {
      return count | kMalformedRun;
    }
    ++count;
    int next = static_cast<unsigned char>(*in);
    if (next == 0 || !(charClass(next) & 0x700)) return count;
    lead = next;
    *out++ = *in++;
  }
}

}  // namespace

int readMultibyteRun(int first, const char*& in, char*& out) {
  switch (currentReader) {
    case Reader::EscapeSequence: return readIso2022Run(first, in, out);
    case Reader::Utf8: return readUtf8Run(first, in, out);
    case Reader::TwoByte: break;
  }
  return readTwoByteRun(first, in, out);
}

// Packs the bytes of the character as they stand and does not decode them: in UTF-8, C3 A9 gives
// 0xC3A9, not 0xE9. The caller must not be at the terminating null, because the first byte is
// taken without a test.
long multibyteValue(const char*& cursor) {
  int c = static_cast<unsigned char>(*cursor++);
  if (!(charClass(c) & mbFirstByte)) return c;
  auto next = [&cursor]() -> long {
    int b = static_cast<unsigned char>(*cursor);
    // Stays on the terminating null, so a truncated character is filled up with zero bytes.
    if (b != 0) ++cursor;
    return b;
  };
  switch (mbEncoding) {
    case kEncodingIso2022Jp: {
      long b1 = next();
      long b2 = next();
      if (b1 == '(' && b2 == 'B') return 0;
      if (b1 == '$' && b2 == '(') next();
      // Read in a statement of its own, because the operands of "|" have no fixed order of
      // evaluation and the two bytes could change places.
      long high = next();
      return (high << 8) | next();
    }
    case kEncodingUtf8: {
      long value = c;
      int length = (charClass(c) & 0x100) ? 2 : (charClass(c) & 0x200) ? 3 : 4;
      for (int i = 1; i < length; ++i) value = (value << 8) | next();
      return value;
    }
    default:
      return (static_cast<long>(c) << 8) | next();
  }
}

int isSecondByteAt(const char* line, long position) {
  if (!(mbEncoding & (kEncodingSjis | kEncodingEucJp))) return 0;
  int count = 0;
  // Counts the unbroken row of possible first bytes just before the position; they pair up from
  // its start, so an odd count leaves one whose partner is the byte asked about. In Shift-JIS the
  // 5C in 83 5C has count 1 and is a second byte; in 83 83 5C the count is 2 and it is a real
  // backslash.
  for (long i = position - 1; i >= 0 && (charClass(static_cast<unsigned char>(line[i])) & mbFirstByte); --i) {
    ++count;
  }
  return (count & 1) ? 2 : 0;
}

}  // namespace quop
