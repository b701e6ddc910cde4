#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ir/expr_leaf.h"
#include "engine/ir/speed_shortcuts.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/verbose.h"
#include "ir_fixtures.h"

namespace {

using namespace DVIR;
using dorva_test::builtIn;
using dorva_test::printed;

// A lookup in a table, by held name and by text, and the declaration it must find.
struct LookupCase {
  const SymbolTable* from;
  const NameRef& name;
  Object* expected;
};

template <std::size_t N>
void expectLookups(const LookupCase (&cases)[N]) {
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.name.text());
    EXPECT_EQ(c.from->lookup(c.name), c.expected);
    EXPECT_EQ(c.from->lookup(c.name.text()), c.expected);
  }
}

// global <- function <- body, with "x" shadowed in the body.
class ScopeChain : public testing::Test {
 protected:
  ScopeChain() {
    function.setParent(&global);
    body.setParent(&function);
    global.declare("x", builtIn(BuiltIn::Int32));
    global.declare("g", builtIn(BuiltIn::UInt8));
    function.declare("u", builtIn(BuiltIn::Double));
    body.declare("x", builtIn(BuiltIn::Int16));
  }

  SymbolTable global;
  SymbolTable function;
  SymbolTable body;
};

TEST_F(ScopeChain, LookupWalksOutwardAndTheInnermostDeclarationShadows) {
  struct Case {
    SymbolTable* from;
    const char* name;
    Object* expected;
  };
  const Case cases[] = {
      {&body, "x", builtIn(BuiltIn::Int16)},   {&body, "u", builtIn(BuiltIn::Double)},
      {&body, "g", builtIn(BuiltIn::UInt8)},   {&function, "x", builtIn(BuiltIn::Int32)},
      {&global, "u", nullptr},                 {&body, "missing", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.from->lookup(c.name), c.expected);
    EXPECT_EQ(c.from->contains(c.name), c.expected != nullptr);
  }
}

TEST_F(ScopeChain, RedeclareChangesOnlyTheNearestDeclaration) {
  EXPECT_TRUE(body.redeclare("x", builtIn(BuiltIn::UInt16)));
  EXPECT_EQ(body.lookup("x"), builtIn(BuiltIn::UInt16));
  EXPECT_EQ(global.lookup("x"), builtIn(BuiltIn::Int32));
  EXPECT_TRUE(body.redeclare("g", builtIn(BuiltIn::Int8)));
  EXPECT_EQ(global.lookup("g"), builtIn(BuiltIn::Int8));
  EXPECT_FALSE(body.redeclare("missing", builtIn(BuiltIn::Int8)));
  EXPECT_FALSE(body.contains("missing"));
}

TEST_F(ScopeChain, ValuesAreSetHereAndReadOutward) {
  ExprConstImpl* first = makeConst(1, builtIn(BuiltIn::Int32));
  ExprConstImpl* second = makeConst(2, builtIn(BuiltIn::Int32));
  global.setValue("g", first);
  EXPECT_TRUE(body.hasValue("g"));
  EXPECT_EQ(body.getValue("g"), first);
  EXPECT_FALSE(body.hasValue("x"));
  EXPECT_EQ(body.getValue("x"), nullptr);

  testing::internal::CaptureStdout();
  global.setValue("g", second);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(global.getValue("g"), first);

  verboseFlag = 1;
  testing::internal::CaptureStdout();
  global.setValue("g", second);
  verboseFlag = 0;
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "warning : redeclaration define found g\n");
  EXPECT_EQ(global.getValue("g"), first);
}

TEST_F(ScopeChain, VariablesBelongToOneTable) {
  ExprVarImpl* inBody = body.getVariable("g");
  EXPECT_EQ(body.getVariable("g"), inBody);
  EXPECT_NE(global.getVariable("g"), inBody);
  EXPECT_EQ(inBody->getName(), "g");

  ExprVarImpl* temporary = body.newTemporary();
  EXPECT_EQ(temporary->getName(), std::to_string(temporary->id()) + "_temp");
  EXPECT_EQ(body.getVariable(temporary->getName()), temporary);
  EXPECT_FALSE(body.contains(temporary->getName()));
}

