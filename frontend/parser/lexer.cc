#include "frontend/parser/lexer.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "frontend/base/exceptions.h"
#include "frontend/base/speed_shortcuts.h"

namespace norba {
namespace {

const char* const kAssertSource = "lexer";

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }
bool isHexDigit(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isWordStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isWordChar(char c) { return isWordStart(c) || isDigit(c); }
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// ---- pieces of the number rules; each returns the end of what it matched

const char* skipDigits(const char* q) {
  while (isDigit(*q)) q++;
  return q;
}

const char* skipHexDigits(const char* q) {
  while (isHexDigit(*q)) q++;
  return q;
}

// An exponent: the marker ('e' or 'p', either case), an optional sign and digits; `q`
// itself when there is none.
const char* matchExponent(const char* q, char marker) {
  if ((*q | 0x20) != marker) return q;
  const char* r = q + 1;
  if (*r == '+' || *r == '-') r++;
  return isDigit(*r) ? skipDigits(r) : q;
}

// The marker and an optional sign without the digits; null when there is no marker.
const char* matchBareExponent(const char* q, char marker) {
  if ((*q | 0x20) != marker) return nullptr;
  const char* r = q + 1;
  return (*r == '+' || *r == '-') ? r + 1 : r;
}

const char* matchFloatSuffix(const char* q) {
  return (*q == 'f' || *q == 'F' || *q == 'l' || *q == 'L') ? q + 1 : q;
}

// `u` with up to two `l`, or one or two `l` with an optional `u`, in either case.
const char* matchIntSuffix(const char* q) {
  auto isL = [](char c) { return c == 'l' || c == 'L'; };
  auto isU = [](char c) { return c == 'u' || c == 'U'; };
  const char* u = q;
  if (isU(*u)) {
    u++;
    for (int i = 0; i < 2 && isL(*u); i++) u++;
  }
  const char* l = q;
  while (l - q < 2 && isL(*l)) l++;
  if (l > q && isU(*l)) l++;
  return std::max(u, l);
}

// The number rules, in priority order.
enum NumberRule {
  HEX_FLOAT = 9,
  HEX_FLOAT_WITHOUT_EXPONENT = 10,
  HEX_FLOAT_EXPONENT_WITHOUT_DIGITS = 11,
  INT_LITERAL = 20,
  HEX_PREFIX_ALONE = 21,
  DECIMAL_FLOAT = 22,
  FLOAT_EXPONENT_WITHOUT_DIGITS = 23,
};

// The longest match of the number rules at `p` (a digit, or a dot before a digit); on equal
// length the earlier rule.
struct NumberMatch {
  const char* start;
  int length = 0;
  NumberRule rule = INT_LITERAL;

  explicit NumberMatch(const char* p) : start(p) {
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) matchHex(p + 2);
    matchInteger();
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) consider(p + 2, HEX_PREFIX_ALONE);
    matchDecimalFloat();
  }

  void consider(const char* end, NumberRule r) {
    if (end && end - start > length) {
      length = static_cast<int>(end - start);
      rule = r;
    }
  }

  // After "0x": the hexadecimal floats, then the hexadecimal integer.
  void matchHex(const char* h) {
    const char* digitsEnd = skipHexDigits(h);
    const bool hasDigits = digitsEnd > h;
    const bool dotAfterDigits = hasDigits && *digitsEnd == '.';
    const char* fractionEnd = dotAfterDigits ? skipHexDigits(digitsEnd + 1) : nullptr;
    const bool leadingDot = *h == '.';
    const char* leadingFractionEnd = leadingDot ? skipHexDigits(h + 1) : nullptr;
    const bool leadingFraction = leadingDot && leadingFractionEnd > h + 1;

    auto withBinaryExponent = [](const char* q) -> const char* {
      const char* e = matchExponent(q, 'p');
      return e != q ? matchFloatSuffix(e) : nullptr;
    };
    if (dotAfterDigits) consider(withBinaryExponent(fractionEnd), HEX_FLOAT);
    if (hasDigits) consider(withBinaryExponent(digitsEnd), HEX_FLOAT);
    if (leadingFraction) consider(withBinaryExponent(leadingFractionEnd), HEX_FLOAT);

    if (dotAfterDigits) consider(fractionEnd, HEX_FLOAT_WITHOUT_EXPONENT);
    if (leadingDot) consider(leadingFractionEnd, HEX_FLOAT_WITHOUT_EXPONENT);

    if (dotAfterDigits) consider(matchBareExponent(fractionEnd, 'p'), HEX_FLOAT_EXPONENT_WITHOUT_DIGITS);
    if (hasDigits) consider(matchBareExponent(digitsEnd, 'p'), HEX_FLOAT_EXPONENT_WITHOUT_DIGITS);
    if (leadingFraction) {
      consider(matchBareExponent(leadingFractionEnd, 'p'), HEX_FLOAT_EXPONENT_WITHOUT_DIGITS);
    }

    if (hasDigits) consider(matchIntSuffix(digitsEnd), INT_LITERAL);
  }

