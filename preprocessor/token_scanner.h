// Preprocessing tokens: identifiers, numbers, string and character literals, header names,
// operators and punctuators (with an operator code), and single other characters. Reads
// characters through input_layer.h; the mode and language level come from run_state.h.
#ifndef DORVA_PREPROCESSOR_TOKEN_SCANNER_H
#define DORVA_PREPROCESSOR_TOKEN_SCANNER_H

#include "preprocessor/run_state.h"

namespace quop {

// Token types returned by scan_token.
enum TokenType : int {
  kTokenNone = 0,          // end of the line (readExpandedToken only)
  kTokenName = 65,         // "NAM" identifier
  kTokenNumber = 66,       // "NUM" preprocessing number
  kTokenString = 67,       // "STR" string literal
  kTokenWideString = 68,   // "WSTR" wide string literal
  kTokenChar = 69,         // "CHR" character constant
  kTokenWideChar = 70,     // "WCHR" wide character constant
  kTokenOperator = 71,     // "OPE" operator or punctuator
  kTokenSpecial = 72,      // "SPE" any other single character
  kTokenSeparator = 73,    // "SEP" white space, and the stringize and concatenate markers
};

// Operator codes (operatorCode). 0 to 28 are the names the #if evaluator prints.
enum OperatorCode : int {
  kOpEnd = 0, kOpValue = 1, kOpLParen = 2, kOpUnaryPlus = 3, kOpUnaryMinus = 4, kOpCompl = 5,
  kOpNot = 6, kOpMul = 7, kOpDiv = 8, kOpMod = 9, kOpAdd = 10, kOpSub = 11, kOpShl = 12,
  kOpShr = 13, kOpLt = 14, kOpLe = 15, kOpGt = 16, kOpGe = 17, kOpEq = 18, kOpNe = 19,
  kOpBitAnd = 20, kOpXor = 21, kOpBitOr = 22, kOpAndAnd = 23, kOpOrOr = 24, kOpQuestion = 25,
  kOpColon = 26, kOpRParen = 27, kOpNone = 28,
  kOpFail = 29,         // not usable in #if
  kOpStringize = 30,    // "#" inside #define or a macro call
  kOpConcat = 31,       // "##"
  kOpEllipsis = 32,     // "..."
  kOpOther1 = 33,       // other one-character punctuator
  kOpOther2 = 34,       // other two-character operator
  kOpOther3 = 35,       // other three-character operator
  // Digraphs (Standard mode with digraphs on).
  kOpDigraphLBrace = 64, kOpDigraphRBrace = 65, kOpDigraphLBracket = 66,
  kOpDigraphRBracket = 67, kOpDigraphSharp = 68, kOpDigraphConcat = 69,
};

// The code of the last operator scanned.
extern int operatorCode;
// The last identifier scanned, terminated.
extern char identifier[kIdentifierMax + 1];

// Scans one token whose first character `c` has been read. The text is written at *out,
// terminated, and *out is advanced past it (to the terminator). Overflowing outEnd is fatal.
int scan_token(int c, char** out, char* outEnd);

// Scans a quotation whose opening delimiter (double or single quote, or "<" for a header name)
// has been read, writing it with its delimiters. Returns the end of the text written (at its
// terminator), or null when the scan failed (with `diagnose`, after an error).
char* scanQuotation(int delimiter, char* out, char* outEnd, bool diagnose);

// The operator code of a C++ alternative operator name, or 0.
int cppOperatorNameCode(const char* name);

// The type of the next token of a directive line after expanding macros in it, or kTokenNone
// at the end of the line (the newline is pushed back). The text is in workBuffer.
int readExpandedToken(int c, bool diagnose);

// "NAM", "NUM", ... for the token dump.
const char* tokenTypeName(int type);

}  // namespace quop

#endif  // DORVA_PREPROCESSOR_TOKEN_SCANNER_H
