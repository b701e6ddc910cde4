// A table slot holding an object's address with the upper half of its key's
// 32-bit hash in the top 16 bits, which user-space addresses leave clear: a
// probe that meets another key's slot mostly passes it by those bits,
// without reading the object. A free slot is 0.
#ifndef DORVA_ENGINE_IR_HASH_TAGGED_SLOT_H
#define DORVA_ENGINE_IR_HASH_TAGGED_SLOT_H

#include <cstdint>

namespace DVIR {

using HashTaggedSlot = std::uint64_t;
constexpr HashTaggedSlot kFreeHashTaggedSlot = 0;
constexpr unsigned kHashTagShift = 48;

// Whether the address fits below the tag; callers refuse one that does not.
inline bool fitsHashTaggedSlot(const void* object) {
  return (reinterpret_cast<std::uintptr_t>(object) >> kHashTagShift) == 0;
}

inline HashTaggedSlot hashTaggedSlot(const void* object, std::uint32_t hash) {
  return reinterpret_cast<std::uintptr_t>(object) | static_cast<HashTaggedSlot>(hash >> 16) << kHashTagShift;
}

// Whether the slot's tag is that of `hash`: a key with another tag differs.
inline bool hashTagMatches(HashTaggedSlot slot, std::uint32_t hash) { return (slot >> kHashTagShift) == (hash >> 16); }

template <class T>
T* objectInSlot(HashTaggedSlot slot) {
  return reinterpret_cast<T*>(static_cast<std::uintptr_t>(slot & ((HashTaggedSlot{1} << kHashTagShift) - 1)));
}

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_HASH_TAGGED_SLOT_H
