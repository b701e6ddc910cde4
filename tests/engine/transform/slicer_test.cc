/*
 * Checks tag completion and slicing on small hand-built expression trees, comparing tag pointers,
 * root ids and printed text. The tag tests build a graph, tag some objects, run the pass and then
 * read the tags of the operand cells. The slicing tests emit statements into a guarded body;
 * slice() then turns that body into a graph and runs the slicer, so emitting has to come first. In
 * both fixtures the pass is created over a still empty graph, which works because the graph is
 * read when the pass runs. The last test joins the two halves by completing tags over a single
 * slice.
 */
#include <gtest/gtest.h>

#include <sstream>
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
#include "engine/ir/ir_error.h"
#include "engine/ir/lvalue_paths.h"
#include "engine/ir/speed_shortcuts.h"
#include "engine/ir/statements.h"
#include "engine/tags/tag.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/tag_key.h"
#include "engine/transform/control_flow_graph.h"
#include "engine/transform/ir_graph.h"
#include "engine/transform/slicer.h"
#include "engine/transform/tag_all_container.h"
#include "tests/engine/ir/ir_fixtures.h"
#include "tests/engine/tags/tag_fixtures.h"
#include "transform_fixtures.h"

namespace {

using namespace DVIR;
using dorva_test::BodyGuard;
using dorva_test::constant;
using dorva_test::emit;
using tagfixtures::lineTag;
using tagfixtures::printed;

// One block holding y = x * x, where x is tagged, y has a slot tag of its
// own and the product is untagged; a second statement z = x.
class TagAll : public testing::Test {
 protected:
  // Runs after the member initializers, so the pass already exists when the block joins the graph.
  // The tags on x and y are keyed by object, the third by the cell that holds y, so y can be
  // reached through two different tags.
  void SetUp() override {
    block->append(makeStatExpr(assignment));
    block->append(makeStatExpr(copy));
    graph->addNode(block);
    handler.setTag(keyForObject(x), xTag);
    handler.setTag(keyForObject(y), yTag);
    handler.setTag(keyForSlot(assignment->getOperandSlot(0)), ownSlotTag);
  }