// Enough variables to grow the table many times: each name keeps the one
// variable it was given; setting one replaces it, a null forgets it and
// leaves the others found, and a variable of another name is refused.
TEST(SymbolTables, EveryNameKeepsItsOneVariableAsTheTableGrows) {
  SymbolTable table;
  std::vector<ExprVarImpl*> made;
  for (int i = 0; i < 300; ++i) made.push_back(table.getVariable("Gain" + std::to_string(i) + "_Gain"));
  for (int i = 0; i < 300; ++i) {
    const std::string name = "Gain" + std::to_string(i) + "_Gain";
    EXPECT_EQ(table.getVariable(name), made[i]) << name;
    EXPECT_EQ(made[i]->getName(), name);
  }
  ExprVarImpl* replacement = makeVar("Gain7_Gain");
  table.setVariable("Gain7_Gain", replacement);
  EXPECT_EQ(table.getVariable("Gain7_Gain"), replacement);
  table.setVariable("Gain8_Gain", nullptr);
  ExprVarImpl* remade = table.getVariable("Gain8_Gain");
  EXPECT_NE(remade, made[8]);
  EXPECT_EQ(remade->getName(), "Gain8_Gain");
  for (int i = 9; i < 300; ++i) EXPECT_EQ(table.getVariable("Gain" + std::to_string(i) + "_Gain"), made[i]) << i;
  EXPECT_THROW(table.setVariable("Gain9_Gain", made[10]), std::invalid_argument);
  EXPECT_EQ(table.getVariable("Gain9_Gain"), made[9]);

  // The empty name (an unnamed parameter) keeps one temporary, or whatever
  // variable it is given.
  ExprVarImpl* unnamed = table.getVariable("");
  EXPECT_EQ(unnamed->getName(), std::to_string(unnamed->id()) + "_temp");
  EXPECT_EQ(table.getVariable(""), unnamed);
  table.setVariable("", made[11]);
  EXPECT_EQ(table.getVariable(""), made[11]);
  EXPECT_EQ(table.getVariable("Gain11_Gain"), made[11]);
}

// A declaration holds its name as the one shared entry of the text, the
// entry every variable of the name holds too.
TEST(SymbolTables, DeclarationsShareTheEntryOfTheirName) {
  SymbolTable table;
  table.declare("shared_declared_name", builtIn(BuiltIn::Double));
  table.declare("shared_declared_name", builtIn(BuiltIn::Int8));
  ExprVarImpl* variable = table.getVariable("shared_declared_name");
  const auto& declarations = table.getDeclarations();
  ASSERT_EQ(declarations.size(), 2u);
  EXPECT_EQ(declarations[0].first, variable->getNameRef());
  EXPECT_EQ(declarations[1].first, variable->getNameRef());
  EXPECT_EQ(declarations[0].first.text(), "shared_declared_name");
}

TEST(SymbolTables, PrintListsDeclarationsThenValuesByName) {
  SymbolTable empty;
  EXPECT_EQ(printed(&empty), "ENV(" + std::to_string(empty.id()) + ")\n");

  SymbolTable table;
  table.declare("b", builtIn(BuiltIn::Int16));
  table.declare("a", builtIn(BuiltIn::Double));
  table.declare("b", builtIn(BuiltIn::UInt8));
  ExprVarImpl* zValue = makeVar("z");
  ExprVarImpl* aValue = makeVar("w");
  table.setValue("z", zValue);
  table.setValue("a", aValue);
  table.getVariable("b");
  EXPECT_EQ(table.lookup("b"), builtIn(BuiltIn::Int16));
  EXPECT_EQ(printed(&table), "ENV(" + std::to_string(table.id()) + ")\n" +
                                 "b : int16\na : double\nb : uint8\n" +
                                 "a : w{id_" + std::to_string(aValue->id()) + "}\n" +
                                 "z : z{id_" + std::to_string(zValue->id()) + "}\n");
}

