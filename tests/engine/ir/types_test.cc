/*
 * Pins down how the type objects of the IR are told apart, compared, printed and looked up.
 * Built-in types go through a table of kind codes, with each row checked against a shared map of
 * predicates. Constructed types (pointers, arrays, structs, enumerations, named and function
 * types) are built fresh for each check, so that equality is judged on their structure and not on
 * their address. Printed forms contain the identifiers of tables and constants, so the expected
 * texts are put together from the live objects' ids.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "ir_fixtures.h"

namespace {

using namespace DVIR;
using dorva_test::builtIn;
using dorva_test::printed;

using Predicate = bool (TObject::*)() const;

// Maps a predicate's name to the member function that answers it, so that a test can call all of
// them on one type and name the one that disagrees. The map is built on the first call and shared
// by later ones.
const std::map<std::string, Predicate>& kindPredicates() {
  static const std::map<std::string, Predicate> predicates = {
      {"isBoolean", &TObject::isBoolean},   {"isLongInt", &TObject::isLongInt},
      {"isULongInt", &TObject::isULongInt}, {"isInt32", &TObject::isInt32},
      {"isUInt32", &TObject::isUInt32},     {"isInt16", &TObject::isInt16},
      {"isUInt16", &TObject::isUInt16},     {"isInt8", &TObject::isInt8},
      {"isUInt8", &TObject::isUInt8},       {"isLongDouble", &TObject::isLongDouble},
      {"isDouble", &TObject::isDouble},     {"isSingle", &TObject::isSingle},
      {"isChar", &TObject::isChar},         {"isUChar", &TObject::isUChar},
      {"isVoid", &TObject::isVoid},         {"isUnknown", &TObject::isUnknown}};
  return predicates;
}

// One row of the built-in table: the kind code, the text the type prints as, and the predicates
// that must answer true. Predicates left out of the set are expected to answer false.
struct BuiltInCase {
  BuildInKind kind;
  const char* name;
  // Names must match the keys of kindPredicates() exactly, because the test looks up those keys in
  // this set.
  std::set<std::string> truePredicates;
};

TEST(BuiltInTypes, EveryKindPrintsItsNameAndAnswersOnlyItsPredicates) {
  // Distinct kinds may answer alike: 7 (int8) and 11 (char) both satisfy isInt8 and isChar, and
  // only the printed name separates them. Kind 13 (signed char) satisfies none of the predicates,
  // so a chain of these tests can fall through for a valid built-in type.
  const BuiltInCase cases[] = {
      {0, "long double", {"isLongDouble"}},
      {1, "double", {"isDouble"}},
      {2, "single", {"isSingle"}},
      {3, "long int", {"isLongInt"}},
      {4, "unsigned long int", {"isULongInt"}},
      {5, "int32", {"isInt32"}},
      {6, "int16", {"isInt16"}},
      {7, "int8", {"isInt8", "isChar"}},
      {8, "uint32", {"isUInt32"}},
      {9, "uint16", {"isUInt16"}},
      {10, "uint8", {"isUInt8", "isUChar"}},
      {11, "char", {"isInt8", "isChar"}},
      {12, "unsigned char", {"isUInt8", "isUChar"}},
      {13, "signed char", {}},
      {14, "boolean", {"isBoolean"}},
      {15, "void", {"isVoid"}},
      {16, "unknown", {"isUnknown"}},
  };
  for (const BuiltInCase& c : cases) {
    SCOPED_TRACE(c.name);
    BuildInType* type = builtInTypeFor(c.kind);
    // Asking twice for a kind must give the same object, which lets other tests compare built-in
    // types by pointer.
    EXPECT_EQ(type, builtInTypeFor(c.kind));
    EXPECT_EQ(printed(type), c.name);
    EXPECT_EQ(builtInKindName(c.kind), c.name);
    EXPECT_TRUE(type->isBuildIn() && type->isScalar() && type->isType());
    EXPECT_FALSE(type->isArray() || type->isPointer() || type->isNamed());
    // Runs over the whole map and not just the row's set, so a predicate that wrongly answers true
    // fails as well. For kind 14, isBoolean must hold and the other fifteen must not.
    for (const auto& predicate : kindPredicates()) {
      EXPECT_EQ((type->*predicate.second)(), c.truePredicates.count(predicate.first) == 1)
          << predicate.first;
    }
  }
  // A code outside the table gives an empty name instead of failing.
  EXPECT_EQ(builtInTypeName(99), "");
}

TEST(BuiltInTypes, DataTypeNamesAreExactAndCaseSensitive) {
  for (const char* name : {"int32", "int16", "int8", "uint32", "uint16", "uint8", "single",
                           "double", "boolean", "void"}) {
    EXPECT_TRUE(isBuiltInTypeName(name)) << name;
    EXPECT_EQ(printed(builtInTypeNamed(name)), name);
  }
  // Being the printed name of a built-in type is not enough: "char" and "long double" are printed
  // by kinds 11 and 0, yet are not accepted as data type names.
  for (const char* name : {"uint8_T", "char", "long double", "UINT8", "Double", ""}) {
    EXPECT_FALSE(isBuiltInTypeName(name)) << name;
  }
  EXPECT_EQ(builtInTypeNamed("single"), builtInTypeFor(BuiltIn::Single));
}

// A struct "name" with the members given in order.
AggregateType* structOf(const std::string& name,
                        std::initializer_list<std::pair<const char*, TObject*>> members) {
  AggregateType* type = makeAggregateType(name);
  // Declaration order fixes the index that getMemberName and getMemberType take later.
  for (const auto& member : members) type->getMembers().declare(member.first, member.second);
  return type;
}

// The sides are functions so that each case makes its operands when it runs. Where they call a
// make function, left and right are separate objects even when they should be equal.
struct EqualityCase {
  const char* what;
  std::function<TObject*()> left;
  std::function<TObject*()> right;
  bool equal;
};

TEST(ConstructedTypes, StructuralEquality) {
  TObject* int16 = builtIn(BuiltIn::Int16);
  TObject* int32 = builtIn(BuiltIn::Int32);
  // Two rows are easy to misjudge. A dimension of 10 equals the same 10 under a cast to uint32, so
  // the cast does not count. Two named types "T" are equal even over int16 and int32, since only
  // the name decides, while a named type never equals the type beneath it.
  const EqualityCase cases[] = {
      {"built-ins of one kind", [=] { return int32; }, [=] { return int32; }, true},
      {"built-ins of two kinds", [=] { return int32; }, [=] { return int16; }, false},
      {"built-in against its name", [=] { return int32; },
       [=] { return makeNamedType("int32", nullptr); }, false},
      {"pointers to equal types", [=] { return makePointerType(int16); },
       [=] { return makePointerType(int16); }, true},
      {"pointers to other types", [=] { return makePointerType(int16); },
       [=] { return makePointerType(int32); }, false},
      {"arrays of dimension 10 and cast 10",
       [=] { return makeArrayTypeOfSize(int16, 10); },
       [=] { return makeArrayType(int16, makeCast(makeConst(10, int32), builtIn(BuiltIn::UInt32))); },
       true},
      {"arrays of dimensions 10 and 11", [=] { return makeArrayTypeOfSize(int16, 10); },
       [=] { return makeArrayTypeOfSize(int16, 11); }, false},
      {"arrays of other elements", [=] { return makeArrayTypeOfSize(int16, 10); },
       [=] { return makeArrayTypeOfSize(int32, 10); }, false},
      {"structs with members in other order",
       [=] { return structOf("S", {{"a", int16}, {"b", int32}}); },
       [=] { return structOf("S", {{"b", int32}, {"a", int16}}); }, true},
      {"structs of other names", [=] { return structOf("S", {{"a", int16}}); },
       [=] { return structOf("T", {{"a", int16}}); }, false},
      {"structs with one member more", [=] { return structOf("S", {{"a", int16}}); },
       [=] { return structOf("S", {{"a", int16}, {"b", int16}}); }, false},
      {"structs with a member of other type", [=] { return structOf("S", {{"a", int16}}); },
       [=] { return structOf("S", {{"a", int32}}); }, false},
      {"names with other underlying types", [=] { return makeNamedType("T", int16); },
       [=] { return makeNamedType("T", int32); }, true},
      {"name against its underlying type", [=] { return makeNamedType("T", int16); },
       [=] { return int16; }, false},
      {"function types alike",
       [=] {
         // Built twice from the same parts, so the result type and the parameter x : int16 have to
         // be compared by content.
         FunctionType* f = makeFunctionType(int32);
         f->getParameters().declare("x", int16);
         return f;
       },
       [=] {
         FunctionType* f = makeFunctionType(int32);
         f->getParameters().declare("x", int16);
         return f;
       },
       true},
      {"function types of other results", [=] { return makeFunctionType(int32); },
       [=] { return makeFunctionType(int16); }, false},
  };
  for (const EqualityCase& c : cases) {
    SCOPED_TRACE(c.what);
    TObject* left = c.left();
    TObject* right = c.right();
    // Checked in both directions, because the answer must not depend on which operand is asked.
    EXPECT_EQ(left->equals(right), c.equal);
    EXPECT_EQ(right->equals(left), c.equal);
  }
}

// Equality of arrays needs dimensions with known values. With the variable n as dimension even the
// same object compares unequal, so equals() has no shortcut for identical pointers and cannot be
// relied on to find such a type again.
TEST(ConstructedTypes, ArrayWithVariableDimensionIsUnequalToItself) {
  ArrayType* array = makeArrayType(builtIn(BuiltIn::Int16), makeVar("n"));
  EXPECT_FALSE(array->equals(array));
  EXPECT_FALSE(array->isScalar());
}

TEST(ConstructedTypes, EnumerationsCompareValuesOnlyWhereNamesAgree) {
  // A null expression stands for an enumerator without a value.
  auto enumOf = [](const char* name, std::initializer_list<std::pair<const char*, ExpressionImpl*>> items) {
    EnumType* type = makeEnumType(name);
    for (const auto& item : items) type->addEnumerator(item.first, item.second);
    return type;
  };
  TObject* int32 = builtIn(BuiltIn::Int32);
  // Against this base, changing A from 1 to 2, dropping A's value, leaving out B or renaming the
  // enumeration each breaks equality. Two missing values, as for B, agree.
  EnumType* base = enumOf("E", {{"A", makeConst(1, int32)}, {"B", nullptr}});
  EXPECT_TRUE(base->equals(enumOf("E", {{"A", makeConst(1, int32)}, {"B", nullptr}})));
  EXPECT_FALSE(base->equals(enumOf("E", {{"A", makeConst(2, int32)}, {"B", nullptr}})));
  EXPECT_FALSE(base->equals(enumOf("E", {{"A", nullptr}, {"B", nullptr}})));
  EXPECT_FALSE(base->equals(enumOf("E", {{"A", makeConst(1, int32)}})));
  EXPECT_FALSE(base->equals(enumOf("F", {{"A", makeConst(1, int32)}, {"B", nullptr}})));
  // Other enumerator names at every position: nothing is compared.
  EXPECT_TRUE(base->equals(enumOf("E", {{"X", makeConst(7, int32)}, {"Y", makeConst(8, int32)}})));
}

TEST(ConstructedTypes, PrintForms) {
  TObject* int16 = builtIn(BuiltIn::Int16);
  AggregateType* point = structOf("Point", {{"x", int16}});
  // Behind a pointer a struct prints only its name. Printed directly, as below, it also lists its
  // member table, so the pointer form stays on one line.
  EXPECT_EQ(printed(makePointerType(point)), "pointer to Point");
  EXPECT_EQ(printed(makePointerType(int16)), "pointer to int16");
  EXPECT_EQ(printed(makePointerType(nullptr)), "pointer to unknown obj");
  EXPECT_EQ(printed(makeNamedType("real_T", nullptr)), "real_T");
  EXPECT_EQ(printed(point),
            "Point\nENV(" + std::to_string(point->getMembers().id()) + ")\nx : int16\n");

  // A constant prints with six decimals and its own id, so 10 becomes 10.000000{id_N}; N is read
  // from the object because it depends on what was created before.
  ExprConstImpl* ten = makeConst(10, builtIn(BuiltIn::UInt32));
  EXPECT_EQ(printed(makeArrayType(int16, ten)),
            "array of 10.000000{id_" + std::to_string(ten->id()) + "}int16");

  ExprConstImpl* one = makeConst(1, builtIn(BuiltIn::Int32));
  EnumType* colours = makeEnumType("Colour");
  colours->addEnumerator("RED", one);
  colours->addEnumerator("BLUE", nullptr);
  EXPECT_EQ(printed(colours), "Colour\n{ RED : 1.000000{id_" + std::to_string(one->id()) +
                                  "}\nBLUE : unknown obj\n } ");

  // The parameter table prints as a struct's members do, ending in one line break, and the
  // function type adds a second.
  FunctionType* function = makeFunctionType(builtIn(BuiltIn::Void));
  function->getParameters().declare("u", int16);
  EXPECT_EQ(printed(function), "func void\nENV(" + std::to_string(function->getParameters().id()) +
                                   ")\nu : int16\n\n");
}

// The owner takes its id first and its embedded table the one after: an aggregate with id n has
// members with id n + 1. Creating another numbered object between the two would shift the ids seen
// in printed text.
TEST(ConstructedTypes, EmbeddedTablesTakeTheNextIdentifier) {
  AggregateType* aggregate = makeAggregateType("S");
  EXPECT_EQ(aggregate->getMembers().id(), aggregate->id() + 1);
  FunctionType* function = makeFunctionType(builtIn(BuiltIn::Void));
  EXPECT_EQ(function->getParameters().id(), function->id() + 1);
}

TEST(ConstructedTypes, MemberAccessors) {
  AggregateType* type = structOf("S", {{"a", builtIn(BuiltIn::Int16)}, {"b", builtIn(BuiltIn::UInt8)}});
  EXPECT_EQ(type->getMemberName(1), "b");
  EXPECT_EQ(type->getMemberType(0), builtIn(BuiltIn::Int16));
  // With two members, 0 and 1 are valid and 2 is the first index past the end. Access by index
  // throws there, whereas the lookup by name below answers a missing member with a type that
  // prints as "unknown".
  EXPECT_THROW(type->getMemberName(2), std::out_of_range);
  EXPECT_THROW(type->getMemberType(2), std::out_of_range);
  EXPECT_EQ(type->findMemberType("b"), builtIn(BuiltIn::UInt8));
  EXPECT_EQ(printed(type->findMemberType("c")), "unknown");

  FunctionType* function = makeFunctionType(builtIn(BuiltIn::Void));
  function->getParameters().declare("u", builtIn(BuiltIn::Double));
  ASSERT_EQ(function->getParameterCount(), 1u);
  EXPECT_EQ(function->getParameterName(0), "u");
  EXPECT_EQ(function->getParameterType(0), builtIn(BuiltIn::Double));
  // Repeated calls must return the same variable object, not a new one with an equal name, so that
  // uses of a parameter can be matched by pointer.
  EXPECT_EQ(function->getParameterVariable(0), function->getParameterVariable(0));
  EXPECT_EQ(function->getParameterVariable(0)->getName(), "u");
}

}  // namespace
