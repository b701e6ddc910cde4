// Character classes and multibyte source encodings. The encoding in force decides the class
// table every scanner reads, which bytes begin and continue a multibyte character, and whether
// a backslash or quote byte can hide inside one.
#ifndef DORVA_PREPROCESSOR_ENCODING_H
#define DORVA_PREPROCESSOR_ENCODING_H

#include <cstdint>

namespace quop {

// Class bits of the ASCII part.
enum : uint16_t {
  kClassLetter = 1,
  kClassDigit = 2,
  kClassDot = 4,
  kClassPunct = 8,
  kClassQuote = 0x10,
  kClassSpace = 0x20,        // newline, vertical tab, form feed, carriage return
  kClassHorizSpace = 0x40,   // tab, space and the token separator 0x1F
  kClassNonAscii = 0x4000,
};

// Encoding codes (`mbEncoding`).
enum : int {
  kEncodingNone = 0,
  kEncodingEucJp = 0x10,
  kEncodingGb2312 = 0x20,
  kEncodingKsc5601 = 0x30,
  kEncodingSjis = 0x80,
  kEncodingBig5 = 0x90,
  kEncodingIso2022Jp = 0x100,
  kEncodingUtf8 = 0x1000,
};

// Bit of readMultibyteRun's result marking a malformed run.
constexpr int kMalformedRun = 0x8000;

extern int mbEncoding;
// The class table in force (256 entries).
extern uint16_t charTypes[256];
// Class bits of the first and second byte of a multibyte character in this encoding.
extern uint16_t mbFirstByte;
extern uint16_t mbSecondByte;
// Class bits that start a multibyte run for the stringizer and the output code.
extern uint16_t nonAsciiMask;
// A backslash byte can be part of a multibyte character (Shift-JIS, Big Five, ISO-2022-JP).
extern int backslashInMultibyte;
// Quote and backslash bytes inside multibyte characters are escaped on output.
extern int escapeOnOutput;

inline uint16_t charClass(int c) { return charTypes[c & 0xFF]; }

// Kinds of encoding request of setEncoding.
enum : int { kEncodingByOption = 0, kEncodingByPragma = 2 };

// Selects an encoding by name. `envName` names the environment variable it came from (null
// for the option). Returns the matched table name, "" for the C encoding, or null when the
// name is unknown (reported; the encoding stays). The result is a static text.
const char* setEncoding(const char* name, const char* envName, int kind);
// Applies the current code: class table, bits, masks and flags.
void initEncoding();
// Resets the encoding to none and forgets the run's adjustments of the class table.
void resetEncoding();
// Sets the classes of the marker bytes for the mode (called once the mode is settled).
void applyModeCharClasses();
// Marks '$' as a letter for the rest of the run.
void markDollarAsLetter();

// Copies one run of multibyte characters. `first` has been taken already and is written to
// `out` first; `in` points after it. Returns the number of characters, with kMalformedRun set
// when the run is malformed (kMalformedRun alone when `first` cannot start a character). Both
// cursors are advanced past what was copied.
int readMultibyteRun(int first, const char*& in, char*& out);
// The value of the next character of a character constant; advances the cursor.
long multibyteValue(const char*& cursor);
// 2 when the byte at `position` of `line` is the second byte of a multibyte character, else 0.
int isSecondByteAt(const char* line, long position);

}  // namespace quop

#endif  // DORVA_PREPROCESSOR_ENCODING_H
