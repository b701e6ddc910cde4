#include "engine/tags/tag_key.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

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

// The object keys: entries are never removed, so an open-addressing table
// of address and key pairs serves, looked up far more often than filled.
class ObjectKeyTable {
 public:
  LObjectVal* intern(LObject* object) {
    if (cells_.empty()) cells_.resize(kInitialCapacity);
    std::size_t at = find(object);
    if (cells_[at].object == object && cells_[at].key != nullptr) return cells_[at].key;
    LObjectVal* key = Factory::instance()->createLObjectVal(object);
    if (key == nullptr) return key;
    if (2 * (count_ + 1) > cells_.size()) {
      grow();
      at = find(object);
    }
    cells_[at] = Cell{object, key};
    ++count_;
    return key;
  }

 private:
  static constexpr std::size_t kInitialCapacity = 1024;
  struct Cell {
    LObject* object = nullptr;
    LObjectVal* key = nullptr;  // null for a free cell
  };

  // The cell holding the object, or the free cell where it would go.
  std::size_t find(const LObject* object) const {
    const std::size_t mask = cells_.size() - 1;
    std::size_t at = static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(object) >> 4) *
                                              0x9E3779B97F4A7C15ull >> 20) & mask;
    while (cells_[at].key != nullptr && cells_[at].object != object) at = (at + 1) & mask;
    return at;
  }

  void grow() {
    std::vector<Cell> old(cells_.size() * 2);
    old.swap(cells_);
    for (const Cell& cell : old) {
      if (cell.key != nullptr) cells_[find(cell.object)] = cell;
    }
  }

  std::vector<Cell> cells_;
  std::size_t count_ = 0;
};

ObjectKeyTable objectKeys;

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
  if (object == nullptr) return objectKeys.intern(object);
  if (LObjectVal* key = object->rememberedKey()) return key;
  LObjectVal* key = objectKeys.intern(object);
  object->rememberKey(key);
  return key;
}

}  // namespace DVIR
