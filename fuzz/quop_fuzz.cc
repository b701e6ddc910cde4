// Fuzz target: the preprocessor over a byte string taken as a C source file,
// with no include folders besides the source's own (-I- drops the system's).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_input_file.h"
#include "preprocessor/preprocessor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = fuzzing::writeInputFile("input.c", data, size);
  const std::string output = fuzzing::inputFolder() + "/output.i";
  std::vector<std::string> arguments{"quop", "-I-", input, "-o" + output};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  quop::IncludedFileList includedFiles;
  char* rewrittenHeader = nullptr;
  quop::preprocessorEntry(static_cast<int>(arguments.size()), argv.data(), includedFiles, &rewrittenHeader);
  return 0;
}
