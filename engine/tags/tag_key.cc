#include "engine/tags/tag_key.h"

#include <cstdint>

#include "engine/ir/expression_impl.h"
#include "engine/ir/factory.h"
#include "engine/ir/operand_list.h"
#include "engine/tags/address_table.h"

namespace DVIR {

namespace {

// Slot keys by cell address (looked up only, never listed).
AddressTable<ExpressionImpl*, ExprRef*> slotKeys;

// A retired operand cell's key is detached and forgotten: the next request
// for the address makes a new key, which no handler holds a tag under.
void forgetSlotKey(ExpressionImpl** cell) {
  ExprRef** found = slotKeys.find(cell);
  if (found == nullptr) return;
  (*found)->detach();
  slotKeys.erase(cell);
}

[[maybe_unused]] const bool forgetsRetiredCells = (setRetiredCellListener(&forgetSlotKey), true);

}  // namespace

std::string keyTypeName(std::int32_t kind) {
  switch (kind) {
    case NoKeyKind:
      return "NOKIND";
    case ExprRefKind:
      return "EXPRREF";
    case LObjectValKind:
      return "LOBJECTVAL";
    default:
      return "UNKNOWN KEYTYPE";
  }
}

void ExprRef::print(std::ostream& out) const { printObject(out, slot_ ? *slot_ : nullptr); }

void LObjectVal::print(std::ostream& out) const { printObject(out, object_); }

ExprRef* Factory::createExprRef(ExpressionImpl** slot) { return create<ExprRef>(slot); }

LObjectVal* Factory::createLObjectVal(LObject* object) { return create<LObjectVal>(object); }

ExprRef* keyForSlot(ExpressionImpl** slot) {
  // A failed creation (null) is not entered, so the next request tries again.
  if (ExprRef** found = slotKeys.find(slot)) return *found;
  ExprRef* key = Factory::instance()->createExprRef(slot);
  if (key != nullptr) slotKeys.set(slot, key);
  return key;
}

LObjectVal* keyForObject(LObject* object) {
  // Each object holds its own key, made on the first request; the null
  // object's key is made once too. A failed creation (null) is not kept, so
  // the next request tries again.
  static LObjectVal* nullObjectKey = nullptr;
  LObjectVal* key = object != nullptr ? object->rememberedKey() : nullObjectKey;
  if (key != nullptr) return key;
  key = Factory::instance()->createLObjectVal(object);
  if (object != nullptr) {
    object->rememberKey(key);
  } else {
    nullObjectKey = key;
  }
  return key;
}

}  // namespace DVIR
