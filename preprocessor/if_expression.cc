/*
 * Evaluates the expression of a preprocessor conditional with an operator-precedence parser on two
 * stacks, one of values and one of operators. evaluateIf pulls tokens through nextIfOperand, which
 * returns an operator code or leaves a value in ifOperand, and applies a stacked operator once a
 * weaker or equal one arrives. Parts that cannot affect the result, such as the right side of "0
 * && x", are still parsed and computed, but a skip state turns their errors into optional
 * warnings. The stacks and skip state are file-wide, so one evaluation must end before another
 * starts.
 */
#include "preprocessor/if_expression.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "preprocessor/char_constant.h"
#include "preprocessor/diagnostics.h"
#include "preprocessor/input_layer.h"
#include "preprocessor/macro_table.h"
#include "preprocessor/output_streams.h"
#include "preprocessor/run_state.h"
#include "preprocessor/token_scanner.h"

namespace quop {

const char kNonEvaluatedSuffix[] = " (in non-evaluated sub-expression)";
// Carries the value when nextIfOperand returns kOpValue. A sign of 1 means signed and 0 unsigned;
// the number, character and sizeof readers use -1 for a failed conversion.
NumberValue ifOperand;

namespace {

// Name and precedence byte (octal) of each operator code 0 to 28. The bits from bit 3 up give
// the precedence; bit 0 marks what may only stand where a binary operator is expected, bit 1
// what is followed by a binary operator.
struct OperatorInfo {
  const char* name;
  int byte;
};
// The index is the operator code, so the order must match the codes. Whole bytes are compared,
// role bits included: "*" is 0151 = 105 and "+" is 0141 = 97, so "*" binds tighter. Operators of
// one level share a byte, which makes them group from the left. ")" is 013, with both role bits
// set: it needs a value before it and a binary operator after it.
const OperatorInfo kOperators[kOpNone + 1] = {
    {"end of expression", 001}, {"val", 002}, {"(", 0170},  {"unary +", 0160}, {"unary -", 0160},
    {"~", 0160},  {"!", 0160},  {"*", 0151},  {"/", 0151},  {"%", 0151},       {"+", 0141},
    {"-", 0141},  {"<<", 0131}, {">>", 0131}, {"<", 0121},  {"<=", 0121},      {">", 0121},
    {">=", 0121}, {"==", 0111}, {"!=", 0111}, {"&", 0101},  {"^", 071},        {"|", 061},
    {"&&", 051},  {"||", 041},  {"?", 031},   {":", 031},   {")", 013},        {"(none)", 023},
};

// Precedences of the entries that are pushed with a value other than their byte.
constexpr int kPushedParen = 11;
// Lies between ")" (11) and ":" (25): a ":" leaves its "?" on the stack and is pushed above it,
// while ")" and the end of the expression run into the unmatched "?".
constexpr int kPushedQuestion = 20;
// Lies between "*" (105) and the unary operators' own byte (112): in "- - 1" the second minus is
// stacked above the first instead of applying it too early, and in "-2 * 3" the minus is applied
// before the "*" is stacked.
constexpr int kPushedUnary = 108;

constexpr int kValueStackSize = 512;
constexpr int kOperatorStackSize = 768;

// A pushed operator waiting for its right operand. `prec` is what the bytes of later operators are
// compared with, and `skip` is nonzero when what follows the operator is not evaluated.
struct OperatorEntry {
  int op;
  int prec;
  int skip;
};

NumberValue valueStack[kValueStackSize];
int valueTop = -1;  // index of the top value, -1 when empty
OperatorEntry operatorStack[kOperatorStackSize];
int operatorTop = 0;
// Copy of the top operator entry's skip, refreshed before each token is read so that the token
// readers know whether their operand counts. It is 0 outside evaluateIf.
int skipState = 0;

const char* operatorName(int op) { return op >= 0 && op <= kOpNone ? kOperators[op].name : "(none)"; }

// The sign field is only a tag beside the same 64 bits, so changing signedness never alters the
// stored pattern. This relies on a 64-bit long.
NumberValue signedValue(int64_t v) { return NumberValue{static_cast<long>(v), 1}; }
NumberValue unsignedValue(uint64_t v) { return NumberValue{static_cast<long>(v), 0}; }

// The text of a warning that a sub-expression which is not evaluated gets after its message.
const char* skipSuffix(int skip) { return skip != 0 ? kNonEvaluatedSuffix : ""; }

// A diagnostic that is an error (or a class-1 warning) when evaluated and a class-8 warning
// with the suffix when not. Returns true when it was an error.
bool reportByContext(bool errorWhenEvaluated, int skip, const char* format, const char* text1, long number,
                     const char* text2) {
  // The message arguments are fixed as text, number, text. Callers that lack one of them absorb it
  // with "%.0s" or with "%.0ld" and 0, which print nothing.
  if (skip != 0) {
    if (warnClass(kWarnQuiet)) reportWarning(format, text1, number, text2);
    return false;
  }
  if (errorWhenEvaluated) {
    reportError(format, text1, number, text2);
    return true;
  }
  if (warnClass(kWarnMost)) reportWarning(format, text1, number, text2);
  return false;
}

void traceValue(const NumberValue& v) {
  printOut(DBG, "%s(%ssigned long) 0x%08lx", "", v.sign == 0 ? "un" : "", static_cast<unsigned long>(v.value));
}

// Both stacks are listed from the bottom, and operator entry 0 is the base entry, not an operator
// that was read. Precedences are octal as in kOperators, so a pushed "?" shows as 0024.
void dumpStacks(const char* where) {
  printOut(DBG, "Index op prec skip name -- op stack at %s", where);
  putCharOut('\n', DBG);
  for (int i = 0; i <= operatorTop; ++i) {
    const OperatorEntry& e = operatorStack[i];
    printOut(DBG, " [%2d] %2d %04o    %d %s\n", i, e.op, e.prec, e.skip, operatorName(e.op));
  }
  for (int i = 0; i <= valueTop; ++i) {
    printOut(DBG, "value[%d].val = ", i);
    traceValue(valueStack[i]);
    putCharOut('\n', DBG);
  }
}

// The result of an overflow: an error when evaluated, except for an unsigned value in the
// Standard modes, which wraps with a class-1 warning. False after an error.
bool reportIfOverflow(int op, bool unsignedResult, int skip) {
  // Pre-Standard arithmetic always runs through eval_signed, so there an overflow is an error even
  // for operands tagged unsigned.
  const bool error = !options.standard || !unsignedResult;
  return !reportByContext(error, skip, "Result of \"%s\" is out of range%.0ld%s", operatorName(op), 0,
                          skipSuffix(skip));
}

void warnNotPortable(int op, int skip) {
  const char* format = "\"%s\" of negative number isn't portable%.0ld%s";
  reportByContext(false, skip, format, operatorName(op), 0, skipSuffix(skip));
}

// Comparisons, bitwise and logical operators, which never overflow: the same
// for both signednesses. False for any other operator.
template <class Operand, class Result>
bool evalComparisonOrBitwise(int op, Operand a, Operand b, Result& r) {
  // The operand type decides the comparison: -1 < 1 holds for signed operands, but not once both
  // have been converted to unsigned.
  switch (op) {
    case kOpLt: r = a < b; return true;
    case kOpLe: r = a <= b; return true;
    case kOpGt: r = a > b; return true;
    case kOpGe: r = a >= b; return true;
    case kOpEq: r = a == b; return true;
    case kOpNe: r = a != b; return true;
    case kOpBitAnd: r = a & b; return true;
    case kOpXor: r = a ^ b; return true;
    case kOpBitOr: r = a | b; return true;
    case kOpAndAnd: r = a && b; return true;
    case kOpOrOr: r = a || b; return true;
    default: return false;
  }
}

// "<<" and ">>" as the compiler computes them for any count: a negative count shifts the
// other way, and a count of 64 or more leaves 0, or -1 for a negative value shifted right.
template <class Value>
Value shifted(int op, Value a, int64_t count) {
  bool left = op == kOpShl;
  if (count < 0) {
    left = !left;
    // Counts below -63 become 64 without being negated, since negating the smallest int64_t would
    // itself overflow. As an example, 8 << -2 becomes 8 >> 2 = 2.
    count = count < -63 ? 64 : -count;
  }
  if (count >= 64) return left || a >= 0 ? 0 : static_cast<Value>(-1);
  // Shifting the unsigned pattern avoids undefined behaviour for negative values; bits shifted out
  // are lost without an overflow report.
  if (left) return static_cast<Value>(static_cast<uint64_t>(a) << count);
  return a >> count;  // arithmetic for a negative signed value
}

// Signed 64-bit arithmetic; `a` and `b` are the operands, `shiftCount` the count of a shift,
// `condition` the first value of "?:". False after an overflow error.
bool eval_signed(int op, int64_t a, int64_t b, int64_t shiftCount, bool condition, int skip,
                 NumberValue& result) {
  int64_t r = 0;
  bool overflow = false;
  switch (op) {
    case kOpUnaryPlus: r = a; break;
    case kOpUnaryMinus:
      // The smallest value has no positive counterpart. Negating through unsigned arithmetic keeps
      // that case defined, and it yields the same value again.
      overflow = a == INT64_MIN;
      r = static_cast<int64_t>(0u - static_cast<uint64_t>(a));
      break;
    case kOpCompl: r = ~a; break;
    case kOpNot: r = !a; break;
    case kOpMul: overflow = __builtin_mul_overflow(a, b, &r); break;
    case kOpDiv:
    case kOpMod:
      // Before C99 the rounding of a quotient with a negative operand was left to the
      // implementation, and with it the sign of the remainder.
      if ((a < 0 || b < 0) && !options.c99Specs) warnNotPortable(op, skip);
      // This one quotient does not fit, and computing either "/" or "%" for it is undefined, so r
      // stays 0. That 0 is used only when the operation is not evaluated; otherwise the overflow
      // ends the evaluation.
      overflow = a == INT64_MIN && b == -1;
      if (!overflow) r = op == kOpDiv ? a / b : a % b;
      break;
    case kOpAdd: overflow = __builtin_add_overflow(a, b, &r); break;
    case kOpSub: overflow = __builtin_sub_overflow(a, b, &r); break;
    case kOpShl: r = shifted(op, a, shiftCount); break;
    case kOpShr:
      if (a < 0) warnNotPortable(op, skip);
      r = shifted(op, a, shiftCount);
      break;
    case kOpColon: r = condition ? a : b; break;
    default:
      if (!evalComparisonOrBitwise(op, a, b, r)) {
        reportFatal("Bug: Illegal operator \"%s\" in eval_signed()", operatorName(op));
      }
  }
  result = signedValue(r);
  return !overflow || reportIfOverflow(op, false, skip);
}

// Used in the Standard modes when the left operand is unsigned. Wrapping is not fatal here: 3u - 5
// gives 18446744073709551614, with a warning if its class is on. The caller must have ruled out a
// zero divisor.
bool eval_unsigned(int op, uint64_t a, uint64_t b, int64_t shiftCount, bool condition, int skip,
                   NumberValue& result) {
  uint64_t r = 0;
  bool wrapped = false;
  switch (op) {
    case kOpUnaryPlus: r = a; break;
    case kOpUnaryMinus:
      wrapped = a != 0;
      r = 0u - a;
      break;
    case kOpCompl: r = ~a; break;
    case kOpNot: r = !a; break;
    case kOpMul: wrapped = __builtin_mul_overflow(a, b, &r); break;
    case kOpDiv: r = a / b; break;
    case kOpMod: r = a % b; break;
    case kOpAdd: wrapped = __builtin_add_overflow(a, b, &r); break;
    case kOpSub: wrapped = __builtin_sub_overflow(a, b, &r); break;
    case kOpShl:
    case kOpShr: r = shifted(op, a, shiftCount); break;
    case kOpColon: r = condition ? a : b; break;
    default:
      if (!evalComparisonOrBitwise(op, a, b, r)) {
        reportFatal("Bug: Illegal operator \"%s\" in eval_unsigned()", operatorName(op));
      }
  }
  result = unsignedValue(r);
  return !wrapped || reportIfOverflow(op, true, skip);
}

// Operators whose operands both become unsigned when one of them is.
bool convertsToUnsigned(int op) {
  switch (op) {
    case kOpMul: case kOpDiv: case kOpMod: case kOpAdd: case kOpSub:
    case kOpLt: case kOpLe: case kOpGt: case kOpGe: case kOpEq: case kOpNe:
    case kOpBitAnd: case kOpXor: case kOpBitOr: case kOpQuestion: case kOpColon:
      return true;
    default:
      return false;
  }
}

// Relies on the codes from "<" to "!=" being contiguous. These operators yield 0 or 1 as a signed
// value even when their operands are unsigned.
bool resultIsAlwaysSigned(int op) {
  return op == kOpNot || (op >= kOpLt && op <= kOpNe) || op == kOpAndAnd || op == kOpOrOr;
}

// The text is formatted in two steps because it needs two numbers and reportByContext passes only
// one. "%%s" leaves a "%s" in the text for the suffix.
void warnNegativeConverted(const NumberValue& v, int skip) {
  char text[160];
  std::snprintf(text, sizeof text, "Negative value \"%ld\" is converted to positive \"%lu\"%%s", v.value,
                static_cast<unsigned long>(v.value));
  reportByContext(false, skip, text, skipSuffix(skip), 0, nullptr);
}

// Evaluates `op` on the top of the value stack and leaves its result there. A binary operator
// takes two values, a unary one one value; ":" also takes the condition below its two values.
// False after an error.
bool applyOperator(int op, int skip) {
  const bool binary = op >= kOpMul && op <= kOpColon;
  const int operands = op == kOpColon ? 3 : binary ? 2 : 1;
  // For "1 ? 5 : 7" the stack holds 1, 5, 7: v1 is 5, v2 is 7 and the condition is two below the
  // top.
  NumberValue v1 = valueStack[valueTop - (binary ? 1 : 0)];
  NumberValue v2 = binary ? valueStack[valueTop] : NumberValue{0, 1};
  const bool condition = op == kOpColon && valueStack[valueTop - 2].value != 0;
  if (debugOn(kDebugExpression)) {
    printOut(DBG, "%s op %s", binary ? "binary" : "unary", operatorName(op));
    putStringOut(", v1 = ", DBG);
    traceValue(v1);
    if (binary) {
      putStringOut(", v2 = ", DBG);
      traceValue(v2);
    }
    putCharOut('\n', DBG);
  }
  // One unsigned operand makes both unsigned, so "-1 < 0u" compares 18446744073709551615 with 0
  // and gives 0. For "?:" this also happens when the unsigned value is in the branch not chosen.
  if (options.standard && binary && (v1.sign == 0 || v2.sign == 0) && convertsToUnsigned(op)) {
    for (NumberValue* v : {&v1, &v2}) {
      if (v->sign == 1 && v->value < 0) warnNegativeConverted(*v, skip);
      *v = unsignedValue(static_cast<uint64_t>(v->value));
    }
  }
  // An unsigned count beyond the signed range counts as 64 or more.
  const int64_t shiftCount = v2.sign == 0 && v2.value < 0 ? INT64_MAX : v2.value;
  // Only a warning: shifted still defines a result for such counts. The message shows the count as
  // written, not the clamped one.
  if ((op == kOpShl || op == kOpShr) && (shiftCount < 0 || shiftCount > 63)) {
    reportByContext(false, skip, "Illegal shift count %.0s\"%ld\"%s", nullptr, v2.value, skipSuffix(skip));
  }
  NumberValue result;
  // Must come before the evaluators, which divide without checking. In an evaluated part this ends
  // the evaluation; in "0 && 1/0" the division gets the placeholder -1, and "&&" then yields 0
  // regardless.
  if ((op == kOpDiv || op == kOpMod) && v2.value == 0) {
    if (reportByContext(true, skip, "%sDivision by zero%.0ld%s", "", 0, skipSuffix(skip))) return false;
    result = NumberValue{-1, 1};
  } else {
    const bool useUnsigned = options.standard && v1.sign == 0;
    const bool ok = useUnsigned ? eval_unsigned(op, static_cast<uint64_t>(v1.value), static_cast<uint64_t>(v2.value),
                                                shiftCount, condition, skip, result)
                                : eval_signed(op, v1.value, v2.value, shiftCount, condition, skip, result);
    if (!ok) return false;
    if (resultIsAlwaysSigned(op)) {
      result.sign = 1;
    } else {
      // Shifts and unary operators keep the left operand's signedness. For the others either
      // operand can make the result unsigned, which matters in the pre-Standard modes, where the
      // operands were not converted beforehand.
      const bool shiftOrUnary = !binary || op == kOpShl || op == kOpShr;
      const bool unsignedResult = shiftOrUnary ? v1.sign == 0 : (v1.sign == 0 || v2.sign == 0);
      result = unsignedResult ? unsignedValue(static_cast<uint64_t>(result.value))
                              : signedValue(result.value);
    }
  }
  // The result replaces the lowest operand, so the stack shrinks by one for a binary operator, by
  // two for ":" and not at all for a unary one.
  valueTop -= operands - 1;
  valueStack[valueTop] = result;
  return true;
}

// The operand of "defined", with or without parentheses: 1 when a macro of that name exists.
int readDefinedOperand() {
  int c = skipBlanks();
  const bool paren = c == '(';
  if (paren) c = skipBlanks();
  char name[kIdentifierMax + 2];
  bool ok = c != '\n' && c != '\0';
  if (ok) {
    char* end = name;
    ok = scan_token(c, &end, name + sizeof name - 1) == kTokenName;
  }
  // An opening parenthesis must be matched directly after the name; without one, the character
  // after the name is left for the next token.
  if (ok && paren) ok = skipBlanks() == ')';
  if (!ok) {
    const InputFrame* in = run.currentInput;
    reportError("Bad defined syntax: %s", in != nullptr && !isFileFrame(in) ? in->buffer : "");
    return kOpFail;
  }
  // In a skipped part the name is checked for syntax but not looked up unless class-8 warnings are
  // on. The operand then keeps the 0 that nextIfOperand stored.
  if (ifSkipping() && !warnClass(kWarnQuiet)) return kOpValue;
  const bool defined = lookupMacro(name) != nullptr;
  ifOperand = NumberValue{defined ? 1 : 0, 1};
  // With macro-call tracing on, an evaluated "defined" that finds its macro leaves the name as a
  // comment in the output.
  if (defined && debugOn(kDebugMacroCall) && !ifSkipping()) printOut(OUT, "/*%s*/", name);
  return kOpValue;
}

// Codes from kOpStringize up have no meaning in a conditional. Rejecting them here also keeps them
// from being used as an index into kOperators.
int operatorOperand() {
  if (operatorCode >= kOpStringize) {
    reportError("Can't use the operator \"%s\"", workBuffer);
    return kOpFail;
  }
  return operatorCode;
}

// The names with a meaning of their own are tried first, depending on the language mode. Whatever
// remains counts as 0, which nextIfOperand has already stored in ifOperand, so this fallback only
// has to warn.
int identifierOperand() {
  if (options.standard && std::strcmp(workBuffer, "defined") == 0) return readDefinedOperand();
  if (options.cplusValue != 0) {
    if (std::strcmp(workBuffer, "true") == 0 || std::strcmp(workBuffer, "false") == 0) {
      ifOperand = NumberValue{workBuffer[0] == 't' ? 1 : 0, 1};
      return kOpValue;
    }
    if (!isPostStdMode()) {
      if (int code = cppOperatorNameCode(workBuffer)) {
        operatorCode = code;
        return operatorOperand();
      }
    }
  }
  if (isPreStandard() && std::strcmp(workBuffer, "sizeof") == 0) {
    ifOperand = sizeofInIf();
    return ifOperand.sign == -1 ? kOpFail : kOpValue;
  }
  const int skip = ifSkip();
  if (skip != 0 ? warnClass(kWarnQuiet) : warnClass(kWarnLimits)) {
    reportWarning("Undefined symbol \"%s\"%.0ld%s", workBuffer, 0, skip != 0 ? kNonEvaluatedSuffix : ", evaluated to 0");
  }
  return kOpValue;
}

void traceOperand(const char* what) {
  if (!debugOn(kDebugExpression)) return;
  putStringOut(what, DBG);
  traceValue(ifOperand);
  putCharOut('\n', DBG);
}

}  // namespace

int ifSkip() { return skipState; }

void resetIfEvaluator() { skipState = 0; }

// Returns an operator code, kOpValue with the value in ifOperand, kOpEnd at the end of the line or
// input, or kOpFail. It does not tell unary from binary "+" and "-"; evaluateIf does that from the
// position.
int nextIfOperand() {
  // Names without a meaning and "defined" in skipped parts rely on this signed 0 as their value.
  ifOperand = NumberValue{0, 1};
  const bool skipping = ifSkipping();
  if (!skipping) run.inIfExpression = 1;
  int c = skipBlanks();
  if (c == '\n' || c == '\0') {
    // The newline is put back so that whoever reads after the expression still finds the end of
    // the line.
    if (c == '\n') unget_ch();
    return kOpEnd;
  }
  const int type = readExpandedToken(c, !skipping || warnClass(kWarnQuiet));
  if (options.standard && run.macroCallLine == -1) return kOpFail;
  switch (type) {
    case kTokenNone:
      return kOpEnd;
    case kTokenName:
      return identifierOperand();
    case kTokenNumber:
      ifOperand = eval_num(workBuffer);
      traceOperand("eval_num returns ");
      return ifOperand.sign == -1 ? kOpFail : kOpValue;
    case kTokenString:
    case kTokenWideString:
      reportError("Can't use a string literal %s", workBuffer);
      return kOpFail;
    case kTokenChar:
    case kTokenWideChar:
      if (isPostStdMode()) {
        reportError("Can't use a character constant %s", workBuffer);
        return kOpFail;
      }
      ifOperand = eval_char(workBuffer);
      traceOperand("eval_char returns ");
      return ifOperand.sign == -1 ? kOpFail : kOpValue;
    case kTokenOperator:
      return operatorOperand();
    default:
      reportError("Can't use the character %.0s0x%02lx", nullptr, static_cast<unsigned char>(workBuffer[0]));
      return kOpFail;
  }
}

// Returns the value of the expression, or 0 after an error, which callers cannot tell from a false
// condition by the result. Skipped operands are pushed and their operators applied like others, so
// both stacks stay in step with the syntax.
long evaluateIf() {
  // Clears the skip state on every way out, including the many error returns, so that a failed
  // expression does not leave later code in a skipped context.
  struct SkipGuard {
    ~SkipGuard() { skipState = 0; }
  } guard;
  valueTop = -1;
  operatorTop = 0;
  // The base entry's precedence, 023 = 19, is below every operator except ")" and the end. Only
  // these two reach it, and operatorTop never drops below 0.
  operatorStack[0] = OperatorEntry{kOpNone, kOperators[kOpNone].byte, 0};
  bool binop = false;  // a binary operator is expected next
  int parens = 0;
  const bool trace = debugOn(kDebugExpression);
  for (;;) {
    skipState = operatorStack[operatorTop].skip;
    if (trace) {
      const InputFrame* in = run.currentInput;
      printOut(DBG, "In eval loop skip = %d, binop = %d, line is: %s\n", skipState, binop ? 1 : 0,
               in != nullptr ? in->bptr : "");
    }
    int op = nextIfOperand();
    if (op == kOpFail) return 0;
    // Without a value before it, a sign is a prefix. The change must precede the table lookup,
    // because the binary forms would fail the context check below.
    if (!binop && op == kOpAdd) op = kOpUnaryPlus;
    if (!binop && op == kOpSub) op = kOpUnaryMinus;
    if (op == kOpValue) {
      if (binop) {
        reportError("Misplaced constant \"%s\"", workBuffer);
        return 0;
      }
      // At most 511 values are stacked, which matches the limit named in the message.
      if (valueTop + 1 >= kValueStackSize - 1) {
        reportError("More than %.0s%ld constants stacked at %s", nullptr, kValueStackSize - 1, workBuffer);
        return 0;
      }
      valueStack[++valueTop] = ifOperand;
      if (trace) {
        putStringOut("pushing ", DBG);
        traceValue(ifOperand);
        printOut(DBG, " onto value stack[%d]\n", valueTop);
      }
      binop = true;
      continue;
    }
    const int byte = kOperators[op].byte;
    if (trace) printOut(DBG, "op = %s, opdope = %04o, binop = %d, skip = %d\n", operatorName(op), byte, binop ? 1 : 0, skipState);
    // Bit 0 must agree with what is expected: "1 !" and "1 + )" fail here, and so does an empty
    // expression. An end that passes therefore always has a value on the stack.
    if ((byte & 1) != (binop ? 1 : 0)) {
      if (op == kOpEnd) {
        reportError("Unterminated expression");
      } else {
        reportError("Operator \"%s\" in incorrect context", operatorName(op));
      }
      return 0;
    }
    binop = (byte & 2) != 0;
    bool consumed = false;
    // Applies every stacked operator that binds at least as tightly as the new one. In "2 + 3 * 4"
    // the "*" (105) stays above "+" (97), and the end (1) then applies 3 * 4 = 12 and 2 + 12 = 14.
    // In "10 - 4 - 3" the second "-" meets an equal 97, so 10 - 4 is done first.
    while (!consumed && operatorStack[operatorTop].prec >= byte) {
      const OperatorEntry top = operatorStack[operatorTop];
      if (trace) {
        printOut(DBG, "op %s, prec %d, stacked op %s, prec %d, skip %d\n", operatorName(op), byte,
                 operatorName(top.op), top.prec, top.skip);
      }
      switch (top.op) {
        case kOpNone:
          if (op == kOpRParen) {
            reportError("Excessive \")\"");
            return 0;
          }
          if (op == kOpEnd) return valueStack[valueTop].value;
          break;
        // Pushed with 11, the byte of ")", so only ")" and the end get this far. A matching ")"
        // removes the entry and is not stacked itself; the value inside stays on top of the value
        // stack.
        case kOpLParen:
          if (op != kOpRParen) {
            reportError("Missing \")\"");
            return 0;
          }
          --operatorTop;
          --parens;
          consumed = true;
          continue;
        case kOpQuestion:
          // Only ")" and the end of the expression reach an unmatched "?".
          reportError("Missing \":\" after \"?\"");
          return 0;
        case kOpColon: {
          if (op == kOpQuestion) break;  // "?:" groups from the right
          // For "1 : 2" the entry below is the base, which gives the misplaced error. Otherwise
          // "?" and ":" leave together and their three values are reduced to one.
          const int below = operatorStack[operatorTop - 1].op;
          if (below != kOpQuestion) {
            reportError("Misplaced \":\", previous operator is \"%s\"", operatorName(below));
            return 0;
          }
          operatorTop -= 2;
          if (trace) printOut(DBG, "Stack before evaluation of %s\n", operatorName(kOpColon));
          if (!applyOperator(kOpColon, 0)) return 0;
          if (trace) putStringOut("Stack after evaluation\n", DBG);
          continue;
        }
        default:
          --operatorTop;
          if (trace) {
            printOut(DBG, "Stack before evaluation of %s\n", operatorName(top.op));
            dumpStacks(operatorName(top.op));
          }
          // Uses the skip recorded when the operator was pushed, because skipState belongs to the
          // last token read and may describe a different part.
          if (!applyOperator(top.op, top.skip)) return 0;
          if (trace) putStringOut("Stack after evaluation\n", DBG);
          continue;
      }
      break;
    }
    if (consumed) continue;
    if (operatorTop >= kOperatorStackSize - 1) {
      reportError("More than %.0s%ld operators and parens stacked at %s", nullptr, kOperatorStackSize - 1,
                  operatorName(op));
      return 0;
    }
    int prec = byte;
    if (op == kOpLParen) {
      prec = kPushedParen;
      ++parens;
      // Testing for exactly one above the limit warns when the limit is crossed and stays quiet
      // for still deeper levels.
      if (options.standard && warnClass(kWarnLimits) && parens == options.translationLimits.expressionNesting + 1) {
        reportWarning("More than %.0s%ld nesting of parens", nullptr, options.translationLimits.expressionNesting);
      }
    } else if (op == kOpQuestion) {
      prec = kPushedQuestion;
    } else if (op >= kOpUnaryPlus && op <= kOpNot) {
      prec = kPushedUnary;
    }
    // Tighter operators have been applied by now, so the top entry is the enclosing context, and
    // for "&&", "||" and "?" the top value is the complete left operand or condition. Operators
    // not listed in the switch pass the context on unchanged.
    const int previous = operatorStack[operatorTop].skip;
    NumberValue* topValue = valueTop >= 0 ? &valueStack[valueTop] : nullptr;
    const bool topTrue = topValue != nullptr && topValue->value != 0;
    int skip = previous;
    switch (op) {
      case kOpAndAnd:
        // A false left side decides the result, so the rest is skipped; a true one leaves the
        // enclosing context in force.
        skip = topTrue ? previous : kSkipInherited;
        break;
      case kOpOrOr:
        // A true left side settles the result as 1, so in "1 || 1/0" the division is only computed
        // as skipped.
        if (topTrue) {
          *topValue = NumberValue{1, 1};
          skip = kSkipInherited;
        }
        break;
      case kOpQuestion:
        // Everything inside an untaken branch stays unevaluated, also in a nested "?:".
        skip = (topTrue ? 0 : kSkipUntakenBranch) | (previous & kSkipInherited) |
               ((previous & kSkipUntakenBranch) ? kSkipInherited : 0);
        break;
      case kOpColon:
        // The entry below is the "?", so flipping its branch bit swaps which side is skipped: in
        // "1 ? 2 : 1/0" the "?" has skip 0 and the ":" gets kSkipUntakenBranch. An inherited skip
        // survives the flip, so both sides of a nested "?:" stay skipped.
        skip = previous ^ kSkipUntakenBranch;
        break;
      default:
        break;
    }
    operatorStack[++operatorTop] = OperatorEntry{op, prec, skip};
    if (trace) {
      printOut(DBG, "stacking %s, ", operatorName(op));
      putStringOut("valp[-1].val == ", DBG);
      if (topValue != nullptr) traceValue(*topValue);
      printOut(DBG, " at %s\n", run.currentInput != nullptr ? run.currentInput->bptr : "");
    }
  }
}

}  // namespace quop
