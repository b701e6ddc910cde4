// Comparison of the front end's tokens with those of an independent tokenizer, clang's token
// dump ("clang -cc1 -dump-tokens FILE.i"): both sides become listings of kind, spelling and
// location, with clang's kinds translated to the front end's, and the first difference is
// reported. Used by norba_lexcheck and its tests.
#ifndef NORBA_TOOLS_TOKEN_COMPARISON_H
#define NORBA_TOOLS_TOKEN_COMPARISON_H

#include <istream>
#include <string>
#include <vector>

#include "frontend/parser/language_options.h"

namespace norba {

struct ListedToken {
  // A TOK_ name; for a clang token, the kinds of ours it may be, separated by '|'.
  std::string kind;
  // The characters the token covers in the file.
  std::string spelling;
  // "file:line:col", line directives applied.
  std::string location;
};

struct TokenListing {
  std::vector<ListedToken> tokens;
  int lexErrors = 0;
};

// Lexes the file with `lang` (the global location manager must exist) and lists every token
// before the end of input. Throws the lexer's exceptions.
TokenListing listTokens(const char* path, const LanguageOptions& lang);

// Reads clang's token dump; lines that are not token lines (diagnostics) are passed over,
// and so are "__extension__" (which the front end consumes without a token) and the closing
// "eof".
std::vector<ListedToken> readClangTokenDump(std::istream& dump);

// "" when the listings agree token by token (our kind one of the reference's kinds, the same
// spelling and location), else a description of the first difference with its neighbours.
std::string compareTokenListings(const std::vector<ListedToken>& ours,
                                 const std::vector<ListedToken>& reference);

}  // namespace norba

#endif
