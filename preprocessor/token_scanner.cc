/*
 * Splits the input into tokens. scan_token takes a character already read, picks a scanner by its
 * class and copies the token into the caller's buffer through a bounded TokenWriter; names also
 * stay in identifier and an operator's code in operatorCode until a later scan overwrites them.
 * The scanners find a token's end by reading one character too many and giving it back with
 * unget_ch, so the next read starts right behind the token. readExpandedToken builds on this for
 * directive lines: it expands macro names found in a file, pushes the result as input and scans
 * again.
 */
#include "preprocessor/token_scanner.h"

#include <cctype>
#include <cstring>
#include <string>

#include "preprocessor/diagnostics.h"
#include "preprocessor/encoding.h"
#include "preprocessor/input_layer.h"
#include "preprocessor/macro_expander.h"
#include "preprocessor/macro_table.h"
#include "preprocessor/output_streams.h"

namespace quop {

// Set by scanOperator alone in this code, so it is meaningful only right after a token of type
// kTokenOperator.
int operatorCode = kOpNone;
char identifier[kIdentifierMax + 1];

namespace {

// Set by the first '$' warning of the process; never reset.
bool dollarWarned = false;

bool readingFile() { return isFileFrame(run.currentInput); }
// Post-Standard mode is excluded even when C99 or C++ features are on.
bool ucnAllowed() { return isStandardMode() && options.c99OrCplus; }

// Bounded writer of one token.
struct TokenWriter {
  char* pos;
  char* end;
  const char* start;
  const char* overflowFormat;
  void put(int c) {
    // The slot at end is reserved for the terminator, so a full buffer can still be closed and
    // quoted in the message. The buffers set up here therefore pass their size minus one.
    if (pos >= end) {
      *pos = '\0';
      reportFatal(overflowFormat, start);
    }
    *pos++ = static_cast<char>(c);
  }
};

// Reads the digits of a universal character name after "\u" or "\U", lowered, into `digits`.
// False after a non-hexadecimal character, which is pushed back.
bool scanUcn(int count, char* digits) {
  long value = 0;
  for (int i = 0; i < count; ++i) {
    int c = get_ch();
    if (!std::isxdigit(c)) {
      // Closing the text here lets takeUcn copy the digits read so far even when the name is
      // malformed.
      digits[i] = '\0';
      // Errors are reported only while a file is the top input; text pushed by a macro stays
      // silent.
      if (readingFile()) reportError("Illegal UCN sequence");
      unget_ch();
      return false;
    }
    c = std::tolower(c);
    digits[i] = static_cast<char>(c);
    value = value * 16 + (std::isdigit(c) ? c - '0' : c - 'a' + 10);
  }
  digits[count] = '\0';
  if (readingFile()) {
    bool low = value < 0xA0 && value != 0x24 && value != 0x40 && value != 0x60;
    bool surrogate = options.c99Specs && value >= 0xD800 && value <= 0xDFFF;
    // "%.0s" uses up the string argument without printing it, so the value meets the next
    // conversion.
    if (low || surrogate) reportError("UCN cannot specify the value %.0s\"%08lx\"", nullptr, value);
  }
  return true;
}

// What followed a backslash.
enum class UcnResult { NotUcn, Taken, Malformed };

// After a backslash: when "u" or "U" follows, scans the universal character name and writes
// it whole. Otherwise pushes back what follows the backslash. A malformed name leaves its
// offending character pushed back.
UcnResult takeUcn(TokenWriter& w) {
  int u = get_ch();
  if (u != 'u' && u != 'U') {
    unget_ch();
    return UcnResult::NotUcn;
  }
  // Eight digits of the longer form and the terminator.
  char digits[9];
  bool ok = scanUcn(u == 'u' ? 4 : 8, digits);
  w.put('\\');
  w.put(u);
  for (const char* d = digits; *d; ++d) w.put(*d);
  return ok ? UcnResult::Taken : UcnResult::Malformed;
}

// Stores the name in identifier and tracks two lengths: bytes kept, which are cut at
// kIdentifierMax, and characters counted, where a universal character name is one. An overlong
// name is read to its end even though its tail is dropped, so the tail does not become another
// token.
void scanIdentifier(int c) {
  char* p = identifier;
  char* const end = identifier + kIdentifierMax;
  bool truncated = false;
  long counted = 0;
  auto keep = [&](int ch) {
    if (p < end) {
      *p++ = static_cast<char>(ch);
    } else {
      truncated = true;
    }
  };
  // A leading 0x1A byte is kept as part of the name, together with two more bytes when calls are
  // traced outside a directive. None of them is counted.
  if (c == 0x1A) {
    keep(c);
    if (debugOn(kDebugMacroCall) && !run.inDirective) {
      keep(get_ch());
      keep(get_ch());
    }
    c = get_ch();
  }
  for (;; c = get_ch()) {
    if (charClass(c) & (kClassLetter | kClassDigit)) {
      keep(c);
      ++counted;
      if (inToken) {
        // Inside a token get_ch reads the buffer directly: the rest of the name is taken here.
        char*& next = run.currentInput->bptr;
        while (charClass(static_cast<unsigned char>(*next)) & (kClassLetter | kClassDigit)) {
          keep(static_cast<unsigned char>(*next++));
          ++counted;
        }
      }
      continue;
    }
    if (c == '\\' && ucnAllowed()) {
      char ucn[12];
      // Scanned into scratch first: writing through keep means that a full identifier is truncated
      // instead of ending the run. Ten characters are the most it receives.
      TokenWriter w{ucn, ucn + sizeof ucn - 1, ucn, "Buffer overflow scanning token \"%s\""};
      // A malformed name also stays part of the identifier; scanning resumes at its offending
      // character.
      if (takeUcn(w) != UcnResult::NotUcn) {
        for (char* q = ucn; q < w.pos; ++q) keep(*q);
        ++counted;
        continue;
      }
    }
    break;
  }
  // If takeUcn declined, it has already given back the character after the backslash, and this
  // returns the backslash itself.
  unget_ch();
  *p = '\0';
  if (truncated && warnClass(kWarnMost)) reportWarning("Too long identifier truncated to \"%s\"", identifier);
  // This compares the character count with the limit of the language level, a separate matter from
  // the buffer size above.
  if (options.standard && readingFile() && warnClass(kWarnLimits) &&
      counted > options.translationLimits.identifierLength) {
    reportWarning("Identifier longer than %.0s%ld characters \"%s\"", nullptr,
                  options.translationLimits.identifierLength, identifier);
  }
  if (options.dollarInNames && !dollarWarned && std::strchr(identifier, '$') != nullptr &&
      warnClass(kWarnPortability)) {
    dollarWarned = true;
    reportWarning("'$' in identifier \"%s\"", identifier);
  }
}

// Takes a preprocessing number, which is wider than a valid constant: letters, digits and dots in
// any order, and a sign right after an exponent letter. "0x1E+2" is therefore one token. "0x1p-3"
// is one only under the C99 rules; otherwise it stops after "0x1p".
void scanNumber(int c, TokenWriter& w) {
  w.put(c);
  for (;;) {
    c = get_ch();
    if (charClass(c) & (kClassLetter | kClassDigit | kClassDot)) {
      w.put(c);
      if (c == 'E' || c == 'e' || (options.c99Specs && (c == 'P' || c == 'p'))) {
        int sign = get_ch();
        if (sign == '+' || sign == '-') {
          w.put(sign);
        } else {
          unget_ch();
        }
      }
      continue;
    }
    if (c == '\\' && isStandardMode() && options.c99Specs && takeUcn(w) != UcnResult::NotUcn) continue;
    break;
  }
  unget_ch();
}

// Takes only what can form a C constant, unlike scanNumber: in "0x1E+2" the E is a hexadecimal
// digit and the token ends before the "+". A leading 0 means octal until a dot or an exponent
// turns the number decimal.
void scanOldNumber(int c, TokenWriter& w) {
  int base = 10;
  bool illegalOctal = false;
  bool dot = c == '.';
  bool exponent = false;
  w.put(c);
  if (c == '0') {
    int x = get_ch();
    if (x == 'x' || x == 'X') {
      base = 16;
      w.put(x);
    } else {
      base = 8;
      unget_ch();
    }
  }
  for (;;) {
    c = get_ch();
    if (c >= '0' && c <= '7') {
      w.put(c);
    } else if (c == '8' || c == '9') {
      w.put(c);
      // Only noted here, because a later dot or exponent may still make the digit legal: "089" is
      // warned about below, "089.5" is not.
      illegalOctal = true;
    } else if (base == 16 && std::isxdigit(c)) {
      w.put(c);
    } else if (base != 16 && c == '.' && !dot && !exponent) {
      dot = true;
      base = 10;
      w.put(c);
    } else if (base != 16 && (c == 'E' || c == 'e') && !exponent) {
      exponent = true;
      base = 10;
      w.put(c);
      int sign = get_ch();
      if (sign == '+' || sign == '-') {
        w.put(sign);
      } else {
        unget_ch();
      }
    } else {
      break;
    }
  }
  // One L is accepted, and only on an integer; after "1.5" it is left for the next token.
  if (!dot && !exponent && (c == 'L' || c == 'l')) {
    w.put(c);
  } else {
    unget_ch();
  }
  *w.pos = '\0';
  if (base == 8 && illegalOctal && warnClass(kWarnMost)) {
    reportWarning("Illegal digit in octal number \"%s\"", w.start);
  }
}

// Finds the longest operator by trying one more character at a time. The digraph spellings get
// codes of their own outside a definition, and spellings that need no distinction share the
// kOpOther codes.
void scanOperator(int c, TokenWriter& w) {
  w.put(c);
  // A match is written and consumed, a miss leaves the input as it was, so alternatives can be
  // tried one after another.
  auto follows = [&](int expected) {
    int n = get_ch();
    if (n == expected) {
      w.put(n);
      return true;
    }
    unget_ch();
    return false;
  };
  const bool cplus = options.cplusValue != 0;
  const bool digraphs = isStandardMode() && options.digraphs;
  int code;
  switch (c) {
    case '(': code = kOpLParen; break;
    case ')': code = kOpRParen; break;
    case '?': code = kOpQuestion; break;
    case '~': code = kOpCompl; break;
    case ',': case ';': case '[': case ']': case '{': case '}': code = kOpOther1; break;
    case '!': code = follows('=') ? kOpNe : kOpNot; break;
    case '=': code = follows('=') ? kOpEq : kOpOther1; break;
    case '*': code = follows('=') ? kOpOther2 : kOpMul; break;
    case '/': code = follows('=') ? kOpOther2 : kOpDiv; break;
    case '^': code = follows('=') ? kOpOther2 : kOpXor; break;
    case '+': code = (follows('+') || follows('=')) ? kOpOther2 : kOpAdd; break;
    case '-':
      // Order is free among "--", "-=" and "->", but "->*" can be tried only once "->" is taken.
      if (follows('-') || follows('=')) {
        code = kOpOther2;
      } else if (follows('>')) {
        code = (cplus && follows('*')) ? kOpOther3 : kOpOther2;
      } else {
        code = kOpSub;
      }
      break;
    case '&': code = follows('&') ? kOpAndAnd : follows('=') ? kOpOther2 : kOpBitAnd; break;
    case '|': code = follows('|') ? kOpOrOr : follows('=') ? kOpOther2 : kOpBitOr; break;
    // "<<=" is reached through "<<". The digraph tests come after these, so they see only a "<"
    // that neither "=" nor "<" followed.
    case '<':
      if (follows('=')) {
        code = kOpLe;
      } else if (follows('<')) {
        code = follows('=') ? kOpOther3 : kOpShl;
      } else if (digraphs && follows('%')) {
        code = kOpDigraphLBrace;
      } else if (digraphs && follows(':')) {
        code = kOpDigraphLBracket;
      } else {
        code = kOpLt;
      }
      break;
    case '>':
      if (follows('=')) {
        code = kOpGe;
      } else if (follows('>')) {
        code = follows('=') ? kOpOther3 : kOpShr;
      } else {
        code = kOpGt;
      }
      break;
    case ':':
      if (cplus && follows(':')) {
        code = kOpOther2;
      } else if (digraphs && follows('>')) {
        code = kOpDigraphRBracket;
      } else {
        code = kOpColon;
      }
      break;
    case '%':
      if (follows('=')) {
        code = kOpOther2;
      } else if (digraphs && follows('>')) {
        code = kOpDigraphRBrace;
      } else if (digraphs && follows(':')) {
        // "%:" means "#" and "%:%:" means "##", with operator codes of their own inside a #define.
        code = run.inDefine ? kOpStringize : kOpDigraphSharp;
        if (follows('%')) {
          if (follows(':')) {
            code = run.inDefine ? kOpConcat : kOpDigraphConcat;
          } else {
            // "%:%" without a final ":" is "%:" followed by a separate "%". The second "%" is
            // already written, so it is removed from the token and returned to the input.
            --w.pos;
            unget_ch();
          }
        }
      } else {
        code = kOpMod;
      }
      break;
    case '.':
      if (cplus && follows('*')) {
        code = kOpOther2;
      } else if (options.standard && follows('.')) {
        if (follows('.')) {
          code = kOpEllipsis;
        } else {
          // Two dots are no operator: the second is taken back, and the token is a single ".".
          --w.pos;
          unget_ch();
          code = kOpOther1;
        }
      } else {
        code = kOpOther1;
      }
      break;
    case '#':
      // "#" and "##" are operators only in a definition or during an unfinished macro call.
      // Elsewhere each "#" is a token of its own.
      if (options.standard && (run.inDefine || run.macroCallLine != 0)) {
        code = follows('#') ? kOpConcat : kOpStringize;
      } else {
        code = kOpOther1;
      }
      break;
    default:
      reportFatal("Bug: Punctuator is mis-implemented %.0s0lx%x", nullptr, c);
  }
  operatorCode = code;
}

// Copies the second byte of a two-byte character so that a quote or backslash byte in it is
// not read as a delimiter or an escape.
bool copyTwoByteCharacter(int c, TokenWriter& w) {
  // False means that nothing was written and c is still the caller's to handle.
  if (mbEncoding == kEncodingNone || mbEncoding == kEncodingUtf8 || mbEncoding == kEncodingIso2022Jp ||
      !(charClass(c) & mbFirstByte)) {
    return false;
  }
  w.put(c);
  int second = get_ch();
  if (second != 0 && (charClass(second) & mbSecondByte)) {
    w.put(second);
  } else {
    // A byte that cannot be a second half is read again as an ordinary character.
    unget_ch();
  }
  return true;
}

}  // namespace

// Copies a quotation with both delimiters and returns the position of its terminator. With
// diagnose off, an unterminated quotation is returned as far as it went; with it on, the closing
// checks below apply. Null is returned after an error reported here, or when a line to be joined
// is not available.
char* scanQuotation(int delimiter, char* out, char* outEnd, bool diagnose) {
  const int closing = delimiter == '<' ? '>' : delimiter;
  TokenWriter w{out, outEnd, out, "Too long quotation"};
  w.put(delimiter);
  bool closed = false;
  for (;;) {
    int c = get_ch();
    if (c == closing) {
      w.put(c);
      closed = true;
      break;
    }
    if (c == '\n' || c == '\0') {
      // Inside a token the reader does not stop at the end of a text; the read position is
      // stepped back onto its terminator so that nothing reads beyond it.
      if (c == '\n' || inToken) unget_ch();
      *w.pos = '\0';
      if (!diagnose || closed) break;
      // An unterminated string in assembler source continues on the next line.
      if (delimiter == '"' && options.assemblerSource && !isPostStdMode() && c == '\n' &&
          options.mode != kModeOldPrep) {
        if (warnClass(kWarnMost)) reportWarning("Unterminated string literal%s", ", catenated to the next line");
        // Takes the newline given back above, so that reading goes on in the joined line.
        get_ch();
        if (joinNextLine(false) == nullptr) return nullptr;
        continue;
      }
      break;
    }
    if (copyTwoByteCharacter(c, w)) continue;
    // Between "<" and ">" a backslash is an ordinary character, as in a path.
    if (c == '\\' && delimiter != '<') {
      int next = get_ch();
      // In the pre-Standard modes a backslash at the line end joins the next line, and neither it
      // nor the newline is copied.
      if (isPreStandard() && next == '\n') {
        if (joinNextLine(true) == nullptr) {
          *w.pos = '\0';
          return nullptr;
        }
        continue;
      }
      if ((next == 'u' || next == 'U') && ucnAllowed()) {
        // takeUcn reads the "u" itself and writes the backslash too, so the letter goes back and
        // nothing is written here.
        unget_ch();
        takeUcn(w);
        continue;
      }
      // Copying an escape as a pair keeps the quote in \" from closing the string.
      w.put(c);
      if (next == '\n' || next == '\0') {
        if (next == '\n' || inToken) unget_ch();
        continue;
      }
      w.put(next);
      continue;
    }
    // A header name built by a macro in post-Standard mode may hold blanks between its tokens;
    // dropping them turns "< a.h >" into "<a.h>".
    if (delimiter == '<' && c == ' ' && isPostStdMode() && !readingFile()) continue;
    if (diagnose && c < 0x20 && !(charClass(c) & (kClassSpace | kClassHorizSpace)) && warnClass(kWarnMost)) {
      reportWarning("Illegal control character %.0s0lx%02x in quotation", nullptr, c);
    }
    w.put(c);
  }
  *w.pos = '\0';
  if (diagnose) {
    const char* skipped = readingFile() ? ", skipped the line" : "";
    const bool lenient = options.assemblerSource && !isPostStdMode();
    if (closed) {
      // A length of 2 is just the pair of quotes.
      if (delimiter == '\'' && w.pos - out == 2) {
        if (lenient) {
          if (warnClass(kWarnMost)) reportWarning("Empty character constant %s%.0ld%s", out, 0, skipped);
        } else {
          reportError("Empty character constant %s%.0ld%s", out, 0, skipped);
          return nullptr;
        }
      }
      if (delimiter == '<' && isPostStdMode() && warnClass(kWarnPortability)) {
        reportWarning("Header-name enclosed by <, > is an obsolescent feature %s", out);
      }
    } else if (options.mode == kModeOldPrep && delimiter != '<') {
      // accepted as it is
    } else if (delimiter == '<') {
      reportError("Unterminated header name %s%.0ld%s", out, 0, skipped);
      return nullptr;
    } else if (delimiter == '\'') {
      if (!lenient) {
        reportError("Unterminated character constant %s%.0ld%s", out, 0, skipped);
        return nullptr;
      }
      if (warnClass(kWarnMost)) reportWarning("Unterminated character constant %s%.0ld%s", out, 0, "");
    } else {
      reportError("Unterminated string literal%s", skipped);
      return nullptr;
    }
  }
  // The length includes the delimiters: with a limit of 509, a string of 507 bytes between its
  // quotes still passes. The check runs with diagnose off as well.
  if (options.standard && warnClass(kWarnLimits) && w.pos - out > options.translationLimits.stringLength) {
    reportWarning("Quotation longer than %.0s%ld bytes", nullptr, options.translationLimits.stringLength);
  }
  return w.pos;
}

// Expects the first character in c and the rest in the input. On return *outp stands on the
// terminator, so a caller can append the next token there, and the result is the token type.
int scan_token(int c, char** outp, char* outEnd) {
  char* out = *outp;
  TokenWriter w{out, outEnd, out, "Buffer overflow scanning token \"%s\""};
  // Restored at the end instead of cleared, so a caller that had it set keeps its value.
  const int savedInToken = inToken;
  // In the Standard modes get_ch then reads the buffer directly, which keeps a token from running
  // beyond the text it began in.
  if (options.standard) inToken = 1;
  const uint16_t cls = charClass(c);
  int type = kTokenSpecial;
  bool done = false;
  if (cls & kClassLetter) {
    // Only a quote directly after the L makes a wide literal; otherwise the character goes back
    // and L starts a name.
    if (options.standard && c == 'L') {
      int quote = get_ch();
      if (quote == '"' || quote == '\'') {
        w.put('L');
        w.pos = scanQuotation(quote, w.pos, outEnd, false);
        type = quote == '"' ? kTokenWideString : kTokenWideChar;
        done = true;
      } else {
        unget_ch();
      }
    }
    if (!done) {
      scanIdentifier(c);
      // The copy is made from identifier, so a truncated name reaches the caller in its truncated
      // form.
      for (const char* p = identifier; *p; ++p) w.put(*p);
      type = kTokenName;
    }
  } else if (cls & (kClassDot | kClassDigit)) {
    bool number = true;
    // One character of lookahead separates ".5", a number, from "." as an operator.
    if (cls & kClassDot) {
      int next = get_ch();
      unget_ch();
      number = (charClass(next) & kClassDigit) != 0;
    }
    if (!number) {
      scanOperator(c, w);
      type = kTokenOperator;
    } else {
      w.overflowFormat = options.standard ? "Too long pp-number token \"%s\"" : "Too long number token \"%s\"";
      if (options.standard) {
        scanNumber(c, w);
      } else {
        scanOldNumber(c, w);
      }
      type = kTokenNumber;
    }
  } else if (cls & kClassPunct) {
    scanOperator(c, w);
    type = kTokenOperator;
  } else if (cls & kClassQuote) {
    // Diagnosis is off, so an unterminated quotation comes back as an ordinary string or character
    // token.
    w.pos = scanQuotation(c, w.pos, outEnd, false);
    type = c == '"' ? kTokenString : kTokenChar;
  } else {
    bool ucnName = false;
    // A name may begin with a universal character name. Only the "u" is peeked at, because
    // scanIdentifier starts over from the backslash.
    if (c == '\\' && ucnAllowed()) {
      int next = get_ch();
      unget_ch();
      ucnName = next == 'u' || next == 'U';
    }
    if (ucnName) {
      scanIdentifier(c);
      for (const char* p = identifier; *p; ++p) w.put(*p);
      type = kTokenName;
    } else {
      w.put(c);
      bool separator = (cls & (kClassSpace | kClassHorizSpace)) || (options.standard && (c == 0x1D || c == 0x1E));
      type = separator ? kTokenSeparator : kTokenSpecial;
    }
  }
  *w.pos = '\0';
  inToken = savedInToken;
  if (debugOn(kDebugToken)) dumpToken(type, out);
  // Requests a separator after a token read from a file unless white space follows anyway: in
  // "a+b" the "a" requests one, in "a +b" it does not.
  if (isPostStdMode() && type != kTokenSeparator && readingFile() &&
      !(charClass(static_cast<unsigned char>(*run.currentInput->bptr)) & (kClassSpace | kClassHorizSpace))) {
    run.separatorState = kSeparatorInsert;
  }
  *outp = w.pos;
  return type;
}

// The codes match those of the symbols, so "and_eq" gives kOpOther2 just as "&=" does. 0 means
// that the name is no operator.
int cppOperatorNameCode(const char* name) {
  struct NamedOperator {
    const char* name;
    int code;
  };
  static const NamedOperator kNames[] = {
      {"and", kOpAndAnd}, {"and_eq", kOpOther2}, {"bitand", kOpBitAnd}, {"bitor", kOpBitOr},
      {"compl", kOpCompl}, {"not", kOpNot},       {"not_eq", kOpNe},     {"or", kOpOrOr},
      {"or_eq", kOpOther2}, {"xor", kOpXor},      {"xor_eq", kOpOther2},
  };
  for (const NamedOperator& op : kNames) {
    if (std::strcmp(op.name, name) == 0) return op.code;
  }
  return 0;
}

namespace {

// Warns when a macro's expansion in a directive line holds "defined" (Standard modes) or
// "sizeof" (pre-Standard modes), which the directive then reads as an operator.
void checkExpandedOperatorNames(const char* macroName, const char* expansion) {
  const char* word = options.standard ? "defined" : "sizeof";
  const char* format = options.standard ? "Macro \"%s\" is expanded to \"defined\""
                                        : "Macro \"%s\" is expanded to \"sizeof\"";
  const size_t length = std::strlen(word);
  for (const char* p = expansion; *p;) {
    const int c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\'') {
      // Quoted text is skipped, with escapes taken as pairs, so the word inside a string does not
      // count.
      for (++p; *p && *p != c; ++p) {
        if (*p == '\\' && p[1]) ++p;
      }
      if (*p) ++p;
    } else if (charClass(c) & kClassLetter) {
      const char* start = p;
      while (*p && (charClass(static_cast<unsigned char>(*p)) & (kClassLetter | kClassDigit))) ++p;
      // The length test demands the whole word: "definedX" has 8 characters, not 7.
      if (static_cast<size_t>(p - start) == length && std::strncmp(start, word, length) == 0) {
        reportWarning(format, macroName);
        return;
      }
    } else {
      ++p;
    }
  }
}

}  // namespace

