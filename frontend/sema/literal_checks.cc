// The checks of literals: the value each holds and the type its spelling
// gives it (integer literals by their suffix, base and size, floating
// literals by their suffix, string literals as arrays, character literals
// by the language).
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/base/text_utils.h"
#include "frontend/sema/env.h"
#include "frontend/sema/variable.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "cc_tcheck";

// The largest value of a signed 32-bit integer, 2^31 - 1.
constexpr std::uint32_t kIntMax = 2147483647u;

// The integer types an integer literal may take, in order of preference.
using Candidates = std::initializer_list<SimpleTypeId>;

// Picks the list by suffix, base and language. The lists must stay static: an initializer_list
// does not own its elements, and those of a non-static local would be gone after the return.
Candidates integerCandidates(bool isUnsigned, int longs, bool decimal, bool cplusplus) {
  static const Candidates kDecimal = {ST_INT, ST_LONG_INT, ST_LONG_LONG_INT};
  static const Candidates kOtherBase = {ST_INT,       ST_UNSIGNED_INT,  ST_LONG_INT,
                                        ST_UNSIGNED_LONG_INT, ST_LONG_LONG_INT,
                                        ST_UNSIGNED_LONG_LONG_INT};
  static const Candidates kUnsigned = {ST_UNSIGNED_INT, ST_UNSIGNED_LONG_INT,
                                       ST_UNSIGNED_LONG_LONG_INT};
  static const Candidates kLongC = {ST_LONG_INT, ST_LONG_LONG_INT};
  static const Candidates kLong = {ST_LONG_INT, ST_UNSIGNED_LONG_INT, ST_LONG_LONG_INT,
                                   ST_UNSIGNED_LONG_LONG_INT};
  static const Candidates kUnsignedLong = {ST_UNSIGNED_LONG_INT, ST_UNSIGNED_LONG_LONG_INT};
  static const Candidates kLongLongC = {ST_LONG_LONG_INT};
  static const Candidates kLongLong = {ST_LONG_LONG_INT, ST_UNSIGNED_LONG_LONG_INT};
  static const Candidates kUnsignedLongLong = {ST_UNSIGNED_LONG_LONG_INT};

  // With an `l` or `ll` suffix, a decimal literal in C is offered signed types only, while C++
  // also allows the unsigned ones. Without a suffix, decimal literals get signed types in both
  // languages.
  const bool cDecimal = decimal && !cplusplus;
  switch (longs) {
    case 0:
      return isUnsigned ? kUnsigned : (decimal ? kDecimal : kOtherBase);
    case 1:
      return isUnsigned ? kUnsignedLong : (cDecimal ? kLongC : kLong);
    default:
      return isUnsigned ? kUnsignedLongLong : (cDecimal ? kLongLongC : kLongLong);
  }
}

// Treats int and long as 32 bits wide. The value itself has 32 bits, so the unsigned and the long
// long types hold whatever is passed. A type added to the candidate lists needs a case here.
bool valueFits(SimpleTypeId id, std::uint32_t value) {
  switch (id) {
    case ST_INT:
    case ST_LONG_INT:
      return value <= kIntMax;
    case ST_UNSIGNED_INT:
    case ST_UNSIGNED_LONG_INT:
    case ST_LONG_LONG_INT:
    case ST_UNSIGNED_LONG_LONG_INT:
      return true;
    default:
      xfailure("bad type id");
  }
}

bool isSuffixLetter(char c, char lower) { return c == lower || c == std::toupper(lower); }

// The number of bytes a universal character name's code point takes in a
// narrow string (UTF-8).
int utf8Length(unsigned long codePoint) {
  // The limits are those of UTF-8: 0x7F takes one byte, 0xE9 two, 0x20AC three, and anything from
  // 0x10000 four.
  if (codePoint < 0x80) return 1;
  if (codePoint < 0x800) return 2;
  return codePoint < 0x10000 ? 3 : 4;
}

// The characters between the quotes of a literal piece, each escape sequence
// counting as what it denotes: one character, except that a universal
// character name in a narrow string takes its UTF-8 bytes.
int literalCharacterCount(const char* text, bool wide) {
  // Starting at the first quote skips a prefix such as `L`.
  const char* open = std::strchr(text, '"');
  const char* end = std::strrchr(text, '"');
  if (!open || open == end) return 0;
  int count = 0;
  // The loop header adds one per round, so each round must consume exactly one character or one
  // whole escape sequence.
  for (const char* p = open + 1; p < end; count++) {
    if (*p != '\\') {
      p++;
      continue;
    }
    const char e = p[1];
    // Skips the backslash and the character after it, which also completes simple escapes such as
    // `\n` or `\"`.
    p += 2;
    if (e >= '0' && e <= '7') {
      // One octal digit is already consumed and at most two more belong to the escape, so `\1234`
      // counts as two characters.
      for (int digits = 1; digits < 3 && p < end && *p >= '0' && *p <= '7'; digits++) p++;
    } else if (e == 'x') {
      while (p < end && std::isxdigit(static_cast<unsigned char>(*p))) p++;
    } else if (e == 'u' || e == 'U') {
      unsigned long codePoint = 0;
      for (int digits = e == 'u' ? 4 : 8; digits > 0 && p < end &&
                                          std::isxdigit(static_cast<unsigned char>(*p));
           digits--, p++) {
        const char digit = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        codePoint = codePoint * 16 + (std::isdigit(static_cast<unsigned char>(digit))
                                          ? digit - '0'
                                          : digit - 'a' + 10);
      }
      if (!wide) count += utf8Length(codePoint) - 1;
    }
  }
  return count;
}

}  // namespace