  // The order of these members matters: later initializers use earlier ones. The product needs x,
  // the assignment needs the product, and the pass needs both the graph and the handler.
  ModelTagHandler handler;
  ExpressionImpl* x = makeVar("x");
  ExpressionImpl* y = makeVar("y");
  // The same x object fills both cells, and the copy below holds it once more, so one object tag
  // has three cells to reach.
  ExpressionImpl* product = makeMul(x, x);
  ExpressionImpl* assignment = makeAssign(y, product);
  ExpressionImpl* copy = makeAssign(makeVar("z"), x);
  StatCompImpl* block = makeStatComp();
  IRGraph* graph = makeIRGraph();
  Tag* xTag = lineTag(x, 1);
  Tag* yTag = lineTag(y, 2);
  Tag* ownSlotTag = lineTag(y, 3);
  TagAllContainer* pass = createTagAllContainer(graph, &handler);
};

TEST_F(TagAll, CopiesEachObjectsTagOntoTheSlotsThatHoldIt) {
  EXPECT_EQ(pass->getName(), "TagAllContainer");
  pass->run();
  for (ExpressionImpl** slot : {product->getOperandSlot(0), product->getOperandSlot(1), copy->getOperandSlot(1)}) {
    EXPECT_EQ(handler.getTag(keyForSlot(slot)), xTag);
  }
  // The cell holds y, whose object tag is yTag, so finding ownSlotTag here shows that the pass did
  // not overwrite a cell that was tagged before the run.
  EXPECT_EQ(handler.getTag(keyForSlot(assignment->getOperandSlot(0))), ownSlotTag) << "a slot keeps its own tag";
  EXPECT_FALSE(handler.hasTag(keyForSlot(assignment->getOperandSlot(1)))) << "the product has no tag";
  // The statement's own cell holds the assignment, which has no tag, so there is nothing to copy
  // into it.
  auto* statement = static_cast<StatExprImpl*>(block->getStatements()->front());
  EXPECT_FALSE(handler.hasTag(keyForSlot(statement->getExpressionSlot())));
}

TEST_F(TagAll, DumpsOneRowPerSlotOfEachStatement) {
  pass->run();
  const std::string dump = printed([&](std::ostream& o) { pass->dump(block, o); });
  // Prints a cell's address as the dump is expected to, through a void pointer, so the rows can be
  // searched for by text.
  const auto address = [](ExpressionImpl** slot) {
    std::ostringstream out;
    out << static_cast<const void*>(slot);
    return out.str();
  };
  // x fills both operand cells of the product: one row per cell.
  for (ExpressionImpl** slot : {product->getOperandSlot(0), product->getOperandSlot(1)}) {
    // The address column is 20 characters wide and the tag id follows directly: an address of 14
    // characters is padded with 6 blanks. A 64-bit address in hex takes at most 18 characters with
    // its prefix, so the padding count stays positive.
    const std::string start = address(slot) + std::string(20 - address(slot).size(), ' ') + std::to_string(xTag->id());
    EXPECT_NE(dump.find(start), std::string::npos) << dump;
  }
  // This cell holds the untagged product, so the id column carries the not-found text instead of a
  // number.
  const std::string productSlot = address(assignment->getOperandSlot(1));
  EXPECT_NE(dump.find(productSlot + std::string(20 - productSlot.size(), ' ') + "Tag not found  "), std::string::npos);
  EXPECT_NE(dump.find("ExprAddr            ExprAddr-TagID      ExprID              Expr-TagID          \n"),
            std::string::npos);
  // The newline is part of the searched text, so that id 1 is not found inside a longer id such as
  // 12.
  for (const Tag* tag : {xTag, yTag, ownSlotTag}) {
    EXPECT_NE(dump.find("tag_" + std::to_string(tag->id()) + "\n"), std::string::npos);
  }
}

// A subexpression shared by several users is dumped below once: a chain of
// stages that each read the stage before twice gives one row per operand
// cell, not one per path to it.
TEST_F(TagAll, DumpsTheSlotsUnderASharedSubexpressionOnce) {
  ExpressionImpl* stage = y;
  // Both the sum and the product read the previous stage, so the number of paths doubles with each
  // round. Walking by path would give 4 * (2^20 - 1) rows for the chain, over four million,
  // instead of 80.
  for (int i = 0; i < 20; ++i) stage = makeAdd(stage, makeMul(stage, x));
  StatCompImpl* chain = makeStatComp();
  chain->append(makeStatExpr(makeAssign(makeVar("z"), stage)));
  std::istringstream lines(printed([&](std::ostream& o) { pass->dump(chain, o); }));
  std::size_t slotRows = 0;
  for (std::string line; std::getline(lines, line);) slotRows += line.rfind("0x", 0) == 0 ? 1 : 0;
  // Two cells of the assignment plus four per stage, two in the sum and two in the product: 2 + 80
  // = 82. Rows are recognised by the address prefix, which leaves out the heading and the tag
  // lines.
  EXPECT_EQ(slotRows, 2u + 4 * 20);
}

// Runs the pass through its base class pointer and expects the same copied tag as a direct run.
TEST_F(TagAll, IsAPassThatTheDriverCanRun) {
  Transform* asPass = pass;
  EXPECT_EQ(asPass->getName(), "TagAllContainer");
  EXPECT_EQ(asPass->getTagHandler(), &handler);
  asPass->run();
  EXPECT_EQ(handler.getTag(keyForSlot(copy->getOperandSlot(1))), xTag);
}

// The leaf tags under the object's tag, in parent order; empty when untagged.
std::vector<Tag*> leavesOf(TagHandler& handler, LObject* object) {
  std::vector<Tag*> leaves;
  Tag* tag = handler.getTagFor(object);
  // The kind is checked before the cast, since a tag may be a plain leaf, which then stands as its
  // own single leaf.
  if (tag != nullptr && tag->kind() == CompositeTagKind) {
    static_cast<CompositeTag*>(tag)->collectLeafTags(leaves);
  } else if (tag != nullptr) {
    leaves.push_back(tag);
  }
  return leaves;
}

// y = phi(T_c: a, jump: phi(T_d: b, jump: e)) with a, b, e, c and d tagged
// and the merges untagged, as SSA makes them.
TEST(TagAllMerges, MergesTakeTheTagsOfTheDecisionsThatPickTheirValue) {
  ModelTagHandler handler;
  ExpressionImpl* c = makeVar("c");
  ExpressionImpl* d = makeVar("d");
  ExpressionImpl* a = makeVar("a");
  ExpressionImpl* b = makeVar("b");
  ExpressionImpl* e = makeVar("e");
  Tag* cTag = lineTag(c, 1);
  Tag* dTag = lineTag(d, 2);
  Tag* eTag = lineTag(e, 5);
  handler.setTag(keyForObject(e), eTag);
  handler.setTag(keyForObject(a), lineTag(a, 3));
  ExprCtrlImpl* onC = makeCtrl(c, Branch::True);
  ExprCtrlImpl* onD = makeCtrl(d, Branch::True);
  // The decision tags sit on the control nodes, not on the variables c and d they test.
  handler.setTag(keyForObject(onC), cTag);
  handler.setTag(keyForObject(onD), dTag);
  ExprPhiImpl* inner = makePhi();
  inner->appendOperand(makePhiOpnd(b, onD));
  // A control without a condition is the unconditional edge. It has no tag here, so the merge has
  // to take the tag of the value e.
  inner->appendOperand(makePhiOpnd(e, makeCtrl(nullptr, 3)));
  ExprPhiImpl* outer = makePhi();
  outer->appendOperand(makePhiOpnd(a, onC));
  outer->appendOperand(makePhiOpnd(inner, makeCtrl(nullptr, 3)));
  // Without a tag of its own this merge would take one from its operand's control; the tag set
  // here must survive the run.
  Tag* ownTag = lineTag(makeVar("kept"), 6);
  ExprPhiImpl* tagged = makePhi();
  handler.setTag(keyForObject(tagged), ownTag);
  tagged->appendOperand(makePhiOpnd(a, onC));
  StatCompImpl* block = makeStatComp();
  block->append(makeStatExpr(makeAssign(makeVar("y"), outer)));
  block->append(makeStatExpr(makeAssign(makeVar("z"), tagged)));
  IRGraph* graph = makeIRGraph();
  graph->addNode(block);
  createTagAllContainer(graph, &handler)->run();

  EXPECT_EQ(leavesOf(handler, inner), (std::vector<Tag*>{dTag, eTag}))
      << "the control's tag, the value's on an unconditional edge";
  // The tag of a is missing from the list although a is tagged: on a controlled edge the control's
  // tag is taken instead. The second edge is unconditional, so it brings the leaves of the inner
  // merge, which must therefore have its tag before the outer one is handled.
  EXPECT_EQ(leavesOf(handler, outer), (std::vector<Tag*>{cTag, dTag, eTag})) << "the inner merge first";
  EXPECT_EQ(handler.getTag(keyForSlot(static_cast<ExpressionImpl*>(
                static_cast<StatExprImpl*>(block->getStatements()->front())->getExpression())
                                           ->getOperandSlot(1))),
            handler.getTagFor(outer))
      << "the slot shares the merge's new tag";
  EXPECT_EQ(handler.getTagFor(tagged), ownTag) << "a tagged merge keeps its tag";
}

// The names of the slices in list order, joined by blanks.
std::string names(const SliceList& slices) {
  std::string text;
  for (const Slice* slice : slices) text += (text.empty() ? "" : " ") + slice->getName();
  return text;
}

// "path:root id" per map entry, in map order.
std::string entries(const SliceMap& slices) {
  std::string text;
  for (const auto& entry : slices) {
    text += (text.empty() ? "" : " ") + entry.first + ":" + std::to_string(entry.second->getRoot()->id());
  }
  return text;
}

// A body cut into the blocks of its control-flow graph, and a slicer over
// that graph working with a handler of its own.
class Slicing : public testing::Test {
 protected:
  // Builds the graph of what the test emitted and runs the slicer once.
  void slice() {
    // Fills the graph the slicer was given at construction. Statements emitted after this call are
    // not in the graph that is sliced.
    buildCFG(body.body(), graph, &control, loops);
    slicer->run();
  }

