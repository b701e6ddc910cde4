#include "engine/tags/tag_value.h"

#include "engine/ir/expression_impl.h"
#include "engine/ir/factory.h"
#include "engine/tags/tag_key.h"

namespace DVIR {

void ValueObject::print(std::ostream& out) const { printObject(out, value_); }

ExprRefValue* Factory::createExprRefValue(LObject* value) { return create<ExprRefValue>(value); }

LObjectValue* Factory::createLObjectValue(LObject* value) { return create<LObjectValue>(value); }

ValueObject* makeTagValue(const KeyObject* key) {
  if (key == nullptr) return nullptr;
  switch (key->getKind()) {
    case ExprRefKind: {
      ExpressionImpl** slot = static_cast<const ExprRef*>(key)->getSlot();
      return Factory::instance()->createExprRefValue(slot ? *slot : nullptr);
    }
    case LObjectValKind:
      return Factory::instance()->createLObjectValue(static_cast<const LObjectVal*>(key)->getObject());
    default:
      return nullptr;
  }
}

}  // namespace DVIR
