// Splits a text into tokens at runs of delimiter characters, as strtok does:
// no empty tokens, leading and trailing delimiters skipped. The splitter owns
// a copy of the text; tokens point into it and live as long as the splitter.
#ifndef NORBA_FRONTEND_BASE_TOKEN_SPLITTER_H
#define NORBA_FRONTEND_BASE_TOKEN_SPLITTER_H

#include "frontend/base/fe_string.h"

namespace norba {

class TokenSplitter {
 public:
  TokenSplitter(const char* text, const char* delimiters);
  TokenSplitter(const TokenSplitter&) = delete;
  TokenSplitter& operator=(const TokenSplitter&) = delete;
  ~TokenSplitter();

  int tokc() const { return _tokc; }
  const char* tokenAt(int which) const;
  const char* operator[](int which) const { return tokenAt(which); }
  // Null when there are no tokens; otherwise tokc() pointers and a null.
  const char* const* getTokensArray() const { return tokens; }

  // Tokens first to last inclusive with the separator between them.
  FeString join(int first, int last, const char* separator = " ") const;
  // The token's offset in the split text.
  int offset(int which) const;
  // The split text from the start of token first to the end of token last.
  FeString reassemble(int first, int last, const char* original) const;

 private:
  char* buf;
  int _tokc;
  char** tokens;
};

}  // namespace norba

#endif  // NORBA_FRONTEND_BASE_TOKEN_SPLITTER_H
