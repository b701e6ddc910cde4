// The C/C++ lexer: splits one preprocessed file into the tokens of token_kinds.h by longest
// match, with GNU extensions, interned texts for names and literals, and source locations;
// it records the file's line directives with the location manager so that locations decode
// to the files and lines the preprocessor named. The GLR parser reads it through
// LexerInterface; the dialect comes from LanguageOptions (language_options.h).
#ifndef NORBA_PARSER_LEXER_H
#define NORBA_PARSER_LEXER_H

#include "frontend/parser/base_lexer.h"
#include "frontend/parser/language_options.h"
#include "frontend/parser/token_kinds.h"

namespace norba {

class Lexer : public BaseLexer {
 public:
  // Over the named file, primed: the first token is current. `strtable` and `lang` must
  // outlive the lexer. Throws XOpen when the file cannot be opened.
  Lexer(StringInternTable& strtable, const LanguageOptions& lang, const char* fileName);
  // Over a copy of a text whose first character is at `initialLoc`, a file location; not
  // primed.
  Lexer(StringInternTable& strtable, const LanguageOptions& lang, SourceLocation initialLoc,
        const char* text, int length);

  // Chosen by `cplusplusKeywords` at each call: with it off, C++-only keywords are
  // delivered as TOK_NAME with the keyword's interned text.
  NextTokenFunction nextTokenFunction() const override;
  // "<name>: x" for kinds with text, else the kind's description.
  FeString describeToken() const override;
  FeString describeTokenKind(int kind) const override;

  // Scans the next token: sets `tokenValue` and `tokenLoc` and returns its kind (TOK_EOF at
  // the end of the input, again on every later call). Keywords are not demoted here.
  int scan();

  // The previous token delivered was nonseparating, with nothing skipped since.
  bool prevIsNonsep = false;
  // The file named by a line directive that names none.
  StringRef prevHashLineFile;
  const LanguageOptions& lang;

 private:
  // How a body of a string or character literal ended.
  enum BodyEnd { BODY_CLOSED, BODY_NEWLINE, BODY_AT_EOF };

  static void advanceToken(LexerInterface* lexer);
  static void advanceTokenDemotingKeywords(LexerInterface* lexer);

  // Deliver a token of `length` characters at `cur`.
  int yieldToken(int kind, int length);
  int yieldTokenWithText(int kind, int length);
  int yieldLiteral(int kind, int length);
  int yieldAlternativeToken(int kind, int length);
  void checkNonseparating(int kind);
  void skipText(int length);
  // Reports at the location of the text about to be consumed.
  void errorHere(const char* msg);
  void warningHere(const char* msg);

  int scanWord();
  int scanNumber();
  int scanQuoted(int prefixLength, char quote);
  int scanStringContinuation();
  int scanOperator();
  void scanHashLine();
  bool scanComment();
  void skipIllegalCharacter();
  // Finds where a literal body that starts at `body` ends.
  BodyEnd scanBody(const char*& body, char quote) const;

  void parseLineDirective(const char* text, int length);
  void lineDirectiveError(const char* msg);
  int endOfInput();
  int endAfterUnterminated(const char* msg);

  bool inStringContinuation = false;
};

}  // namespace norba

#endif
