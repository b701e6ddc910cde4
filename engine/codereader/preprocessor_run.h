// Running the C preprocessor on the model's generated file: the argument
// vector that names the input, the output and the include folders, and the
// call into the preprocessor library (preprocessor/preprocessor.h), with what
// the run reports. The parse driver (parse_driver.h) uses it before the front
// end parses the output.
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

// What a run gave: the preprocessor's status (0 for success) and the lines
// of its diagnostics that report errors, in order.
struct PreprocessorOutcome {
  int status = 0;
  std::vector<std::string> errors;
};

// Preprocesses `sourcePath`.c into `outputPath`; every file the preprocessor
// opens is added to `includedFiles`. An #include <...> found nowhere is a
// warning, not an error: the compiler's headers are not on the path. The
// diagnostics still reach standard error, with control characters and bytes
// that are no UTF-8 escaped. The rewritten types header is removed after
// the run.
PreprocessorOutcome runPreprocessor(const std::string& sourcePath, const std::string& outputPath,
                                    const std::string& includeList, quop::IncludedFileList& includedFiles);

// The text with every byte that is neither printable ASCII, a tab, nor part
// of a well-formed UTF-8 character written as "\xNN".
std::string escapeUnprintable(const std::string& text);

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_PREPROCESSOR_RUN_H
