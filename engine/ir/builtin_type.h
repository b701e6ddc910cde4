// Built-in scalar types: one shared object per kind code, reached through
// `builtInTypeFor`, so built-in types may also be compared by pointer. Also
// the names of the kinds and the table of the model's data-type names.
#ifndef DORVA_ENGINE_IR_BUILTIN_TYPE_H
#define DORVA_ENGINE_IR_BUILTIN_TYPE_H

#include <cstdint>
#include <string>

#include "engine/ir/type.h"

namespace DVIR {

using BuildInKind = std::int32_t;

// The kind codes, each with its printed name.
namespace BuiltIn {
enum : BuildInKind {
  LongDouble = 0,  // "long double"
  Double = 1,      // "double"
  Single = 2,      // "single"
  LongInt = 3,     // "long int"
  ULongInt = 4,    // "unsigned long int"
  Int32 = 5,       // "int32"
  Int16 = 6,       // "int16"
  Int8 = 7,        // "int8"
  UInt32 = 8,      // "uint32"
  UInt16 = 9,      // "uint16"
  UInt8 = 10,      // "uint8"
  Char = 11,       // "char"
  UChar = 12,      // "unsigned char"
  SChar = 13,      // "signed char"
  Boolean = 14,    // "boolean"
  Void = 15,       // "void"
  Unknown = 16,    // "unknown": the fallback wherever a type cannot be told
};
}  // namespace BuiltIn

class BuildInType : public TObject {
 public:
  explicit BuildInType(BuildInKind kind);

  BuildInKind getKind() const { return kind_; }

  bool isBuildIn() const override { return true; }
  bool isBoolean() const override { return kind_ == BuiltIn::Boolean; }
  bool isLongInt() const override { return kind_ == BuiltIn::LongInt; }
  bool isULongInt() const override { return kind_ == BuiltIn::ULongInt; }
  bool isInt32() const override { return kind_ == BuiltIn::Int32; }
  bool isUInt32() const override { return kind_ == BuiltIn::UInt32; }
  bool isInt16() const override { return kind_ == BuiltIn::Int16; }
  bool isUInt16() const override { return kind_ == BuiltIn::UInt16; }
  // "char" answers every predicate as "int8" does, "unsigned char" as "uint8".
  bool isInt8() const override { return kind_ == BuiltIn::Int8 || kind_ == BuiltIn::Char; }
  bool isUInt8() const override { return kind_ == BuiltIn::UInt8 || kind_ == BuiltIn::UChar; }
  bool isLongDouble() const override { return kind_ == BuiltIn::LongDouble; }
  bool isDouble() const override { return kind_ == BuiltIn::Double; }
  bool isSingle() const override { return kind_ == BuiltIn::Single; }
  bool isChar() const override { return isInt8(); }
  bool isUChar() const override { return isUInt8(); }
  bool isVoid() const override { return kind_ == BuiltIn::Void; }
  bool isUnknown() const override { return kind_ == BuiltIn::Unknown; }

  // Same kind of built-in type.
  bool equals(const TObject* other) const override;
  // The kind's printed name.
  void print(std::ostream& out) const override;

  // Bit widths compared (conversion_rank.h); false when either is null.
  bool isNarrowerThan(const TObject* other) const;
  bool isSameWidth(const TObject* other) const;

 private:
  BuildInKind kind_;
};

// The shared, factory-owned object of the kind, made on first request. Any
// integer gets its own object.
BuildInType* builtInTypeFor(BuildInKind kind);

// Whether the text is one of the ten model data-type names ("int32", "int16",
// "int8", "uint32", "uint16", "uint8", "single", "double", "boolean",
// "void"); exact and case-sensitive.
bool isBuiltInTypeName(const std::string& name);

// The shared type of one of those ten names; ask isBuiltInTypeName first
// (any other name yields the "unknown" type).
BuildInType* builtInTypeNamed(const std::string& name);

// Printed name of the kind; empty outside 0 to 16.
std::string builtInTypeName(BuildInKind kind);
std::string builtInKindName(BuildInKind kind);

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_BUILTIN_TYPE_H
