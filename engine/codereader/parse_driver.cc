#include "engine/codereader/parse_driver.h"

#include <fstream>

#include "engine/codereader/preprocessor_run.h"
#include "engine/inspect/errors.h"
#include "host/include/message_ids.h"

namespace DVIR {

std::string modelSourcePath(const std::string& codeFolder, const std::string& modelName) {
  return codeFolder + modelName + ".c";
}

std::string preprocessedPath(const std::string& tempFolder, const std::string& modelName) {
  return tempFolder + modelName + ".i";
}

void rememberParsedFile(const std::string& path, quop::IncludedFileList& list) {
  quop::recordIncludedFile(path.c_str(), list);
}

bool parseSourceFile(const std::string& codeFolder, const std::string& baseName, const std::string& includeList,
                     const std::string& tempFolder) {
  const std::string path = codeFolder + baseName;
  quop::IncludedFileList parsedFiles;
  rememberParsedFile(path, parsedFiles);

  const std::string source = modelSourcePath(codeFolder, baseName);
  if (!std::ifstream(source)) return false;

  const std::string output = preprocessedPath(tempFolder, baseName);
  runPreprocessor(path, output, includeList, parsedFiles);
  if (parseWithFrontEnd(output) == 0) throwMessage(Dorva::dorva::ERROR_NORBA(source));
  return true;
}

}  // namespace DVIR
