// Tag keys: what a tag handler (tag_handler.h) stores a tag under. A key
// stands for an IR object or for an expression slot (the address of a place
// that holds an expression: a statement's expression field or an operand
// cell). Keys are interned: keyForSlot and keyForObject give the one key of
// an address, so key identity is address identity. Keys are numbered from 0
// in the order they are made, so number order is identifier order; a tag
// handler files its entries by number. Keys are owned by one pool here,
// kept in large arrays rather than a heap block each, and live until unload,
// as does the slot keys' table.
#ifndef DORVA_ENGINE_TAGS_TAG_KEY_H
#define DORVA_ENGINE_TAGS_TAG_KEY_H

#include <cstdint>
#include <string>

#include "engine/ir/object.h"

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

class KeyObject : public Object {
 public:
  KeyObject(const KeyObject&) = delete;
  KeyObject& operator=(const KeyObject&) = delete;

  std::int32_t getKind() const { return kind_; }
  // The key's place among all keys made in this load.
  std::uint32_t number() const { return number_; }

 protected:
  KeyObject(std::int32_t kind, std::uint32_t number) : kind_(kind), number_(number) {}

 private:
  std::int32_t kind_;
  std::uint32_t number_;
};

// The key of a slot; the slot itself is not owned and may be overwritten by
// passes: the key means whatever the place holds now. When an operand cell
// leaves its list (operand_list.h) its key is detached (its slot becomes
// null) and the address gets a new key, so a refilled or reused cell never
// carries the tags of what stood there before.
class ExprRef : public KeyObject {
 public:
  // Null once detached.
  ExpressionImpl** getSlot() const { return slot_; }
  void detach() { slot_ = nullptr; }
  // printObject of the expression now in the slot.
  void print(std::ostream& out) const override;

 private:
  friend class KeyPool;
  ExprRef(ExpressionImpl** slot, std::uint32_t number) : KeyObject(ExprRefKind, number), slot_(slot) {}

  ExpressionImpl** slot_;
};

// The key of an IR object (not owned; IR objects live until unload).
class LObjectVal : public KeyObject {
 public:
  LObject* getObject() const { return object_; }
  void print(std::ostream& out) const override;

 private:
  friend class KeyPool;
  LObjectVal(LObject* object, std::uint32_t number) : KeyObject(LObjectValKind, number), object_(object) {}

  LObject* object_;
};

// The one key of the slot address, made on first request and again after the
// cell at that address was retired.
ExprRef* keyForSlot(ExpressionImpl** slot);

// The one key of the object address, made on first request.
LObjectVal* keyForObject(LObject* object);

// The key of the number, which must be one a key was made with.
KeyObject* keyOfNumber(std::uint32_t number);

}  // namespace DVIR

#endif  // DORVA_ENGINE_TAGS_TAG_KEY_H
