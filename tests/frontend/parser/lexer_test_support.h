// Helpers of the lexer and top-level parse tests: the process's source-location manager,
// input files written to a temporary folder, and a lexing of a text into a compact listing.
#ifndef NORBA_TESTS_LEXER_TEST_SUPPORT_H
#define NORBA_TESTS_LEXER_TEST_SUPPORT_H

#include <string>

#include "frontend/parser/language_options.h"

namespace norba {
namespace testing {

// Writes `text` to a new file of its own in the test's temporary folder and returns its
// path. Every call gets a fresh name, so the location manager reads each file once.
std::string writeInputFile(const std::string& text, const std::string& suffix = ".i");

// The language options of a C++ parse (the driver's default) and of a C parse.
LanguageOptions cplusplusOptions();
LanguageOptions cOptions();

struct LexedText {
  // The tokens before the end of input, blank-separated: the TOK_ name, and for kinds with
  // text ":" and the text ("TOK_INT TOK_NAME:x TOK_SEMICOLON").
  std::string tokens;
  // The same tokens' locations as "line:col" (the line-directive maps applied), blank-
  // separated, with the file name where it is not the input file.
  std::string locations;
  int errors = 0;
  int warnings = 0;
  // What the lexer wrote on standard error, the input file's path written "<input>".
  std::string diagnostics;
};

// Lexes `text` from a file through the lexer's next-token function.
LexedText lexText(const std::string& text, const LanguageOptions& lang);

}  // namespace testing
}  // namespace norba

#endif