Type* E_boolLit::itcheck(Env& env, Expression*&) { return env.getSimpleType(ST_BOOL); }

// Reads the spelling from left to right: prefix, digits, then suffix. The value and the suffix
// together choose the type.
Type* E_intLit::itcheck(Env& env, Expression*&) {
  const char* p = text;
  int base = 10;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  } else if (p[0] == '0') {
    base = 8;
    // For a plain `0` no digits are left, and strtoull then yields 0, which is the right value.
    p += 1;
  }
  const unsigned long long converted = std::strtoull(p, nullptr, base);
  // Values beyond 32 bits are clamped to 0xFFFFFFFF, and the type is chosen from the clamped
  // value. A decimal 5000000000 therefore fits neither int nor long and becomes long long.
  i = converted > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(converted);

  // Moves past the digits so that `p` stands on the suffix, if there is one.
  while (base == 16 ? std::isxdigit(static_cast<unsigned char>(*p))
                    : std::isdigit(static_cast<unsigned char>(*p))) {
    p++;
  }
  bool isUnsigned = false;
  int longs = 0;
  if (isSuffixLetter(*p, 'u')) {
    isUnsigned = true;
    p++;
  }
  if (isSuffixLetter(*p, 'l')) {
    longs = 1;
    p++;
    if (isSuffixLetter(*p, 'l')) {
      longs = 2;
      p++;
    }
  }
  // The `u` may also follow the `l`, so `10ul` and `10lu` get the same type.
  if (isSuffixLetter(*p, 'u')) isUnsigned = true;

  const Candidates candidates =
      integerCandidates(isUnsigned, longs, base == 10, env.lang.isCplusplus);
  // The last candidate is taken without a test. In hex, 0xFFFFFFFF fails int and stops at unsigned
  // int; the same value in decimal fails int and long and ends at long long.
  const SimpleTypeId* last = candidates.end() - 1;
  for (const SimpleTypeId* id = candidates.begin(); id != last; id++) {
    if (valueFits(*id, i)) return env.getSimpleType(*id);
  }
  return env.getSimpleType(*last);
}

// A floating literal has the type its suffix names, double without one.
Type* E_floatLit::itcheck(Env& env, Expression*&) {
  // strtod stops at the suffix by itself, so the text needs no trimming.
  f = std::strtod(text, nullptr);
  const std::size_t length = std::strlen(text);
  const char suffix = length > 0 ? text[length - 1] : '\0';
  if (isSuffixLetter(suffix, 'f')) return env.getSimpleType(ST_FLOAT);
  if (isSuffixLetter(suffix, 'l')) return env.getSimpleType(ST_LONG_DOUBLE);
  return env.getSimpleType(ST_DOUBLE);
}

Type* E_stringLit::itcheck(Env& env, Expression*&) {
  // The prefix of the first piece decides for the whole literal, including its continuations.
  const bool wide = text[0] == 'L';
  int length = 0;
  for (const E_stringLit* piece = this; piece; piece = piece->continuation) {
    length += literalCharacterCount(piece->text, wide);
  }
  Type* element = env.getSimpleType(wide ? ST_WCHAR_T : ST_CHAR,
                                    env.lang.constStringLiterals ? CV_CONST : CV_NONE);
  // All pieces form one array with room for the terminating null: `"ab" "c"` has 3 + 1 = 4
  // elements. The type is a reference because a string literal is an lvalue.
  Type* type = env.makeReferenceType(env.typeFactory.makeArrayType(element, length + 1));
  // This piece gets the type through the return value; the continuations are set here.
  for (E_stringLit* piece = continuation; piece; piece = piece->continuation) piece->type = type;
  return type;
}

Type* E_charLit::itcheck(Env& env, Expression*&) {
  const char* p = text;
  const bool wide = *p == 'L';
  if (wide) p++;
  // A plain character literal is a char in C++ but an int in C.
  SimpleTypeId id = wide ? ST_WCHAR_T : (env.lang.isCplusplus ? ST_CHAR : ST_INT);

  const int quoted = static_cast<int>(std::strlen(p));
  // Drops the two quotes; a text too short to have both gives an empty string and so the error
  // below.
  const FeString inner(quoted >= 2 ? p + 1 : p, quoted >= 2 ? quoted - 2 : 0);
  ByteArray decoded(4);
  decodeEscapes(decoded, inner.c_str(), '\'', false);
  if (decoded.length() == 0) return env.error("character literal with no characters", EF_NONE);
  if (decoded.length() > 1) {
    env.warning("multicharacter literals not properly implemented");
    if (env.lang.isCplusplus && !wide) id = ST_INT;
  }
  // Only the first decoded byte counts, and it is sign-extended: 0xFF is stored as 0xFFFFFFFF, the
  // bits of -1.
  c = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(decoded[0])));

  // In C, wchar_t is a typedef from a header and not a built-in type, so its declaration must be
  // found in the global scope.
  if (wide && !env.lang.isCplusplus) {
    Variable* wcharT = env.globalScopeOnStack()->lookupVariable(env.stringTable.add("wchar_t"),
                                                                env, LF_NONE);
    if (!wcharT) return env.error("you must #include <stddef.h> before using wchar_t", EF_NONE);
    return wcharT->type;
  }
  return env.getSimpleType(id);
}

}  // namespace norba
