// The part of the lexer that is not about C: the input text in memory, the position in it
// with its source location (source_location.h) and line count, the string table that token
// texts are interned in, and the counted diagnostics. The C/C++ rules are in lexer.h.
#ifndef NORBA_PARSER_BASE_LEXER_H
#define NORBA_PARSER_BASE_LEXER_H

#include <vector>

#include "frontend/base/source_location.h"
#include "frontend/base/string_intern_table.h"
#include "frontend/parser/lexer_interface.h"

namespace norba {

class BaseLexer : public LexerInterface {
 public:
  ~BaseLexer() override;

  // Write the location text of `tokenLoc`, ": error: " or ": warning: ", the message and a
  // newline to standard error, and count it.
  void error(const char* msg);
  void warning(const char* msg);

  int errors = 0;
  int warnings = 0;

  // The input file as the location manager knows it; owned by the manager.
  SourceLocManager::File* srcFile = nullptr;
  // Location of the first character not yet consumed.
  SourceLocation nextLoc = 0;
  // Line of the input file that the next character is on, from 1.
  int curLine = 1;
  // Where token texts are interned; must outlive the lexer.
  StringInternTable& strtable;

 protected:
  // Reads the whole file (opened without newline translation) and registers it with the
  // global location manager, which must exist. Throws XOpen when the file cannot be
  // opened and XFatal when reading it fails.
  BaseLexer(StringInternTable& strtable, const char* fileName);
  // Over a copy of `length` bytes of `text`, whose first character is at `initialLoc`;
  // `curLine` and `srcFile` are the line and file that location decodes to.
  BaseLexer(StringInternTable& strtable, SourceLocation initialLoc, const char* text,
            int length);

  // Consumes `length` characters: `cur` and `nextLoc` move on.
  void advance(int length);
  // The interned copy of `length` characters at `start`, a position in the input.
  StringRef internText(char* start, int length);
  static int countNewlines(const char* start, int length);

  // The input is [inputStart, limit); a few NUL bytes follow `limit`, so looking one
  // character past a matched one never leaves the buffer.
  char* cur = nullptr;
  const char* limit = nullptr;

 private:
  // Puts the NUL bytes behind the input in `buffer` and sets `cur` and `limit`.
  void padInput();

  std::vector<char> buffer;
};

}  // namespace norba

#endif
