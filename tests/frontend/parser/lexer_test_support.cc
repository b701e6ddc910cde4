/*
 * Writes test input to uniquely named files and turns a lexer run over such a file into plain
 * strings and counts that a test can compare. The lexer resolves locations through the
 * process-wide manager defined here, so each text goes to a path not used before. A run captures
 * standard error, walks the tokens up to the end of input, and finally replaces the path in the
 * captured text.
 */
#include "lexer_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "frontend/base/source_location.h"
#include "frontend/base/string_intern_table.h"
#include "frontend/parser/lexer.h"
#include "tests/support/temp_files.h"

namespace norba {
namespace testing {
namespace {

// The process's manager, as the library's start-up would make it.
SourceLocManager processLocManager;

}  // namespace

std::string writeInputFile(const std::string& text, const std::string& suffix) {
  static int counter = 0;
  const std::string path =
      (testsupport::processTempFolder() / ("norba_lexer_" + std::to_string(++counter) + suffix)).string();
  // The stream is a temporary, so the file is flushed and closed when this statement ends, before
  // a caller can open the path.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  return path;
}

LanguageOptions cplusplusOptions() {
  LanguageOptions lang;
  lang.setDefaultCplusplus();
  return lang;
}

LanguageOptions cOptions() {
  LanguageOptions lang;
  lang.setCLanguage();
  return lang;
}

LexedText lexText(const std::string& text, const LanguageOptions& lang) {
  const std::string path = writeInputFile(text);
  LexedText out;
  ::testing::internal::CaptureStderr();
  {
    // The inner block destroys the lexer before the capture is collected, so output from its
    // destruction would be captured too.
    Lexer lexer(globalStringTable(), lang, path.c_str());
    const NextTokenFunction next = lexer.nextTokenFunction();
    // Each pass records the current token and then advances, so the first token comes from
    // construction. The limit of 10000 ends a run that never reaches TOK_EOF.
    for (int count = 0; lexer.tokenType != TOK_EOF && count < 10000; count++) {
      out.tokens += (out.tokens.empty() ? "" : " ") + std::string(tokenKindName(lexer.tokenType));
      if (tokenKindHasFlag(lexer.tokenType, TOKF_TEXT)) {
        out.tokens += ":" + std::string(reinterpret_cast<const char*>(lexer.tokenValue));
      }
      const char* file;
      int line, col;
      sourceLocManager->decodeLineCol(lexer.tokenLoc, file, line, col);
      if (!out.locations.empty()) out.locations += " ";
      if (path != file) out.locations += std::string(file) + ":";
      out.locations += std::to_string(line) + ":" + std::to_string(col);
      next(&lexer);
    }
    out.errors = lexer.errors;
    out.warnings = lexer.warnings;
  }
  out.diagnostics = ::testing::internal::GetCapturedStderr();
  // The loop ends because the replacement cannot contain the path it replaces.
  for (size_t at; (at = out.diagnostics.find(path)) != std::string::npos;) {
    out.diagnostics.replace(at, path.size(), "<input>");
  }
  return out;
}

}  // namespace testing
}  // namespace norba
