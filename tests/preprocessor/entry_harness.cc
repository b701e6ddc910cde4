/*
 * Calls the preprocessor's entry function with a command line built in memory, after fixing the
 * locale and removing two environment variables.
 */
#include "entry_harness.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "preprocessor/output_streams.h"
#include "preprocessor/preprocessor.h"

namespace quop_test {

void EntryTest::SetUp() {
  PreprocessorTest::SetUp();
  setenv("LC_ALL", "C", 1);
  unsetenv("INCLUDE");
  unsetenv("CPLUS_INCLUDE");
}

int EntryTest::runEntry(const std::vector<std::string>& args) {
  std::vector<std::string> words = {"quop"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  // argv points into `words`, so `words` must not change after the loop above; the closing null
  // isn't counted in argc.
  argv.push_back(nullptr);
  included.clear();
  return quop::preprocessorEntry(static_cast<int>(words.size()), argv.data(), included, &rewrittenHeader);
}

std::string EntryTest::readFile(const std::string& path) const {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace quop_test
