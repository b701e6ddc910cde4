#include "engine/codereader/preprocessor_run.h"

#include "preprocessor/preprocessor.h"

namespace DVIR {

std::vector<std::string> preprocessorArguments(const std::string& sourcePath, const std::string& outputPath,
                                               const std::string& includeList) {
  // Element 0 is where the preprocessor expects its program name: it is
  // never read as an option.
  std::vector<std::string> arguments{"-nostdinc", sourcePath + ".c", "-o" + outputPath};
  std::string::size_type start = 0;
  for (std::string::size_type comma = includeList.find(',', start); comma != std::string::npos;
       comma = includeList.find(',', start)) {
    arguments.push_back("-I" + includeList.substr(start, comma - start));
    start = comma + 1;
  }
  arguments.push_back("-I" + includeList.substr(start));
  for (const char* macro : {"-D_MSC_VER=1", "-D_WIN32=1", "-D_WIN64=1"}) arguments.push_back(macro);
  return arguments;
}

void runPreprocessor(const std::string& sourcePath, const std::string& outputPath, const std::string& includeList,
                     quop::IncludedFileList& includedFiles) {
  std::vector<std::string> arguments = preprocessorArguments(sourcePath, outputPath, includeList);
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  char* rewrittenHeader = nullptr;
  quop::preprocessorEntry(static_cast<int>(arguments.size()), argv.data(), includedFiles, &rewrittenHeader);
}

}  // namespace DVIR
