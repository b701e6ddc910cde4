#include "engine/tags/tag_key.h"

#include <cstdint>
#include <unordered_map>

#include "engine/ir/expression_impl.h"
#include "engine/ir/factory.h"
#include "engine/ir/operand_list.h"

namespace DVIR {

namespace {

// Slot keys by cell address (looked up only, never listed).
std::unordered_map<ExpressionImpl**, ExprRef*> slotKeys;

// A retired operand cell's key is detached and forgotten: the next request
// for the address makes a new key, which no handler holds a tag under.
void forgetSlotKey(ExpressionImpl** cell) {
  const auto found = slotKeys.find(cell);
  if (found == slotKeys.end()) return;
  found->second->detach();
  slotKeys.erase(found);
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
  const auto found = slotKeys.find(slot);
  if (found != slotKeys.end()) return found->second;
  ExprRef* key = Factory::instance()->createExprRef(slot);
  if (key != nullptr) slotKeys.emplace(slot, key);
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
