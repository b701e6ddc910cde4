/*
 * Creates, prints and copies brace initialisers, with new ones made through the factory.
 */
#include "engine/ir/init_comp.h"

#include <ostream>

#include "engine/ir/factory.h"

namespace DVIR {

InitComp::InitComp() : ExprWithOperandsImpl(Kind::InitComp, 0) {}

void InitComp::print(std::ostream& out) const {
  // With id 7 and elements a and b this gives "InitComp(a).7InitComp(b).7"; without elements,
  // nothing.
  for (const ExpressionImpl* element : getOperands()) {
    out << nodeKindName(this) << "(";
    printObject(out, element);
    out << ")." << id();
  }
}

void InitComp::inferType(SymbolTable*) {}

ExpressionImpl* InitComp::clone() const {
  InitComp* copy = makeInitComp();
  // Copies the pointers only, so both components share the element nodes.
  if (copy != nullptr) copy->getOperands() = getOperands();
  return withTypesCopied(copy);
}

InitComp* Factory::createInitComp() { return create<InitComp>(); }

InitComp* makeInitComp() { return Factory::instance()->createInitComp(); }

}  // namespace DVIR
