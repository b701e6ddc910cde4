// Running the C preprocessor on the model's generated file: the argument
// vector that names the input, the output and the include folders, and the
// call into the preprocessor library (preprocessor/preprocessor.h). The
// parse driver (parse_driver.h) uses it before the front end parses the output.
#ifndef DORVA_ENGINE_CODEREADER_PREPROCESSOR_RUN_H
#define DORVA_ENGINE_CODEREADER_PREPROCESSOR_RUN_H

#include <string>
#include <vector>

#include "preprocessor/included_file_list.h"

namespace DVIR {

// The preprocessor's arguments for `sourcePath` (without ".c") written to
// `outputPath`: "-nostdinc" in the program-name slot, the ".c" source,
// "-o<output>", one "-I<piece>" per piece of the comma-separated include
// list (pieces untrimmed; an empty piece gives a bare "-I"), and the three
// target macros.
std::vector<std::string> preprocessorArguments(const std::string& sourcePath, const std::string& outputPath,
                                               const std::string& includeList);

// Preprocesses `sourcePath`.c into `outputPath`; every file the preprocessor
// opens is added to `includedFiles`. The preprocessor reports its own errors;
// nothing is returned, and a failed run shows later as a parse failure.
void runPreprocessor(const std::string& sourcePath, const std::string& outputPath, const std::string& includeList,
                     quop::IncludedFileList& includedFiles);

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_PREPROCESSOR_RUN_H