TEST(SymbolTables, TheFirstOfTwoDeclarationsOfANameWinsAlsoInACopy) {
  SymbolTable table;
  table.declare("a", builtIn(BuiltIn::Int8));
  table.declare("b", builtIn(BuiltIn::Double));
  table.declare("a", builtIn(BuiltIn::Int16));
  EXPECT_EQ(table.lookup("a"), builtIn(BuiltIn::Int8));
  table.redeclare("a", builtIn(BuiltIn::UInt8));
  EXPECT_EQ(table.getDeclarations()[0].second, builtIn(BuiltIn::UInt8));
  EXPECT_EQ(table.getDeclarations()[2].second, builtIn(BuiltIn::Int16));
  SymbolTable copy;
  copy.declare("b", builtIn(BuiltIn::Int32));
  copy.assign(table);
  EXPECT_EQ(copy.lookup("a"), builtIn(BuiltIn::UInt8));
  EXPECT_EQ(copy.lookup("b"), builtIn(BuiltIn::Double));
}

// Lookups by a held name find what lookups by text find, with the shortcuts
// on (a name's entry notes where a table declared it first) and off: the
// innermost table declaring the name wins though an outer one noted it
// last, a later declaration in a table leaves the first found, and a copy
// of a table finds the declarations it copied and its own.
TEST(SymbolTables, LookupsByAHeldNameFindTheFirstDeclarationOfTheNearestTable) {
  const bool shortcuts = speedShortcutsOn;
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "shortcuts on" : "shortcuts off");
    speedShortcutsOn = on;
    const NameRef x("symbol_tables_test_x");
    const NameRef y("symbol_tables_test_y");
    const NameRef w("symbol_tables_test_w");
    const NameRef z("symbol_tables_test_z");
    SymbolTable outer;
    SymbolTable inner;
    inner.setParent(&outer);
    inner.declare(x, builtIn(BuiltIn::Int8));
    outer.declare(x, builtIn(BuiltIn::Int16));
    outer.declare(y, builtIn(BuiltIn::Int32));
    outer.declare(y, builtIn(BuiltIn::UInt8));
    SymbolTable copy;
    copy.assign(outer);
    copy.declare(x, builtIn(BuiltIn::Double));
    copy.declare(w, builtIn(BuiltIn::UInt16));
    const LookupCase cases[] = {
        {&inner, x, builtIn(BuiltIn::Int8)},    {&outer, x, builtIn(BuiltIn::Int16)},
        {&inner, y, builtIn(BuiltIn::Int32)},   {&copy, y, builtIn(BuiltIn::Int32)},
        {&copy, x, builtIn(BuiltIn::Int16)},    {&copy, w, builtIn(BuiltIn::UInt16)},
        {&outer, w, nullptr},                   {&inner, z, nullptr},
    };
    expectLookups(cases);
  }
  speedShortcutsOn = shortcuts;
}

// Names no table has declared go into a table's slots only when a lookup by
// text or a declaration of a known name needs them: whatever comes first, a
// lookup finds each name's first declaration, in the table and in a copy
// made before the slots were filled, with the shortcuts on and off.
TEST(SymbolTables, NewNamesAreFoundWhicheverLookupComesFirst) {
  const bool shortcuts = speedShortcutsOn;
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on ? "shortcuts on" : "shortcuts off");
    speedShortcutsOn = on;
    std::vector<NameRef> names;
    for (int i = 0; i < 300; ++i) names.emplace_back("symbol_tables_test_new_" + std::to_string(i));
    SymbolTable table;
    SymbolTable other;
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (i % 2 == 0) {
        table.declare(names[i], builtIn(BuiltIn::Int8));
      } else {
        table.declare(names[i].text(), builtIn(BuiltIn::Int8));
      }
    }
    SymbolTable copy;
    copy.assign(table);
    // Declared first here, later in another table, whose note then is the last.
    other.declare(names[3], builtIn(BuiltIn::Double));
    for (const NameRef& name : names) ASSERT_EQ(table.lookup(name), builtIn(BuiltIn::Int8)) << name.text();
    table.declare(names[5].text(), builtIn(BuiltIn::Int16));
    table.declare(names[6], builtIn(BuiltIn::Int16));
    table.redeclare(names[7].text(), builtIn(BuiltIn::UInt8));
    const NameRef late("symbol_tables_test_new_late");
    table.declare(late, builtIn(BuiltIn::UInt16));
    const LookupCase cases[] = {
        {&table, names[0], builtIn(BuiltIn::Int8)},   {&table, names[3], builtIn(BuiltIn::Int8)},
        {&other, names[3], builtIn(BuiltIn::Double)}, {&table, names[5], builtIn(BuiltIn::Int8)},
        {&table, names[6], builtIn(BuiltIn::Int8)},   {&table, names[7], builtIn(BuiltIn::UInt8)},
        {&table, late, builtIn(BuiltIn::UInt16)},     {&copy, names[7], builtIn(BuiltIn::Int8)},
        {&copy, names[299], builtIn(BuiltIn::Int8)},  {&copy, late, nullptr},
        {&other, names[0], nullptr},
    };
    expectLookups(cases);
    for (const NameRef& name : names) EXPECT_TRUE(copy.contains(name.text())) << name.text();
    // The later declarations share the first's entry.
    ASSERT_EQ(table.getDeclarations().size(), names.size() + 3);
    EXPECT_EQ(&table.getDeclarations()[300].first.entry(), &names[5].entry());
    EXPECT_FALSE(table.contains("symbol_tables_test_new_300"));
  }
  speedShortcutsOn = shortcuts;
}

