// Tag keys: what a tag handler (tag_handler.h) stores a tag under. A key
// stands for an IR object or for an expression slot (the address of a place
// that holds an expression: a statement's expression field or an operand
// cell). Keys are interned: keyForSlot and keyForObject give the one key of
// an address, so key identity is address identity. Keys are numbered from 0
// in the order they are made; a tag handler files its entries by number.
// A key is one word: the address it stands for, with its kind in the two low
// bits. Keys are owned by one pool here, kept in aligned chunks whose first
// word holds the number of the chunk's first key, so that a key's address
// gives its number; they live until unload, as does the slot keys' table.
// A key takes an identifier as an IR object does, though it keeps none, so
// that the objects made after it are numbered as before.
#ifndef DORVA_ENGINE_TAGS_TAG_KEY_H
#define DORVA_ENGINE_TAGS_TAG_KEY_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <vector>

namespace DVIR {

class ExpressionImpl;
class KeyPool;
class LObject;

enum KeyKind : std::int32_t {
  NoKeyKind = 0,      // "NOKIND"
  ExprRefKind = 1,    // "EXPRREF": an expression slot
  LObjectValKind = 2, // "LOBJECTVAL": an IR object
};

// The kind's name; "UNKNOWN KEYTYPE" for any other value.
std::string keyTypeName(std::int32_t kind);

// The pool's chunks: 4096 words, aligned to their size, the first the number
// of the chunk's first key, the others keys.
constexpr std::size_t kKeyChunkBytes = std::size_t{1} << 15;
constexpr std::size_t kKeysPerChunk = kKeyChunkBytes / sizeof(std::uintptr_t) - 1;

class KeyObject {
 public:
  KeyObject(const KeyObject&) = delete;
  KeyObject& operator=(const KeyObject&) = delete;

  std::int32_t getKind() const { return static_cast<std::int32_t>(bits_ & kKindBits); }
  // The key's place among all keys made in this load.
  std::uint32_t number() const {
    const auto address = reinterpret_cast<std::uintptr_t>(this);
    const std::uintptr_t chunk = address & ~(std::uintptr_t{kKeyChunkBytes} - 1);
    std::uint32_t first;
    std::memcpy(&first, reinterpret_cast<const void*>(chunk), sizeof first);
    return first + static_cast<std::uint32_t>((address - chunk) / sizeof(std::uintptr_t)) - 1;
  }
  // The print of what the key stands for: the object, or the expression now
  // in the slot.
  void print(std::ostream& out) const;

  // The low bits of the word that hold the kind.
  static constexpr std::uintptr_t kKindBits = 3;

 protected:

  KeyObject(const void* origin, KeyKind kind);
  void* origin() const { return reinterpret_cast<void*>(bits_ & ~kKindBits); }
  void setOrigin(const void* origin) { bits_ = reinterpret_cast<std::uintptr_t>(origin) | (bits_ & kKindBits); }

 private:
  std::uintptr_t bits_;
};

// The key of a slot; the slot itself is not owned and may be overwritten by
// passes: the key means whatever the place holds now. When an operand cell
// leaves its list (operand_list.h) its key is detached (its slot becomes
// null) and the address gets a new key, so a refilled or reused cell never
// carries the tags of what stood there before.
class ExprRef : public KeyObject {
 public:
  // Null once detached.
  ExpressionImpl** getSlot() const { return static_cast<ExpressionImpl**>(origin()); }
  void detach() { setOrigin(nullptr); }
  // printObject of the expression now in the slot.
  void print(std::ostream& out) const;

 private:
  friend class KeyPool;
  explicit ExprRef(ExpressionImpl** slot) : KeyObject(slot, ExprRefKind) {}
};

// The key of an IR object (not owned; IR objects live until unload).
class LObjectVal : public KeyObject {
 public:
  LObject* getObject() const { return static_cast<LObject*>(origin()); }
  void print(std::ostream& out) const;

 private:
  friend class KeyPool;
  explicit LObjectVal(LObject* object) : KeyObject(object, LObjectValKind) {}
};

// The one key of the slot address, made on first request and again after the
// cell at that address was retired.
ExprRef* keyForSlot(ExpressionImpl** slot);

// The one key of the object address, made on first request.
LObjectVal* keyForObject(LObject* object);

// Makes room in the index from slot addresses to their keys for `count`
// keys beyond those made, for a loop that is about to make up to that many:
// the index then moves its entries once at most, not at each doubling.
void reserveSlotKeys(std::size_t count);

// For a loop over a list of slots that reads, for each, the expression in it
// and the slot's key: called at each place `at` of the loop, it starts
// loading the slot a few places ahead, and the expression and the key's
// index cell of a nearer place, whose slot has arrived by then. Those reads
// are scattered over the whole function and its key index; loaded ahead,
// their cache misses overlap the loop's work. Makes and changes no key.
void prefetchAheadOfSlot(const std::vector<ExpressionImpl**>& slots, std::size_t at);

// Gives back the index from slot addresses to their keys, for a stretch in
// which no slot is looked up (the report, after verification). The next
// keyForSlot, or the retirement of an operand cell, builds the index again
// from the keys made so far, so a slot keeps its one key.
void releaseSlotKeyIndex();

// The key of the number, which must be one a key was made with.
KeyObject* keyOfNumber(std::uint32_t number);

}  // namespace DVIR

#endif  // DORVA_ENGINE_TAGS_TAG_KEY_H
