// Enumerations: EnumType, a named atomic type (atomic_type.h) holding its
// enumerators by name. The semantic analysis numbers the enumerators through
// nextValue and adds them with addValue.
#ifndef NORBA_FRONTEND_TYPES_ENUM_TYPE_H
#define NORBA_FRONTEND_TYPES_ENUM_TYPE_H

#include "frontend/base/string_dict.h"
#include "frontend/base/string_intern_table.h"
#include "frontend/types/atomic_type.h"

namespace norba {

class EnumType : public NamedAtomicType {
 public:
  // One enumerator.
  class Value {
   public:
    Value(StringRef name, EnumType* type, int value, Variable* decl)
        : name(name), type(type), value(value), decl(decl) {}

    StringRef name;
    EnumType* type;
    int value;
    Variable* decl;  // not owned
  };

  // `name` is interned, null for an anonymous enumeration.
  explicit EnumType(StringRef name);
  // Deletes the values.
  ~EnumType() override;

  Tag getTag() const override { return T_ENUM; }
  FeString toCString() const override;
  FeString toMLString() const override;
  // The size of an int.
  int reprSize() const override;
  void traverse(TypeVisitor& vis) override;

  // The name must be new ("!valueIndex.isMapped(name)"). The enumeration
  // owns the returned value.
  Value* addValue(StringRef name, int value, Variable* decl);
  // Null when absent.
  const Value* getValue(StringRef name) const;

  StringDict valueIndex;  // name -> Value*, owned
  int nextValue;          // the value of the next enumerator without initializer
};

}  // namespace norba

#endif  // NORBA_FRONTEND_TYPES_ENUM_TYPE_H