  BodyGuard body;
  CodeTagHandler handler;
  IRGraph* graph = makeIRGraph();
  ControlMap control;
  LoopSet loops;
  Slicer* slicer = createSlicer(graph, "c_output", &handler);
};

TEST_F(Slicing, CutsOneSlicePerAssignmentAndPerCallInBlockOrder) {
  ExprVarImpl* y = makeVar("y");
  emit(makeAssign(y, makeVar("a")));
  pushIfStatement(makeVar("c"));
  // One write in the taken branch and a call in the other: the expected names show that the two
  // kinds of slice go to separate lists, each in block order.
  emit(makeAssign(makeSubscript(makeVar("y"), constant(0)), makeVar("b")));
  pushElseBranch();
  emit(makeFuncCall("step", {makeVar("u")}));
  popIfStatement();
  emit(makeAssign(makeDot(makeVar("s"), "re"), makeVar("d")));
  emit(makeNop());
  slice();

  EXPECT_EQ(slicer->getName(), "Slicer");
  EXPECT_EQ(names(slicer->assignmentSlices()), "y y[0] s.re");
  EXPECT_EQ(names(slicer->callSlices()), "step");
  const Slice* call = slicer->callSlices().front();
  // A bare call has no target, so the slicer makes an assignment for it, with a variable named
  // after the callee on the left and the call on the right.
  EXPECT_EQ(call->getRoot()->getKind(), Kind::Assign);
  EXPECT_EQ(identifierPathOf(call->getRoot()->getOperand(0)), "step");
  EXPECT_EQ(call->getRoot()->getOperand(1)->getKind(), Kind::Func);

  const std::string text = printed([&](std::ostream& out) { slicer->print(out); });
  std::size_t separators = 0;
  for (std::size_t at = text.find(" ------------------------------- \n"); at != std::string::npos;
       at = text.find(" ------------------------------- \n", at + 1)) {
    ++separators;
  }
  // One separator per assignment slice; printing the call slice as well would give 4.
  EXPECT_EQ(separators, 3u) << "call slices are not printed";
}

TEST_F(Slicing, AnEmptyGraphOrBodyGivesNoSlices) {
  // The first run sees a graph without nodes, the second the graph of an empty body. Running the
  // same slicer twice is allowed, and asking for an unwritten variable gives an empty map.
  slicer->run();
  EXPECT_TRUE(slicer->assignmentSlices().empty());
  slice();
  EXPECT_TRUE(slicer->assignmentSlices().empty());
  EXPECT_TRUE(slicer->callSlices().empty());
  EXPECT_TRUE(slicer->slicesForVariable("y").empty());
}

TEST_F(Slicing, ACallSliceCarriesTheCallsTagOnNodesAndCells) {
  ExpressionImpl* call = makeFuncCall("step", {});
  Tag* callTag = lineTag(call, 7);
  handler.setTag(keyForObject(call), callTag);
  emit(call);
  slice();

  ExpressionImpl* root = slicer->callSlices().front()->getRoot();
  // The assignment and its target are new nodes, so they get composite tags naming the stage, with
  // the call's tag as their one parent.
  for (LObject* made : {static_cast<LObject*>(root), static_cast<LObject*>(root->getOperand(0))}) {
    auto* tag = tagAs<CompositeTag>(handler.getTagFor(made));
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->stageName(), "Slicer");
    EXPECT_EQ(tag->getParents().toVector(), std::vector<Tag*>{callTag});
  }
  // The call itself is not new, so its cell takes the call's tag unchanged, while the target's
  // cell shares the composite tag made for the target.
  EXPECT_EQ(handler.getTag(keyForSlot(root->getOperandSlot(1))), callTag);
  EXPECT_EQ(handler.getTag(keyForSlot(root->getOperandSlot(0))), handler.getTagFor(root->getOperand(0)));
}

