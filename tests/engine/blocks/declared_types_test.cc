/*
 * Checks holdsModelType and declaredTypeText over a table of type pairs, the code's declaration on
 * one side and the model's type on the other. The scope is filled first, because a typedef or
 * structure name in the table gets its meaning from the declarations there. Every row is run
 * through both functions, so the text to print is tested even where the types disagree.
 */
#include <gtest/gtest.h>

#include "engine/blocks/declared_types.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/symbol_table.h"

namespace {

using namespace DVIR;

// What the code declares against what the model says, as C stores each:
// the code's typedef names of built-in types, a boolean in boolean_T, chars
// by their sign, arrays by their element count, structures by their type.
TEST(DeclaredTypes, StorageHoldsTheModelsTypeAsCStoresIt) {
  SymbolTable* scope = makeSymbolTable();
  const auto type = [](BuildInKind kind) { return builtInTypeFor(kind); };
  scope->declare("real32_T", type(BuiltIn::Single));
  // Both structures have one member called "pos" and differ in its type alone, so the Other
  // against Bus row cannot be settled by member names or their number.
  AggregateType* bus = makeAggregateType("");
  bus->getMembers().declare("pos", type(BuiltIn::Double));
  scope->declare("Bus", bus);
  AggregateType* other = makeAggregateType("");
  other->getMembers().declare("pos", type(BuiltIn::Single));
  scope->declare("Other", other);
  // An array of 3 whose elements are arrays of 2 doubles: 2 * 3 = 6 elements, so a flat double[6]
  // holds it and a double[5] does not.
  TObject* matrix = makeArrayTypeOfSize(makeArrayTypeOfSize(type(BuiltIn::Double), 2), 3);
  const struct {
    TObject* declared;
    TObject* model;
    bool holds;
    const char* declaredText;
  } cases[] = {
      {type(BuiltIn::Double), type(BuiltIn::Double), true, "double"},
      {type(BuiltIn::Single), type(BuiltIn::Double), false, "single"},
      {makeNamedType("real32_T", nullptr), type(BuiltIn::Double), false, "real32_T"},
      {makeNamedType("real32_T", nullptr), type(BuiltIn::Single), true, "real32_T"},
      {type(BuiltIn::Double), type(BuiltIn::Single), false, "double"},
      {type(BuiltIn::Int32), type(BuiltIn::Int16), false, "int32"},
      {type(BuiltIn::LongInt), type(BuiltIn::Int32), false, "long int"},
      {type(BuiltIn::UInt8), type(BuiltIn::Boolean), true, "uint8"},
      {type(BuiltIn::Boolean), type(BuiltIn::Boolean), true, "boolean"},
      {type(BuiltIn::Boolean), type(BuiltIn::UInt8), false, "boolean"},
      {type(BuiltIn::SChar), type(BuiltIn::Int8), true, "signed char"},
      {type(BuiltIn::UChar), type(BuiltIn::UInt8), true, "unsigned char"},
      {type(BuiltIn::UChar), type(BuiltIn::Int8), false, "unsigned char"},
      {makeArrayTypeOfSize(type(BuiltIn::Double), 6), matrix, true, "double[6]"},
      {makeArrayTypeOfSize(type(BuiltIn::Single), 6), matrix, false, "single[6]"},
      {makeArrayTypeOfSize(type(BuiltIn::Double), 5), matrix, false, "double[5]"},
      {type(BuiltIn::Double), makeArrayTypeOfSize(type(BuiltIn::Double), 2), false, "double"},
      {makeNamedType("Bus", nullptr), bus, true, "Bus"},
      {makeNamedType("Other", nullptr), makeNamedType("Bus", nullptr), false, "Other"},
      // What cannot be told agrees: it is compared where the code uses it.
      {type(BuiltIn::Unknown), type(BuiltIn::Double), true, "unknown"},
      {nullptr, type(BuiltIn::Double), true, "unknown"},
      {makeNamedType("Undeclared", nullptr), type(BuiltIn::Double), true, "Undeclared"},
  };
  for (const auto& c : cases) {
    // The order of the arguments matters: a declared uint8 holds a model boolean, but a declared
    // boolean does not hold a model uint8.
    EXPECT_EQ(holdsModelType(c.declared, c.model, scope), c.holds) << c.declaredText;
    // No scope is passed here, so a typedef name is printed as written and not as the type behind
    // it.
    EXPECT_EQ(declaredTypeText(c.declared), c.declaredText);
  }
}

}  // namespace
