// The parse driver: runs the preprocessor and the front end on the model's
// generated C file and keeps the syntax tree's root process-wide for the
// translation into the code IR (translate_unit.h).
//
// Until the preprocessor and the front end are joined in, parseSourceFile only
// checks that the C file can be opened and leaves the root empty.
#ifndef DORVA_ENGINE_CODEREADER_PARSE_DRIVER_H
#define DORVA_ENGINE_CODEREADER_PARSE_DRIVER_H

#include <string>

namespace norba {
class TranslationUnit;
}  // namespace norba

namespace DVIR {

// The C file of the model: the code folder (ending in "/"), the model name
// and ".c" joined.
std::string modelSourcePath(const std::string& codeFolder, const std::string& modelName);

// False when the model's C file cannot be opened; otherwise preprocesses it
// into the temporary folder, parses it, keeps the root and gives true.
bool parseSourceFile(const std::string& codeFolder, const std::string& modelName, const std::string& headerFolder,
                     const std::string& tempFolder);

// The root of the last parse; null before the first parse. The front end owns
// the tree.
norba::TranslationUnit* syntaxTreeRoot();

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_PARSE_DRIVER_H
