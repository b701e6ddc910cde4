#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/ir/expr_access.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/interned_name.h"
#include "engine/ir/lvalue_paths.h"
#include "engine/ir/math_mode.h"
#include "engine/ir/object.h"
#include "engine/ir/speed_shortcuts.h"
#include "engine/transform/path_keys.h"
#include "transform_fixtures.h"

namespace {

using namespace DVIR;
using dorva_test::constant;

ExpressionImpl* saturated(ExpressionImpl* node) {
  setSaturation(node, 1);
  return node;
}

// Lvalues whose paths are plain variables and members, some alike.
std::vector<ExpressionImpl*> plainPaths() {
  return {makeVar("a"),
          makeVar("a"),
          makeVar("b"),
          makeDot(makeVar("a"), "f"),
          makeDot(makeVar("a"), "f"),
          makeArrow(makeVar("a"), "f"),
          makeDot(makeVar("b"), "f"),
          makeDot(makeVar("a"), "g"),
          makeDot(makeDot(makeVar("a"), "f"), "g"),
          makeDot(makeArrow(makeVar("a"), "f"), "g"),
          makeDot(makeDot(makeVar("a"), "f"), "g"),
          saturated(makeDot(makeVar("a"), "f")),
          saturated(makeArrow(makeVar("a"), "f")),
          makeVar("0_out_Gain1_7"),
          makeDot(makeVar("0_out_Gain1_7"), "x"),
          makeSubscript(makeVar("a"), constant(1)),
          makeSubscript(makeVar("a"), constant(1)),
          makeSubscript(makeDot(makeVar("a"), "f"), makeVar("i")),
          makeDeref(makeVar("p")),
          makeDot(makeDeref(makeVar("p")), "f"),
          makeDeref(makeVar("p"))};
}

// Every pair shares a key exactly when the two texts are equal; new keys
// number on from the table's count in the order their paths were met (no
// text here may be in the table before).
void expectKeysFollowTexts(PathKeyTable& table, const std::vector<ExpressionImpl*>& lvalues) {
  auto next = static_cast<PathKeyTable::Key>(table.size());
  std::vector<std::string> texts;
  std::vector<PathKeyTable::Key> keys;
  for (ExpressionImpl* lvalue : lvalues) {
    texts.push_back(identifierPathOf(lvalue));
    keys.push_back(table.keyOf(lvalue));
  }
  for (std::size_t i = 0; i < lvalues.size(); ++i) {
    bool seen = false;
    for (std::size_t j = 0; j < i; ++j) {
      EXPECT_EQ(keys[i] == keys[j], texts[i] == texts[j]) << "'" << texts[i] << "' against '" << texts[j] << "'";
      seen = seen || texts[i] == texts[j];
    }
    if (!seen) {
      EXPECT_EQ(keys[i], next++) << texts[i];
    }
  }
  EXPECT_EQ(table.size(), next);
}

TEST(PathKeys, PlainPathsShareAKeyExactlyWhenTheirTextsAreEqual) {
  PathKeyTable table;
  expectKeysFollowTexts(table, plainPaths());
  EXPECT_FALSE(table.keyedByText()) << "no name or other path here looks like another's";
}

// Enough paths that the table grows several times, of every kind of step
// and of several depths, many sharing roots and members, each met twice:
// the keys follow the texts across the growths, find gives the same keys,
// and going by text afterwards keeps them.
TEST(PathKeys, ManyPathsKeepTheirKeysAsTheTableGrows) {
  std::vector<ExpressionImpl*> lvalues;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 300; ++i) {
      const std::string root = "v" + std::to_string(i % 17);
      const std::string member = "m" + std::to_string(i);
      lvalues.push_back(makeDot(makeVar(root), member));
      lvalues.push_back(makeArrow(makeVar(root), member));
      lvalues.push_back(saturated(makeDot(makeVar(root), member)));
      lvalues.push_back(saturated(makeArrow(makeVar(root), member)));
      lvalues.push_back(makeDot(makeArrow(makeVar(root), "s" + std::to_string(i % 5)), member));
      if (i % 3 == 0) lvalues.push_back(makeVar(member));
    }
  }
  PathKeyTable table;
  expectKeysFollowTexts(table, lvalues);
  ASSERT_FALSE(table.keyedByText());
  std::vector<PathKeyTable::Key> byNames;
  for (ExpressionImpl* lvalue : lvalues) byNames.push_back(table.find(lvalue));
  table.keyOf(makeVar("v0.m0x"));
  ASSERT_TRUE(table.keyedByText());
  for (std::size_t i = 0; i < lvalues.size(); ++i) {
    EXPECT_EQ(table.find(lvalues[i]), byNames[i]) << identifierPathOf(lvalues[i]);
    EXPECT_EQ(table.keyOf(lvalues[i]), byNames[i]) << identifierPathOf(lvalues[i]);
  }
}

