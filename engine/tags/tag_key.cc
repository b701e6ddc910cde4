#include "engine/tags/tag_key.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <vector>

#include "engine/ir/expression_impl.h"
#include "engine/ir/operand_list.h"
#include "engine/tags/slot_key_table.h"

namespace DVIR {

// Every key of the load, in arrays of 4096 that never move, so that a key's
// number finds it in two steps. Keys live until the pool goes at unload.
class KeyPool {
 public:
  KeyPool() = default;
  KeyPool(const KeyPool&) = delete;
  KeyPool& operator=(const KeyPool&) = delete;
  ~KeyPool() {
    for (std::uint32_t number = 0; number < count_; ++number) at(number)->~KeyObject();
  }

  // A new key of the origin, numbered next. As with the factory's objects, a
  // standard exception prints its text and a line end and yields null.
  template <class Key, class Origin>
  Key* make(Origin origin) {
    try {
      if ((count_ >> kChunkBits) == chunks_.size()) chunks_.emplace_back(new Cell[kChunkSize]);
      Key* key = new (&chunks_.back()[count_ & (kChunkSize - 1)]) Key(origin, count_);
      ++count_;
      return key;
    } catch (const std::exception& e) {
      std::cout << e.what() << std::endl;
      return nullptr;
    }
  }

  KeyObject* at(std::uint32_t number) const {
    return std::launder(reinterpret_cast<KeyObject*>(&chunks_[number >> kChunkBits][number & (kChunkSize - 1)]));
  }

 private:
  static constexpr unsigned kChunkBits = 12;
  static constexpr std::size_t kChunkSize = std::size_t{1} << kChunkBits;

  // Room for a key of either class.
  struct alignas(std::max(alignof(ExprRef), alignof(LObjectVal))) Cell {
    unsigned char bytes[std::max(sizeof(ExprRef), sizeof(LObjectVal))];
  };

  std::vector<std::unique_ptr<Cell[]>> chunks_;
  std::uint32_t count_ = 0;
};

namespace {

KeyPool keys;

ExprRef* slotKeyOfNumber(std::uint32_t number) { return static_cast<ExprRef*>(keys.at(number)); }

// Slot keys by cell address (looked up only, never listed).
SlotKeyTable slotKeys(&slotKeyOfNumber);

// A retired operand cell's key is detached and forgotten: the next request
// for the address makes a new key, which no handler holds a tag under.
void forgetSlotKey(ExpressionImpl** cell) {
  ExprRef* key = slotKeys.find(cell);
  if (key == nullptr) return;
  slotKeys.erase(key);
  key->detach();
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

ExprRef* keyForSlot(ExpressionImpl** slot) {
  // A failed creation (null) is not entered, so the next request tries
  // again. No key is entered under the null address, so each request for it
  // makes a key of its own.
  if (slot == nullptr) return keys.make<ExprRef>(slot);
  if (ExprRef* found = slotKeys.find(slot)) return found;
  ExprRef* key = keys.make<ExprRef>(slot);
  if (key != nullptr) slotKeys.insert(key);
  return key;
}

LObjectVal* keyForObject(LObject* object) {
  // Each object holds its own key, made on the first request; the null
  // object's key is made once too. A failed creation (null) is not kept, so
  // the next request tries again.
  static LObjectVal* nullObjectKey = nullptr;
  LObjectVal* key = object != nullptr ? object->rememberedKey() : nullObjectKey;
  if (key != nullptr) return key;
  key = keys.make<LObjectVal>(object);
  if (object != nullptr) {
    object->rememberKey(key);
  } else {
    nullObjectKey = key;
  }
  return key;
}

KeyObject* keyOfNumber(std::uint32_t number) { return keys.at(number); }

}  // namespace DVIR
