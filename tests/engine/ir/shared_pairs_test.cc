#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "engine/ir/expr_leaf.h"
#include "engine/ir/link_table.h"
#include "engine/ir/shared_pairs.h"

namespace {

using namespace DVIR;
using Pair = SharedPairSet::Pair;

// Nodes by number, made in order, so that their identifiers ascend.
std::vector<LObject*> someNodes(std::size_t count) {
  std::vector<LObject*> nodes;
  for (std::size_t i = 0; i < count; ++i) nodes.push_back(makeVar("n" + std::to_string(i)));
  return nodes;
}

using Numbered = std::vector<std::pair<int, int>>;

std::vector<Pair> pairsOf(const std::vector<LObject*>& nodes, const Numbered& numbered) {
  std::vector<Pair> pairs;
  for (const auto& pair : numbered) pairs.push_back(Pair{nodes[pair.first], nodes[pair.second]});
  return pairs;
}

Numbered numbersOf(const std::vector<LObject*>& nodes, const std::vector<Pair>& pairs) {
  const auto number = [&nodes](const LObject* node) {
    return static_cast<int>(std::find(nodes.begin(), nodes.end(), node) - nodes.begin());
  };
  Numbered numbered;
  for (const Pair& pair : pairs) numbered.emplace_back(number(pair.key), number(pair.partner));
  return numbered;
}

TEST(SharedPairs, AUnionHoldsEachPairOfEitherSetOnceInOrder) {
  const std::vector<LObject*> nodes = someNodes(8);
  struct Case {
    const char* what;
    Numbered first;
    Numbered second;
    Numbered united;
  };
  const Case cases[] = {
      {"both empty", {}, {}, {}},
      {"one side empty", {{1, 2}, {0, 3}}, {}, {{0, 3}, {1, 2}}},
      {"the other side empty", {}, {{4, 4}}, {{4, 4}}},
      {"repeats within a set", {{1, 2}, {1, 2}, {1, 3}}, {{1, 3}}, {{1, 2}, {1, 3}}},
      {"disjoint, interleaved", {{0, 1}, {2, 3}, {4, 5}}, {{1, 0}, {3, 2}, {5, 4}},
       {{0, 1}, {1, 0}, {2, 3}, {3, 2}, {4, 5}, {5, 4}}},
      {"one key, several partners", {{2, 1}, {2, 5}}, {{2, 3}, {2, 1}}, {{2, 1}, {2, 3}, {2, 5}}},
      {"the same pairs", {{6, 7}, {7, 6}}, {{7, 6}, {6, 7}}, {{6, 7}, {7, 6}}},
  };
  const auto arena = SharedPairSet::newArena();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SharedPairSet united = SharedPairSet::of(pairsOf(nodes, c.first), arena);
    const SharedPairSet second = SharedPairSet::of(pairsOf(nodes, c.second), arena);
    ASSERT_TRUE(united.unite(second));
    EXPECT_EQ(numbersOf(nodes, united.pairs()), c.united);
    for (const auto& pair : c.united) EXPECT_TRUE(united.contains(nodes[pair.first], nodes[pair.second]));
    EXPECT_FALSE(united.contains(nodes[7], nodes[0]));
    EXPECT_EQ(united.empty(), c.united.empty());
  }
}

// A chain of records, each the one before with a few pairs added, united
// again with the one before (as the records of stages that each read the
// stage before twice are): the sets share what they have in common, so the
// arena grows with the pairs added, not with the sets' sizes.
TEST(SharedPairs, SetsMadeFromOneAnotherShareTheirCommonPart) {
  constexpr std::size_t kSteps = 5000;
  const std::vector<LObject*> nodes = someNodes(3 * kSteps + 1);
  const auto arena = SharedPairSet::newArena();
  SharedPairSet record;
  for (std::size_t step = 0; step < kSteps; ++step) {
    SharedPairSet next = SharedPairSet::of(
        {{nodes[3 * step], nodes[3 * step + 1]}, {nodes[3 * step + 1], nodes[3 * step + 2]},
         {nodes[3 * step + 2], nodes[3 * step + 3]}},
        arena);
    ASSERT_TRUE(next.unite(record));
    SharedPairSet again = record;
    ASSERT_TRUE(again.unite(next));
    ASSERT_TRUE(next.unite(again));
    record = next;
  }
  EXPECT_EQ(record.pairs().size(), 3 * kSteps);
  for (std::size_t i = 0; i < 3 * kSteps; ++i) EXPECT_TRUE(record.contains(nodes[i], nodes[i + 1]));
  // Copies of whole sets would make about 37 million nodes.
  EXPECT_LT(record.arenaNodeCount(), 20 * 3 * kSteps);
}

