/*
 * Gives a test a scratch folder and a preprocessor whose global state is put back to its start,
 * then lets it feed in text and look at what comes out. SetUp does the resets, directs output and
 * diagnostics to memory buffers and picks standard mode; TearDown releases the input stack and
 * removes the folder. Input goes in through openSource or scanAll, and the read methods pull
 * characters from that same global input.
 */
#include "harness.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "preprocessor/diagnostics.h"
#include "preprocessor/encoding.h"
#include "preprocessor/include_files.h"
#include "preprocessor/input_layer.h"
#include "preprocessor/line_output.h"
#include "preprocessor/macro_table.h"
#include "preprocessor/output_streams.h"
#include "preprocessor/run_state.h"
#include "preprocessor/token_scanner.h"
#include "tests/support/temp_files.h"

namespace quop_test {

using namespace quop;

void PreprocessorTest::SetUp() {
  // A short name: some tests check line lengths of texts that hold it.
  folder_ = testsupport::makeUniqueFolder("quop").string();
  resetPreprocessorState();
  resetMacroCount();
  resetInputLayer();
  resetEncoding();
  resetLineDirectiveMemory();
  clearMacroTable();
  useMemoryBuffers(true);
  options.warningClasses = kWarnMost | kWarnPortability | kWarnLimits | kWarnQuiet | kWarnTrigraphs;
  options.translationLimits = TranslationLimits{65536, 1024, 256, 256, 256, 256, 65536, 2147483647};
  setMode(kModeStandard);
}

void PreprocessorTest::TearDown() {
  run.inputStream = nullptr;
  releaseInputStack();
  clearMacroTable();
  clearFileLists();
  useMemoryBuffers(false);
  std::filesystem::remove_all(folder_);
}

void PreprocessorTest::setMode(int mode) {
  // applyModeCharClasses takes no argument, so the mode must be in `options` before it is called.
  options.mode = mode;
  options.standard = mode == kModeStandard || mode == kModePostStd;
  applyModeCharClasses();
}

std::string PreprocessorTest::writeFile(const std::string& name, const std::string& text) {
  std::string path = folder_ + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

void PreprocessorTest::openSource(const std::string& text, const std::string& name) {
  // The name is held in `paths_` so that the pointer handed to the input frame and to `run`
  // doesn't refer to a local string.
  paths_.push_back(writeFile(name, text));
  const char* path = paths_.back().c_str();
  InputFrame* f = pushInputFrame(path, nullptr, path, kLineBufferSize, false);
  f->file = std::fopen(path, "r");
  ASSERT_NE(f->file, nullptr);
  run.currentFullName = path;
  run.currentFileName = path;
  run.sourceLine = 0;
  ++run.includeDepth;
}

std::string PreprocessorTest::readAll() {
  std::string text;
  for (int c; (c = get_ch()) != 0;) text += static_cast<char>(c);
  return text;
}

std::string PreprocessorTest::readLine() {
  std::string text;
  for (int c; (c = get_ch()) != 0;) {
    text += static_cast<char>(c);
    if (c == '\n') break;
  }
  return text;
}

// skipBlanks gives the first character of the next token, which scan_token needs as its argument.
// `out` ends up past the last character written, so its distance from `buffer` is the token's
// length. A newline or 0 ends the loop.
std::vector<std::pair<int, std::string>> PreprocessorTest::scanAll(const std::string& text) {
  std::vector<std::pair<int, std::string>> tokens;
  pushText(text.c_str(), "text");
  char buffer[4096];
  for (int c = skipBlanks(); c != '\n' && c != 0; c = skipBlanks()) {
    char* out = buffer;
    int type = scan_token(c, &out, buffer + sizeof buffer - 1);
    tokens.emplace_back(type, std::string(buffer, out));
  }
  skipLine();
  return tokens;
}

std::string PreprocessorTest::diagnostics() const {
  // A null buffer reads as empty text, so tests can search the result directly.
  const char* text = getMemoryBuffer(ERR);
  return text ? text : "";
}

std::string PreprocessorTest::output() const {
  const char* text = getMemoryBuffer(OUT);
  return text ? text : "";
}

}  // namespace quop_test
