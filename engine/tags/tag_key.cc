#include "engine/tags/tag_key.h"

#include <unordered_map>

#include "engine/ir/expression_impl.h"
#include "engine/ir/factory.h"
#include "engine/ir/operand_list.h"

namespace DVIR {

namespace {

// Interning tables by address (looked up only, never listed). A failed
// creation (null) is not entered, so the next request tries again.
template <class Key, class Address, class Create>
Key* internedKey(std::unordered_map<Address, Key*>& table, Address address, Create create) {
  const auto found = table.find(address);
  if (found != table.end()) return found->second;
  Key* key = create(address);
  if (key != nullptr) table.emplace(address, key);
  return key;
}

std::unordered_map<ExpressionImpl**, ExprRef*> slotKeys;
std::unordered_map<LObject*, LObjectVal*> objectKeys;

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
  return internedKey(slotKeys, slot, [](ExpressionImpl** s) { return Factory::instance()->createExprRef(s); });
}

LObjectVal* keyForObject(LObject* object) {
  return internedKey(objectKeys, object, [](LObject* o) { return Factory::instance()->createLObjectVal(o); });
}

}  // namespace DVIR
