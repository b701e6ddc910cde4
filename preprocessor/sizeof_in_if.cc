// "sizeof" in #if, which the pre-Standard modes accept: a type name in parentheses, optionally a
// pointer or a pointer to function, valued from a fixed size table.
#include <cstring>

#include "preprocessor/diagnostics.h"
#include "preprocessor/if_expression.h"
#include "preprocessor/input_layer.h"
#include "preprocessor/output_streams.h"
#include "preprocessor/run_state.h"
#include "preprocessor/token_scanner.h"

namespace quop {

namespace {

// One flag per type word, so a type is a set of bits. The base types fill 0x7F and the two sign
// words 0x300; both tables below rely on these values.
constexpr int kSignedBit = 0x100;
constexpr int kUnsignedBit = 0x200;
constexpr int kIntBit = 0x2;
constexpr int kShortBit = 0x20;
constexpr int kLongBit = 0x40;
constexpr int kPointerBit = 0x400;
constexpr int kFunctionPointerBit = 0x800;

// Type names with their bit and the bits they cannot follow.
struct TypeName {
  const char* name;
  int bit;
  // Tested against the words already collected, which fixes the word order: in "short int", 0x20
  // misses the 0x1F of "int" and gives 0x22, but in "int short", 0x2 hits the 0x7F of "short" and
  // is an error.
  int cannotFollow;
};
const TypeName kTypeNames[] = {
    {"char", 0x1, 0x7F},          {"short", kShortBit, 0x7F},      {"int", kIntBit, 0x1F},
    {"long", kLongBit, 0x7F},     {"float", 0x4, 0x37F},           {"double", 0x8, 0x37F},
    {"long double", 0x10, 0x37F}, {"signed", kSignedBit, 0x37F},   {"unsigned", kUnsignedBit, 0x37F},
};

struct TypeSize {
  int bits;
  int size;
  int pointerSize;
};
// The last row serves a pointer to function written without a type, "(*)()".
const TypeSize kTypeSizes[] = {
    {0x1, 1, 8},  {kShortBit, 2, 8}, {kIntBit, 4, 8},  {kLongBit, 4, 8},
    {0x4, 4, 8},  {0x8, 8, 8},       {0x10, 8, 8},     {kFunctionPointerBit, 0, 8},
};

constexpr int kTokenBufferSize = kIdentifierMax + 2;

// The next token of the line into `text`, or kTokenNone at its end (the newline pushed back).
int nextToken(char* text) {
  int c = skipBlanks();
  if (c == '\n' || c == '\0') {
    // The newline goes back so that whatever reads the line next still finds its end.
    if (c == '\n') unget_ch();
    text[0] = '\0';
    return kTokenNone;
  }
  char* end = text;
  return scan_token(c, &end, text + kTokenBufferSize - 1);
}

void pushBack(const char* text) {
  // Empty text means the line ended, and nextToken has already given back the newline.
  if (text[0] != '\0') pushText(text, nullptr);
}

bool isOperator(int type, const char* text, const char* op) { return type == kTokenOperator && std::strcmp(text, op) == 0; }

// Reports a bad type name: an error when evaluated, a class-8 warning when not. Returns 0.
int reportTypeName(const char* format, const char* name) {
  if (!ifSkipping()) {
    reportError(format, name);
  } else if (warnClass(kWarnQuiet)) {
    // "%.0ld" prints nothing for 0, so the suffix follows the name directly.
    reportWarning(format, name, 0, kNonEvaluatedSuffix);
  }
  // 0 can stand for failure because each bit in kTypeNames is non-zero, so a successful collection
  // is never 0.
  return 0;
}

// Adds one type name to the collected bits; 0 after an error.
int sizeofTypeName(const char* text, int collected) {
  char name[kTokenBufferSize + 8];
  std::strcpy(name, text);
  // "long" needs one token of lookahead, because "long double" is a table entry of its own.
  // Another token is pushed back for the caller's loop.
  if (std::strcmp(name, "long") == 0) {
    char next[kTokenBufferSize];
    int type = nextToken(next);
    if (type == kTokenName && std::strcmp(next, "double") == 0) {
      std::strcpy(name, "long double");
    } else {
      pushBack(next);
    }
  }
  for (const TypeName& t : kTypeNames) {
    if (std::strcmp(t.name, name) != 0) continue;
    if (debugOn(kDebugExpression)) {
      printOut(DBG, "sizeof -- typecode:0x%x tp->token_name:\"%s\" tp->type:0x%x\n", collected, t.name, t.bit);
    }
    if (collected & t.cannotFollow) return reportTypeName("sizeof: Illegal type combination with \"%s\"%.0ld%s", name);
    return collected | t.bit;
  }
  return reportTypeName("sizeof: Unknown type \"%s\"%.0ld%s", name);
}

NumberValue syntaxError(const char* lastToken) {
  // The token that did not fit returns to the input before the error is reported.
  pushBack(lastToken);
  reportError("sizeof: Syntax error");
  return NumberValue{0, -1};
}

}  // namespace

// Reads "(", type names, an optional "*" or "(*)()", and ")", collecting bits on the way; the bits
// are then reduced to one table key. Failures return the value 0 with -1 as the second member,
// success has 1 there.
NumberValue sizeofInIf() {
  char text[kTokenBufferSize];
  int type = nextToken(text);
  if (!isOperator(type, text, "(")) return syntaxError(text);
  int bits = 0;
  for (type = nextToken(text); type == kTokenName; type = nextToken(text)) {
    bits = sizeofTypeName(text, bits);
    // sizeofTypeName has already done the reporting.
    if (bits == 0) return NumberValue{0, -1};
  }
  if (isOperator(type, text, "*")) {
    bits |= kPointerBit;
    type = nextToken(text);
  } else if (isOperator(type, text, "(")) {
    // The opening parenthesis is already read, so these four tokens complete "(*)()".
    for (const char* expected : {"*", ")", "(", ")"}) {
      type = nextToken(text);
      if (!isOperator(type, text, expected)) return syntaxError(text);
    }
    bits |= kFunctionPointerBit;
    type = nextToken(text);
  }
  if (!isOperator(type, text, ")")) return syntaxError(text);
  // Signedness does not change a size, and "int" adds nothing to "short" or "long". "unsigned long
  // int" is 0x242, then 0x42, then 0x40, which gives size 4.
  bits &= ~(kSignedBit | kUnsignedBit);
  if (bits & (kShortBit | kLongBit)) bits &= ~kIntBit;
  const int typeBits = bits & ~(kPointerBit | kFunctionPointerBit);
  // A plain "*" without a type is refused, while "(*)()" passes.
  if (typeBits == 0 && !(bits & kFunctionPointerBit)) {
    reportError("sizeof: No type specified");
    return NumberValue{0, -1};
  }
  for (const TypeSize& s : kTypeSizes) {
    if (s.bits != (typeBits != 0 ? typeBits : kFunctionPointerBit)) continue;
    // The row is found by the base type even for pointers: "char *" selects the row of 0x1 and
    // takes 8 from it instead of 1.
    const long value = (bits & (kPointerBit | kFunctionPointerBit)) ? s.pointerSize : s.size;
    if (debugOn(kDebugExpression)) {
      printOut(DBG, "sizp->bits:0x%x sizp->size:0x%x sizp->psize:0x%x ev.val:0x%lx\n", s.bits, s.size, s.pointerSize,
               value);
    }
    return NumberValue{value, 1};
  }
  reportError("sizeof: No type specified");
  return NumberValue{0, -1};
}

}  // namespace quop