TEST(SymbolTables, ManyNamesOfEveryLengthKeepTheirFirstDeclaration) {
  // Names of 0 to 24 characters, and numbered names that differ only inside,
  // declared twice: a table that has grown many times still finds each one's first.
  std::vector<std::string> names;
  for (std::size_t length = 0; length <= 24; ++length) names.push_back(std::string(length, 'n'));
  for (int i = 0; i < 500; ++i) names.push_back("Gain" + std::to_string(i) + "_Gain_parameter");
  SymbolTable table;
  for (const std::string& name : names) table.declare(name, builtIn(BuiltIn::Int8));
  for (const std::string& name : names) table.declare(name, builtIn(BuiltIn::Int16));
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(table.lookup(name), builtIn(BuiltIn::Int8));
  }
  for (const char* absent : {"nnnnnnnnnnnnnnnnnnnnnnnnn", "Gain500_Gain_parameter", "Gain1_Gain_paramete", "m"}) {
    EXPECT_FALSE(table.contains(absent)) << absent;
  }
}

TEST(SymbolTables, AssignCopiesContentsButKeepsParentAndIdentifier) {
  SymbolTable parent;
  SymbolTable source;
  source.declare("a", builtIn(BuiltIn::Int8));
  ExprVarImpl* variable = source.getVariable("a");
  SymbolTable target;
  target.setParent(&parent);
  target.declare("old", builtIn(BuiltIn::Int8));
  const auto id = target.id();
  target.assign(source);
  EXPECT_EQ(target.id(), id);
  EXPECT_EQ(target.getParent(), &parent);
  EXPECT_FALSE(target.contains("old"));
  EXPECT_EQ(target.getVariable("a"), variable);
  target.assign(target);
  EXPECT_TRUE(target.contains("a"));
}

TEST(SymbolTables, SameDeclarationsIgnoresOrderButNotCountOrTypes) {
  auto tableOf = [](std::initializer_list<std::pair<const char*, BuildInKind>> items) {
    auto* table = makeSymbolTable();
    for (const auto& item : items) table->declare(item.first, builtIn(item.second));
    return table;
  };
  using namespace BuiltIn;
  SymbolTable* ab = tableOf({{"a", Int8}, {"b", Double}});
  EXPECT_TRUE(ab->sameDeclarations(*tableOf({{"b", Double}, {"a", Int8}})));
  EXPECT_FALSE(ab->sameDeclarations(*tableOf({{"a", Int8}})));
  EXPECT_FALSE(ab->sameDeclarations(*tableOf({{"a", Int8}, {"b", Double}, {"c", Int8}})));
  EXPECT_FALSE(ab->sameDeclarations(*tableOf({{"a", Int8}, {"b", Single}})));
  EXPECT_FALSE(ab->sameDeclarations(*tableOf({{"a", Int8}, {"c", Double}})));
}

}  // namespace