// A call that runs only under branches is the phi operand of the call and
// its innermost control, within that of the next one out; the new nodes
// carry their control's tag.
TEST_F(Slicing, ACallUnderBranchesIsTheValueOfItsControls) {
  ExprFuncImpl* call = makeFuncCall("log", {makeVar("u")});
  ExpressionImpl* inner = makeCtrl(makeVar("c"), Branch::False);
  ExpressionImpl* outer = makeCtrl(makeVar("d"), Branch::True);
  Tag* innerTag = lineTag(inner, 3);
  handler.setTag(keyForObject(inner), innerTag);
  // Controls are listed innermost first, so the value nests as ((log(u), inner), outer).
  call->setControls({inner, outer});
  emit(call);
  slice();

  ASSERT_EQ(slicer->callSlices().size(), 1u);
  EXPECT_EQ(slicer->callSlices().front()->getName(), "log");
  ExpressionImpl* value = slicer->callSlices().front()->getRoot()->getOperand(1);
  ASSERT_EQ(value->getKind(), Kind::PhiOpnd);
  EXPECT_EQ(value->getOperand(1), outer);
  ExpressionImpl* within = value->getOperand(0);
  ASSERT_EQ(within->getKind(), Kind::PhiOpnd);
  EXPECT_EQ(within->getOperand(0), call);
  EXPECT_EQ(within->getOperand(1), inner);
  auto* tag = tagAs<CompositeTag>(handler.getTagFor(within));
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->getParents().toVector(), std::vector<Tag*>{innerTag});
}

