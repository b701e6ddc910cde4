#include "engine/tags/tag_key.h"

#include <cstddef>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <new>
#include <vector>

#include "engine/ir/expression_impl.h"
#include "engine/ir/object.h"
#include "engine/ir/operand_list.h"
#include "engine/tags/aligned_blocks.h"
#include "engine/tags/slot_key_table.h"

namespace DVIR {

// Every key of the load, in chunks of kKeysPerChunk that never move, so
// that a key's number finds it in two steps and its address gives its
// number. Keys hold nothing to destroy; the chunks go with the pool at unload.
class KeyPool {
 public:
  KeyPool() = default;
  KeyPool(const KeyPool&) = delete;
  KeyPool& operator=(const KeyPool&) = delete;
  ~KeyPool() = default;

  // A new key of the origin, numbered next. As with the factory's objects, a
  // standard exception prints its text and a line end and yields null.
  template <class Key, class Origin>
  Key* make(Origin origin) {
    static_assert(sizeof(Key) == sizeof(std::uintptr_t), "a key is one word");
    try {
      const std::size_t place = count_ % kKeysPerChunk;
      if (place == 0) {
        chunks_.reserve(chunks_.size() + 1);
        auto* chunk = reinterpret_cast<std::uintptr_t*>(blocks_.take());
        const std::uint32_t first = count_;
        std::memcpy(chunk, &first, sizeof first);
        chunks_.push_back(chunk);
      }
      Key* key = new (chunks_.back() + 1 + place) Key(origin);
      ++count_;
      return key;
    } catch (const std::exception& e) {
      std::cout << e.what() << std::endl;
      return nullptr;
    }
  }

  // The number of keys made.
  std::uint32_t size() const { return count_; }

  KeyObject* at(std::uint32_t number) const {
    return std::launder(reinterpret_cast<KeyObject*>(chunks_[number / kKeysPerChunk] + 1 + number % kKeysPerChunk));
  }

 private:
  AlignedBlocks<kKeyChunkBytes> blocks_;
  std::vector<std::uintptr_t*> chunks_;
  std::uint32_t count_ = 0;
};

static_assert(alignof(LObject) > KeyObject::kKindBits && alignof(ExpressionImpl*) > KeyObject::kKindBits,
              "the two low bits of a key's address hold its kind");

namespace {

KeyPool keys;

ExprRef* slotKeyOfNumber(std::uint32_t number) { return static_cast<ExprRef*>(keys.at(number)); }

// Slot keys by cell address (looked up only, never listed). Given back by
// releaseSlotKeyIndex; every slot key that is not detached is in it
// otherwise.
SlotKeyTable slotKeys(&slotKeyOfNumber);
bool slotKeysReleased = false;

// The index of every slot key not detached, built again from the pool
// after a release.
SlotKeyTable& slotKeyIndex() {
  if (slotKeysReleased) {
    slotKeysReleased = false;
    for (std::uint32_t number = 0; number < keys.size(); ++number) {
      KeyObject* key = keys.at(number);
      if (key->getKind() != ExprRefKind) continue;
      auto* slotKey = static_cast<ExprRef*>(key);
      if (slotKey->getSlot() != nullptr) slotKeys.insert(slotKey);
    }
  }
  return slotKeys;
}

// A retired operand cell's key is detached and forgotten: the next request
// for the address makes a new key, which no handler holds a tag under.
void forgetSlotKey(ExpressionImpl** cell) {
  SlotKeyTable& index = slotKeyIndex();
  ExprRef* key = index.find(cell);
  if (key == nullptr) return;
  index.erase(key);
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

KeyObject::KeyObject(const void* origin, KeyKind kind) : bits_(reinterpret_cast<std::uintptr_t>(origin) | kind) {
  ++objectIdCounter;
}

void KeyObject::print(std::ostream& out) const {
  if (getKind() == ExprRefKind) {
    static_cast<const ExprRef*>(this)->print(out);
  } else {
    static_cast<const LObjectVal*>(this)->print(out);
  }
}

void ExprRef::print(std::ostream& out) const { printObject(out, getSlot() ? *getSlot() : nullptr); }

void LObjectVal::print(std::ostream& out) const { printObject(out, getObject()); }

ExprRef* keyForSlot(ExpressionImpl** slot) {
  // A failed creation (null) is not entered, so the next request tries
  // again. No key is entered under the null address, so each request for it
  // makes a key of its own.
  if (slot == nullptr) return keys.make<ExprRef>(slot);
  return slotKeyIndex().findOrMake(slot, [slot] { return keys.make<ExprRef>(slot); });
}

void reserveSlotKeys(std::size_t count) { slotKeyIndex().reserve(count); }

void prefetchAheadOfSlot(const std::vector<ExpressionImpl**>& slots, std::size_t at) {
  // Places ahead for the slot, and for what it holds.
  constexpr std::size_t kSlotAhead = 16;
  constexpr std::size_t kHeldAhead = 8;
  if (at + kSlotAhead < slots.size()) __builtin_prefetch(slots[at + kSlotAhead]);
  if (at + kHeldAhead < slots.size()) {
    ExpressionImpl** slot = slots[at + kHeldAhead];
    __builtin_prefetch(*slot);
    // After a release the index is built again by the next lookup, not here.
    slotKeys.prefetch(slot);
  }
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

void releaseSlotKeyIndex() {
  slotKeys.clear();
  slotKeysReleased = true;
}

KeyObject* keyOfNumber(std::uint32_t number) { return keys.at(number); }

}  // namespace DVIR
