// Small C sources through the front end and the translator, for the code
// reader's tests: parsing as the parse driver does, and the IR printed
// without object identifiers.
#ifndef DORVA_TESTS_ENGINE_CODEREADER_TRANSLATE_SUPPORT_H
#define DORVA_TESTS_ENGINE_CODEREADER_TRANSLATE_SUPPORT_H

#include <cstddef>
#include <string>
#include <vector>

namespace norba {
class TranslationUnit;
}  // namespace norba

namespace DVIR {

class CFunction;
class Object;
class SymbolTable;
class TranslationUnit;

// Parses the file with the grammar's actions under the parse driver's
// rules; the tree is kept for the process, as the parse driver keeps it.
norba::TranslationUnit* parseFile(const std::string& path);
// Writes the text to a file named after the running test and parses it.
norba::TranslationUnit* parseSource(const std::string& text);
// The file that parseSource wrote last.
const std::string& lastSourcePath();
// parseSource, then the translation (an empty unit when the parse failed).
TranslationUnit* translateSource(const std::string& text);

// The printed form without object identifiers and statement numbers, with
// white space collapsed, so that expectations do not depend on creation
// order.
std::string normalised(const std::string& text);
std::string printed(const Object* object);
// "name: type" for each declaration of the table, in order.
std::vector<std::string> declarations(const SymbolTable& table);
// The printed body of the unit's function at the index.
std::string bodyOf(TranslationUnit* unit, std::size_t index = 0);
// "construct@line" of each untranslated record of the function, in order.
std::vector<std::string> recordsOf(const CFunction& function);

}  // namespace DVIR

#endif  // DORVA_TESTS_ENGINE_CODEREADER_TRANSLATE_SUPPORT_H
