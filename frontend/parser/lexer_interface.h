// The token source the GLR parser (glr_parser.h) reads: the current token's code, value
// and location, and a function that advances to the next token. The lexer implements it.
#ifndef NORBA_PARSER_LEXER_INTERFACE_H
#define NORBA_PARSER_LEXER_INTERFACE_H

#include "frontend/base/fe_string.h"
#include "frontend/base/source_location.h"
#include "frontend/parser/user_actions.h"

namespace norba {

class LexerInterface;

// Advances `lexer` to its next token.
typedef void (*NextTokenFunction)(LexerInterface* lexer);

class LexerInterface {
 public:
  // The value a source holds before it has produced a token.
  static const SemanticValue unprimedValue = 0x34d9423e;

  LexerInterface() : tokenType(0), tokenValue(unprimedValue), tokenLoc(0) {}
  LexerInterface(const LexerInterface&) = delete;
  LexerInterface& operator=(const LexerInterface&) = delete;
  virtual ~LexerInterface() {}

  virtual NextTokenFunction nextTokenFunction() const = 0;
  // Text describing the current token, for traces and parse-error reports.
  virtual FeString describeToken() const = 0;
  // Text naming a token code.
  virtual FeString describeTokenKind(int kind) const = 0;

  int tokenType;             // code of the current token; 0 is end of input
  SemanticValue tokenValue;  // its semantic value
  SourceLocation tokenLoc;   // where it begins
};

}  // namespace norba

#endif
