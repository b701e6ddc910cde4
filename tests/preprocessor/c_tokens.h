// Splits preprocessed C text into tokens, so that outputs can be compared token for token
// whatever their white space. Written independently of the preprocessor's own scanner, so that
// it can judge that scanner's output.
#ifndef DORVA_TESTS_PREPROCESSOR_C_TOKENS_H
#define DORVA_TESTS_PREPROCESSOR_C_TOKENS_H

#include <string>
#include <vector>

namespace quop_test {

// The tokens of `text`: identifiers, preprocessing numbers, string and character literals
// (with an L prefix), the punctuators of C (longest match) and single other characters. Line
// directives ("#line" lines and gcc's "# N" line markers) are left out.
std::vector<std::string> cTokens(const std::string& text);

// The tokens of the lines of `text` that come from a file whose name ends in `file`, each
// written "token@line" with the source line that the line directives ("#line N" and gcc's
// "# N" markers) give it, joined by single blanks. Comments are left out; their lines count.
std::string tokensWithLines(const std::string& output, const std::string& file);

// The tokens joined by single blanks, for readable failure messages.
std::string joinTokens(const std::vector<std::string>& tokens);

}  // namespace quop_test

#endif  // DORVA_TESTS_PREPROCESSOR_C_TOKENS_H