  // [1-9] D* IS, or 0 [0-7]* IS.
  void matchInteger() {
    if (!isDigit(start[0])) return;
    const char* digitsEnd = start + 1;
    if (start[0] == '0') {
      while (isOctalDigit(*digitsEnd)) digitsEnd++;
    } else {
      digitsEnd = skipDigits(digitsEnd);
    }
    consider(matchIntSuffix(digitsEnd), INT_LITERAL);
  }

  // D+ "." D* E? FS, D+ E? FS, "." D+ E? FS; then the same mantissas with an exponent
  // marker but no digits.
  void matchDecimalFloat() {
    const char* digitsEnd = skipDigits(start);
    const char* mantissas[2] = {nullptr, nullptr};
    if (digitsEnd > start) {
      if (*digitsEnd == '.') mantissas[0] = skipDigits(digitsEnd + 1);
      mantissas[1] = digitsEnd;
    } else if (start[0] == '.' && isDigit(start[1])) {
      mantissas[0] = skipDigits(start + 1);
    }
    for (const char* m : mantissas) {
      if (m) consider(matchFloatSuffix(matchExponent(m, 'e')), DECIMAL_FLOAT);
    }
    for (const char* m : mantissas) {
      if (m) consider(matchBareExponent(m, 'e'), FLOAT_EXPONENT_WITHOUT_DIGITS);
    }
  }
};

// ---- words: keywords and their GNU spellings, and the other words with a rule of their own

enum WordAction {
  WORD_KIND,          // that kind, no text
  WORD_NULL,          // "__null": an int literal "0"
  WORD_FUNCTION_NAME, // "__FUNCTION__", "__PRETTY_FUNCTION__"
  WORD_EXTENSION,     // "__extension__": consumed, nothing delivered
  WORD_RESTRICT,      // a name in C++
  WORD_ALTERNATIVE,   // "and", "bitor", ...: that kind in C++, a name in C
};

struct WordRule {
  WordAction action;
  int kind;
};

typedef std::unordered_map<std::string_view, WordRule> WordTable;

const WordTable& wordTable() {
  static const WordTable table = [] {
    WordTable t;
    auto add = [&t](const char* word, WordAction action, int kind) {
      const bool added = t.emplace(word, WordRule{action, kind}).second;
      xassert(added);
    };
    add("__builtin_constant_p", WORD_KIND, TOK_BUILTIN_CONSTANT_P);
    add("__alignof", WORD_KIND, TOK___ALIGNOF__);
    add("__alignof__", WORD_KIND, TOK___ALIGNOF__);
    add("__attribute", WORD_KIND, TOK___ATTRIBUTE__);
    add("__attribute__", WORD_KIND, TOK___ATTRIBUTE__);
    add("__label__", WORD_KIND, TOK___LABEL__);
    add("typeof", WORD_KIND, TOK___TYPEOF__);
    add("__typeof", WORD_KIND, TOK___TYPEOF__);
    add("__typeof__", WORD_KIND, TOK___TYPEOF__);
    add("__builtin_expect", WORD_KIND, TOK___BUILTIN_EXPECT);
    add("__builtin_va_arg", WORD_KIND, TOK___BUILTIN_VA_ARG);
    add("__null", WORD_NULL, TOK_INT_LITERAL);
    add("__FUNCTION__", WORD_FUNCTION_NAME, TOK___FUNCTION__);
    add("__PRETTY_FUNCTION__", WORD_FUNCTION_NAME, TOK___PRETTY_FUNCTION__);
    add("__extension__", WORD_EXTENSION, TOK___EXTENSION__);
    const struct {
      const char* word;
      int kind;
    } gnuSpellings[] = {
        {"__asm", TOK_ASM},           {"__asm__", TOK_ASM},           {"__const", TOK_CONST},
        {"__const__", TOK_CONST},     {"__restrict", TOK_RESTRICT},   {"__restrict__", TOK_RESTRICT},
        {"__inline", TOK_INLINE},     {"__inline__", TOK_INLINE},     {"__signed", TOK_SIGNED},
        {"__signed__", TOK_SIGNED},   {"__volatile", TOK_VOLATILE},   {"__volatile__", TOK_VOLATILE}};
    for (const auto& g : gnuSpellings) add(g.word, WORD_KIND, g.kind);
    add("restrict", WORD_RESTRICT, TOK_RESTRICT);
    for (int kind = TOK_ASM; kind <= TOK_WHILE; kind++) {
      add(tokenKindDescription(kind), WORD_KIND, kind);
    }
    const struct {
      const char* word;
      int kind;
    } alternatives[] = {{"and", TOK_ANDAND},       {"bitor", TOK_OR},        {"or", TOK_OROR},
                        {"xor", TOK_XOR},          {"compl", TOK_TILDE},     {"bitand", TOK_AND},
                        {"and_eq", TOK_ANDEQUAL},  {"or_eq", TOK_OREQUAL},   {"xor_eq", TOK_XOREQUAL},
                        {"not", TOK_BANG},         {"not_eq", TOK_NOTEQUAL}};
    for (const auto& a : alternatives) add(a.word, WORD_ALTERNATIVE, a.kind);
    return t;
  }();
  return table;
}

