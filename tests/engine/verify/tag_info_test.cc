#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/blocks/bz_port.h"
#include "engine/inspect/bz_code.h"
#include "engine/inspect/result_tables.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/expr_ssa.h"
#include "engine/ir/factory.h"
#include "engine/ir/statements.h"
#include "engine/ir/verbose.h"
#include "engine/tags/tag.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/tag_key.h"
#include "engine/verify/status.h"
#include "engine/verify/tag_info.h"
#include "tests/engine/tags/tag_fixtures.h"
#include "tests/engine/verify/verify_fixtures.h"

namespace {

using namespace DVIR;
using tagfixtures::TestBlock;

Factory& factory() { return *Factory::instance(); }

template <class T>
std::vector<T> listOf(ObjectSpan<T> span) {
  return std::vector<T>(span.begin(), span.end());
}

// A block tag of the block made for the node.
Tag* blockTag(BZBlock* block, LObject* madeFor) { return factory().createBlockTag(block, keyForObject(madeFor), 0); }

class TagInformation : public testing::Test {
 protected:
  void SetUp() override {
    handler_ = factory().createModelTagHandler();
    ResultTableStore::instance().clear();
    declareStandardResultTables();
  }
  void TearDown() override { verboseFlag = 0; }

  void tag(KeyObject* key, Tag* tag) { handler_->setTag(key, tag); }

