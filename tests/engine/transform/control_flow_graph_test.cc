/*
 * Checks the control flow graph built from a statement tree. Each test opens a body, fills it
 * through push, emit and pop calls, and hands it to Cfg, which runs buildCFG and turns the graph,
 * control map and loop records into short texts. Blocks are named by vertex index, which follows
 * creation order, so the expected texts also fix the order in which blocks are made. There an edge
 * into a then branch or loop body ends in 1, into an else branch or loop exit in 2, a plain
 * continuation in 3 and a return to a loop header in 4.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ir/block_stack.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/lvalue_paths.h"
#include "engine/ir/statements.h"
#include "engine/transform/control_flow_graph.h"
#include "engine/transform/loop.h"
#include "tests/engine/ir/ir_fixtures.h"
#include "transform_fixtures.h"

namespace {

using namespace DVIR;
using dorva_test::BodyGuard;
using dorva_test::constant;
using dorva_test::emit;
using dorva_test::edgeText;

// A short text of an expression: names, values, "=" and the operators.
std::string describe(const ExpressionImpl* expression) {
  switch (expression->getKind()) {
    case Kind::Var:
      return identifierPathOf(expression);
    // A stream writes 10 as "10", whereas std::to_string would write a double as "10.000000" and
    // miss the expected texts.
    case Kind::Const: {
      std::ostringstream out;
      out << static_cast<const ExprConstImpl*>(expression)->getValue();
      return out.str();
    }
    case Kind::Assign:
      return describe(expression->getOperand(0)) + "=" + describe(expression->getOperand(1));
    case Kind::Cast:
      // The target type is left out, so the text shows only that a cast is there.
      return "(cast)" + describe(expression->getOperand(0));
    default:
      // No parentheses are written, so nested operators read flat. Assignments and casts never get
      // here, as they have cases of their own.
      if (expression->isBinary()) {
        return describe(expression->getOperand(0)) + nodeKindName(expression) +
               describe(expression->getOperand(1));
      }
      return nodeKindName(expression);
  }
}

// The graph of one body, with texts of its blocks, control map and loops
// that name blocks by vertex index.
struct Cfg {
  explicit Cfg(LObject* tree) {
    // buildCFG must leave the block stack as deep as it found it, or statements pushed later would
    // land in the wrong body. The members are declared further down but are already constructed
    // when this body runs.
    const std::size_t depth = blockStackDepth();
    buildCFG(tree, &graph, &control, loops);
    EXPECT_EQ(blockStackDepth(), depth);
  }

  std::string contents(IRGraph::Vertex vertex) const {
    std::string text;
    // Each block is a compound that must hold expression statements alone, since ifs and loops are
    // dissolved into blocks and edges. A branch condition stands last in its block, so a=0
    // followed by an if on c reads 0[a=0; c].
    for (StatementImpl* statement : static_cast<StatCompImpl*>(graph.nodeAt(vertex))->statements()) {
      EXPECT_EQ(statement->getKind(), Kind::StatExpr);
      text += (text.empty() ? "" : "; ") +
              describe(static_cast<StatExprImpl*>(statement)->getExpression());
    }
    return text;
  }
  // "0[..] 1[..]" in vertex order.
  std::string blocks() const {
    std::string text;
    for (IRGraph::Vertex v = 0; v < graph.vertexCount(); ++v) {
      text += (v == 0 ? "" : " ") + std::to_string(v) + "[" + contents(v) + "]";
    }
    return text;
  }
  // "block:controller/kind" in vertex order.
  std::string controls() const {
    std::string text;
    for (IRGraph::Vertex v = 0; v < graph.vertexCount(); ++v) {
      // A block missing from the map reads as none, which keeps it apart from a block entered
      // under itself, such as 0:0/3.
      auto found = control.find(graph.nodeAt(v));
      text += (v == 0 ? "" : " ") + std::to_string(v) + ":";
      text += found == control.end()
                  ? "none"
                  : std::to_string(graph.vertexOf(found->second.first)) + "/" +
                        std::to_string(static_cast<int>(found->second.second));
    }
    return text;
  }
  std::string indexes(const Loop::BlockSet& set) const {
    std::vector<IRGraph::Vertex> sorted;
    for (LObject* block : set) sorted.push_back(graph.vertexOf(block));
    // Sorting by vertex keeps the text independent of the order in which the set iterates.
    std::sort(sorted.begin(), sorted.end());
    std::string text;
    for (auto v : sorted) text += (text.empty() ? "" : ",") + std::to_string(v);
    return text;
  }
  // "header{blocks}latches" per loop record, in record order.
  std::string loopText() const {
    std::string text;
    for (Loop* loop : loops) {
      text += (text.empty() ? "" : " ") + std::to_string(graph.vertexOf(loop->getHeader())) +
              "{" + indexes(loop->getNodes()) + "}" + indexes(loop->getLatches());
    }
    return text;
  }

  IRGraph graph;
  ControlMap control;
  LoopSet loops;
};

TEST(ControlFlowGraph, EmptyBodyIsTheEntryBlockAlone) {
  BodyGuard body;
  Cfg cfg(body.body());
  EXPECT_EQ(cfg.blocks(), "0[]");
  EXPECT_EQ(edgeText(cfg.graph), "");
  // No branch leads to the entry block, so it is its own controller, with kind 3.
  EXPECT_EQ(cfg.controls(), "0:0/3");
  EXPECT_TRUE(cfg.loops.empty());
}

TEST(ControlFlowGraph, IfStatementsSplitIntoBranchAndJoinBlocks) {
  struct Case {
    const char* name;
    // Kept as a function because the push, emit and pop calls act on the body open at that moment:
    // the loop below opens a fresh body for each case and only then runs it.
    std::function<void()> build;
    const char* blocks;
    const char* edges;
    const char* controls;
  };
  ExprVarImpl* x = makeVar("x");
  const Case cases[] = {
      {"then only",
       [&] {
         // Even without an else, the false edge gets an empty block 2 of its own, so the join,
         // block 3, has two predecessors as in the cases with an else.
         pushIfStatement(makeVar("c"));
         emit(makeAssign(x, constant(1)));
         popIfStatement();
       },
       "0[c] 1[x=1] 2[] 3[]", "0->1:1 0->2:2 1->3:3 2->3:3", "0:0/3 1:0/1 2:0/2 3:3/3"},
      {"then and else between straight code",
       [&] {
         // Code before the if shares block 0 with the condition, and code after it goes into the
         // join block instead of a new one.
         emit(makeAssign(makeVar("a"), constant(0)));
         pushIfStatement(makeVar("c"));
         emit(makeAssign(x, constant(1)));
         pushElseBranch();
         emit(makeAssign(x, constant(2)));
         popIfStatement();
         emit(makeAssign(makeVar("z"), x));
       },
       "0[a=0; c] 1[x=1] 2[x=2] 3[z=x]", "0->1:1 0->2:2 1->3:3 2->3:3",
       "0:0/3 1:0/1 2:0/2 3:3/3"},
      {"empty then, else only",
       [&] {
         // The empty then branch still gets its block 1, so the numbering matches the other cases.
         pushIfStatement(makeVar("c"));
         pushElseBranch();
         emit(makeAssign(x, constant(2)));
         popIfStatement();
       },
       "0[c] 1[] 2[x=2] 3[]", "0->1:1 0->2:2 1->3:3 2->3:3", "0:0/3 1:0/1 2:0/2 3:3/3"},
      {"if nested in a then branch",
       [&] {
         // The inner if is finished before the outer else block is made, hence 4 for the inner
         // join and 5 for the outer else. The inner join maps to 0/1 again, the branch that the
         // inner if stands in, while blocks 2 and 3 map to block 1.
         pushIfStatement(makeVar("c"));
         pushIfStatement(makeVar("d"));
         emit(makeAssign(x, constant(1)));
         popIfStatement();
         popIfStatement();
       },
       "0[c] 1[d] 2[x=1] 3[] 4[] 5[] 6[]",
       "0->1:1 1->2:1 1->3:2 2->4:3 3->4:3 0->5:2 4->6:3 5->6:3",
       "0:0/3 1:0/1 2:1/1 3:1/2 4:0/1 5:0/2 6:6/3"},
  };
  for (const Case& c : cases) {
    BodyGuard body;
    c.build();
    Cfg cfg(body.body());
    EXPECT_EQ(cfg.blocks(), c.blocks) << c.name;
    EXPECT_EQ(edgeText(cfg.graph), c.edges) << c.name;
    EXPECT_EQ(cfg.controls(), c.controls) << c.name;
    EXPECT_TRUE(cfg.loops.empty()) << c.name;
  }
}

TEST(ControlFlowGraph, CountedLoopHasHeaderBodyLatchAndExitAssignment) {
  BodyGuard body;
  ExprVarImpl* i = makeVar("i");
  ExprConstImpl* ten = constant(10);
  // The init ends up in the block before the header, the condition alone forms the header, and the
  // step is appended to the body block, which makes block 2 the latch.
  pushForStatement(makeAssign(i, constant(0)), makeLess(i, ten),
                   makeAssign(i, makeAdd(i, constant(1))));
  emit(makeAssign(makeVar("y"), i));
  popForStatement();
  auto* loop = static_cast<StatForImpl*>(body.body()->statements().front());

  Cfg cfg(body.body());
  EXPECT_EQ(cfg.blocks(), "0[i=0] 1[i<10] 2[y=i; i=i+1] 3[i=10]");
  EXPECT_EQ(edgeText(cfg.graph), "0->1:3 1->2:1 2->1:4 1->3:2");
  EXPECT_EQ(cfg.controls(), "0:0/3 1:1/3 2:1/1 3:3/3");
  // Header 1, blocks 1 and 2, latch 2; the exit block 3 is not part of the loop.
  EXPECT_EQ(cfg.loopText(), "1{1,2}2");
  EXPECT_EQ((*cfg.loops.begin())->getStatement(), loop);

  // Statements are shared with the tree, which keeps them; the exit
  // assignment reuses the condition's operands.
  auto* bodyBlock = static_cast<StatCompImpl*>(cfg.graph.nodeAt(2));
  EXPECT_EQ(bodyBlock->statements().front(), loop->getBody()->getStatements()->front());
  // The step went into the block's own list, not into the tree: the loop body still holds its one
  // statement.
  EXPECT_EQ(loop->getBody()->getStatements()->size(), 1u);
  auto* exitBlock = static_cast<StatCompImpl*>(cfg.graph.nodeAt(3));
  ExpressionImpl* exit = static_cast<StatExprImpl*>(exitBlock->statements().front())->getExpression();
  EXPECT_EQ(exit->getOperand(0), i);
  EXPECT_EQ(exit->getOperand(1), ten);
}

// A counted loop leaves the value it ends with; any loop whose exit value is
// not certain leaves nothing.
TEST(ControlFlowGraph, ExitAssignmentsOnlyForCertainExitValues) {
  BuildInType* int32 = builtInTypeFor(BuiltIn::Int32);
  BuildInType* uint8 = builtInTypeFor(BuiltIn::UInt8);
  BuildInType* uint32 = builtInTypeFor(BuiltIn::UInt32);
  // Without a type the variable stays as makeVar made it, which the untyped cases rely on.
  const auto var = [](const char* name, TObject* type = nullptr) {
    ExprVarImpl* variable = makeVar(name);
    if (type != nullptr) variable->setType(type);
    return variable;
  };
  const auto add = [&](ExpressionImpl* v, double step) { return makeAssign(v, makeAdd(v, constant(step))); };
  const auto sub = [&](ExpressionImpl* v, double step) { return makeAssign(v, makeSub(v, constant(step))); };
  const auto from = [&](ExpressionImpl* v, double start) { return makeAssign(v, constant(start)); };
  ExprVarImpl* i = var("i");
  ExprVarImpl* s = var("s", int32);
  ExprVarImpl* u = var("u", uint32);
  ExprVarImpl* b = var("b", uint8);
  // An empty exit text has several grounds: the type cannot hold the end value, as with uint8
  // against 300 or unsigned counting below 0; the start, step or bound is not a known number; the
  // condition does not compare the plain variable; the step leads away from the bound; or the body
  // may change the variable, if only through its address.
  const struct {
    const char* name;
    ExpressionImpl* init;
    ExpressionImpl* condition;
    ExpressionImpl* step;
    // The one statement of the loop body; null leaves the body empty.
    ExpressionImpl* body;
    // The first value that fails the condition, which need not be the bound: 0, 2, 4, 6, 8, 10
    // against i < 9 leaves 10, and 10, 7, 4, 1, -2 against s > 0 leaves -2. If the condition fails
    // at once, the start value remains, as in i=5.
    const char* exit;
  } cases[] = {
      {"i < 10", from(i, 0), makeLess(i, constant(10)), add(i, 1), nullptr, "i=10"},
      {"i <= 9", from(i, 0), makeLessEqual(i, constant(9)), add(i, 1), nullptr, "i=10"},
      {"bound on the left", from(i, 0), makeGreater(constant(10), i), add(i, 1), nullptr, "i=10"},
      {"step 2 onto the bound", from(i, 0), makeLess(i, constant(10)), add(i, 2), nullptr, "i=10"},
      {"step 2 over the bound", from(i, 0), makeLess(i, constant(9)), add(i, 2), nullptr, "i=10"},
      {"step written first", from(i, 1), makeLess(i, constant(10)), makeAssign(i, makeAdd(constant(3), i)), nullptr,
       "i=10"},
      {"counting down, signed", from(s, 9), makeGreaterEqual(s, constant(0)), sub(s, 1), nullptr, "s=-1"},
      {"counting down by 3", from(s, 10), makeGreater(s, constant(0)), sub(s, 3), nullptr, "s=-2"},
      {"counting down, untyped", from(i, 9), makeGreaterEqual(i, constant(0)), sub(i, 1), nullptr, ""},
      {"counting down, unsigned", from(u, 9), makeGreaterEqual(u, constant(0)), sub(u, 1), nullptr, ""},
      {"no iteration", from(i, 5), makeLess(i, constant(3)), add(i, 1), nullptr, "i=5"},
      {"fractional bound", from(i, 0), makeLess(i, constant(9.5)), add(i, 1), nullptr, "i=10"},
      {"cast bound", from(i, 0), makeLess(i, makeCast(constant(10), int32)), add(i, 1), nullptr, "i=(cast)10"},
      {"beyond the type", from(b, 0), makeLess(b, constant(300)), add(b, 1), nullptr, ""},
      {"step away from the bound", from(i, 0), makeLess(i, constant(10)), sub(i, 1), nullptr, ""},
      {"variable bound", from(i, 0), makeLess(i, var("n")), add(i, 1), nullptr, ""},
      {"element against a value", from(i, 0), makeLess(makeSubscript(var("a"), var("k")), var("x")), add(i, 1),
       nullptr, ""},
      {"call as bound", from(i, 0), makeLess(i, makeFuncCall("limit", {})), add(i, 1), nullptr, ""},
      {"call around the variable", from(i, 0), makeLess(makeFuncCall("g", {i}), constant(10)), add(i, 1), nullptr,
       ""},
      {"cast variable", from(i, 0), makeLess(makeCast(i, int32), constant(10)), add(i, 1), nullptr, ""},
      {"no init", nullptr, makeLess(i, constant(10)), add(i, 1), nullptr, ""},
      {"no step", from(i, 0), makeLess(i, constant(10)), nullptr, add(i, 1), ""},
      {"body writes the variable", from(i, 0), makeLess(i, constant(10)), add(i, 1), from(i, 3), ""},
      {"body takes its address", from(i, 0), makeLess(i, constant(10)), add(i, 1),
       makeAssign(var("p"), makeAddressOf(i)), ""},
      {"no condition", from(i, 0), nullptr, add(i, 1), nullptr, ""},
  };
  for (const auto& c : cases) {
    BodyGuard body;
    pushForStatement(c.init, c.condition, c.step);
    if (c.body != nullptr) emit(c.body);
    popForStatement();
    Cfg cfg(body.body());
    // Vertex 3 is the exit block only if the loop made its usual four blocks, which it does even
    // without init, condition or step. ASSERT ends the test here, before contents could read a
    // vertex that does not exist.
    ASSERT_EQ(cfg.graph.vertexCount(), 4u) << c.name;
    EXPECT_EQ(cfg.contents(3), c.exit) << c.name;
  }
}

TEST(ControlFlowGraph, NestedLoopsMergeInnerBlocksIntoTheOuterRecord) {
  BodyGuard body;
  ExprVarImpl* i = makeVar("i");
  ExprVarImpl* j = makeVar("j");
  pushForStatement(makeAssign(i, constant(0)), makeLess(i, constant(10)),
                   makeAssign(i, makeAdd(i, constant(1))));
  pushForStatement(makeAssign(j, constant(0)), makeLess(j, constant(5)),
                   makeAssign(j, makeAdd(j, constant(1))));
  emit(makeAssign(makeVar("y"), j));
  popForStatement();
  popForStatement();

  Cfg cfg(body.body());
  // Block 5 has two parts: it is the exit of the inner loop, which sets j=5, and the latch of the
  // outer one, whose step follows. The exit value has to come first, as the inner loop ends before
  // the outer step runs.
  EXPECT_EQ(cfg.blocks(),
            "0[i=0] 1[i<10] 2[j=0] 3[j<5] 4[y=j; j=j+1] 5[j=5; i=i+1] 6[i=10]");
  EXPECT_EQ(edgeText(cfg.graph), "0->1:3 1->2:1 2->3:3 3->4:1 4->3:4 3->5:2 5->1:4 1->6:2");
  // After the inner loop, block 5 is back under the outer header with 1/1, as block 2 was before
  // it; both headers stand under themselves.
  EXPECT_EQ(cfg.controls(), "0:0/3 1:1/3 2:1/1 3:3/3 4:3/1 5:1/1 6:6/3");
  // The outer record lists the inner blocks 3 and 4 too, while block 5 is missing from the inner
  // one because it is reached only once that loop has ended.
  EXPECT_EQ(cfg.loopText(), "1{1,2,3,4,5}5 3{3,4}4");

  // Blocks take identifiers in creation order, as their vertices do.
  for (IRGraph::Vertex v = 1; v < cfg.graph.vertexCount(); ++v) {
    EXPECT_LT(cfg.graph.nodeAt(v - 1)->id(), cfg.graph.nodeAt(v)->id());
  }
}

TEST(ControlFlowGraph, IfInALoopBodyJoinsIntoTheLatch) {
  BodyGuard body;
  ExprVarImpl* i = makeVar("i");
  ExprVarImpl* n = makeVar("n");
  pushWhileStatement(makeLess(i, n));
  pushIfStatement(makeVar("c"));
  emit(makeAssign(makeVar("x"), constant(1)));
  popIfStatement();
  // A loop pushed as a while is closed by the same call as a counted one.
  popForStatement();

  Cfg cfg(body.body());
  // With neither init nor step, blocks 0 and 5 stay empty, and so does the exit block 6, because
  // the bound n is a variable. The join of the if, block 5, serves as the latch.
  EXPECT_EQ(cfg.blocks(), "0[] 1[i<n] 2[c] 3[x=1] 4[] 5[] 6[]");
  EXPECT_EQ(edgeText(cfg.graph), "0->1:3 1->2:1 2->3:1 2->4:2 3->5:3 4->5:3 5->1:4 1->6:2");
  // The body block met an if, so it no longer maps to the header's branch.
  EXPECT_EQ(cfg.controls(), "0:0/3 1:1/3 2:2/3 3:2/1 4:2/2 5:1/1 6:6/3");
  // Both branch blocks and the join belong to the loop, but only the join jumps back, so it is the
  // single latch.
  EXPECT_EQ(cfg.loopText(), "1{1,2,3,4,5}5");
}

}  // namespace
