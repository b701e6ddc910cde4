// A function of the generated code: its own scope (whose first declaration
// binds the function's name to its FunctionType, the parameters living in
// that type's table), its body, and the resolution of typedef names in its
// scopes. The unit that owns it is in translation_unit.h.
#ifndef DORVA_ENGINE_IR_CFUNCTION_H
#define DORVA_ENGINE_IR_CFUNCTION_H

#include <set>
#include <string>
#include <utility>

#include "engine/ir/language_object.h"
#include "engine/ir/statements.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/untranslated_construct.h"

namespace DVIR {

class ExprVarImpl;
class FunctionType;
class TObject;
class TranslationUnit;

class CFunction : public LObject {
 public:
  // An empty own scope and an empty body, whose scope's parent is the own
  // scope. The unit is not owned and does not list the function yet.
  explicit CFunction(TranslationUnit* unit);
  CFunction(const CFunction&) = delete;
  CFunction& operator=(const CFunction&) = delete;

  TranslationUnit* getUnit() const { return unit_; }
  SymbolTable& getScope() { return scope_; }
  StatCompImpl& getBody() { return body_; }
  const StatCompImpl& getBody() const { return body_; }

  // Name of the own scope's first declaration; empty when it has none.
  std::string getName() const;
  // The own scope's variable of that name.
  ExprVarImpl* getNameVariable();
  // The function's type: the own scope's first declaration when it is a
  // FunctionType, else null.
  FunctionType* getFunctionType();
  // The parameter table of the function's type; null without one.
  SymbolTable* getParameters();

  // Resolves the typedef names of the unit's global scope, the body's scope
  // and the parameter scope, in this order (mergeDeclarations of each).
  void resolveTypes();
  // Rebuilds the scope with each name declared once, with its first
  // declaration's resolved type, its variable and its value. A dropped
  // duplicate prints "warning: duplicate declaration detected <name>" when
  // verbose.
  void mergeDeclarations(SymbolTable* scope);
  // Replaces named types by what their names are declared with in the scope
  // ("unknown" when undeclared), rewriting struct members, pointees and
  // array elements in place; a type already visited in this merge is
  // returned unchanged, which also ends recursive structs.
  TObject* resolveType(TObject* type, SymbolTable* scope);

  // "CFunction : ", the own scope, "BODY : ", the body, "End of BODY", and
  // the body's symbol table between "=== Symbol Table ===" lines.
  void print(std::ostream& out) const override;

  // The constructs of the function that the code reader left without IR
  // form, in source order. A function with any is never verified as passed.
  void addUntranslated(UntranslatedConstruct construct) { untranslated_.push_back(std::move(construct)); }
  const UntranslatedConstructs& getUntranslated() const { return untranslated_; }

 private:
  std::set<const TObject*, ObjectIdLess> resolvedTypes_;
  UntranslatedConstructs untranslated_;
  TranslationUnit* unit_;
  SymbolTable scope_;
  StatCompImpl body_;
};

// A new factory-owned function of the unit (not yet appended to it).
CFunction* makeCFunction(TranslationUnit* unit);

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_CFUNCTION_H
