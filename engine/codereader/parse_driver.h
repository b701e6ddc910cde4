// The parse driver: preprocesses the model's generated C file into the
// temporary folder (preprocessor_run.h), parses the result with the front end
// (front_end_parse.h) and keeps the syntax tree's root process-wide for the
// translation into the code IR (translate_unit.h).
#ifndef DORVA_ENGINE_CODEREADER_PARSE_DRIVER_H
#define DORVA_ENGINE_CODEREADER_PARSE_DRIVER_H

#include <string>

#include "engine/codereader/front_end_parse.h"
#include "engine/codereader/preprocessor_run.h"
#include "preprocessor/included_file_list.h"

namespace DVIR {

// The folder with exactly one "/" at its end, ready for a file name to be
// appended; an empty folder (the current one) stays empty.
std::string withSeparator(std::string folder);

// The C file of the model: the code folder (ending in "/"), the model name
// and ".c" joined.
std::string modelSourcePath(const std::string& codeFolder, const std::string& modelName);

// The preprocessed copy of the model's C file: the temporary folder (ending
// in "/"), the model name and ".i" joined.
std::string preprocessedPath(const std::string& tempFolder, const std::string& modelName);

// Preprocesses <codeFolder><baseName>.c with the comma-separated include
// folders into <tempFolder><baseName>.i and parses that; the root is then
// syntaxTreeRoot(). Folders are joined by plain concatenation, so they end in
// "/". False, with nothing written and the root unchanged, when the C file
// cannot be opened. A preprocessor run that reports errors raises ERROR_QUOP
// with preprocessorFailureText, before anything is parsed; a failed parse
// raises ERROR_NORBA with the C file's path.
bool parseSourceFile(const std::string& codeFolder, const std::string& baseName, const std::string& includeList,
                     const std::string& tempFolder);

// "<source>: " and the first five error lines of the run joined by "; ",
// with the count of the others; the status when the run reported no line.
std::string preprocessorFailureText(const std::string& source, const PreprocessorOutcome& outcome);

// Appends `path` unless an equal text is in the list already.
void rememberParsedFile(const std::string& path, quop::IncludedFileList& list);

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_PARSE_DRIVER_H
