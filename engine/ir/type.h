// Base of the IR types. Every type answers a fixed set of yes/no questions
// (its category, and for built-in types its kind) and compares structurally
// through `equals`. Built-in types are in builtin_type.h, the constructed
// types (struct, array, enum, function, typedef name, pointer) in
// constructed_types.h, ranks and common types in conversion_rank.h.
#ifndef DORVA_ENGINE_IR_TYPE_H
#define DORVA_ENGINE_IR_TYPE_H

#include "engine/ir/object.h"

namespace DVIR {

class TObject : public Object {
 public:
  bool isType() const { return true; }
  // Category: exactly one answers true for each concrete class.
  virtual bool isFunction() const { return false; }
  virtual bool isBuildIn() const { return false; }
  virtual bool isAggregate() const { return false; }
  virtual bool isArray() const { return false; }
  virtual bool isEnum() const { return false; }
  virtual bool isNamed() const { return false; }
  virtual bool isPointer() const { return false; }
  // Kind: true only for built-in types.
  virtual bool isBoolean() const { return false; }
  virtual bool isLongInt() const { return false; }
  virtual bool isULongInt() const { return false; }
  virtual bool isInt32() const { return false; }
  virtual bool isUInt32() const { return false; }
  virtual bool isInt16() const { return false; }
  virtual bool isUInt16() const { return false; }
  virtual bool isInt8() const { return false; }
  virtual bool isUInt8() const { return false; }
  virtual bool isLongDouble() const { return false; }
  virtual bool isDouble() const { return false; }
  virtual bool isSingle() const { return false; }
  // False only for arrays.
  virtual bool isScalar() const { return true; }
  virtual bool isChar() const { return false; }
  virtual bool isUChar() const { return false; }
  virtual bool isVoid() const { return false; }
  virtual bool isUnknown() const { return false; }

  // Structural equality; a null other is never equal.
  virtual bool equals(const TObject* other) const = 0;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_TYPE_H
