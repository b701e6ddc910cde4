#include "engine/codereader/code_data_reader.h"

#include "engine/codereader/parse_driver.h"
#include "engine/codereader/translate_unit.h"
#include "engine/ir/translation_unit.h"
#include "engine/passes/scalarize_const.h"

namespace DVIR {

SymbolTable* readCodeDataFile(const CodeDataFile& file) {
  if (!parseSourceFile(file.folder, file.baseName, file.headerFolders, withSeparator(file.tempFolder))) {
    return nullptr;
  }
  TranslationUnit* unit = translateParsedTree();
  return unit == nullptr ? nullptr : &unit->getGlobalScope();
}

void installCodeDataFileReader() { setCodeDataFileReader(readCodeDataFile); }

}  // namespace DVIR
