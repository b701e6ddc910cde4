/*
 * Hands the expression in a slot to its own type inference; an absent slot or expression is
 * skipped.
 */
#include "engine/passes/prop_type.h"

#include "engine/ir/expression_impl.h"
#include "engine/ir/factory.h"

namespace DVIR {

void PropType::apply(ExpressionImpl** slot, TagHandler*) {
  if (slot != nullptr && *slot != nullptr) inferOperandType(*slot, table_);
}

PropType* makePropType(SymbolTable* table) { return Factory::instance()->create<PropType>(table); }

}  // namespace DVIR
