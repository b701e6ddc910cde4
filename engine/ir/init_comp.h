// The value of a brace initialiser of the code: its elements, in source
// order, are its operands (expressions or nested initialisers), appended by
// the code translator after creation.
#ifndef DORVA_ENGINE_IR_INIT_COMP_H
#define DORVA_ENGINE_IR_INIT_COMP_H

#include "engine/ir/expression_impl.h"

namespace DVIR {

class InitComp : public ExprWithOperandsImpl {
 public:
  InitComp();

  // Per element: "InitComp(" element ")." and the component's identifier.
  void print(std::ostream& out) const override;
  // The type list keeps what it holds.
  void inferType(SymbolTable* scope) override;
  // A new component with the same elements and a copy of the type list.
  ExpressionImpl* clone() const override;
};

// A new, empty, factory-owned initialiser.
InitComp* makeInitComp();

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_INIT_COMP_H
