// Runs whole preprocessor runs through preprocessorEntry on files in a scratch folder.
#ifndef DORVA_TESTS_PREPROCESSOR_ENTRY_HARNESS_H
#define DORVA_TESTS_PREPROCESSOR_ENTRY_HARNESS_H

#include <string>
#include <vector>

#include "harness.h"
#include "preprocessor/included_file_list.h"

namespace quop_test {

class EntryTest : public PreprocessorTest {
 protected:
  void SetUp() override;

  // Runs the entry with "quop" followed by `args`; returns its status.
  int runEntry(const std::vector<std::string>& args);
  std::string readFile(const std::string& path) const;

  quop::IncludedFileList included;
  char* rewrittenHeader = nullptr;
};

}  // namespace quop_test

#endif  // DORVA_TESTS_PREPROCESSOR_ENTRY_HARNESS_H
