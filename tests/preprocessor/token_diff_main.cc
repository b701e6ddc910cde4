// quop_token_diff FILE_A FILE_B: compares two preprocessed files token by token (line markers
// and white space aside). Prints the first difference and exits 1, or exits 0 when they agree.
#include <fstream>
#include <iostream>
#include <sstream>

#include "c_tokens.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: quop_token_diff FILE_A FILE_B\n";
    return 2;
  }
  std::string texts[2];
  for (int i = 0; i < 2; ++i) {
    std::ifstream in(argv[i + 1], std::ios::binary);
    if (!in) {
      std::cerr << "quop_token_diff: can't read " << argv[i + 1] << "\n";
      return 2;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    texts[i] = buffer.str();
  }
  const auto a = quop_test::cTokens(texts[0]);
  const auto b = quop_test::cTokens(texts[1]);
  const long at = quop_test::firstDifference(a, b);
  if (at < 0) return 0;
  std::cout << quop_test::describeDifference(a, b, at) << "\n";
  return 1;
}
