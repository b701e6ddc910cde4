#include "engine/codereader/parse_driver.h"

#include <fstream>

namespace DVIR {

namespace {
norba::TranslationUnit* parsedRoot = nullptr;
}  // namespace

std::string modelSourcePath(const std::string& codeFolder, const std::string& modelName) {
  return codeFolder + modelName + ".c";
}

bool parseSourceFile(const std::string& codeFolder, const std::string& modelName, const std::string&,
                     const std::string&) {
  std::ifstream source(modelSourcePath(codeFolder, modelName));
  if (!source) return false;
  parsedRoot = nullptr;
  return true;
}

norba::TranslationUnit* syntaxTreeRoot() { return parsedRoot; }

}  // namespace DVIR
