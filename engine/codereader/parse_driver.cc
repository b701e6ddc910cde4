/*
 * Takes one model's C source through the preprocessor and then the front end. parseSourceFile
 * drives the steps in order, each working on what the one before left: the source path, the
 * preprocessed output, the parse. A source that cannot be opened gives false, while a failed
 * preprocessor or parse goes to throwMessage.
 */
#include "engine/codereader/parse_driver.h"

#include <fstream>

#include "engine/codereader/preprocessor_run.h"
#include "engine/codereader/source_forms.h"
#include "engine/inspect/errors.h"
#include "host/include/message_ids.h"

namespace DVIR {

// An empty folder stays empty, since a lone '/' would turn a relative path into one at the root.
// The path builders below join their parts as given, so folders need this separator first.
std::string withSeparator(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

std::string modelSourcePath(const std::string& codeFolder, const std::string& modelName) {
  return codeFolder + modelName + ".c";
}

std::string preprocessedPath(const std::string& tempFolder, const std::string& modelName) {
  return tempFolder + modelName + ".i";
}

void rememberParsedFile(const std::string& path, quop::IncludedFileList& list) {
  quop::recordIncludedFile(path.c_str(), list);
}

// With 7 errors the text shows five joined by "; " and ends in "; and 2 more"; with none it gives
// the exit status.
std::string preprocessorFailureText(const std::string& source, const PreprocessorOutcome& outcome) {
  constexpr std::size_t kShownErrors = 5;
  std::string text = source + ": ";
  if (outcome.errors.empty()) return text + "the preprocessor ended with status " + std::to_string(outcome.status);
  for (std::size_t i = 0; i < outcome.errors.size() && i < kShownErrors; ++i) {
    text += (i == 0 ? "" : "; ") + outcome.errors[i];
  }
  if (outcome.errors.size() > kShownErrors) {
    text += "; and " + std::to_string(outcome.errors.size() - kShownErrors) + " more";
  }
  return text;
}

bool parseSourceFile(const std::string& codeFolder, const std::string& baseName, const std::string& includeList,
                     const std::string& tempFolder) {
  const std::string path = codeFolder + baseName;
  quop::IncludedFileList parsedFiles;
  // The list starts with the path without its ".c" and lives for this call only.
  rememberParsedFile(path, parsedFiles);

  const std::string source = modelSourcePath(codeFolder, baseName);
  if (!std::ifstream(source)) return false;

  const std::string output = preprocessedPath(tempFolder, baseName);
  const PreprocessorOutcome preprocessed = runPreprocessor(path, output, includeList, parsedFiles);
  if (preprocessed.status != 0) throwMessage(Dorva::dorva::ERROR_QUOP(preprocessorFailureText(source, preprocessed)));
  // Needs the output path, so it comes after the preprocessor's status check.
  noteSourceFindings(source, parsedFiles, output);
  if (parseWithFrontEnd(output) == 0) throwMessage(Dorva::dorva::ERROR_NORBA(source));
  return true;
}

}  // namespace DVIR