TEST_F(Slicing, SlicesForAVariableAreTheLastWriteOfEachPath) {
  ExpressionImpl* first = makeAssign(makeVar("y"), makeVar("a"));
  ExpressionImpl* element = makeAssign(makeSubscript(makeVar("y"), constant(1)), makeVar("b"));
  ExpressionImpl* member = makeAssign(makeDot(makeVar("y"), "re"), makeVar("c"));
  ExpressionImpl* last = makeAssign(makeVar("y"), makeVar("d"));
  for (ExpressionImpl* assignment : {first, element, member, last}) emit(assignment);
  // Shares its first letter with y but is another variable, so matching by text prefix would
  // wrongly find it.
  emit(makeAssign(makeVar("y1"), makeVar("e")));
  // A cast is no lvalue path, so this slice is named by the printed target and does not turn up in
  // the search for y.
  emit(makeAssign(makeCast(makeVar("y"), builtInTypeFor(BuiltIn::Int16)), makeVar("f")));
  slice();

  EXPECT_EQ(names(slicer->assignmentSlices()), "y y[1] y.re y y1 " + printed([&](std::ostream& out) {
              printObject(out, slicer->assignmentSlices().back()->getRoot()->getOperand(0));
            }));
  // The later write replaces the first under the key y, but the entries for its parts stay. The
  // map orders its keys as text, where a dot sorts before a bracket, hence y.re ahead of y[1].
  EXPECT_EQ(entries(slicer->slicesForVariable("y")),
            "y:" + std::to_string(last->id()) + " y.re:" + std::to_string(member->id()) +
                " y[1]:" + std::to_string(element->id()));
  EXPECT_EQ(slicer->slicesForVariable("y1").size(), 1u);
  EXPECT_TRUE(slicer->slicesForVariable("x").empty());
}

// The slicer marks each slice with its target's root variable, and the
// search passes over slices marked for another: the same slices are found
// as when every target is read.
TEST_F(Slicing, SlicesAreMarkedWithTheirRootVariable) {
  ExpressionImpl* element = makeAssign(makeSubscript(makeVar("y"), constant(1)), makeVar("b"));
  ExpressionImpl* other = makeAssign(makeVar("y1"), makeVar("e"));
  ExpressionImpl* cast = makeAssign(makeCast(makeVar("y"), builtInTypeFor(BuiltIn::Int16)), makeVar("f"));
  for (ExpressionImpl* assignment : {element, other, cast}) emit(assignment);
  slice();
  const SliceList& slices = slicer->assignmentSlices();
  ASSERT_EQ(slices.size(), 3u);
  EXPECT_EQ(slices[0]->rootVariableMark(), rootVariableMarkOf("y"));
  EXPECT_EQ(slices[1]->rootVariableMark(), rootVariableMarkOf("y1"));
  EXPECT_EQ(slices[2]->rootVariableMark(), 0) << "a target that is no lvalue is read by the search";
  // Zero means that a slice has no mark, so even the empty name must get another value.
  EXPECT_NE(rootVariableMarkOf(""), 0);
  for (const char* variable : {"y", "y1", "x"}) {
    // The flag is shared by the whole program, so it is set back right after the plain search. The
    // name x is written nowhere and covers the case where both searches come back empty.
    speedShortcutsOn = false;
    const std::string plain = entries(slicer->slicesForVariable(variable));
    speedShortcutsOn = true;
    EXPECT_EQ(entries(slicer->slicesForVariable(variable)), plain) << variable;
  }
}

TEST_F(Slicing, ATargetWithoutARootVariableIsAnError) {
  // Slicing accepts this target; the error comes at the search, which needs a root variable and
  // finds a call under the dereference. The cast target in the tests above is passed over instead.
  emit(makeAssign(makeDeref(makeFuncCall("at", {})), constant(1)));
  slice();
  EXPECT_THROW(slicer->slicesForVariable("at"), IrError);
}

TEST(Slice, TagCompletionOverTheRootAlone) {
  ModelTagHandler handler;
  ExpressionImpl* x = makeVar("x");
  ExpressionImpl* root = makeAssign(makeVar("y"), makeNegate(x));
  Tag* xTag = lineTag(x, 4);
  handler.setTag(keyForObject(x), xTag);
  Slice* slice = createSlice(root, "y");
  EXPECT_EQ(slice->getName(), "y");
  EXPECT_EQ(printed([&](std::ostream& out) { slice->print(out); }), dorva_test::printed(root));

  // The slice builds its own graph with one node for its root, so tags can be completed without
  // the slicer or a control-flow graph.
  TagAllContainer* completion = slice->makeTagAllContainer(&handler);
  ASSERT_NE(completion, nullptr);
  EXPECT_NE(completion->getGraph(), nullptr);
  EXPECT_EQ(completion->getGraph()->vertexCount(), 1u);
  completion->run();
  // The cell lies inside the negation, one level below the root's operands, so the pass has to
  // descend into the tree to reach it.
  EXPECT_EQ(handler.getTag(keyForSlot(root->getOperand(1)->getOperandSlot(0))), xTag);
}

}  // namespace
