/*
 * Puts small function bodies into SSA form and checks what the pass leaves in the tree, the graph,
 * the slot origins and the tags. A test builds its body with emit and the push/pop calls, runs the
 * pass, then compares nodes by pointer: a read is renamed when its operand slot holds the very
 * node that a definition has as its target. The assignments returned by emit stay in the tree
 * while the run replaces their operands, so versions are fetched through them only after the run.
 * Vertex numbers such as 1 or 3 rely on the order in which the graph numbers its blocks.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "engine/ir/block_stack.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/expr_ssa.h"
#include "engine/ir/factory.h"
#include "engine/ir/lvalue_paths.h"
#include "engine/ir/speed_shortcuts.h"
#include "engine/ir/statements.h"
#include "engine/tags/tag.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/tag_key.h"
#include "engine/transform/ir_graph.h"
#include "engine/transform/ssa.h"
#include "engine/transform/transform_driver.h"
#include "tests/engine/ir/ir_fixtures.h"
#include "tests/engine/tags/tag_fixtures.h"
#include "transform_fixtures.h"

namespace {

using namespace DVIR;
using dorva_test::BodyGuard;
using dorva_test::constant;
using dorva_test::emit;

// One function body put into SSA form by a pass of its own.
class SsaRun : public testing::Test {
 protected:
  void run() { pass->run(); }
  // The assignments of the block at the vertex, in statement order.
  std::vector<ExpressionImpl*> assignmentsOf(IRGraph::Vertex vertex) const {
    // Phis are listed too, since a phi is the right side of an ordinary assignment. Statements are
    // cast without a look at their kind, so the block must hold nothing but expression statements.
    std::vector<ExpressionImpl*> assignments;
    for (StatementImpl* statement : static_cast<StatCompImpl*>(graph->nodeAt(vertex))->statements()) {
      ExpressionImpl* expression = static_cast<StatExprImpl*>(statement)->getExpression();
      if (expression->getKind() == Kind::Assign) assignments.push_back(expression);
    }
    return assignments;
  }
  // The phi of the block's first statement (null when it has none).
  ExprPhiImpl* phiAt(IRGraph::Vertex vertex, std::size_t index = 0) const {
    // The index counts the block's assignments, not its phis. The size is tested first, so a block
    // with too few assignments gives null instead of a read past the end.
    const auto assignments = assignmentsOf(vertex);
    if (assignments.size() <= index || assignments[index]->getOperand(1)->getKind() != Kind::Phi) return nullptr;
    return static_cast<ExprPhiImpl*>(assignments[index]->getOperand(1));
  }
  std::size_t phiCount() const {
    // Vertices are numbered from 0 without gaps, so counting up to vertexCount visits the whole
    // graph. The comparison adds 1 for a phi and 0 for another right side.
    std::size_t count = 0;
    for (IRGraph::Vertex v = 0; v < graph->vertexCount(); ++v) {
      for (ExpressionImpl* assignment : assignmentsOf(v)) count += assignment->getOperand(1)->getKind() == Kind::Phi;
    }
    return count;
  }
  // The cast is valid only for an index below the phi's operand count, which is why the tests
  // assert that count first.
  static ExprPhiOpndImpl* operand(ExprPhiImpl* phi, std::size_t index) {
    return static_cast<ExprPhiOpndImpl*>(phi->getOperand(index));
  }
  // The control tells under which branch of which condition the operand's value arrives. A null
  // condition means that it arrives unconditionally.
  static ExprCtrlImpl* control(ExprPhiImpl* phi, std::size_t index) {
    return static_cast<ExprCtrlImpl*>(operand(phi, index)->getControl());
  }

  // Members are initialised in the order declared, and the pass is built from the four above it,
  // so it has to stay last. The body also has to exist before a test emits its first statement.
  BodyGuard body;
  CodeTagHandler handler;
  IRGraph* graph = makeIRGraph();
  LoopSet loops;
  SSA* pass = makeSSA(body.body(), graph, &loops, &handler);
};

// The body x=u; y=x; x=y becomes x1=u; y1=x1; x2=y1. One node x serves as target, read and target
// again, so the run must change operand slots and not the shared node itself.
TEST_F(SsaRun, StraightCodeGetsVersionsButNoPhis) {
  ExprVarImpl* x = makeVar("x");
  ExprVarImpl* u = makeVar("u");
  ExpressionImpl* first = emit(makeAssign(x, u));
  ExpressionImpl* copy = emit(makeAssign(makeVar("y"), x));
  ExpressionImpl* again = emit(makeAssign(x, makeVar("y")));
  run();

  EXPECT_EQ(pass->getName(), "SSA");
  EXPECT_EQ(phiCount(), 0u);
  // Fetched after the run, because the run puts a new node into the target's slot.
  ExpressionImpl* version = first->getOperand(0);
  EXPECT_NE(version, x) << "the target is a fresh copy";
  EXPECT_EQ(identifierPathOf(version), "x");
  EXPECT_EQ(copy->getOperand(1), version) << "the read is that very node";
  EXPECT_EQ(again->getOperand(1), copy->getOperand(0));
  EXPECT_NE(again->getOperand(0), version);
  EXPECT_EQ(first->getOperand(1), u) << "a read without a definition stays";
  // An origin is recorded only for a slot whose read was replaced. Nothing defines u, so its slot
  // has none, while the slot that read x leads back to the node x.
  EXPECT_EQ(graph->slotOrigin(first->getOperandSlot(1)), nullptr);
  EXPECT_EQ(graph->slotOrigin(copy->getOperandSlot(1)), x);
  ASSERT_NE(graph->getDominatorTree(), nullptr);
}

TEST_F(SsaRun, BothBranchesMeetInAPhiWithTheirControls) {
  ExprVarImpl* c = makeVar("c");
  // Both tags are set before the run, because the pass makes its own tags with these as parents:
  // the condition's tag for the phi control, the assignment's tag for the new version of its
  // target.
  Tag* conditionTag = tagfixtures::lineTag(c, 3);
  handler.setTag(keyForObject(c), conditionTag);
  pushIfStatement(c);
  ExpressionImpl* thenWrite = emit(makeAssign(makeVar("x"), constant(1)));
  Tag* writeTag = tagfixtures::lineTag(thenWrite, 4);
  handler.setTag(keyForObject(thenWrite), writeTag);
  pushElseBranch();
  ExpressionImpl* elseWrite = emit(makeAssign(makeVar("x"), constant(2)));
  popIfStatement();
  // This read stands in the join, where neither branch's x alone is right, so it must get the
  // version that the phi defines.
  ExpressionImpl* read = emit(makeAssign(makeVar("z"), makeVar("x")));
  run();

  // E[c] t[x=1] e[x=2] j[x=phi; z=x]
  ExprPhiImpl* phi = phiAt(3);
  ASSERT_NE(phi, nullptr);
  EXPECT_EQ(phiCount(), 1u);
  ASSERT_EQ(phi->getOperandCount(), 2u);
  EXPECT_EQ(operand(phi, 0)->getValue(), thenWrite->getOperand(0));
  EXPECT_EQ(control(phi, 0)->getBranchCode(), Branch::True);
  EXPECT_EQ(control(phi, 0)->getCondition(), c);
  EXPECT_EQ(operand(phi, 1)->getValue(), elseWrite->getOperand(0));
  EXPECT_EQ(control(phi, 1)->getBranchCode(), Branch::False);
  EXPECT_EQ(read->getOperand(1), assignmentsOf(3).front()->getOperand(0)) << "the join reads the phi's version";

  auto* controlTag = tagAs<CompositeTag>(handler.getTagFor(control(phi, 0)));
  ASSERT_NE(controlTag, nullptr);
  EXPECT_EQ(controlTag->stageName(), "SSA");
  // The tag's only parent is the one set on c, so the control can be traced back to the source
  // line of the condition.
  EXPECT_EQ(controlTag->getParents().toVector(), std::vector<Tag*>{conditionTag});
  auto* versionTag = tagAs<CompositeTag>(handler.getTagFor(thenWrite->getOperand(0)));
  ASSERT_NE(versionTag, nullptr);
  EXPECT_EQ(versionTag->stageName(), "SSA");
  EXPECT_EQ(versionTag->getParents().toVector(), std::vector<Tag*>{writeTag});
}

TEST_F(SsaRun, ADefinitionBeforeTheIfReachesThroughTheEmptyElse) {
  ExpressionImpl* before = emit(makeAssign(makeVar("x"), constant(0)));
  pushIfStatement(makeVar("c"));
  ExpressionImpl* thenWrite = emit(makeAssign(makeVar("x"), constant(1)));
  popIfStatement();
  run();

  // The join is vertex 3 here too, although nothing was emitted for an else branch. The False
  // operand therefore carries the x from before the if.
  ExprPhiImpl* phi = phiAt(3);
  ASSERT_NE(phi, nullptr);
  ASSERT_EQ(phi->getOperandCount(), 2u);
  EXPECT_EQ(operand(phi, 0)->getValue(), thenWrite->getOperand(0));
  EXPECT_EQ(control(phi, 0)->getBranchCode(), Branch::True);
  EXPECT_EQ(operand(phi, 1)->getValue(), before->getOperand(0));
  EXPECT_EQ(control(phi, 1)->getBranchCode(), Branch::False);
}

TEST_F(SsaRun, ALoopHeaderJoinsTheValueFromBeforeWithTheValueFromTheBody) {
  ExpressionImpl* before = emit(makeAssign(makeVar("x"), constant(0)));
  ExprVarImpl* i = makeVar("i");
  // The same node i stands in the start, the condition and the step, as target and as read, and
  // each slot still has to get its own version.
  pushForStatement(makeAssign(i, constant(0)), makeLess(i, constant(10)), makeAssign(i, makeAdd(i, constant(1))));
  ExpressionImpl* inBody = emit(makeAssign(makeVar("x"), makeAdd(makeVar("x"), constant(1))));
  popForStatement();
  run();

  // The set given to the pass is filled by the run, here with the one for loop.
  ASSERT_EQ(loops.size(), 1u);
  // E[x=0; i=0] H[phis; i<10] B[x=x+1; i=i+1] X[i=10]
  ExprPhiImpl* phi = nullptr;
  // The header has a phi for x and one for i, so the phi is looked up by its variable and does not
  // depend on their order. With x0=0 before the loop it reads x1=phi(x0, x2), and the body
  // computes x2=x1+1.
  for (ExpressionImpl* assignment : assignmentsOf(1)) {
    if (identifierPathOf(assignment->getOperand(0)) == "x") phi = static_cast<ExprPhiImpl*>(assignment->getOperand(1));
  }
  ASSERT_NE(phi, nullptr);
  ASSERT_EQ(phi->getOperandCount(), 2u);
  EXPECT_EQ(operand(phi, 0)->getValue(), before->getOperand(0));
  EXPECT_EQ(control(phi, 0)->getCondition(), nullptr) << "from before the loop: unconditional";
  EXPECT_EQ(operand(phi, 1)->getValue(), inBody->getOperand(0));
  // The second value comes round from the body, which is entered only while i<10 holds, hence the
  // True branch of the Less.
  EXPECT_EQ(control(phi, 1)->getBranchCode(), Branch::True);
  EXPECT_EQ(control(phi, 1)->getCondition()->getKind(), Kind::Less);
}

TEST_F(SsaRun, ALoopWithoutConditionClaimsNoCondition) {
  emit(makeAssign(makeVar("x"), constant(0)));
  // No start, condition or step: the header has nothing to test, so neither phi operand can name a
  // condition.
  pushForStatement(nullptr, nullptr, nullptr);
  emit(makeAssign(makeVar("x"), makeAdd(makeVar("x"), constant(1))));
  popForStatement();
  run();

  ExprPhiImpl* phi = phiAt(1);
  ASSERT_NE(phi, nullptr);
  ASSERT_EQ(phi->getOperandCount(), 2u);
  for (std::size_t k = 0; k < 2; ++k) EXPECT_EQ(control(phi, k)->getCondition(), nullptr);
  // Vertex 3 is the block after the loop. A counted loop gets an assignment of the final counter
  // there, such as i=10, but without a condition there is no bound to take it from.
  EXPECT_TRUE(assignmentsOf(3).empty()) << "no exit value";
}

TEST_F(SsaRun, SubscriptsAreVariablesByTheirWholePath) {
  ExprVarImpl* i = makeVar("i");
  ExpressionImpl* element = emit(makeAssign(makeSubscript(makeVar("a"), i), constant(2)));
  ExpressionImpl* other = makeSubscript(makeVar("a"), makeVar("j"));
  ExpressionImpl* otherRead = emit(makeAssign(makeVar("y"), other));
  // The inner a[i] is built from new nodes, so it can be matched to the definition only by its
  // path, not by its pointer.
  ExpressionImpl* outer = makeSubscript(makeVar("b"), makeSubscript(makeVar("a"), makeVar("i")));
  emit(makeAssign(makeVar("z"), outer));
  run();

  EXPECT_EQ(otherRead->getOperand(1), other) << "a[j] is another variable than a[i]";
  // Nothing defines b[a[i]], so the outer subscript stays the same node and only its index slot is
  // replaced.
  EXPECT_EQ(outer->getOperand(1), element->getOperand(0)) << "a[i] read inside an index";
}

// Reads with the path text of a definition name the defined element only
// where their index reads the same versions: each loop over i reads with
// its own i, and the definition's index stays its own loop's.
TEST_F(SsaRun, EachReadOfAnElementKeepsItsOwnIndex) {
  // Opens a loop and leaves it open: what is emitted next lands in its body until the caller's
  // popForStatement.
  const auto countedLoop = [](std::int64_t from, std::int64_t to) {
    ExprVarImpl* i = makeVar("i");
    pushForStatement(makeAssign(i, constant(from)), makeLess(makeVar("i"), constant(to)),
                     makeAssign(makeVar("i"), makeAdd(makeVar("i"), constant(1))));
  };
  // Gives new nodes at each call, so a pointer shared between two statements after the run can
  // only come from the renaming.
  const auto element = [](const char* array) { return makeSubscript(makeVar(array), makeVar("i")); };
  countedLoop(0, 16);
  ExpressionImpl* write = emit(makeAssign(element("a"), makeVar("u")));
  ExpressionImpl* sameIteration = emit(makeAssign(element("b"), element("a")));
  popForStatement();
  countedLoop(0, 8);
  ExpressionImpl* firstHalf = emit(makeAssign(element("c"), element("a")));
  popForStatement();
  countedLoop(8, 16);
  ExpressionImpl* secondHalf = emit(makeAssign(element("c"), element("a")));
  popForStatement();
  // Nothing assigns k, so both d[k] read the same k although they are built from different nodes,
  // and the read may take over the element written.
  ExprVarImpl* k = makeVar("k");
  ExpressionImpl* fixedWrite = emit(makeAssign(makeSubscript(makeVar("d"), k), constant(1)));
  ExpressionImpl* fixedRead = emit(makeAssign(makeVar("z"), makeSubscript(makeVar("d"), makeVar("k"))));
  run();

  // The index of an element's read or write: the version of i it reads.
  const auto indexOf = [](ExpressionImpl* subscript) { return subscript->getOperand(1); };
  ExpressionImpl* written = write->getOperand(0);
  EXPECT_EQ(sameIteration->getOperand(1), written) << "the same iteration reads the element written";
  for (ExpressionImpl* read : {firstHalf, secondHalf}) {
    ExpressionImpl* element = read->getOperand(1);
    EXPECT_NE(element, written) << "another loop's a[i] is another element";
    // In c[i]=a[i] the index on both sides must be the same node, the version of i of this loop.
    // Had the read been replaced by the first loop's a[i], it would carry that loop's i.
    EXPECT_EQ(indexOf(element), indexOf(read->getOperand(0))) << "it reads with its own loop's i";
  }
  EXPECT_NE(indexOf(firstHalf->getOperand(1)), indexOf(secondHalf->getOperand(1)));
  EXPECT_EQ(indexOf(written), indexOf(sameIteration->getOperand(0))) << "the definition keeps its loop's i";
  EXPECT_EQ(fixedRead->getOperand(1), fixedWrite->getOperand(0)) << "an index nothing writes reads alike";
}

TEST_F(SsaRun, ASecondRunKeepsTheFirstSlotOrigins) {
  ExprVarImpl* x = makeVar("x");
  emit(makeAssign(x, constant(1)));
  ExpressionImpl* read = emit(makeAssign(makeVar("y"), x));
  run();
  // Kept for comparison, since the second run replaces the node in this slot again.
  ExpressionImpl* firstVersion = read->getOperand(1);
  run();
  EXPECT_NE(read->getOperand(1), firstVersion);
  // The second run finds the first run's version in the slot. Keeping the first origin leads back
  // to x as written in the tree; taking the latest would lead to that version.
  EXPECT_EQ(graph->slotOrigin(read->getOperandSlot(1)), x);
  EXPECT_EQ(phiCount(), 0u) << "the new blocks hold no phis of the first run";
}

TEST_F(SsaRun, ASecondRunEmptiesTheFirstRunsBlocksButNotTheTree) {
  emit(makeAssign(makeVar("x"), constant(1)));
  pushIfStatement(makeVar("c"));
  emit(makeAssign(makeVar("x"), constant(2)));
  popIfStatement();
  run();
  // The list is taken before the second run, because afterwards the graph no longer contains these
  // blocks.
  IRGraph::NodeList first;
  graph->nodes(first);
  std::size_t held = 0;
  for (LObject* block : first) held += static_cast<StatCompImpl*>(block)->statements().size();
  // Two assignments to x and the phi make at least three statements. Without this check the later
  // test for empty blocks could pass on blocks that never held anything.
  ASSERT_GT(held, 2u);
  run();
  for (LObject* block : first) {
    EXPECT_FALSE(graph->contains(block));
    EXPECT_TRUE(static_cast<StatCompImpl*>(block)->statements().empty());
  }
  // The two are x=1 and the if, which holds x=2 inside it. Emptying a block must not remove its
  // statements from the tree.
  EXPECT_EQ(body.body()->statements().size(), 2u);
  EXPECT_EQ(phiCount(), 1u) << "the new blocks hold the statements again, with one phi";
}

// A later pass of the driver's list, which notes what SSA left for it.
class SeesWhatSsaLeft : public Transform {
 public:
  // Takes the address of the operand slot and not the expression in it, because the renaming
  // replaces the expression and origins are looked up by slot.
  SeesWhatSsaLeft(IRGraph* graph, ExpressionImpl** slot) : Transform("Sees", nullptr), graph_(graph), slot_(slot) {}
  void print(std::ostream& out) const override { out << getName(); }
  void run() override {
    // The findings are copied into members, since the origins and the blocks' statements are gone
    // once the driver's list has run.
    origin = graph_->slotOrigin(slot_);
    IRGraph::NodeList blocks;
    graph_->nodes(blocks);
    for (LObject* block : blocks) held += static_cast<StatCompImpl*>(block)->statements().size();
  }

  ExpressionImpl* origin = nullptr;
  std::size_t held = 0;

 private:
  IRGraph* graph_;
  ExpressionImpl** slot_;
};

// Within a driver's list the later passes read SSA's blocks and slot origins;
// once the list has run they are given back, and the tree keeps its
// statements.
TEST(SsaInADriver, TheBlocksAndSlotOriginsLastUntilTheListHasRun) {
  BodyGuard body;
  CodeTagHandler handler;
  ExprVarImpl* x = makeVar("x");
  emit(makeAssign(x, constant(1)));
  pushIfStatement(makeVar("c"));
  ExpressionImpl* read = emit(makeAssign(makeVar("y"), x));
  popIfStatement();
  TransformDriver driver("c_output", &handler);
  driver.setRoot(body.body());
  // Passes run in the order pushed, so SSA has to come before the pass that looks at its results.
  // It is given the driver's own graph and loops, which is how the later pass gets to see them.
  driver.push(makeSSA(body.body(), driver.getGraph(), &driver.getLoops(), &handler));
  auto* later = Factory::instance()->create<SeesWhatSsaLeft>(driver.getGraph(), read->getOperandSlot(1));
  driver.push(later);
  driver.run();

  EXPECT_EQ(later->origin, x);
  EXPECT_GT(later->held, 2u);
  IRGraph* graph = driver.getGraph();
  // The same slot gave x while the list was running, so this shows that the origin was released
  // and not that it was never recorded.
  EXPECT_EQ(graph->slotOrigin(read->getOperandSlot(1)), nullptr);
  IRGraph::NodeList blocks;
  graph->nodes(blocks);
  ASSERT_FALSE(blocks.empty()) << "the blocks and edges stay";
  for (LObject* block : blocks) EXPECT_TRUE(static_cast<StatCompImpl*>(block)->statements().empty());
  // The tree object stays on the graph with its vertices dropped, so after the driver has run a
  // non-null pointer does not mean that dominators can be queried.
  ASSERT_NE(graph->getDominatorTree(), nullptr);
  EXPECT_EQ(graph->getDominatorTree()->vertexCount(), 0u);
  EXPECT_EQ(body.body()->statements().size(), 2u);
  EXPECT_NE(read->getOperand(1), x) << "the renamed read stays renamed";
}

TEST_F(SsaRun, AWriteThroughACallArgumentEndsWithItsBlock) {
  ExpressionImpl* before = emit(makeAssign(makeVar("x"), constant(0)));
  pushIfStatement(makeVar("c"));
  ExpressionImpl* call = makeFuncCall("f", {});
  // The target is not a plain x but a node that wraps x with argument number 0 and the call, and
  // it still counts as a definition of x.
  emit(makeAssign(makeFuncVar(makeVar("x"), 0, call), call));
  pushElseBranch();
  ExpressionImpl* elseRead = emit(makeAssign(makeVar("z"), makeVar("x")));
  popIfStatement();
  run();

  // The then branch does not dominate the else branch, so its version of x must be out of force
  // before the else branch is renamed.
  EXPECT_EQ(elseRead->getOperand(1), before->getOperand(0))
      << "the else branch sees the value from before the if, not the then branch's";
}


// What every assignment of the graph reads, block after block: "#k" for the
// version that assignment k defines, a name for a read of no version, and a
// phi's values in brackets.
std::string readsOf(const IRGraph& graph) {
  // The assignments are gathered before any read is named, so that a number is known even where
  // the definition comes in a later block. Statements of other kinds and empty expressions are
  // skipped.
  std::vector<ExpressionImpl*> assignments;
  for (IRGraph::Vertex v = 0; v < graph.vertexCount(); ++v) {
    for (StatementImpl* statement : static_cast<StatCompImpl*>(graph.nodeAt(v))->statements()) {
      if (statement->getKind() != Kind::StatExpr) continue;
      ExpressionImpl* expression = static_cast<StatExprImpl*>(statement)->getExpression();
      if (expression != nullptr && expression->getKind() == Kind::Assign) assignments.push_back(expression);
    }
  }
  // Compares nodes, not paths, so two versions of x get different numbers. Only assignments that
  // are whole statements are in the list; a version defined by a nested assignment matches none
  // and appears by its path.
  const auto name = [&assignments](ExpressionImpl* read) {
    for (std::size_t k = 0; k < assignments.size(); ++k) {
      if (assignments[k]->getOperand(0) == read) return "#" + std::to_string(k);
    }
    return identifierPathOf(read);
  };
  std::string reads;
  for (ExpressionImpl* assignment : assignments) {
    ExpressionImpl* value = assignment->getOperand(1);
    if (value->getKind() == Kind::Phi) {
      // A phi of the versions that assignments 2 and 3 define gives "[#2 #3 ]; ". Its operands are
      // wrappers, so the value is taken out of each.
      reads += "[";
      for (std::size_t i = 0; i < value->getOperandCount(); ++i) {
        reads += name(static_cast<ExprPhiOpndImpl*>(value->getOperand(i))->getValue()) + " ";
      }
      reads += "]";
    } else {
      std::vector<ExpressionImpl**> uses;
      // Starts at the right side, so reads in the index of a subscripted target do not appear in
      // the text.
      collectUseSlots(assignment->getOperandSlot(1), uses);
      for (ExpressionImpl** use : uses) reads += name(*use) + " ";
    }
    reads += "; ";
  }
  return reads;
}

// The renaming takes a target's key from the phi placement's list where it
// finds the very node there: a nested definition (listed before its
// statement's own), a subscripted target, branches and a second run that
// meets the first run's phis find the same versions as keying every target
// again does.
TEST(SsaKeys, TheRenamingFindsTheSameVersionsWithAndWithoutTheShortcuts) {
  // Each call builds its own nodes, so two runs cannot be compared by pointer. The text of readsOf
  // can, and it is made in the inner scope while the body still exists.
  const auto runTwice = [](bool shortcuts) {
    // The switch is shared by the whole program, so its earlier value is put back for the tests
    // that follow.
    const bool was = speedShortcutsOn;
    speedShortcutsOn = shortcuts;
    std::string reads;
    {
      BodyGuard body;
      CodeTagHandler handler;
      IRGraph* graph = makeIRGraph();
      LoopSet loops;
      SSA* pass = makeSSA(body.body(), graph, &loops, &handler);
      emit(makeAssign(makeVar("x"), makeAssign(makeVar("y"), makeVar("u"))));
      emit(makeAssign(makeSubscript(makeVar("a"), makeVar("x")), makeVar("y")));
      pushIfStatement(makeVar("c"));
      emit(makeAssign(makeVar("x"), makeSubscript(makeVar("a"), makeVar("x"))));
      pushElseBranch();
      emit(makeAssign(makeVar("y"), makeVar("x")));
      popIfStatement();
      // The then branch writes only x and the else branch only y, so both variables need a phi in
      // the join, each with one value from before the if.
      emit(makeAssign(makeVar("z"), makeAdd(makeVar("x"), makeVar("y"))));
      pass->run();
      pass->run();
      reads = readsOf(*graph);
    }
    speedShortcutsOn = was;
    return reads;
  };
  const std::string with = runTwice(true);
  EXPECT_EQ(with, runTwice(false));
  // Equal texts would prove little if both were empty. This asks for a phi whose first value is a
  // numbered version.
  EXPECT_NE(with.find("[#"), std::string::npos) << with;
}

}  // namespace