// A union with a set this one was made from, or with a set made from this
// one, and a union made before on another path make no new tree nodes.
TEST(SharedPairs, UnionsKnownToHoldNothingNewCostNothing) {
  const std::vector<LObject*> nodes = someNodes(40);
  const auto arena = SharedPairSet::newArena();
  std::vector<Pair> pairs;
  for (std::size_t i = 0; i + 1 < 30; ++i) pairs.push_back(Pair{nodes[i], nodes[i + 1]});
  const SharedPairSet base = SharedPairSet::of(pairs, arena);
  SharedPairSet grown = base;
  ASSERT_TRUE(grown.unite(SharedPairSet::of({{nodes[35], nodes[36]}, {nodes[1], nodes[37]}}, arena)));
  const std::size_t made = base.arenaNodeCount();

  SharedPairSet older = base;
  ASSERT_TRUE(older.unite(grown));
  SharedPairSet newer = grown;
  ASSERT_TRUE(newer.unite(base));
  EXPECT_EQ(numbersOf(nodes, older.pairs()), numbersOf(nodes, grown.pairs()));
  EXPECT_EQ(numbersOf(nodes, newer.pairs()), numbersOf(nodes, grown.pairs()));
  EXPECT_EQ(base.arenaNodeCount(), made);

  const SharedPairSet other = SharedPairSet::of({{nodes[38], nodes[39]}}, arena);
  SharedPairSet once = grown;
  ASSERT_TRUE(once.unite(other));
  const std::size_t afterOnce = base.arenaNodeCount();
  SharedPairSet again = grown;
  ASSERT_TRUE(again.unite(other));
  EXPECT_EQ(base.arenaNodeCount(), afterOnce);
  EXPECT_EQ(numbersOf(nodes, again.pairs()), numbersOf(nodes, once.pairs()));
  EXPECT_EQ(again.pairs().size(), pairs.size() + 3);
}

TEST(SharedPairs, SetsOfTwoArenasDoNotMixButTablesStillMergeThem) {
  const std::vector<LObject*> nodes = someNodes(4);
  SharedPairSet first = SharedPairSet::of({{nodes[0], nodes[1]}}, SharedPairSet::newArena());
  const SharedPairSet second = SharedPairSet::of({{nodes[2], nodes[3]}}, SharedPairSet::newArena());
  EXPECT_FALSE(first.unite(second));
  EXPECT_EQ(numbersOf(nodes, first.pairs()), (Numbered{{0, 1}}));

  LinkTable one;
  one.addLinked(nodes[0], nodes[1]);
  one.share(SharedPairSet::newArena());
  LinkTable other;
  other.addLinked(nodes[2], nodes[3]);
  other.addUnlinked(nodes[3], nodes[0]);
  other.share(SharedPairSet::newArena());
  one.mergeLinked(other);
  one.mergeUnlinked(other);
  EXPECT_TRUE(one.isLinked(nodes[2], nodes[3]));
  EXPECT_EQ(one.getLinked().size(), 2u);
  EXPECT_EQ(one.getUnlinked().size(), 1u);
}

// A table's shared pairs answer isLinked before any read and are read as
// the table's own; the table they were shared from keeps them too.
TEST(SharedPairs, ATablesSharedPairsAreReadAsItsOwn) {
  const std::vector<LObject*> nodes = someNodes(6);
  const auto arena = SharedPairSet::newArena();
  LinkTable record;
  record.addLinked(nodes[0], nodes[1]);
  record.addUnlinked(nodes[2], nodes[3]);
  record.share(arena);
  EXPECT_TRUE(record.isLinked(nodes[0], nodes[1]));

  LinkTable table;
  table.addLinked(nodes[4], nodes[5]);
  table.mergeLinked(record);
  table.mergeUnlinked(record);
  EXPECT_TRUE(table.isLinked(nodes[0], nodes[1]));
  EXPECT_FALSE(table.isLinked(nodes[2], nodes[3]));
  LinkTable discarded(table);
  LinkTable absorbed;
  absorbed.absorbLinked(discarded);
  EXPECT_TRUE(absorbed.isLinked(nodes[0], nodes[1]));

  EXPECT_EQ(table.getCompared(), (LinkTable::NodeSet{nodes.begin(), nodes.end()}));
  EXPECT_EQ(table.getLinked().size(), 2u);
  EXPECT_EQ(table.getUnlinked().at(nodes[2]).size(), 1u);
  EXPECT_TRUE(table.isLinked(nodes[0], nodes[1]));
  EXPECT_EQ(record.getLinked().at(nodes[0]).size(), 1u);
  EXPECT_EQ(absorbed.getLinked().size(), 2u);
  table.clear();
  EXPECT_FALSE(table.isLinked(nodes[0], nodes[1]));
}

}  // namespace