  ModelTagHandler* handler_ = nullptr;
  TestBlock gain, in1;
};

TEST_F(TagInformation, TheFirstSlotDecidesAndTheRootIsSeenOnlyUnderItsObjectKey) {
  ExpressionImpl* shared = makeVar("s");
  ExpressionImpl* sum = makeAdd(shared, shared);
  Tag* first = blockTag(&gain, shared);
  Tag* second = blockTag(&in1, shared);
  tag(keyForSlot(sum->getOperandSlot(0)), first);
  tag(keyForSlot(sum->getOperandSlot(1)), second);
  StatExprImpl* statement = makeStatExpr(sum);
  tag(keyForSlot(statement->getExpressionSlot()), blockTag(&gain, sum));

  TagInfo underStatement(static_cast<LObject*>(statement), handler_, true);
  EXPECT_EQ(underStatement.nodeTags().at(shared), first);
  EXPECT_EQ(underStatement.nodeTags().count(sum), 1u) << "the statement's slot holds the sum";

  TagInfo fromSum(static_cast<LObject*>(sum), handler_, true);
  EXPECT_EQ(fromSum.nodeTags().count(sum), 0u) << "a root's slot tag is not its own";
  tag(keyForObject(sum), blockTag(&in1, sum));
  TagInfo tagged(static_cast<LObject*>(sum), handler_, true);
  EXPECT_EQ(tagged.nodeTags().count(sum), 1u);
}

TEST_F(TagInformation, SignalTagsTakeNoPart) {
  ExpressionImpl* u = makeVar("u");
  ExpressionImpl* v = makeVar("v");
  ExpressionImpl* sum = makeAdd(u, v);
  Tag* signal = factory().createSignalTag(nullptr, keyForObject(u), 0);
  Tag* block = blockTag(&gain, sum);
  tag(keyForSlot(sum->getOperandSlot(0)), factory().createCompositeTag({signal, block}, keyForObject(u), 13));
  tag(keyForSlot(sum->getOperandSlot(1)), factory().createSignalTag(nullptr, keyForObject(v), 0));
  TagInfo info(static_cast<LObject*>(sum), handler_, true);
  EXPECT_EQ(info.nodeTags().count(v), 0u) << "a node with only a signal tag is left out";
  info.filter(isEliminatedTagSource);
  ASSERT_EQ(info.filteredSources().size(), 1u);
  EXPECT_EQ(info.filteredSources().keys()[0], block) << "only the block leaf of the composite";
  EXPECT_TRUE(info.eliminatedSources().empty());
}

TEST_F(TagInformation, SourcesMadeForReadsAreEliminatedWhateverTheirFinalNodes) {
  ExpressionImpl* u = makeVar("u");
  ExpressionImpl* two = makeConst(2, nullptr);
  ExpressionImpl* product = makeMul(u, two);
  ExpressionImpl* root = makeAssign(makeVar("y"), product);
  Tag* read = blockTag(&in1, u);  // made for a variable read
  Tag* computation = blockTag(&gain, product);
  tag(keyForSlot(root->getOperandSlot(1)), factory().createCompositeTag({read, computation}, keyForObject(product), 9));
  tag(keyForSlot(product->getOperandSlot(0)), read);
  TagInfo info(static_cast<LObject*>(root), handler_, true);
  info.filter(isEliminatedTagSource);
  ASSERT_EQ(info.eliminatedSources().count(read), 1u);
  EXPECT_EQ(listOf(info.eliminatedSources().at(read)), (TagInfo::NodeList{u, product})) << "nodes in the order met";
  ASSERT_EQ(info.filteredSources().count(computation), 1u);
  EXPECT_EQ(listOf(info.sourcesOf(product)), (TagInfo::SourceList{read, computation}))
      << "eliminated sources stay a node's";
  EXPECT_TRUE(info.sourcesOf(root).empty()) << "the untagged root has no entry";

  // Keeping only the eliminated sources' nodes files every source alike.
  TagInfo lean(static_cast<LObject*>(root), handler_, true);
  lean.filter(isEliminatedTagSource, TagInfo::KeptNodes::Eliminated);
  EXPECT_EQ(lean.filteredSources().keys(), info.filteredSources().keys());
  EXPECT_TRUE(lean.filteredSources().at(computation).empty());
  EXPECT_EQ(listOf(lean.eliminatedSources().at(read)), (TagInfo::NodeList{u, product}));
  lean.releaseSourceNodes();
  EXPECT_EQ(lean.eliminatedSources().keys(), TagInfo::SourceList{read}) << "the sources outlive their nodes";
  EXPECT_TRUE(lean.eliminatedSources().at(read).empty());

  const std::pair<LObject*, bool> cases[] = {
      {makeVar("a"), true},
      {makeSubscript(makeVar("a"), makeConst(0, nullptr)), true},
      {makeCast(makeVar("a"), nullptr), true},
      {makeDot(makeVar("a"), "re"), true},
      {factory().createExprPhiImpl(), true},
      {makeAdd(makeVar("a"), makeVar("b")), false},
      {makeConst(1, nullptr), false},
      {makeFuncCall("f", {}), false},
      {makeAssign(makeVar("a"), makeVar("b")), false}};
  for (const auto& [node, eliminated] : cases) {
    EXPECT_EQ(isEliminatedTagSource(blockTag(&gain, node)), eliminated) << nodeKindName(node);
  }
  EXPECT_FALSE(isEliminatedTagSource(factory().createBlockTag(&gain, nullptr, 0))) << "no node";
}

TEST_F(TagInformation, SourcesKeepWhatTheirTagsName) {
  BZCode* line = factory().createBZCode(3, 1, "m.c");
  BZSignal* signal = factory().createBZSignal(nullptr, nullptr);
  tagfixtures::NamedInterface interface;
  const LObject* node = makeVar("a");
  const struct {
    Tag* tag;
    const Object* object;
  } cases[] = {
      {blockTag(&gain, const_cast<LObject*>(node)), &gain},
      {factory().createSignalTag(signal, nullptr, 0), signal},
      {factory().createCodeLineTag(line, nullptr, 0), line},
      {factory().createCodeLineTag(nullptr, nullptr, 0), nullptr},
      {factory().createInterfaceTag(&interface, nullptr, 0), nullptr},
  };
  // Another kind keeps the tag itself.
  for (const auto& c : cases) {
    const SourceOrigin origin(c.tag);
    EXPECT_EQ(origin.tagKind(), c.tag->kind());
    const Object* object = nullptr;
    switch (origin.tagKind()) {
      case BlockTagKind: object = origin.objectAs<BZBlock>(); break;
      case SignalTagKind: object = origin.objectAs<BZSignal>(); break;
      case CodeLineTagKind: object = origin.objectAs<BZCode>(); break;
      default: EXPECT_EQ(origin.objectAs<Tag>(), c.tag); break;
    }
    EXPECT_EQ(object, c.object) << tagKindName(c.tag->kind());
  }
}

TEST_F(TagInformation, StatusMapsJoinObjectsAndNodesOfFilteredAndOfAllSources) {
  ExpressionImpl* u = makeVar("u");
  ExpressionImpl* product = makeMul(u, makeConst(2, nullptr));
  ExpressionImpl* root = makeAssign(makeVar("y"), product);
  Tag* read = blockTag(&in1, u);
  Tag* computation = blockTag(&gain, product);
  Tag* again = blockTag(&gain, root);  // a second source naming the gain
  tag(keyForSlot(root->getOperandSlot(1)), factory().createCompositeTag({read, computation}, keyForObject(product), 9));
  tag(keyForSlot(product->getOperandSlot(0)), read);
  tag(keyForObject(root), again);
  TagInfo info(static_cast<LObject*>(root), handler_, true);
  info.filter(isEliminatedTagSource);
  BlockStatus status;
  status.prepare(info);

  using ObjectNodes = BlockStatus::ObjectNodes;
  using NodeObjects = BlockStatus::NodeObjects;
  BZBlock* gainBlock = &gain;
  BZBlock* in1Block = &in1;
  EXPECT_EQ(status.objectNodes(), (ObjectNodes{{gainBlock, {product, root}}}));
  EXPECT_EQ(status.nodeObjects(), (NodeObjects{{product, {gainBlock}}, {root, {gainBlock}}}));
  EXPECT_EQ(status.allObjectNodes(), (ObjectNodes{{gainBlock, {product, root}}, {in1Block, {u, product}}}));
  EXPECT_EQ(status.allNodeObjects(),
            (NodeObjects{{u, {in1Block}}, {product, {gainBlock, in1Block}}, {root, {gainBlock}}}));
}

TEST_F(TagInformation, EachSourceKeepsItsEliminationWhateverTheLeafOrderAndRepeats) {
  ExpressionImpl* u = makeVar("u");
  ExpressionImpl* product = makeMul(u, makeConst(2, nullptr));
  ExpressionImpl* root = makeAssign(makeVar("y"), product);
  // The computation's tag is the older, so the leaves below come out of id
  // order, and the read comes twice.
  Tag* computation = blockTag(&gain, product);
  Tag* read = blockTag(&in1, u);
  tag(keyForSlot(root->getOperandSlot(1)),
      factory().createCompositeTag({read, computation, read}, keyForObject(product), 9));
  TagInfo info(static_cast<LObject*>(root), handler_, true);
  info.filter(isEliminatedTagSource);
  ASSERT_EQ(info.nodeCount(), 1u);
  ASSERT_EQ(listOf(info.sourcesAt(0)), (TagInfo::SourceList{computation, read}));
  EXPECT_FALSE(info.isEliminatedAt(0, 0)) << "the computation";
  EXPECT_TRUE(info.isEliminatedAt(0, 1)) << "the read";
  EXPECT_EQ(listOf(info.originPlacesAt(0)), std::vector<std::uint32_t>{0}) << "the computation is the origin";
  EXPECT_EQ(listOf(info.filteredSources().at(computation)), TagInfo::NodeList{product});
  EXPECT_EQ(listOf(info.eliminatedSources().at(read)), (TagInfo::NodeList{product, product}))
      << "a repeated leaf files its node each time";

  BlockStatus status;
  status.prepare(info);
  BZBlock* gainBlock = &gain;
  BZBlock* in1Block = &in1;
  EXPECT_EQ(status.nodeObjects(), (BlockStatus::NodeObjects{{product, {gainBlock}}}));
  EXPECT_EQ(status.allNodeObjects(), (BlockStatus::NodeObjects{{product, {gainBlock, in1Block}}}));
}

TEST_F(TagInformation, ManyNodesFileEachSourcesNodesInTheOrderMet) {
  // Enough leaves that the sources are ordered by digits of their ids: a
  // source that most nodes hold, sources of a few nodes each made for reads
  // and for sums, a leaf repeated within a node.
  std::vector<Tag*> pool;
  for (int i = 0; i < 40; ++i) {
    LObject* madeFor = i % 3 != 0 ? static_cast<LObject*>(makeVar("r")) : makeAdd(makeVar("a"), makeVar("b"));
    pool.push_back(blockTag(i % 2 != 0 ? &gain : &in1, madeFor));
  }
  Tag* common = blockTag(&gain, makeAdd(makeVar("c"), makeVar("d")));
  NodeSet nodes;
  std::map<const Tag*, TagInfo::NodeList> expected;
  for (int n = 0; n < 300; ++n) {
    ExpressionImpl* node = makeVar("n");
    std::vector<Tag*> leaves{pool[(n * 7) % 40], pool[(n * 13 + 5) % 40], pool[(n * 7) % 40]};
    if (n % 5 != 0) leaves.push_back(common);
    tag(keyForObject(node), factory().createCompositeTag(leaves, keyForObject(node), 1));
    nodes.insert(node);
    // Made in turn, the nodes ascend by id as they are made.
    for (const Tag* leaf : leaves) expected[leaf].push_back(node);
  }
  TagInfo info(nodes, handler_, true);
  info.filter(isEliminatedTagSource);
  std::size_t filed = 0;
  for (const TagInfo::SourceMap* sources : {&info.filteredSources(), &info.eliminatedSources()}) {
    EXPECT_TRUE(std::is_sorted(sources->keys().begin(), sources->keys().end(), TagIdLess()));
    for (std::size_t k = 0; k < sources->size(); ++k) {
      const Tag* source = sources->keys()[k];
      EXPECT_EQ(listOf(sources->nodesAt(k)), expected[source]) << "source " << source->id();
      const std::vector<std::uint32_t> positions = listOf(sources->positionsAt(k));
      ASSERT_EQ(positions.size(), sources->nodesAt(k).size());
      for (std::size_t i = 0; i < positions.size(); ++i) {
        EXPECT_EQ(info.nodeAt(positions[i]), sources->nodesAt(k)[i]) << "a node's position in the information";
      }
      ++filed;
    }
  }
  EXPECT_EQ(filed, expected.size());
}

// A node's origins, per class of object: its filtered sources in the order
// of its tag's leaves up to the first that stands for a statement of the
// code (a root inport's block does not), and the later ones made for the
// same node as that one. Eliminated sources (reads) are never origins.
TEST_F(TagInformation, OriginsRunToTheFirstSourceThatStandsInTheCode) {
  struct Inport : TestBlock {
    bool isInport() const override { return true; }
  };
  Inport inport;
  TestBlock out1, out2;
  BZCode* line7 = factory().createBZCode(7, 1, "m.c");
  BZCode* line8 = factory().createBZCode(8, 1, "m.c");
  ExpressionImpl* computed = makeAdd(makeVar("a"), makeVar("b"));
  ExpressionImpl* carried = makeAssign(makeVar("w"), makeVar("v"));
  ExpressionImpl* read = makeVar("r");
  const auto line = [](BZCode* at, LObject* madeFor) {
    return factory().createCodeLineTag(at, keyForObject(madeFor), 0);
  };
  const struct {
    const char* what;
    std::vector<Tag*> leaves;
    std::vector<BZBlock*> blocks;
    std::vector<BZCode*> lines;
  } cases[] = {
      {"the first computation", {blockTag(&gain, computed), blockTag(&out1, carried)}, {&gain}, {}},
      {"an inport and the next", {blockTag(&inport, computed), blockTag(&gain, carried), blockTag(&out1, computed)},
       {&inport, &gain}, {}},
      {"more made for the same node",
       {blockTag(&gain, carried), blockTag(&out1, computed), blockTag(&out2, carried)}, {&gain, &out2}, {}},
      {"a read is passed over", {blockTag(&in1, read), blockTag(&gain, computed)}, {&gain}, {}},
      {"lines apart from blocks",
       {line(line7, carried), blockTag(&gain, computed), line(line8, carried), line(line8, computed)},
       {&gain}, {line7, line8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpressionImpl* node = makeVar("n");
    tag(keyForObject(node), factory().createCompositeTag(c.leaves, keyForObject(node), 1));
    TagInfo info(NodeSet{node}, handler_, true);
    info.filter(isEliminatedTagSource);
    BlockStatus blocks;
    blocks.prepare(info);
    CodeStatus lines;
    lines.prepare(info);
    ASSERT_EQ(blocks.traceRoles().size(), 1u);
    EXPECT_EQ(listOf(blocks.objects(blocks.traceRoles()[0].second.origin)), c.blocks);
    const auto lineOrigins = lines.traceRoles().empty()
                                 ? std::vector<BZCode*>()
                                 : listOf(lines.objects(lines.traceRoles()[0].second.origin));
    EXPECT_EQ(lineOrigins, c.lines);
  }
}

TEST_F(TagInformation, MatchingFindsTheOtherSidesSourcesThroughTheLinks) {
  // Left: a + b with sources A (the sum) and R (a read). Right: c + d with
  // source C (the sum) and D (a read of d).
  ExpressionImpl* a = makeVar("a");
  ExpressionImpl* leftSum = makeAdd(a, makeVar("b"));
  ExpressionImpl* d = makeVar("d");
  ExpressionImpl* rightSum = makeAdd(makeVar("c"), d);
  CodeTagHandler* right = factory().createCodeTagHandler();
  Tag* sourceA = blockTag(&gain, leftSum);
  Tag* sourceR = blockTag(&in1, a);
  handler_->setTag(keyForObject(leftSum), sourceA);
  handler_->setTag(keyForObject(a), sourceR);
  Tag* sourceC = tagfixtures::lineTag(rightSum, 4);
  Tag* sourceD = tagfixtures::lineTag(d, 5);
  right->setTag(keyForObject(rightSum), sourceC);
  right->setTag(keyForObject(d), sourceD);
  TagInfo leftInfo(NodeSet{leftSum, a}, handler_, true);
  TagInfo rightInfo(NodeSet{rightSum, d}, right, true);
  leftInfo.filter(isEliminatedTagSource);
  rightInfo.filter(isEliminatedTagSource);

  NodeLinks sums{{leftSum, {rightSum, d}}};
  TagTrace trace;
  traceTagSources(trace, leftInfo, rightInfo, sums);
  EXPECT_EQ(trace.forward.at(sourceA), (TagSet{sourceC, sourceD})) << "an eliminated right source matches too";
  EXPECT_EQ(trace.backward.at(sourceC), TagSet{sourceA});
  traceEliminatedTagSources(trace, leftInfo, rightInfo, sums);
  ASSERT_EQ(trace.forward.count(sourceR), 1u) << "an entry without matches";
  EXPECT_TRUE(trace.forward.at(sourceR).empty());
  EXPECT_EQ(trace.backward.at(sourceD), TagSet{sourceA});
  traceTagSources(trace, leftInfo, rightInfo, NodeLinks{{a, {rightSum}}});
  EXPECT_EQ(trace.forward.at(sourceA), (TagSet{sourceC, sourceD})) << "a later map adds to the trace";
  EXPECT_EQ(trace.backward.at(sourceC), (TagSet{sourceA, sourceR}));

  // The id pairs made straight from the matching are those of its sets.
  for (const NodeLinks& links : {sums, NodeLinks{{a, {rightSum}}}, NodeLinks{}}) {
    for (const TagInfo::SourceMap* sources : {&leftInfo.filteredSources(), &leftInfo.eliminatedSources()}) {
      TagLinks matched;
      matchTagSources(*sources, rightInfo, links, matched);
      EXPECT_EQ(matchedTraceIdPairs(*sources, rightInfo, links), traceIdPairs(matched));
    }
  }
  EXPECT_EQ(matchedTraceIdPairs(leftInfo.filteredSources(), rightInfo, sums).size(), 2u)
      << "the sum's block with both lines";

  exportTagTraceability("MODEL_ELIM_TRACEABILITY", TagLinks{{sourceR, {}}, {sourceA, {sourceC}}});
  const auto rows = verifyfixtures::rowsOf("MODEL_ELIM_TRACEABILITY");
  ASSERT_EQ(rows.size(), 1u) << "a source without matches writes no row";
  EXPECT_EQ(rows[0].at("ID1"), std::to_string(gain.id()));
}

TEST_F(TagInformation, MatchedIdPairsFollowLinksWhosePartnersJumpBothWays) {
  // Left nodes read one or two of four blocks (eliminated sources, made
  // for variables); right nodes each carry a line. Each left node is linked
  // to right nodes whose ids fall back, step a little or leap ahead from one
  // left node to the next; some left nodes have no partner at all.
  TestBlock blocks[4];
  std::vector<Tag*> reads;
  for (TestBlock& block : blocks) reads.push_back(blockTag(&block, makeVar("r")));
  std::vector<ExpressionImpl*> left, right;
  for (int i = 0; i < 60; ++i) left.push_back(makeVar("l"));
  for (int i = 0; i < 90; ++i) right.push_back(makeVar("c"));
  std::map<const LObject*, std::vector<const Tag*>> leftSources;
  for (int i = 0; i < 60; ++i) {
    std::vector<Tag*> leaves{reads[i % 4]};
    if (i % 3 == 0) leaves.push_back(reads[(i / 3) % 4]);
    tag(keyForObject(left[i]), leaves.size() == 1 ? leaves[0]
                                                   : factory().createCompositeTag(leaves, keyForObject(left[i]), 1));
    leftSources[left[i]].assign(leaves.begin(), leaves.end());
  }
  CodeTagHandler* rightHandler = factory().createCodeTagHandler();
  std::map<const LObject*, std::uint64_t> lineOf;
  for (int i = 0; i < 90; ++i) {
    Tag* line = tagfixtures::lineTag(right[i], i + 1);
    rightHandler->setTag(keyForObject(right[i]), line);
    lineOf[right[i]] = static_cast<CodeLineTag*>(line)->getSourceLine()->id();
  }
  NodeLinks links;
  for (int i = 0; i < 60; ++i) {
    if (i % 7 == 6) continue;
    for (int partner : {(i * 37) % 90, (i * 11 + 45) % 90, i}) links[left[i]].insert(right[partner]);
  }
  TagInfo leftInfo(NodeSet(left.begin(), left.end()), handler_, true);
  TagInfo rightInfo(NodeSet(right.begin(), right.end()), rightHandler, true);
  leftInfo.filter(isEliminatedTagSource);
  rightInfo.filter(isEliminatedTagSource);
  ASSERT_EQ(leftInfo.eliminatedSources().size(), 4u);

  std::set<std::pair<std::uint64_t, std::uint64_t>> expected;
  for (const auto& [node, partners] : links) {
    for (const Tag* source : leftSources[node]) {
      const std::uint64_t block = static_cast<const BlockTag*>(source)->getBlock()->id();
      for (const LObject* partner : partners) expected.emplace(block, lineOf[partner]);
    }
  }
  const TraceIdPairs wanted(expected.begin(), expected.end());
  EXPECT_EQ(matchedTraceIdPairs(leftInfo.eliminatedSources(), rightInfo, LinkPairs(links)), wanted);
  EXPECT_EQ(matchedTraceIdPairs(leftInfo.eliminatedSources(), rightInfo, links), wanted);
}

TEST_F(TagInformation, TraceIdPairsAreThoseOfTheSetsWhateverOrderTheSourcesGiveThem) {
  // Sources, in the order made (their ids ascend so), each a block tag with
  // the lines it matched. Sources naming one block give a run of pairs that
  // a later source may break by a few or by many; sources may name their
  // blocks out of order.
  TestBlock blocks[3];
  std::vector<Tag*> lines;
  for (int i = 0; i < 60; ++i) lines.push_back(tagfixtures::lineTag(makeVar("c"), i + 1));
  const auto span = [](int first, int last) {
    std::vector<int> indices;
    for (int i = first; i < last; ++i) indices.push_back(i);
    return indices;
  };
  const std::vector<std::vector<std::pair<int, std::vector<int>>>> cases = {
      {{1, span(0, 40)}, {1, {3, 45}}},                       // one line behind in a long run
      {{1, span(20, 60)}, {1, span(0, 20)}},                  // a third of a run behind
      {{0, span(0, 50)}, {2, span(0, 50)}, {1, {7}}},         // one block out of order
      {{2, span(0, 40)}, {0, span(5, 10)}, {1, {1}}},         // blocks descending
      {{1, {5, 2}}, {0, {}}},                                 // a short run; a source without matches
  };
  for (std::size_t c = 0; c < std::size(cases); ++c) {
    TagLinks links;
    for (const auto& [block, matched] : cases[c]) {
      TagSet& set = links[blockTag(&blocks[block], makeVar("m"))];
      for (int line : matched) set.insert(lines[line]);
    }
    TraceIdMap byId;
    collectTraceIds(links, byId);
    TraceIdPairs expected;
    for (const auto& [id, others] : byId) {
      for (std::uint64_t other : others) expected.emplace_back(id, other);
    }
    EXPECT_EQ(traceIdPairs(links), expected) << "case " << c;
  }
}

TEST(LinkPairs, HoldTheMapsPairsAndTurnThemAround) {
  // Made one after the other: ids ascend a, b, c, d.
  ExpressionImpl* a = makeVar("a");
  ExpressionImpl* b = makeVar("b");
  ExpressionImpl* c = makeVar("c");
  ExpressionImpl* d = makeVar("d");
  // Keys and values inserted out of order; c was compared with nothing.
  const LinkPairs links(NodeLinks{{b, {d, a}}, {c, {}}, {a, {d}}});
  EXPECT_EQ(links.keys(), (std::vector<LObject*>{a, b, c})) << "a key without partners stays";
  const struct {
    LObject* key;
    std::vector<LObject*> partners;
  } cases[] = {{a, {d}}, {b, {a, d}}, {c, {}}, {d, {}}};
  for (const auto& entry : cases) {
    EXPECT_EQ(listOf(links.partnersOf(entry.key)), entry.partners) << "key " << entry.key->id();
    for (LObject* partner : entry.partners) EXPECT_TRUE(links.contains(entry.key, partner));
  }
  EXPECT_FALSE(links.contains(a, b));

  const LinkPairs inverted = links.inverted();
  EXPECT_EQ(inverted.keys(), (std::vector<LObject*>{a, d})) << "a key without partners turns into nothing";
  EXPECT_EQ(listOf(inverted.partnersOf(a)), std::vector<LObject*>{b});
  EXPECT_EQ(listOf(inverted.partnersOf(d)), (std::vector<LObject*>{a, b}));
  EXPECT_TRUE(LinkPairs(NodeLinks{}).inverted().empty());
}

TEST(LinkPairs, ManyPairsTurnAroundWithEachNodesKeysAscending) {
  // Enough pairs that the turned ones are ordered by digits of the ids:
  // partners shared by many keys, keys with several partners, partners that
  // are keys too, all picked out of the order they were made in.
  std::vector<LObject*> nodes;
  for (int i = 0; i < 400; ++i) nodes.push_back(makeVar("v"));
  NodeLinks links;
  std::map<LObject*, std::vector<LObject*>, ObjectIdLess> expected;
  for (int k = 0; k < 400; k += 2) {
    LObject* key = nodes[(k * 37) % 400];
    std::set<LObject*, ObjectIdLess> partners{nodes[(k * 11 + 1) % 400], nodes[(k * 7) % 400], nodes[k % 5]};
    for (LObject* partner : partners) links.add(key, partner);
  }
  const LinkPairs pairs(links);
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    for (LObject* partner : pairs.partnersAt(k)) expected[partner].push_back(pairs.keys()[k]);
  }
  const LinkPairs inverted = pairs.inverted();
  ASSERT_EQ(inverted.size(), expected.size());
  std::size_t k = 0;
  for (const auto& [partner, keys] : expected) {
    EXPECT_EQ(inverted.keys()[k], partner);
    EXPECT_EQ(listOf(inverted.partnersAt(k)), keys) << "partner " << partner->id();
    ++k;
  }
}

TEST_F(TagInformation, VerboseRunsReportUntaggedNodesButNotPhisNopsOrTheRoot) {
  verboseFlag = 1;
  ExpressionImpl* x = makeVar("x");
  ExpressionImpl* inner = makeAdd(x, makeNop());
  ExpressionImpl* outer = makeAdd(inner, factory().createExprPhiImpl());
  ExpressionImpl* root = makeAssign(makeVar("y"), outer);
  tag(keyForSlot(root->getOperandSlot(0)), blockTag(&gain, root));
  tag(keyForSlot(root->getOperandSlot(1)), blockTag(&gain, root));
  tag(keyForSlot(outer->getOperandSlot(0)), blockTag(&gain, root));
  testing::internal::CaptureStdout();
  TagInfo info(static_cast<LObject*>(root), handler_, true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\n" + std::to_string(x->id()) + "Object does not have a tag var\n");
}

// A subexpression shared by two users is walked below once: it is reported
// in each slot that holds it, what lies below it once.
TEST_F(TagInformation, VerboseRunsReportAnUntaggedNodeBelowASharedOneOnce) {
  verboseFlag = 1;
  ExpressionImpl* z = makeVar("z");
  ExpressionImpl* shared = makeNegate(z);
  ExpressionImpl* root = makeAssign(makeVar("w"), makeAdd(shared, shared));
  tag(keyForSlot(root->getOperandSlot(0)), blockTag(&gain, root));
  tag(keyForSlot(root->getOperandSlot(1)), blockTag(&gain, root));
  testing::internal::CaptureStdout();
  TagInfo info(static_cast<LObject*>(root), handler_, true);
  const std::string report = testing::internal::GetCapturedStdout();
  const auto reports = [&report](const ExpressionImpl* node) {
    const std::string line = "\n" + std::to_string(node->id()) + "Object does not have a tag";
    std::size_t count = 0;
    for (std::size_t at = report.find(line); at != std::string::npos; at = report.find(line, at + 1)) ++count;
    return count;
  };
  EXPECT_EQ(reports(shared), 2u) << report;
  EXPECT_EQ(reports(z), 1u) << report;
}

TEST(IdPositions, SortLikeThePairsWhateverTheLengthAndTheIdsDigits) {
  // Short lists and long ones (sorted by digits of the id, the longest by
  // wider digits), ids of one to several digits, all alike or spread, near 0
  // or far above it, repeats keeping their positions' order.
  for (const std::size_t length : {std::size_t{5}, std::size_t{3000}, std::size_t{70000}}) {
    for (const std::uint64_t spread : {std::uint64_t{1}, std::uint64_t{7}, std::uint64_t{1} << 20, std::uint64_t{1} << 40}) {
      for (const std::uint64_t base : {std::uint64_t{0}, (std::uint64_t{1} << 44) + 3}) {
        // A step leaves the low digits of every id alike.
        for (const std::uint64_t step : {std::uint64_t{1}, std::uint64_t{1} << 22}) {
          std::vector<std::pair<std::uint64_t, std::size_t>> entries;
          std::uint64_t id = 12345;
          for (std::size_t i = 0; i < length; ++i) {
            id = id * 6364136223846793005u + 1442695040888963407u;
            entries.emplace_back(base + (id >> 11) % spread * (spread < (std::uint64_t{1} << 40) ? step : 1), i);
          }
          auto expected = entries;
          std::sort(expected.begin(), expected.end());
          sortIdPositions(entries);
          EXPECT_EQ(entries, expected) << length << " entries, ids from " << base << " below " << base + spread
                                       << " by steps of " << step;
        }
      }
    }
  }
}

TEST(IdPositions, TwoKeySortOrdersLikeThePairsWhateverTheSpreadOfEither) {
  // Short lists, lists split into a few buckets and long ones; first keys
  // all alike, few or spread (a long run of one first key is split by the
  // second); second keys alike, few or spread; both far above 0.
  using Pair = std::pair<std::uint64_t, std::uint64_t>;
  for (const std::size_t length : {std::size_t{5}, std::size_t{100}, std::size_t{700}, std::size_t{5000}}) {
    for (const std::uint64_t firstSpread : {std::uint64_t{1}, std::uint64_t{7}, std::uint64_t{1} << 40}) {
      for (const std::uint64_t secondSpread : {std::uint64_t{1}, std::uint64_t{300}, std::uint64_t{1} << 33}) {
        std::vector<Pair> entries;
        std::uint64_t random = 99;
        for (std::size_t i = 0; i < length; ++i) {
          random = random * 6364136223846793005u + 1442695040888963407u;
          const std::uint64_t first = (std::uint64_t{1} << 44) + (random >> 11) % firstSpread;
          random = random * 6364136223846793005u + 1442695040888963407u;
          entries.emplace_back(first, (std::uint64_t{1} << 50) + (random >> 11) % secondSpread);
        }
        auto expected = entries;
        std::sort(expected.begin(), expected.end());
        sortByTwoKeys(
            entries.data(), entries.data() + entries.size(), [](const Pair& pair) { return pair.first; },
            [](const Pair& pair) { return pair.second; });
        EXPECT_EQ(entries, expected) << length << " entries, first keys below " << firstSpread << ", second below "
                                     << secondSpread;
      }
    }
  }
}

TEST(IdPositions, PlaceNearFindsAnElementJustAheadByItsAddressAndNothingBehindOrMissing) {
  // Six elements, each once; a walk at `at` over the first `end` of them.
  const int elements[6] = {0, 1, 2, 3, 4, 5};
  const int missing = 0;
  const auto elementAt = [&elements](std::size_t i) { return &elements[i]; };
  const struct {
    std::size_t at;
    std::size_t end;
    const int* element;
    std::size_t expected;
  } cases[] = {
      {0, 6, &elements[0], 0},  // at the walk's place
      {1, 6, &elements[3], 3},  // a few ahead
      {3, 6, &elements[1], 6},  // behind the walk
      {0, 6, &missing, 6},      // not in the list
      {2, 4, &elements[4], 4},  // past the end asked for
      {6, 6, &elements[5], 6},  // the walk at the end
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(placeNear(entry.element, entry.at, entry.end, elementAt), entry.expected)
        << "at " << entry.at << " of " << entry.end;
  }
}

TEST(IdPositions, SearchBackFromAnEndFindsTheFirstIdNotBelow) {
  // Ids ascending with gaps and a repeat; each search ends before `end`,
  // whose last id is not below the one asked.
  const std::vector<std::uint64_t> ids{3, 5, 5, 9, 10, 14, 20, 21, 22, 40, 41, 60};
  const auto idAt = [&ids](std::size_t i) { return ids[i]; };
  const struct {
    std::size_t end;
    std::uint64_t id;
    std::size_t expected;
  } cases[] = {{12, 60, 11}, {12, 59, 11}, {12, 41, 10}, {12, 4, 1}, {12, 5, 1}, {12, 1, 0},
               {12, 3, 0},   {1, 2, 0},    {9, 22, 8},   {9, 15, 6}, {4, 6, 3},  {12, 21, 7}};
  for (const auto& entry : cases) {
    EXPECT_EQ(firstIdNotBelowBefore(entry.end, entry.id, idAt), entry.expected)
        << "id " << entry.id << " before " << entry.end;
  }
}

}  // namespace
