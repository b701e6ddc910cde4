// A fixture that starts each test from a clean preprocessor run state with the three output
// streams captured in memory, and helpers to feed it source text.
#ifndef DORVA_TESTS_PREPROCESSOR_HARNESS_H
#define DORVA_TESTS_PREPROCESSOR_HARNESS_H

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quop_test {

class PreprocessorTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Switches the mode and the classes of the marker bytes that depend on it.
  void setMode(int mode);
  // Writes `text` to a file named `name` in a scratch folder and returns its path.
  std::string writeFile(const std::string& name, const std::string& text);
  // Pushes a file frame reading `text`, as the main input or as an included file.
  void openSource(const std::string& text, const std::string& name = "src.c");
  // Every character get_ch returns until all input is exhausted.
  std::string readAll();
  // Characters up to and including the next newline.
  std::string readLine();
  // Pushes `text` as a string frame and scans its tokens (blanks skipped) up to its newline.
  std::vector<std::pair<int, std::string>> scanAll(const std::string& text);

  std::string diagnostics() const;
  std::string output() const;
  std::string folder() const { return folder_; }

 private:
  std::string folder_;
  std::vector<std::string> paths_;
};

}  // namespace quop_test

#endif  // DORVA_TESTS_PREPROCESSOR_HARNESS_H
