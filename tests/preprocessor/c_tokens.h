// C tokens of preprocessed text, for comparing two preprocessors' outputs token by token: white
// space and line markers ("#line N" and "# N") are not tokens; a "#pragma" line is.
#ifndef DORVA_TESTS_PREPROCESSOR_C_TOKENS_H
#define DORVA_TESTS_PREPROCESSOR_C_TOKENS_H

#include <string>
#include <vector>

namespace quop_test {

struct CToken {
  std::string text;
  int line;  // line of the text it was read from, counted from 1
};

std::vector<CToken> cTokens(const std::string& text);

// The index of the first token where the two lists differ (by text), or -1 when they are equal.
long firstDifference(const std::vector<CToken>& a, const std::vector<CToken>& b);

// "line A: ... | line B: ..." around the first difference, for a failure message.
std::string describeDifference(const std::vector<CToken>& a, const std::vector<CToken>& b, long at);

}  // namespace quop_test

#endif  // DORVA_TESTS_PREPROCESSOR_C_TOKENS_H