// ---- operators and punctuators, with "<?", ">?" and the digraphs

struct OperatorRule {
  std::string_view text;
  int kind;
  bool alternative;  // a digraph: a name in C
};

// Per first character, the operators that begin with it, longest first.
typedef std::vector<OperatorRule> OperatorList;

const OperatorList& operatorsStartingWith(unsigned char c) {
  static const std::vector<OperatorList> table = [] {
    std::vector<OperatorList> t(256);
    auto add = [&t](const char* text, int kind, bool alternative) {
      t[static_cast<unsigned char>(text[0])].push_back({text, kind, alternative});
    };
    for (int kind = TOK_LPAREN; kind <= TOK_RBRACE; kind++) {
      add(tokenKindDescription(kind), kind, false);
    }
    add("<?", TOK_MIN_OP, false);
    add(">?", TOK_MAX_OP, false);
    add("<%", TOK_LBRACE, true);
    add("%>", TOK_RBRACE, true);
    add("<:", TOK_LBRACKET, true);
    add(":>", TOK_RBRACKET, true);
    for (OperatorList& list : t) {
      std::stable_sort(list.begin(), list.end(), [](const OperatorRule& a, const OperatorRule& b) {
        return a.text.size() > b.text.size();
      });
    }
    return t;
  }();
  return table[c];
}

// Per first character, bit n set when some word of the table of that first character is n
// characters long (n < 32): most names fail this test and skip the table's hashing.
const std::array<std::uint32_t, 256>& wordLengthsByFirstChar() {
  static const std::array<std::uint32_t, 256> lengths = [] {
    std::array<std::uint32_t, 256> t{};
    for (const auto& entry : wordTable()) {
      const std::string_view word = entry.first;
      const unsigned char first = static_cast<unsigned char>(word[0]);
      t[first] |= word.size() < 32 ? std::uint32_t{1} << word.size() : 0;
    }
    return t;
  }();
  return lengths;
}

// True when the word of `length` characters at `text` may be in the table.
bool mayBeInWordTable(const char* text, int length) {
  if (length >= 32) return true;
  const unsigned char first = static_cast<unsigned char>(text[0]);
  return (wordLengthsByFirstChar()[first] & (std::uint32_t{1} << length)) != 0;
}

// True when `text` stands at `at`, whose first character is already known to match and
// which has room for it. Operators are a few characters long: a plain loop beats a call.
bool operatorAt(const char* at, std::string_view text) {
  for (size_t i = 1; i < text.size(); i++) {
    if (at[i] != text[i]) return false;
  }
  return true;
}

}  // namespace

// ---- construction and the token-source interface

Lexer::Lexer(StringInternTable& strtable, const LanguageOptions& lang, const char* fileName)
    : BaseLexer(strtable, fileName), lang(lang) {
  prevHashLineFile = strtable.add(fileName);
  nextTokenFunction()(this);
}

