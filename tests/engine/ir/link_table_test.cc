/*
 * Checks the tables that record which model nodes were matched with which code nodes. Pairs enter
 * as linked or unlinked, keyed by the model node; a type check then goes through the linked pairs,
 * and a walk over a tree collects the expressions that no pair reached. Underneath, PartnerSet and
 * NodeLinks keep nodes in identifier order and are compared with standard containers filled alike.
 * Further tests cover what the type check rests on: which conversions in a node's type list can
 * change a value, given the range it can have.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/link_table.h"
#include "engine/ir/value_ranges.h"
#include "ir_fixtures.h"

namespace {

using namespace DVIR;
using dorva_test::builtIn;
using dorva_test::printed;

TEST(LinkTables, ComparisonsRecordPairsOnceAndMarkBothNodes) {
  ExprVarImpl* m = makeVar("m");
  ExprVarImpl* c1 = makeVar("c1");
  ExprVarImpl* c2 = makeVar("c2");
  LinkTable table;
  // The first argument is the model side, the second the code side, and a pair has that direction:
  // the unlinked pair c1, m says nothing about m, c1. Adding m, c1 a second time changes nothing.
  table.addComparison(m, c1, true);
  table.addLinked(m, c1);
  table.addLinked(m, c2);
  table.addUnlinked(c1, m);
  EXPECT_TRUE(table.isLinked(m, c1));
  EXPECT_TRUE(table.isLinked(m, c2));
  EXPECT_FALSE(table.isLinked(c1, m));
  EXPECT_EQ(table.getLinked().at(m).size(), 2u);
  EXPECT_EQ(table.getUnlinked().at(c1).size(), 1u);
  // m, c1 and c2 count once, however many pairs they are in.
  EXPECT_EQ(table.getCompared().size(), 3u);

  LinkTable::NodeSet models;
  LinkTable::NodeSet codes;
  table.collectModelNodes(models);
  table.collectCodeNodes(codes);
  // Model nodes are the keys of both maps and code nodes their partners, so m and c1 are in both
  // sets here.
  EXPECT_EQ(models, (LinkTable::NodeSet{m, c1}));
  EXPECT_EQ(codes, (LinkTable::NodeSet{c1, c2, m}));

  // A copy takes over the identifier, but its links are its own: clearing the original leaves them
  // in place.
  LinkTable copy(table);
  EXPECT_EQ(copy.id(), table.id());
  table.clear();
  EXPECT_TRUE(table.getLinked().empty() && table.getUnlinked().empty() &&
              table.getCompared().empty());
  EXPECT_TRUE(copy.isLinked(m, c1));
}

TEST(LinkTables, MergesCopyOneMapAndTheComparedNodesOnly) {
  ExprVarImpl* a = makeVar("a");
  ExprVarImpl* b = makeVar("b");
  ExprVarImpl* c = makeVar("c");
  ExprVarImpl* d = makeVar("d");
  LinkTable source;
  source.addLinked(a, b);
  source.addUnlinked(c, d);
  LinkTable target;
  target.addLinked(a, d);
  target.checkTypeLinks();  // b and d are typed alike: nothing type-unlinked
  // Taken while just a and d are compared, so the sum and c are left over. The merge below leaves
  // this set as it is.
  target.collectUntouched(makeAdd(a, c));

  target.mergeLinked(source);
  EXPECT_TRUE(target.isLinked(a, b));
  EXPECT_TRUE(target.isLinked(a, d));
  EXPECT_TRUE(target.getUnlinked().empty());
  EXPECT_EQ(target.getCompared().count(b), 1u);
  // The source's unlinked pair c, d stays behind, and with it c's mark as compared, until
  // mergeUnlinked() brings both.
  EXPECT_EQ(target.getCompared().count(c), 0u);
  EXPECT_EQ(target.getUntouched().size(), 2u);  // the sum and c

  target.mergeUnlinked(source);
  EXPECT_EQ(target.getUnlinked().at(c).count(d), 1u);
  EXPECT_EQ(target.getCompared().count(c), 1u);
  EXPECT_TRUE(source.getLinked().size() == 1 && source.getUnlinked().size() == 1);
}

// Absorbing gives what merging gives, whichever side is larger and whether
// or not the absorbed table holds unlinked pairs.
TEST(LinkTables, AbsorbingLinksEqualsMergingThem) {
  ExprVarImpl* a = makeVar("a");
  ExprVarImpl* b = makeVar("b");
  ExprVarImpl* c = makeVar("c");
  ExprVarImpl* d = makeVar("d");
  ExprVarImpl* e = makeVar("e");
  LinkTable target;
  target.addLinked(a, b);
  target.addUnlinked(e, d);
  LinkTable larger;
  larger.addLinked(a, c);
  larger.addLinked(c, d);
  LinkTable largerWithUnlinked = larger;
  largerWithUnlinked.addUnlinked(b, e);
  LinkTable smaller;
  smaller.addLinked(d, c);
  // Each source is copied before it is absorbed, since absorbing may use up its argument. Merging
  // the same source into a second copy of the target gives the expected result. The unlinked pair
  // b, e of largerWithUnlinked must not turn up in the target.
  for (const LinkTable* source : {&larger, &largerWithUnlinked, &smaller}) {
    LinkTable merged = target;
    merged.mergeLinked(*source);
    LinkTable absorbed = target;
    LinkTable consumed = *source;
    absorbed.absorbLinked(consumed);
    EXPECT_EQ(absorbed.getLinked(), merged.getLinked());
    EXPECT_EQ(absorbed.getUnlinked(), merged.getUnlinked());
    EXPECT_EQ(absorbed.getCompared(), merged.getCompared());
  }
}

// A key's partners: one word for a single node, a list from the second on;
// whatever the order of insertion they come in ascending id, null first,
// each once, and copies and moves keep them.
TEST(LinkTables, PartnerSetsHoldNodesInIdOrderOnce) {
  ExprVarImpl* a = makeVar("a");
  ExprVarImpl* b = makeVar("b");
  ExprVarImpl* c = makeVar("c");
  const std::vector<std::vector<LObject*>> insertions = {
      {},           {b},          {b, b},       {nullptr},          {c, a, b},
      {a, c, b, a}, {b, nullptr}, {nullptr, a}, {c, nullptr, b, c}, {a, b, c, nullptr, a, b, c},
  };
  for (const std::vector<LObject*>& order : insertions) {
    // A standard set with the same ordering tells what to expect, including where null goes.
    std::set<LObject*, ObjectIdLess> expected(order.begin(), order.end());
    PartnerSet partners;
    for (LObject* node : order) partners.insert(node);
    const std::vector<LObject*> held(partners.begin(), partners.end());
    EXPECT_EQ(held, std::vector<LObject*>(expected.begin(), expected.end())) << order.size() << " inserted";
    EXPECT_EQ(partners.size(), expected.size());
    EXPECT_EQ(partners.empty(), expected.empty());
    for (LObject* node : {static_cast<LObject*>(nullptr), static_cast<LObject*>(a), static_cast<LObject*>(b),
                          static_cast<LObject*>(c)}) {
      EXPECT_EQ(partners.count(node), expected.count(node));
    }
    // The range form gets the nodes in reverse and has to arrive at an equal set.
    PartnerSet ranged;
    ranged.insert(order.rbegin(), order.rend());
    EXPECT_EQ(ranged, partners);

    PartnerSet copy(partners);
    // Starts with a node of its own, to show that assignment replaces what was held.
    PartnerSet assigned{a};
    assigned = partners;
    PartnerSet moved(std::move(ranged));
    EXPECT_TRUE(ranged.empty());
    // Growing and then emptying the source shows that the copies do not depend on its storage.
    partners.insert(makeVar("later"));
    partners.clear();
    for (const PartnerSet* kept : {&copy, &assigned, &moved}) {
      EXPECT_EQ(std::vector<LObject*>(kept->begin(), kept->end()), held);
    }
  }
  // Neither an equal size nor a shared first node makes two sets equal.
  EXPECT_NE(PartnerSet({a, b}), PartnerSet({a, c}));
  EXPECT_NE(PartnerSet({a}), PartnerSet({a, b}));
}

// The flat link map reads as a tree filled the same way: whatever the order
// of the pairs, with reads between them (which merge later pairs into held
// keys), keys without nodes, null nodes, and twins (another object of the
// same identifier, of which the first one given is kept).
TEST(LinkTables, NodeLinksReadAsATreeFilledAlike) {
  ExprVarImpl* a = makeVar("a");
  ExprVarImpl* b = makeVar("b");
  ExprVarImpl* c = makeVar("c");
  ExprVarImpl* d = makeVar("d");
  // The twins have the identifiers of b and c but addresses of their own, so ordering by
  // identifier takes them for the same nodes. They live on the stack and have to outlast the maps
  // that point to them.
  ExprVarImpl twinB(*b);
  ExprVarImpl twinC(*c);
  // One insertion of partners under a key. An empty list still creates the key, and readAfter asks
  // for the size at once, before the next insertion.
  struct Step {
    LObject* key;
    std::vector<LObject*> partners;
    bool readAfter;
  };
  // In the third case c gets b and a, then a is made a key without partners, c gets a and d, and a
  // gets c. The outcome is a with c, and c with a, b and d: the repeated a is held once.
  const std::vector<std::vector<Step>> cases = {
      {},
      {{c, {a}, false}, {a, {b}, false}, {b, {c}, false}},
      {{c, {b, a}, true}, {a, {}, false}, {c, {a, d}, true}, {a, {c}, false}},
      {{b, {nullptr}, false}, {nullptr, {a, nullptr}, true}, {b, {a}, false}},
      {{&twinB, {c}, false}, {b, {&twinC, a}, false}, {d, {c, &twinC}, true}, {b, {c}, false}},
      {{d, {c}, true}, {b, {a}, true}, {&twinB, {d}, true}, {a, {&twinC, c}, true}},
  };
  const std::vector<LObject*> probes = {nullptr, a, b, c, d, &twinB};
  for (std::size_t n = 0; n < cases.size(); ++n) {
    SCOPED_TRACE("case " + std::to_string(n));
    // The tree is the reference. flat takes whole ranges through insert(), indexed goes through
    // operator[], and both have to end up with the same content.
    std::map<LObject*, PartnerSet, ObjectIdLess> tree;
    NodeLinks flat;
    NodeLinks indexed;
    for (const Step& step : cases[n]) {
      tree[step.key].insert(step.partners.begin(), step.partners.end());
      flat.insert(step.key, step.partners.begin(), step.partners.end());
      indexed[step.key].insert(step.partners.begin(), step.partners.end());
      if (step.readAfter) {
        EXPECT_EQ(flat.size(), tree.size());
      }
    }
    // Copied out as plain pointers, so that the comparison sees which of two twins was kept; by
    // identifier they would pass as equal.
    std::vector<std::pair<LObject*, std::vector<LObject*>>> expected, held;
    for (const auto& [key, partners] : tree) expected.emplace_back(key, std::vector<LObject*>(partners.begin(), partners.end()));
    for (const auto& [key, partners] : flat) held.emplace_back(key, std::vector<LObject*>(partners.begin(), partners.end()));
    EXPECT_EQ(held, expected);
    EXPECT_EQ(flat.size(), tree.size());
    EXPECT_EQ(flat.empty(), tree.empty());
    for (LObject* probe : probes) {
      // This check is fatal, so at() below is not reached for a key that just one of the two maps
      // has.
      ASSERT_EQ(flat.count(probe), tree.count(probe));
      if (tree.count(probe) != 0) {
        EXPECT_EQ(flat.at(probe), tree.at(probe));
      }
    }
    // A missing key throws, as with std::map::at().
    EXPECT_THROW(flat.at(makeVar("absent")), std::out_of_range);
    EXPECT_EQ(indexed, flat);
    NodeLinks copied;
    copied.addAll(flat);
    EXPECT_EQ(copied, flat);
  }
  // Added pairs come after the map's own: its objects are kept.
  NodeLinks own{{b, {c}}};
  own.addAll(NodeLinks{{&twinB, {&twinC, a}}});
  EXPECT_EQ(own.begin()->first, b);
  // a joins c under the key already held, and comes first by its identifier.
  EXPECT_EQ(std::vector<LObject*>(own.begin()->second.begin(), own.begin()->second.end()),
            (std::vector<LObject*>{a, c}));
}

// Many linked pairs: each is found, and no turned-around pair is.
TEST(LinkTables, ManyLinkedPairsAreFoundOnce) {
  std::vector<ExprVarImpl*> nodes;
  for (int i = 0; i < 100; ++i) nodes.push_back(makeVar("v" + std::to_string(i)));
  LinkTable table;
  // A chain in which each node is linked to the next, added from its end so that the keys do not
  // arrive in the order the nodes were made.
  for (int i = 99; i > 0; --i) table.addLinked(nodes[i - 1], nodes[i]);
  for (int i = 1; i < 100; ++i) {
    EXPECT_TRUE(table.isLinked(nodes[i - 1], nodes[i]));
    EXPECT_FALSE(table.isLinked(nodes[i], nodes[i - 1]));
  }
  LinkTable merged;
  merged.addLinked(nodes[0], nodes[99]);
  merged.mergeLinked(table);
  EXPECT_TRUE(merged.isLinked(nodes[0], nodes[99]) && merged.isLinked(nodes[50], nodes[51]));
  // The chain has 99 keys, v0 to v98. v0 was a key of merged already, so the count stays 99 while
  // v0 gets v1 as a second partner next to v99.
  EXPECT_EQ(merged.getLinked().size(), 99u);
  EXPECT_EQ(merged.getLinked().at(nodes[0]).size(), 2u);
}

// Keys whose identifiers fall on the same slots (multiples of 128) are all
// found as well, and no other pair is.
TEST(LinkTables, LinkedPairsOfCrowdedIdentifiersAreFound) {
  std::vector<ExprVarImpl*> crowded;
  // An identifier cannot be chosen when a node is made, so nodes are made until 60 of them have a
  // multiple of 128.
  while (crowded.size() < 60) {
    ExprVarImpl* node = makeVar("k");
    if (node->id() % 128 == 0) crowded.push_back(node);
  }
  ExprVarImpl* code = makeVar("code");
  LinkTable table;
  for (ExprVarImpl* key : crowded) table.addLinked(key, code);
  for (std::size_t i = 0; i < crowded.size(); ++i) {
    EXPECT_TRUE(table.isLinked(crowded[i], code));
    EXPECT_FALSE(table.isLinked(code, crowded[i]));
    if (i > 0) {
      EXPECT_FALSE(table.isLinked(crowded[i], crowded[i - 1]));
    }
  }
  EXPECT_EQ(table.getLinked().size(), crowded.size());
}

struct CompatibilityCase {
  BuildInKind model;
  BuildInKind code;
  bool compatible;
};

TEST(LinkTables, CodeTypesMayWidenButNeverNarrowOrDropTheSign) {
  using namespace BuiltIn;
  // In the passing rows the code type holds every value of the model type, such as uint16 in int32
  // or int32 in double. The order of the two matters: int32 in uint32 fails for negative values,
  // uint32 in int32 for those above 2147483647, and double in single for lost precision.
  const CompatibilityCase cases[] = {
      {Int32, Int32, true},     {Int16, Int32, true},     {UInt16, Int32, true},
      {UInt8, UInt16, true},    {Single, Double, true},   {Single, LongDouble, true},
      {Double, LongDouble, true}, {Boolean, Double, true}, {Boolean, Int8, true},
      {Int32, Double, true},    {UInt8, Single, true},    {Int32, Int16, false},
      {UInt32, Int32, false},   {Int32, UInt32, false},   {Int16, UInt32, false},
      {Double, Single, false},  {Int8, Char, false},      {LongInt, Int32, false},
      {Double, Int32, false},   {Int32, Boolean, false},
  };
  for (const CompatibilityCase& c : cases) {
    SCOPED_TRACE(builtInKindName(c.model) + " / " + builtInKindName(c.code));
    EXPECT_EQ(typesCompatible(builtIn(c.model), builtIn(c.code)), c.compatible);
  }
  // Pointers are judged by what they point to, with the same direction from model to code.
  EXPECT_TRUE(typesCompatible(makePointerType(builtIn(Int16)), makePointerType(builtIn(Int32))));
  EXPECT_FALSE(typesCompatible(makePointerType(builtIn(Int32)), makePointerType(builtIn(Int16))));
  EXPECT_TRUE(typesCompatible(makeNamedType("T", nullptr), makeNamedType("T", nullptr)));
}

TEST(LinkTables, TypeCheckRecordsLinkedPairsWhoseTypesAreNotCovered) {
  ExprConstImpl* modelWide = makeConst(1, builtIn(BuiltIn::Int32));
  ExprConstImpl* codeNarrow = makeConst(1, builtIn(BuiltIn::Int16));
  ExprConstImpl* modelNarrow = makeConst(1, builtIn(BuiltIn::Int16));
  ExprConstImpl* codeWide = makeConst(1, builtIn(BuiltIn::Int32));
  StatCompImpl* statement = makeStatComp();

  LinkTable fine;
  fine.addLinked(modelNarrow, codeWide);
  EXPECT_TRUE(fine.checkTypeLinks());

  LinkTable table;
  table.addLinked(modelNarrow, codeWide);
  table.addLinked(modelWide, codeNarrow);
  // A statement offers no type to cover the model's, so this link fails the check.
  table.addLinked(modelNarrow, statement);
  EXPECT_FALSE(table.checkTypeLinks());
  // Just the failing pairs are recorded. modelNarrow is linked to codeWide as well, but its entry
  // holds the statement alone.
  EXPECT_EQ(table.getTypeUnlinked().at(modelWide), (PartnerSet{codeNarrow}));
  EXPECT_EQ(table.getTypeUnlinked().at(modelNarrow), (PartnerSet{statement}));

}

// Casts folded into a type list: a link holds where both sides go through
// the same conversions that can change a value; widenings drop out.
struct ConversionChainCase {
  const char* what;
  // The first type is the one the value starts in; the ones after it are conversions, applied in
  // order.
  std::vector<BuildInKind> model;
  std::vector<BuildInKind> code;
  bool covered;
};

ExprVarImpl* typedVariable(const std::vector<BuildInKind>& kinds) {
  ExprVarImpl* node = makeVar("x");
  // Cleared so that the chain starts with the first kind given, whatever type makeVar() set.
  node->getTypes().clear();
  for (BuildInKind kind : kinds) node->getTypes().push_back(builtIn(kind));
  return node;
}

TEST(LinkTables, ConversionsThatCanChangeAValueMustAgree) {
  using namespace BuiltIn;
  // 300 in int32 becomes 44 in int8 and stays 44 when widened, so code without the narrowing
  // differs. Going through int16 keeps the low eight bits: 70000 gives 4464 and then 112, the same
  // as the direct cast. Values of a double outside the target's range follow no such rule. 200 in
  // uint8 becomes -56 in int8. Single holds integers exactly up to 2^24, so int16 values survive
  // it, while 16777217 in uint32 does not.
  const ConversionChainCase cases[] = {
      {"a narrowing missing from the code", {Int32, Int8, Int32}, {Int32}, false},
      {"the same narrowing", {Int32, Int8, Int32}, {Int32, Int8}, true},
      {"narrowings compose: (int8)(int16)x is (int8)x", {Int32, Int16, Int8}, {Int32, Int8}, true},
      {"but not after a float: (int8)(int16)d is no (int8)d", {Double, Int16, Int8}, {Double, Int8}, false},
      {"a narrowing to another type", {Int32, Int8}, {Int32, UInt8}, false},
      {"uint8 into int8 and on to int16", {UInt8, Int8, Int16}, {UInt8}, false},
      {"a float truncated", {Double, UInt8, Double}, {Double}, false},
      {"double rounded to single", {Double, Single, Double}, {Double}, false},
      {"rounded to single on both sides", {Double, Single, Double}, {Double, Single}, true},
      {"uint32 through single and back", {UInt32}, {UInt32, Single, UInt32}, false},
      {"int16 through single and back keeps its value", {Int16}, {Int16, Single, Int16}, true},
      {"a widening on one side only", {Int16}, {Int16, Int32}, true},
      {"single widened to double", {Single, Double}, {Single}, true},
      {"signedness changed", {Int32}, {Int32, UInt32}, false},
      {"a boolean widened", {Boolean, Double}, {Boolean}, true},
      {"into boolean", {Int32, Boolean}, {Int32}, false},
  };
  for (const ConversionChainCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(typesCovered(typedVariable(c.model), typedVariable(c.code)), c.covered);
  }
}

// A constant holds one value: only a conversion that changes it counts.
TEST(LinkTables, AConstantCountsOnlyTheConversionsThatChangeItsValue) {
  ExprConstImpl* model = makeConst(200, builtIn(BuiltIn::Int32));
  ExprConstImpl* inRange = makeConst(200, builtIn(BuiltIn::Int32));
  // 200 lies inside uint8, so this conversion does nothing to it. In int8 it would be 200 - 256 =
  // -56, and 0.1 as a double turns into another value when rounded to single.
  inRange->getTypes().push_back(builtIn(BuiltIn::UInt8));
  ExprConstImpl* wrapped = makeConst(200, builtIn(BuiltIn::Int32));
  wrapped->getTypes().push_back(builtIn(BuiltIn::Int8));
  ExprConstImpl* tenth = makeConst(0.1, builtIn(BuiltIn::Double));
  tenth->getTypes().push_back(builtIn(BuiltIn::Single));
  EXPECT_TRUE(typesCovered(model, inRange));
  EXPECT_FALSE(typesCovered(model, wrapped));
  EXPECT_FALSE(typesCovered(makeConst(0.1, builtIn(BuiltIn::Double)), tenth));
  ValueRanges ranges;
  EXPECT_TRUE(valueChangingConversions(inRange, ranges).empty());
  ASSERT_EQ(valueChangingConversions(tenth, ranges).size(), 1u);
}

// An operation computes in its type: the code may hold a value in a wider
// type, but not carry out the operation in another one.
TEST(LinkTables, OperationsMustComputeInTheModelsType) {
  ExprBinaryImpl* modelSum = makeAdd(makeVar("a"), makeVar("b"));
  modelSum->setType(builtIn(BuiltIn::Int32));
  ExprBinaryImpl* wideSum = makeAdd(makeVar("a"), makeVar("b"));
  wideSum->setType(builtIn(BuiltIn::Double));
  ExprBinaryImpl* sameSum = makeAdd(makeVar("a"), makeVar("b"));
  sameSum->setType(builtIn(BuiltIn::Int32));
  // An int32 sum can overflow where a double sum does not, so a wider type for the operation is no
  // match. A variable carries out no operation, which is why int16 held in int32 passes at the
  // end.
  EXPECT_FALSE(typesCovered(modelSum, wideSum));
  EXPECT_TRUE(typesCovered(modelSum, sameSum));
  ExprUnaryImpl* modelLimit = makeNegate(makeConst(32768, builtIn(BuiltIn::Int32)));
  modelLimit->setType(builtIn(BuiltIn::Int32));
  ExprUnaryImpl* codeLimit = makeNegate(makeConst(32768, builtIn(BuiltIn::Double)));
  codeLimit->setType(builtIn(BuiltIn::Double));
  // Both sides work out to -32768, so the different types of the two negations do not matter.
  EXPECT_TRUE(typesCovered(modelLimit, codeLimit)) << "over constants the values tell";
  ExpressionImpl* variable = makeVar("v");
  variable->setType(builtIn(BuiltIn::Int16));
  ExpressionImpl* wider = makeVar("v");
  wider->setType(builtIn(BuiltIn::Int32));
  EXPECT_TRUE(typesCovered(variable, wider));
}

ExpressionImpl* typedNode(ExpressionImpl* node, const std::vector<BuildInKind>& kinds) {
  // For an operation the first kind is the type it computes in, and later ones convert its result.
  // The node is returned so that calls can be nested.
  node->getTypes().clear();
  for (BuildInKind kind : kinds) node->getTypes().push_back(builtIn(kind));
  return node;
}

// An integer operation that cannot leave its exact result computes the same
// values in any type that holds them: the sum of two uint16 values, in int32
// or in uint32, and so does its conversion to uint32.
TEST(LinkTables, AnExactIntegerOperationMayComputeInAnotherType) {
  using namespace BuiltIn;
  // Makes a new node at each call, so the sums below do not share an operand.
  auto u16 = [] { return typedNode(makeVar("a"), {UInt16}); };
  ExpressionImpl* modelSum = typedNode(makeAdd(u16(), u16()), {Int32, UInt32});
  ExpressionImpl* codeSum = typedNode(makeAdd(typedNode(makeVar("a"), {UInt16, UInt32}), u16()), {UInt32});
  // The largest sum, 65535 + 65535 = 131070, is inside both int32 and uint32, so neither side
  // wraps and the conversions keep the value.
  EXPECT_TRUE(typesCovered(modelSum, codeSum));
  // Two int32 values can overflow: the type matters.
  ExpressionImpl* wideModel = typedNode(makeAdd(typedNode(makeVar("a"), {Int32}), u16()), {Int32});
  ExpressionImpl* wideCode = typedNode(makeAdd(typedNode(makeVar("a"), {Int32, UInt32}), u16()), {UInt32});
  // 2147483647 + 1 already leaves int32 but not uint32, so the two sums cannot be taken for equal.
  EXPECT_FALSE(typesCovered(wideModel, wideCode));
  // A product of two int16 values fits int32 but not int16.
  ExpressionImpl* product = typedNode(makeMul(typedNode(makeVar("a"), {Int16}), typedNode(makeVar("b"), {Int16})),
                                      {Int32, Int16});
  ValueRanges ranges;
  EXPECT_EQ(valueChangingConversions(product, ranges).size(), 1u);
  // -32768 times -32768 is 2^30 = 1073741824. int32 holds that, but int16 ends at 32767, so the
  // conversion to int16 is the one that counts.
  EXPECT_DOUBLE_EQ(ranges.exact(product).high, 1073741824.0);
  // The range of a constant is its value alone, so the sum ends at 255 + 1 = 256 and the
  // conversion to int16 drops out.
  ExpressionImpl* byteSum = typedNode(makeAdd(typedNode(makeVar("a"), {UInt8}), typedNode(makeConst(1, builtIn(Int32)), {Int32})),
                                      {Int32, Int16});
  EXPECT_TRUE(valueChangingConversions(byteSum, ranges).empty()) << "0 .. 256 fits int16";
  EXPECT_DOUBLE_EQ(ranges.converted(byteSum).high, 256.0);
}

TEST(LinkTables, ReportsRepeatTheBannerPerKey) {
  ExprVarImpl* m1 = makeVar("m1");
  ExprVarImpl* m2 = makeVar("m2");
  ExprVarImpl* c = makeVar("c");
  LinkTable table;
  std::ostringstream empty;
  table.printStructuralLinks(empty);
  table.printStructuralUnlinks(empty);
  table.printTypeUnlinks(empty);
  // With no pairs the reports are empty, without even a banner.
  EXPECT_EQ(empty.str(), "");

  table.addLinked(m1, c);
  table.addLinked(m2, c);
  table.addUnlinked(m1, m2);
  std::ostringstream linked;
  std::ostringstream unlinked;
  table.printStructuralLinks(linked);
  table.printStructuralUnlinks(unlinked);
  // The text is compared letter for letter, banner included. c is printed under both keys, since
  // the report goes by model node.
  EXPECT_EQ(linked.str(), "=== STRUCTRUAL LINKED ===\nExpected: " + printed(m1) + "\nMatched: " +
                              printed(c) + "\n=== STRUCTRUAL LINKED ===\nExpected: " + printed(m2) +
                              "\nMatched: " + printed(c) + "\n");
  EXPECT_EQ(unlinked.str(), "=== STRUCTRUAL UNLINKED ===\nExpected: " + printed(m1) +
                                "\nUnknown: " + printed(m2) + "\n");
  // Printing the table as an object gives nothing, even with pairs in it; its content comes out
  // through the report methods.
  EXPECT_EQ(printed(&table), "");
}

TEST(LinkTables, UntouchedCollectsTheExpressionsNoComparisonReached) {
  ExprVarImpl* x = makeVar("x");
  ExprConstImpl* one = makeConst(1, builtIn(BuiltIn::Int32));
  ExprBinaryImpl* sum = makeAdd(x, one);
  StatCompImpl* body = makeStatComp();
  body->append(makeStatExpr(makeAssign(makeVar("y"), sum)));
  LinkTable table;
  table.addLinked(sum, sum);
  table.addLinked(x, x);
  // The tree holds five expressions, of which the sum and x are in a link. The compound statement
  // and the expression statement around them are not counted.
  table.collectUntouched(body);
  EXPECT_EQ(table.getUntouched().size(), 3u);  // the assignment, y and the constant
  EXPECT_EQ(table.getUntouched().count(one), 1u);

  LinkTable all;
  all.addLinked(sum, sum);
  // Being on the code side of a pair is enough to count as reached: the constant is a partner
  // here, not a key.
  all.addLinked(x, one);
  all.collectUntouched(sum);
  EXPECT_TRUE(all.getUntouched().empty());
  // A null root is accepted and adds nothing.
  all.collectUntouched(nullptr);
  EXPECT_TRUE(all.getUntouched().empty());
}

TEST(LinkTables, UntouchedTellsNodesApartWhetherThePairedOnesLieCloseOrFarApart) {
  // Nodes made before, between and after the paired ones; many objects made
  // between the paired ones spread their identifiers apart.
  for (const int madeBetween : {0, 500}) {
    ExprVarImpl* before = makeVar("b");
    ExprVarImpl* model = makeVar("m");
    ExprVarImpl* between = makeVar("i");
    // These nodes are part of no tree; they just push the identifier of code away from that of
    // model.
    for (int i = 0; i < madeBetween; ++i) makeVar("f");
    ExprVarImpl* code = makeVar("c");
    ExprVarImpl* after = makeVar("a");
    // One tree over all five variables, so that the walk meets nodes made before, between and
    // after the pair. root is in no pair itself and is expected to be untouched.
    ExpressionImpl* root = makeAdd(makeAdd(before, model), makeAdd(between, makeAdd(code, after)));
    LinkTable table;
    table.addLinked(model, code);
    table.collectUntouched(root);
    for (const auto& [node, untouched] : std::vector<std::pair<ExpressionImpl*, bool>>{
             {before, true}, {model, false}, {between, true}, {code, false}, {after, true}, {root, true}}) {
      EXPECT_EQ(table.getUntouched().count(node), untouched ? 1u : 0u)
          << "node " << node->id() << " with " << madeBetween << " objects made between the paired ones";
    }
  }
}

}  // namespace
