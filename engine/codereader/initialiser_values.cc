/*
 * Rewrites the value read for a file-scope initialiser, in place, so that its arithmetic parts
 * become constants of the types they are stored in. The value tree and the declared type are
 * walked down together: lists hand each operand back to convert, and convertScalar does the work
 * at the leaves. Where value and type do not match in shape, or a type does not resolve, that
 * branch is left as it is without an error. The path grows on the way down, as in s.m[2], to name
 * the part in a record. The first part without a value ends the whole walk.
 */
#include "engine/codereader/initialiser_values.h"

#include <cstdio>
#include <set>

#include "engine/codereader/boolean_storage.h"
#include "engine/codereader/c_constants.h"
#include "engine/codereader/untranslated_recorder.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/init_comp.h"
#include "engine/ir/symbol_table.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/tag_key.h"

namespace DVIR {
namespace {

// The type a typedef name stands for in the table (or its parents); the
// name "_Bool", which the front end predeclares, stays itself. Null when a
// name is not declared as a type.
TObject* resolved(TObject* type, const SymbolTable& table) {
  // Types already followed, so that a typedef leading back to itself gives null instead of an
  // endless loop.
  std::set<const TObject*> seen;
  while (type != nullptr && type->isNamed() && static_cast<NamedType*>(type)->getName() != "_Bool") {
    if (!seen.insert(type).second) return nullptr;
    type = dynamic_cast<TObject*>(table.lookup(static_cast<NamedType*>(type)->getName()));
  }
  return type;
}

// The IR type of a converted scalar: the declared built-in type, the
// boolean for _Bool, int32 for an enumeration.
TObject* irTypeOf(TObject* type) {
  // After resolved() the one type that is still named is _Bool, so the name needs no second check.
  if (type->isNamed()) return builtInTypeFor(BuiltIn::Boolean);
  if (type->isEnum()) return builtInTypeFor(BuiltIn::Int32);
  return type;
}

// The boolean flag belongs to a declaration: it passes unchanged through array elements and
// braces, and is worked out anew for each member of an aggregate.
class InitialiserConversion {
 public:
  explicit InitialiserConversion(const SymbolTable& table) : table_(table) {}

  // False once a part has no value.
  bool convert(ExpressionImpl*& value, TObject* type, bool booleanIsUnsignedChar, const std::string& path) {
    type = resolved(type, table_);
    if (value == nullptr || type == nullptr) return true;
    if (type->isAggregate()) return convertMembers(value, *static_cast<AggregateType*>(type), path);
    if (type->isArray()) {
      if (value->getKind() != Kind::InitComp) return true;
      TObject* element = static_cast<ArrayType*>(type)->getElementType();
      for (std::size_t i = 0; i < value->getOperandCount(); ++i) {
        if (!convertOperand(value, i, element, booleanIsUnsignedChar, path + "[" + std::to_string(i) + "]")) {
          return false;
        }
      }
      return true;
    }
    // A scalar's initialiser may stand in braces.
    if (value->getKind() == Kind::InitComp) {
      // Braces around one value stay and the value inside is converted; an empty list or one of
      // several values is left alone.
      return value->getOperandCount() != 1 || convertOperand(value, 0, type, booleanIsUnsignedChar, path);
    }
    return convertScalar(value, type, booleanIsUnsignedChar, path);
  }

 private:
  bool convertOperand(ExpressionImpl* compound, std::size_t index, TObject* type, bool booleanIsUnsignedChar,
                      const std::string& path) {
    // convertScalar may swap the node, so the operand goes through a local pointer and is written
    // back once it has converted.
    ExpressionImpl* operand = compound->getOperand(index);
    if (!convert(operand, type, booleanIsUnsignedChar, path)) return false;
    compound->setOperand(index, operand);
    return true;
  }

  // Members in order; a union's initialiser is its first member's.
  bool convertMembers(ExpressionImpl* value, AggregateType& aggregate, const std::string& path) {
    if (value->getKind() != Kind::InitComp) return true;
    const SymbolTable& members = aggregate.getMembers();
    const std::size_t count = aggregate.isUnion() ? 1 : members.getDeclarations().size();
    for (std::size_t i = 0; i < value->getOperandCount() && i < count; ++i) {
      const std::string name = aggregate.getMemberName(i);
      // Zero is the same in every width, so a bit-field set to 0 goes on to the ordinary
      // conversion.
      if (aggregate.isBitField(name) && !isZero(value->getOperand(i))) {
        return fail("initialiser of a bit-field, whose width the reader does not keep", path + "." + name);
      }
      if (!convertOperand(value, i, aggregate.getMemberType(i), storesBooleanAsUnsignedChar(&members, name),
                          path + "." + name)) {
        return false;
      }
    }
    return true;
  }

  bool convertScalar(ExpressionImpl*& value, TObject* type, bool booleanIsUnsignedChar, const std::string& path) {
    CArithmetic arithmetic;
    if (!cArithmeticOf(type, booleanIsUnsignedChar, arithmetic)) return true;
    CValue number;
    std::string reason;
    bool recorded = false;
    double stored = 0;
    // The order matters: each step works on the number the step before it left, and the first to
    // fail ends the chain with its reason. When the evaluation has already made a record, the flag
    // keeps fail from adding a second one.
    if (!evaluateCConstant(value, number, reason, recorded) || !convertCValue(number, arithmetic, reason) ||
        !irNumberOf(number, stored, reason)) {
      return recorded ? false : fail(reason, path);
    }
    TObject* storedType = irTypeOf(type);
    // A constant written at its object's type stays as it is.
    if (value->getKind() == Kind::Const && value->getType() == storedType &&
        static_cast<ExprConstImpl*>(value)->getValue() == stored) {
      return true;
    }
    ExprConstImpl* constant = makeConst(stored, storedType);
    // Tags are found by node, so the new constant would be without one if it were not set here.
    if (Tag* tag = codeTagHandler()->getTagFor(value)) codeTagHandler()->setTag(keyForObject(constant), tag);
    value = constant;
    return true;
  }

  // A value that cannot be evaluated counts as not zero.
  static bool isZero(const ExpressionImpl* value) {
    CValue number;
    std::string reason;
    bool recorded = false;
    return evaluateCConstant(value, number, reason, recorded) &&
           (number.type.kind == CArithmetic::Floating ? number.real == 0 : number.integer == 0);
  }

  static bool fail(const std::string& reason, const std::string& path) {
    recordUntranslated(reason, path);
    return false;
  }

  const SymbolTable& table_;
};

}  // namespace

// Without a table the value stays untouched, which counts as success. After false, parts ahead of
// the failing one may already be converted, so the value is not fit for use.
bool convertInitialiser(ExpressionImpl*& value, const InitialisedObject& object) {
  if (object.table == nullptr) return true;
  return InitialiserConversion(*object.table)
      .convert(value, object.type, storesBooleanAsUnsignedChar(object.table, object.name), object.name);
}

}  // namespace DVIR