Lexer::Lexer(StringInternTable& strtable, const LanguageOptions& lang,
             SourceLocation initialLoc, const char* text, int length)
    : BaseLexer(strtable, initialLoc, text, length), lang(lang) {
  prevHashLineFile = strtable.add(srcFile->name.c_str());
}

void Lexer::advanceToken(LexerInterface* lexer) {
  Lexer* self = static_cast<Lexer*>(lexer);
  self->tokenType = self->scan();
}

void Lexer::advanceTokenDemotingKeywords(LexerInterface* lexer) {
  Lexer* self = static_cast<Lexer*>(lexer);
  self->tokenType = self->scan();
  if (tokenKindHasFlag(self->tokenType, TOKF_CPLUSPLUS)) {
    self->tokenValue = reinterpret_cast<SemanticValue>(
        self->strtable.add(tokenKindDescription(self->tokenType)));
    self->tokenType = TOK_NAME;
  }
}

NextTokenFunction Lexer::nextTokenFunction() const {
  return lang.cplusplusKeywords ? &advanceToken : &advanceTokenDemotingKeywords;
}

FeString Lexer::describeToken() const {
  if (tokenKindHasFlag(tokenType, TOKF_TEXT)) {
    return FeString(tokenKindDescription(tokenType)) + ": " +
           reinterpret_cast<const char*>(tokenValue);
  }
  return tokenKindDescription(tokenType);
}

FeString Lexer::describeTokenKind(int kind) const { return tokenKindDescription(kind); }

// ---- delivering and skipping

void Lexer::checkNonseparating(int kind) {
  if (tokenKindHasFlag(kind, TOKF_NONSEPARATING)) {
    if (prevIsNonsep) error("two adjacent nonseparating tokens");
    prevIsNonsep = true;
  } else {
    prevIsNonsep = false;
  }
}

int Lexer::yieldToken(int kind, int length) {
  checkNonseparating(kind);
  tokenLoc = nextLoc;
  advance(length);
  tokenValue = 0;
  return kind;
}

int Lexer::yieldTokenWithText(int kind, int length) {
  checkNonseparating(kind);
  tokenLoc = nextLoc;
  tokenValue = reinterpret_cast<SemanticValue>(internText(cur, length));
  advance(length);
  return kind;
}

// A literal may span lines (escaped newlines, the newline that ends an unterminated one);
// they are counted so that later line directives are recorded against the right lines.
int Lexer::yieldLiteral(int kind, int length) {
  curLine += countNewlines(cur, length);
  return yieldTokenWithText(kind, length);
}

int Lexer::yieldAlternativeToken(int kind, int length) {
  return lang.isCplusplus ? yieldToken(kind, length) : yieldTokenWithText(TOK_NAME, length);
}

void Lexer::skipText(int length) {
  tokenLoc = nextLoc;
  curLine += countNewlines(cur, length);
  advance(length);
  prevIsNonsep = false;
}

void Lexer::errorHere(const char* msg) {
  tokenLoc = nextLoc;
  error(msg);
}

void Lexer::warningHere(const char* msg) {
  tokenLoc = nextLoc;
  warning(msg);
}

int Lexer::endOfInput() {
  srcFile->doneAdding();
  return yieldToken(TOK_EOF, 0);
}

int Lexer::endAfterUnterminated(const char* msg) {
  errorHere(msg);
  advance(static_cast<int>(limit - cur));
  inStringContinuation = false;
  return endOfInput();
}

// ---- the scanner

int Lexer::scan() {
  for (;;) {
    if (inStringContinuation) return scanStringContinuation();
    if (cur >= limit) return endOfInput();
    const char c = *cur;
    if (isSpace(c)) {
      const char* end = cur + 1;
      while (isSpace(*end)) end++;
      skipText(static_cast<int>(end - cur));
    } else if (c == 'L' && (cur[1] == '"' || cur[1] == '\'')) {
      return scanQuoted(1, cur[1]);
    } else if (isWordStart(c)) {
      if (int kind = scanWord(); kind >= 0) return kind;
    } else if (isDigit(c) || (c == '.' && isDigit(cur[1]))) {
      return scanNumber();
    } else if (c == '"' || c == '\'') {
      return scanQuoted(0, c);
    } else if (c == '#') {
      scanHashLine();
    } else if (c == '/' && (cur[1] == '/' || cur[1] == '*')) {
      if (!scanComment()) return endAfterUnterminated("unterminated /*...*/ comment");
    } else if (int kind = scanOperator(); kind >= 0) {
      return kind;
    } else {
      skipIllegalCharacter();
    }
  }
}

