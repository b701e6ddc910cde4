// Reading the code data file, the generated C file of global definitions,
// for the constant scalarisation of the code pipelines
// (engine/passes/scalarize_const.h): the parse driver (parse_driver.h) and
// the translator (translate_unit.h) behind the passes' reader seam.
#ifndef DORVA_ENGINE_CODEREADER_CODE_DATA_READER_H
#define DORVA_ENGINE_CODEREADER_CODE_DATA_READER_H

namespace DVIR {

class SymbolTable;
class TranslationUnit;
struct CodeDataFile;

// The global scope of the file's translation; null when the C file cannot
// be opened. The temporary folder is joined with exactly one separator. A
// preprocessor failure raises ERROR_QUOP and a parse failure ERROR_NORBA,
// as for the model's own file. The values of the names the file defines
// "static" are left out: the model's code cannot reach those objects.
SymbolTable* readCodeDataFile(const CodeDataFile& file);

// The translation of the file that readCodeDataFile read last, with the
// constructs it could not translate (untranslated_report.h); null before a
// read and after forgetCodeDataUnit (at the start of an inspection).
const TranslationUnit* codeDataUnit();
void forgetCodeDataUnit();

// Installs readCodeDataFile as the passes' code data file reader.
void installCodeDataFileReader();

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_CODE_DATA_READER_H
