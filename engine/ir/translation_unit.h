// The root of the code side: the top-level nodes (one CFunction per function
// definition, in source order) and the global scope of the file.
#ifndef DORVA_ENGINE_IR_TRANSLATION_UNIT_H
#define DORVA_ENGINE_IR_TRANSLATION_UNIT_H

#include <string>
#include <utility>
#include <vector>

#include "engine/ir/language_object.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/untranslated_construct.h"

namespace DVIR {

class CFunction;

class TranslationUnit : public LObject {
 public:
  TranslationUnit();
  TranslationUnit(const TranslationUnit&) = delete;
  TranslationUnit& operator=(const TranslationUnit&) = delete;

  // Nodes are not owned.
  virtual void append(LObject* node) { nodes_.push_back(node); }
  virtual void prepend(LObject* node) { nodes_.insert(nodes_.begin(), node); }
  const std::vector<LObject*>& getNodes() const { return nodes_; }
  SymbolTable& getGlobalScope() { return globalScope_; }
  // The objects the file defines constant (`static const real_T k = 2.0;`)
  // with their values: no function can change them, so their values hold
  // in every function. The code reader declares them here beside the global
  // scope.
  SymbolTable& getConstantScope() { return constantScope_; }

  // The first function node of the name (exact); other nodes are skipped.
  // Null when none has it.
  CFunction* findFunction(const std::string& name) const;
  bool hasFunction(const std::string& name) const { return findFunction(name) != nullptr; }

  // "TranslationUnit", a line end, then each node in order.
  void print(std::ostream& out) const override;

  // The constructs of file-scope declarations (initialisers, array sizes)
  // that the code reader left without IR form; those of function bodies are
  // kept by their CFunction.
  void addUntranslated(UntranslatedConstruct construct) { untranslated_.push_back(std::move(construct)); }
  const UntranslatedConstructs& getUntranslated() const { return untranslated_; }

 private:
  std::vector<LObject*> nodes_;
  UntranslatedConstructs untranslated_;
  SymbolTable globalScope_;
  SymbolTable constantScope_;
};

// A new factory-owned, empty code root.
TranslationUnit* makeTranslationUnit();

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_TRANSLATION_UNIT_H