// A word: a keyword, one of the words with rules of their own, or a name. -1 when nothing
// is delivered ("__extension__").
int Lexer::scanWord() {
  const char* end = cur + 1;
  while (isWordChar(*end)) end++;
  const int length = static_cast<int>(end - cur);
  if (speedShortcutsOn && !mayBeInWordTable(cur, length)) return yieldTokenWithText(TOK_NAME, length);
  const WordTable& words = wordTable();
  const auto found = words.find(std::string_view(cur, static_cast<size_t>(length)));
  if (found == words.end()) return yieldTokenWithText(TOK_NAME, length);
  const WordRule& rule = found->second;
  switch (rule.action) {
    case WORD_KIND:
      return yieldToken(rule.kind, length);
    case WORD_NULL: {
      const int kind = yieldToken(TOK_INT_LITERAL, length);
      tokenValue = reinterpret_cast<SemanticValue>(strtable.add("0"));
      return kind;
    }
    case WORD_FUNCTION_NAME:
      if (lang.functionNameKeywords == FNM_TOKENS) {
        return yieldToken(cur[2] == 'F' ? TOK___FUNCTION__ : TOK___PRETTY_FUNCTION__, length);
      }
      return yieldTokenWithText(TOK_NAME, length);
    case WORD_EXTENSION:
      checkNonseparating(TOK___EXTENSION__);
      tokenLoc = nextLoc;
      advance(length);
      return -1;
    case WORD_RESTRICT:
      return lang.isCplusplus ? yieldTokenWithText(TOK_NAME, length)
                              : yieldToken(TOK_RESTRICT, length);
    case WORD_ALTERNATIVE:
      return yieldAlternativeToken(rule.kind, length);
  }
  xfailure("unknown word rule");
}

int Lexer::scanNumber() {
  const NumberMatch match(cur);
  switch (match.rule) {
    case HEX_FLOAT_WITHOUT_EXPONENT:
      errorHere("hex literal missing 'p'");
      break;
    case HEX_FLOAT_EXPONENT_WITHOUT_DIGITS:
      errorHere("hex literal must have digits after 'p'");
      break;
    case HEX_PREFIX_ALONE:
      errorHere("hexadecimal literal with nothing after the 'x'");
      break;
    case FLOAT_EXPONENT_WITHOUT_DIGITS:
      errorHere("floating literal with no digits after the 'e'");
      break;
    default:
      break;
  }
  const bool isInt = match.rule == INT_LITERAL || match.rule == HEX_PREFIX_ALONE;
  return yieldTokenWithText(isInt ? TOK_INT_LITERAL : TOK_FLOAT_LITERAL, match.length);
}

Lexer::BodyEnd Lexer::scanBody(const char*& body, char quote) const {
  const char* q = body;
  for (;;) {
    if (q >= limit) break;
    const char c = *q;
    if (c == quote || c == '\n') {
      body = q;
      return c == quote ? BODY_CLOSED : BODY_NEWLINE;
    }
    if (c == '\\') {
      if (q + 1 >= limit) break;
      q += 2;
    } else {
      q++;
    }
  }
  body = q;
  return BODY_AT_EOF;
}

// A string or character literal: an optional `L` (prefixLength 1), the opening quote, a
// body, and the closing quote or a newline.
int Lexer::scanQuoted(int prefixLength, char quote) {
  const bool isString = quote == '"';
  const char* end = cur + prefixLength + 1;
  const BodyEnd how = scanBody(end, quote);
  if (how == BODY_AT_EOF) {
    return endAfterUnterminated(isString ? "unterminated string literal"
                                         : "unterminated character literal");
  }
  const int length = static_cast<int>(end + 1 - cur);
  if (how == BODY_NEWLINE) {
    if (!isString) {
      errorHere("character literal missing final \"'\"");
    } else if (lang.newlineInStringLiterals) {
      warningHere(
          "string literal contains (unescaped) newline character; this is allowed for gcc-2 "
          "bug compatibility only (maybe the final `\"' is missing?)");
      inStringContinuation = true;
    } else {
      errorHere("string literal missing final `\"'");
    }
  }
  return yieldLiteral(isString ? TOK_STRING_LITERAL : TOK_CHAR_LITERAL, length);
}