TEST(PathKeys, EachNewKeyTakesOneObjectIdentifierAndALookupNone) {
  PathKeyTable table;
  ExpressionImpl* member = makeDot(makeVar("s"), "f");
  ExpressionImpl* element = makeSubscript(makeVar("s"), constant(0));
  ExpressionImpl* variable = makeVar("s");
  const std::uint64_t before = objectIdCounter;
  table.keyOf(member);
  EXPECT_EQ(objectIdCounter, before + 1) << "the variable under the member gets no key of its own";
  table.keyOf(element);
  table.keyOf(member);
  table.keyOf(element);
  EXPECT_EQ(objectIdCounter, before + 2);
  table.keyOf(variable);
  EXPECT_EQ(objectIdCounter, before + 3);
}

// Paths whose texts the names alone cannot tell apart: lookups go by text
// from then on, and the keys given before stay.
TEST(PathKeys, TextsThatNamesCannotTellApartShareTheirKey) {
  struct Case {
    const char* what;
    std::vector<ExpressionImpl*> lvalues;
  };
  const std::vector<Case> cases = {
      {"a name holding a dot", {makeVar("x"), makeDot(makeVar("a"), "b"), makeVar("a.b"), makeDot(makeVar("a"), "b")}},
      {"a name holding an arrow", {makeArrow(makeVar("a"), "b"), makeDot(makeVar("a-"), ">b"), makeVar("a->b")}},
      {"a saturated member", {saturated(makeDot(makeVar("a"), "x")), makeVar("a..sat_onx"), makeDot(makeVar("a"), "x")}},
      {"an empty member name", {makeDot(makeDot(makeVar("a"), ""), "sat_onx"), saturated(makeDot(makeVar("a"), "x"))}},
      {"a constant written like a variable", {makeVar("x"), makeVar("2"), constant(2), makeVar("2")}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    PathKeyTable table;
    expectKeysFollowTexts(table, test.lvalues);
    EXPECT_TRUE(table.keyedByText());
    expectKeysFollowTexts(table, plainPaths());
  }
}

TEST(PathKeys, WithoutShortcutsTheKeysAreTheSame) {
  const std::vector<ExpressionImpl*> lvalues = plainPaths();
  std::vector<PathKeyTable::Key> withShortcuts;
  PathKeyTable table;
  for (ExpressionImpl* lvalue : lvalues) withShortcuts.push_back(table.keyOf(lvalue));
  speedShortcutsOn = false;
  PathKeyTable plain;
  std::vector<PathKeyTable::Key> withoutShortcuts;
  for (ExpressionImpl* lvalue : lvalues) withoutShortcuts.push_back(plain.keyOf(lvalue));
  const bool byText = plain.keyedByText();
  speedShortcutsOn = true;
  EXPECT_TRUE(byText);
  EXPECT_EQ(withoutShortcuts, withShortcuts);
}

TEST(PathKeys, ClearedTheNumberingStartsAgain) {
  PathKeyTable table;
  table.keyOf(makeVar("a.b"));
  ASSERT_TRUE(table.keyedByText());
  table.clear();
  EXPECT_EQ(table.size(), 0u);
  EXPECT_FALSE(table.keyedByText());
  EXPECT_EQ(table.keyOf(makeDot(makeVar("a"), "b")), 0u);
  EXPECT_EQ(table.keyOf(makeVar("a")), 1u);
}

// find gives the key of the keyed path of the same text, kAbsent when no
// keyed path has the text, and keys nothing: by names, after the switch to
// text, and with the shortcuts off.
TEST(PathKeys, FindGivesTheKeyOfTheSameTextAndKeysNothing) {
  struct Case {
    const char* what;
    std::vector<ExpressionImpl*> keyed;
  };
  const std::vector<Case> cases = {
      {"plain paths", {makeVar("a"), makeDot(makeVar("a"), "f"), makeDeref(makeVar("p"))}},
      {"an element", {makeDot(makeVar("a"), "f"), makeSubscript(makeVar("a"), constant(1))}},
      {"a member with a plain root under an odd member",
       {makeVar("zz"), makeSubscript(makeDot(makeVar("zz"), ""), constant(1))}},
      {"a name holding a dot", {makeVar("a"), makeVar("a.f")}},
  };
  std::vector<ExpressionImpl*> probes = plainPaths();
  for (ExpressionImpl* odd : std::vector<ExpressionImpl*>{makeVar("a[1]"), makeDot(makeVar("zz"), "[1]"),
                                                           makeVar("a.f"), makeVar("zz"), makeDot(makeVar("a"), "f")}) {
    probes.push_back(odd);
  }
  for (const bool shortcuts : {true, false}) {
    for (const Case& test : cases) {
      SCOPED_TRACE(std::string(test.what) + (shortcuts ? "" : ", shortcuts off"));
      speedShortcutsOn = shortcuts;
      PathKeyTable table(PathKeyTable::Identifiers::NotTaken);
      std::map<std::string, PathKeyTable::Key> keys;
      for (ExpressionImpl* lvalue : test.keyed) keys[identifierPathOf(lvalue)] = table.keyOf(lvalue);
      const std::size_t size = table.size();
      auto expected = [&keys](const std::string& text) {
        const auto found = keys.find(text);
        return found != keys.end() ? found->second : PathKeyTable::kAbsent;
      };
      // By lvalue first, since a lookup by a text that could be a member
      // path's goes by text from then on; so does a lookup of a name that
      // holds a dot, the last but two probe.
      for (ExpressionImpl* probe : probes) EXPECT_EQ(table.find(probe), expected(identifierPathOf(probe)));
      for (ExpressionImpl* probe : probes) {
        const std::string text = identifierPathOf(probe);
        EXPECT_EQ(table.findText(text), expected(text)) << text;
      }
      EXPECT_EQ(table.findText(""), PathKeyTable::kAbsent);
      EXPECT_EQ(table.size(), size);
      speedShortcutsOn = true;
    }
  }
}

TEST(PathKeys, KeysOfATableThatTakesNoIdentifiers) {
  PathKeyTable table(PathKeyTable::Identifiers::NotTaken);
  const std::vector<ExpressionImpl*> lvalues = {makeDot(makeVar("s"), "f"), makeSubscript(makeVar("s"), constant(0)),
                                                makeVar("s")};
  const std::uint64_t before = objectIdCounter;
  for (std::size_t i = 0; i < lvalues.size(); ++i) EXPECT_EQ(table.keyOf(lvalues[i]), i);
  EXPECT_EQ(objectIdCounter, before);
}

// Steps know names by their entries' addresses: while the table has steps
// no entry is freed, so no other name can take a stepped name's address;
// clearing the table, or going by text, lets the entries go.
TEST(PathKeys, WhileItHasStepsNoNameIsFreed) {
  ExpressionImpl* member = makeDot(makeVar("path_keys_test_root"), "f");
  ExpressionImpl* lookalike = makeVar("path_keys_test_root.f");
  const std::size_t before = internedNameCount();
  auto passing = [] { NameRef("path_keys_test_passing"); };
  for (const bool toText : {false, true}) {
    SCOPED_TRACE(toText ? "switched to text" : "cleared");
    PathKeyTable table;
    passing();
    EXPECT_EQ(internedNameCount(), before) << "no steps yet";
    EXPECT_EQ(table.keyOf(member), 0u);
    passing();
    EXPECT_EQ(internedNameCount(), before + 1);
    if (toText) {
      EXPECT_EQ(table.keyOf(lookalike), 0u);
      EXPECT_TRUE(table.keyedByText());
    } else {
      table.clear();
    }
    EXPECT_EQ(internedNameCount(), before);
    EXPECT_EQ(table.keyOf(member), 0u);
  }
}

}  // namespace
