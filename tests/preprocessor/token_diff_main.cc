// quop_token_diff FILE_A FILE_B: compares two preprocessed files token by token (line markers
// and white space aside). Prints the first difference and exits 1, or exits 0 when they agree.
#include <fstream>
#include <iostream>
#include <sstream>

#include "c_tokens.h"

namespace {

// Up to eight tokens before and after index `at`, the one at `at` in brackets.
std::string around(const std::vector<std::string>& tokens, size_t at) {
  std::string text;
  for (size_t i = at < 8 ? 0 : at - 8; i < tokens.size() && i < at + 8; ++i) {
    text += i == at ? "[" + tokens[i] + "] " : tokens[i] + " ";
  }
  return at < tokens.size() ? text : text + "[(end)]";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: quop_token_diff FILE_A FILE_B\n";
    return 2;
  }
  std::vector<std::string> tokens[2];
  for (int i = 0; i < 2; ++i) {
    std::ifstream in(argv[i + 1], std::ios::binary);
    if (!in) {
      std::cerr << "quop_token_diff: can't read " << argv[i + 1] << "\n";
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    tokens[i] = quop_test::cTokens(text.str());
  }
  size_t at = 0;
  while (at < tokens[0].size() && at < tokens[1].size() && tokens[0][at] == tokens[1][at]) ++at;
  if (at == tokens[0].size() && at == tokens[1].size()) return 0;
  std::cout << "token " << at << ": " << around(tokens[0], at) << "| " << around(tokens[1], at) << "\n";
  return 1;
}
