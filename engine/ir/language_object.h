// Base of every IR node that is not a type: expressions (expression_impl.h),
// statements (statements.h), code functions (cfunction.h) and the code root
// (translation_unit.h). One numbering, `NodeKind`, covers them all.
#ifndef DORVA_ENGINE_IR_LANGUAGE_OBJECT_H
#define DORVA_ENGINE_IR_LANGUAGE_OBJECT_H

#include <cstdint>
#include <string>

#include "engine/ir/object.h"

namespace DVIR {

using NodeKind = std::int32_t;

// The kind codes, each with its printed name (`nodeKindName`).
namespace Kind {
enum : NodeKind {
  Equal = 5,              // "=="
  NotEqual = 6,           // "!="
  GreaterEqual = 7,       // ">="
  Greater = 8,            // ">"
  LessEqual = 9,          // "<="
  Less = 10,              // "<"
  Add = 11,               // "+"
  Sub = 12,               // "-"
  Mul = 13,               // "*"
  Div = 14,               // "/"
  MemberOperator = 15,    // "." (named only; nothing makes it)
  ShiftLeft = 16,         // "<<"
  ShiftRight = 17,        // ">>"
  BitAnd = 18,            // "&"
  BitXor = 19,            // "^"
  BitOr = 20,             // "|"
  LogicalAnd = 21,        // "AND"
  LogicalOr = 22,         // "OR"
  Subscript = 23,         // "[]"
  Assign = 24,            // "="
  UnaryPlus = 25,         // "+"
  Negate = 26,            // "-"
  Not = 27,               // "!"
  Complement = 28,        // "^" (named only; nothing makes it)
  AddressOf = 29,         // "&"
  Deref = 30,             // "*"
  Cast = 31,              // "cast"
  Abs = 32,               // "abs"
  Cond = 33,              // "cond"
  Func = 34,              // "func": call of a C function
  BZFunc = 35,            // "bzfunc": call of a model or helper function
  FuncVar = 36,           // "FuncVar": value a call writes through an argument
  RangedVar = 37,         // "RangedVar"
  Index = 38,             // "Index": start : count : stride
  Var = 39,               // "var"
  Nop = 40,               // "nop"
  Const = 41,             // "const"
  ConstVector = 42,       // "const_vector"
  Arrow = 43,             // "->"
  Dot = 44,               // "."
  Phi = 45,               // "phi"
  PhiOpnd = 46,           // "phi_opnd"
  Ctrl = 47,              // "ctrl"
  Seg = 48,               // "seg"
  SegOpnd = 49,           // "seg_opnd"
  StatExpr = 50,          // "stat_expr"
  StatComp = 51,          // "stat_comp"
  StatIf = 52,            // "If"
  StatFor = 53,           // "For"
  Unit = 54,              // "TranslationUnit"
  InitComp = 55,          // "InitComp"
  Function = 56,          // "Full_Function"
};
}  // namespace Kind

class LObjectVal;

class LObject : public Object {
 public:
  // The kind must fit 16 bits (signed).
  explicit LObject(NodeKind kind);
  LObject(const LObject&) = default;
  // Takes the other's kind, keeps its own identifier and key.
  LObject& operator=(const LObject& other) {
    Object::operator=(other);
    setBesideId(other.besideId());
    return *this;
  }

  // Fixed at construction; kept beside the identifier.
  NodeKind getKind() const { return static_cast<std::int16_t>(besideId()); }

  virtual bool isExpression() const { return false; }
  virtual bool isStatement() const { return false; }
  virtual bool isBinary() const { return false; }
  virtual bool isUnary() const { return false; }
  virtual bool isModelFunction() const { return false; }

  // The key this object's tags are kept under (engine/tags/tag_key.h), made
  // on the first request and kept here.
  LObjectVal* rememberedKey() const { return key_.key; }
  void rememberKey(LObjectVal* key) const { key_.key = key; }

 private:
  // A copy is another object, with a key of its own: it starts without one.
  struct RememberedKey {
    LObjectVal* key = nullptr;
    RememberedKey() = default;
    RememberedKey(const RememberedKey&) {}
    RememberedKey& operator=(const RememberedKey&) { return *this; }
  };

  mutable RememberedKey key_;
};

// The printed name of the object's kind (empty outside 5 to 56), followed by
// ".sat_on" when the object is marked saturating (math_mode.h). A null
// object gives the empty text.
std::string nodeKindName(const LObject* object);

// The printed name of a kind code alone.
std::string nodeKindName(NodeKind kind);

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_LANGUAGE_OBJECT_H
