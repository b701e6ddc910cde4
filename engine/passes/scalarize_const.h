// ScalarizeConst: the first pass of both code-side pipelines. It reads the
// code data file, the generated C file of global definitions that the four
// model options "CCodePath", "CodeDataFileName", "CodeHeaderPath" and
// "TempDir" name, once per inspection, and lets a NormConst (norm_const.h)
// put in front of the function the value of every variable of the data file
// that the function uses.
//
// Reading the file takes the code reader, a layer above the passes; it
// installs itself here as the code data file reader
// (engine/codereader/code_data_reader.h).
#ifndef DORVA_ENGINE_PASSES_SCALARIZE_CONST_H
#define DORVA_ENGINE_PASSES_SCALARIZE_CONST_H

#include <functional>
#include <iosfwd>
#include <string>

#include "engine/transform/transform.h"

namespace DVIR {

class ModelConfiguration;
class StatementImpl;
class SymbolTable;

// -- The seam to the code reader
// Where the code data file is and how to preprocess it.
struct CodeDataFile {
  std::string folder;         // prefix of the file: the base name follows directly
  std::string baseName;       // without ".c"
  std::string headerFolders;  // as the preprocessor takes them
  std::string tempFolder;     // receives the preprocessed file
};
// The global scope of the file's translation (factory-owned), or null when
// the file cannot be opened. A file that fails to preprocess or to parse
// raises the code reader's error.
using CodeDataFileReader = std::function<SymbolTable*(const CodeDataFile& file)>;
// Installs the reader (an empty one means the file is never read).
void setCodeDataFileReader(CodeDataFileReader reader);

// -- The process-wide scope of the data file
// The data file's global scope once a run has read it; null before.
SymbolTable* codeDataGlobals();
// Forgets it, so that the next run reads the file again; the entry calls it
// at the start of each inspection.
void resetCodeDataGlobals();

class ScalarizeConst : public Transform {
 public:
  // A pass named "ScalarizeConst" over the function body `root` whose scope
  // is `table`; `fileConstants`, when given, holds the objects that the
  // function's own file defines constant with their values (the code
  // reader's TranslationUnit::getConstantScope). None of the pointers is
  // owned; all outlive the pass.
  ScalarizeConst(StatementImpl* root, SymbolTable* table, ModelConfiguration* configuration, TagHandler* handler,
                 SymbolTable* fileConstants = nullptr);

  // Prints the root.
  void print(std::ostream& out) const override;
  // Runs a NormConst over the root with the file's constants, which hold in
  // every function. Then nothing more unless the configuration holds the
  // four options: reads the data file when no run has yet (a file that
  // cannot be opened leaves the rest of the run a no-op and is tried again
  // by the next), then runs a NormConst over the root with the data file's
  // scope.
  void run() override;

  // Each declaration of the data file's scope whose name the pass's table
  // (or a parent) declares takes the object declared there, so that the
  // data file's values carry the function's own types.
  void adoptDeclarations(SymbolTable* globals);

 private:
  StatementImpl* root_;
  SymbolTable* table_;
  ModelConfiguration* configuration_;
  SymbolTable* fileConstants_;
};

// A new factory-owned pass (null when creation fails).
ScalarizeConst* makeScalarizeConst(StatementImpl* root, SymbolTable* table, ModelConfiguration* configuration,
                                   TagHandler* handler, SymbolTable* fileConstants = nullptr);

}  // namespace DVIR

#endif  // DORVA_ENGINE_PASSES_SCALARIZE_CONST_H