// Leaves the token text in workBuffer and returns its type, or kTokenNone at the line end. A macro
// name from a file is replaced by its complete expansion and the loop scans that; names in the
// pushed text are returned without another lookup, which also ends the loop for a macro that
// yields its own name.
int readExpandedToken(int c, bool diagnose) {
  // Static because of its size, and therefore shared by all calls: each expansion overwrites the
  // one before.
  static char expansion[kOutputLineSize];
  for (;;) {
    if (c == '\n' || c == '\0') {
      if (c == '\n') unget_ch();
      workBuffer[0] = '\0';
      return kTokenNone;
    }
    // Taken before the scan, so it tells where the token began.
    const bool fromFile = readingFile();
    char* out = workBuffer;
    int type = scan_token(c, &out, workBuffer + kWorkBufferSize - 1);
    MacroDefinition* def = (type == kTokenName && fromFile) ? lookupMacroCall() : nullptr;
    if (def == nullptr) return type;
    // Expanding __FILE__ may install its definition anew and free this one.
    const std::string name = def->name;
    bool pragmaSeen = false;
    char* end = expandMacro(def, expansion, expansion + kOutputLineSize - 1, run.sourceLine, 0, &pragmaSeen);
    *end = '\0';
    // Looked up afresh by the saved name; the result may be null, which the listing below allows
    // for.
    def = lookupMacro(name.c_str());
    if (pragmaSeen) reportError("_Pragma operator found in directive line");
    if (diagnose && warnClass(kWarnMost)) checkExpandedOperatorNames(name.c_str(), expansion);
    pushText(expansion, name.c_str());
    // The first character of the expansion, or of what follows the call if the expansion is blank,
    // starts the next round.
    c = skipBlanks();
    const bool empty = expansion[std::strspn(expansion, " \t")] == '\0';
    // After a failed call macroCallLine is -1, and an empty result is then no news of its own.
    if (empty && run.macroCallLine != -1 && warnClass(kWarnMost)) {
      reportWarning("Macro \"%s\" is expanded to 0 token", name.c_str());
      if (!options.noSourceLine && def != nullptr) printMacroDefinition("    macro", def, false, true, ERR);
    }
  }
}

const char* tokenTypeName(int type) {
  // Indexed by distance from kTokenName, so the order must follow the token types up to
  // kTokenSeparator.
  static const char* const kNames[] = {"NAM", "NUM", "STR", "WSTR", "CHR", "WCHR", "OPE", "SPE", "SEP"};
  if (type >= kTokenName && type <= kTokenSeparator) return kNames[type - kTokenName];
  return "(none)";
}

}  // namespace quop