// The next line of a string literal that went on past a newline.
int Lexer::scanStringContinuation() {
  const char* end = cur;
  const BodyEnd how = scanBody(end, '"');
  if (how == BODY_AT_EOF) {
    return endAfterUnterminated(
        "at EOF, unterminated string literal; support for newlines in string literals is "
        "presently turned on, maybe the missing quote should have been much earlier in the "
        "file?");
  }
  if (how == BODY_CLOSED) inStringContinuation = false;
  return yieldLiteral(TOK_STRING_LITERAL, static_cast<int>(end + 1 - cur));
}

int Lexer::scanOperator() {
  for (const OperatorRule& op : operatorsStartingWith(static_cast<unsigned char>(*cur))) {
    if (static_cast<size_t>(limit - cur) >= op.text.size() && operatorAt(cur, op.text)) {
      const int length = static_cast<int>(op.text.size());
      return op.alternative ? yieldAlternativeToken(op.kind, length) : yieldToken(op.kind, length);
    }
  }
  return -1;
}

// A line that begins with '#': a line directive ('#', optionally "line", a blank or tab, the
// rest of the line and its newline), or any other preprocessor line, which goes on past a
// backslash and is ignored. Of the two the longer match wins, the directive on a tie.
void Lexer::scanHashLine() {
  const char* otherEnd = cur + 1;
  while (otherEnd < limit && *otherEnd != '\n') {
    if (*otherEnd == '\\') {
      if (otherEnd + 1 >= limit) break;
      otherEnd += 2;
    } else {
      otherEnd++;
    }
  }
  const int otherLength = static_cast<int>(otherEnd - cur);

  const bool directiveStart =
      isBlankOrTab(cur[1]) || (std::strncmp(cur + 1, "line", 4) == 0 && isBlankOrTab(cur[5]));
  if (directiveStart) {
    const void* newline = std::memchr(cur, '\n', static_cast<size_t>(limit - cur));
    if (newline) {
      const int directiveLength = static_cast<int>(static_cast<const char*>(newline) + 1 - cur);
      if (directiveLength >= otherLength) {
        parseLineDirective(cur, directiveLength);
        skipText(directiveLength);
        return;
      }
    }
  }
  skipText(otherLength);
}

// "//" to the end of the line, or "/*" through the next "*/"; false when that is missing.
bool Lexer::scanComment() {
  if (cur[1] == '/') {
    const void* newline = std::memchr(cur, '\n', static_cast<size_t>(limit - cur));
    const char* end = newline ? static_cast<const char*>(newline) : limit;
    skipText(static_cast<int>(end - cur));
    return true;
  }
  static const char closing[] = "*/";
  const char* close = std::search(static_cast<const char*>(cur) + 2, limit, closing, closing + 2);
  if (close == limit) return false;
  skipText(static_cast<int>(close + 2 - cur));
  return true;
}

void Lexer::skipIllegalCharacter() {
  const std::string msg = std::string("illegal character: `") + *cur + "'";
  tokenLoc = nextLoc;
  advance(1);
  error(msg.c_str());
}

// ---- line directives

void Lexer::parseLineDirective(const char* text, int length) {
  const char* p = text + 1;
  const char* const end = text + length;
  if (*p == 'l') p += 4;
  while (isBlankOrTab(*p)) p++;
  if (!isDigit(*p)) {
    lineDirectiveError("malformed #line directive line number");
    return;
  }
  long line = 0;
  for (; isDigit(*p); p++) line = std::min<long>(line * 10 + (*p - '0'), INT_MAX);
  while (isBlankOrTab(*p)) p++;
  if (*p == '\n') {
    srcFile->addHashLine(curLine, static_cast<int>(line), prevHashLineFile);
    return;
  }
  if (*p != '"') {
    lineDirectiveError("#line directive missing leading quote on filename");
    return;
  }
  const char* nameStart = p + 1;
  const void* close = std::memchr(nameStart, '"', static_cast<size_t>(end - nameStart));
  if (!close) {
    lineDirectiveError("#line directive missing trailing quote on filename");
    return;
  }
  const int nameLength = static_cast<int>(static_cast<const char*>(close) - nameStart);
  prevHashLineFile = internText(const_cast<char*>(nameStart), nameLength);
  srcFile->addHashLine(curLine, static_cast<int>(line), prevHashLineFile);
}

// Names the directive's own line of the raw input file.
void Lexer::lineDirectiveError(const char* msg) {
  errors++;
  std::cerr << srcFile->name << ":" << curLine << ": error: " << msg << "\n";
}

}  // namespace norba
