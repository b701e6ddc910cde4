#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/ir/builtin_type.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/factory.h"
#include "engine/ir/speed_shortcuts.h"
#include "engine/ir/statements.h"
#include "engine/transform/ir_graph.h"
#include "engine/tags/tag_handler.h"
#include "engine/transform/pass_adapters.h"
#include "engine/transform/transform_driver.h"

namespace {

using namespace DVIR;

ExprVarImpl* var(const std::string& name) { return makeVar(name); }

// Records the name of each variable or operator slot it sees; rewrites the
// variable "old" into the variable "new".
class Recorder : public Object {
 public:
  void print(std::ostream&) const override {}
  void apply(ExpressionImpl** slot, TagHandler*) {
    ExpressionImpl* node = *slot;
    if (node->getKind() == Kind::Var) {
      std::string name = static_cast<ExprVarImpl*>(node)->getName();
      if (name == "old") *slot = var("new");
      seen.push_back(name);
    } else {
      seen.push_back(nodeKindName(node));
    }
  }
  std::vector<std::string> seen;
};

StatCompImpl* block(const std::vector<ExpressionImpl*>& expressions) {
  StatCompImpl* compound = makeStatComp();
  for (ExpressionImpl* expression : expressions) compound->append(makeStatExpr(expression));
  return compound;
}

TEST(NormDriver, VisitsOperandsBeforeTheSlotThatHoldsThem) {
  ExprBinaryImpl* sum = makeAdd(var("a"), var("b"));
  StatCompImpl* root = block({makeAssign(var("y"), sum)});
  Recorder recorder;
  NormDriver<Recorder> pass("Rec", root, &recorder, nullptr);
  pass.run();
  EXPECT_EQ(recorder.seen, (std::vector<std::string>{"y", "a", "b", "+", "="}));
}

TEST(NormDriver, WalksIfConditionThenNonEmptyBranchesAndSkipsNullOperands) {
  StatIfImpl* branch = Factory::instance()->createStatIfImpl(var("c"));
  branch->setThen(makeStatComp());  // empty: not walked
  branch->setElse(block({var("e")}));
  ExprBinaryImpl* partial = makeAdd(var("p"), var("q"));
  partial->setOperand(0, nullptr);
  StatCompImpl* root = makeStatComp();
  root->append(branch);
  root->append(makeStatExpr(partial));
  Recorder recorder;
  NormDriver<Recorder> pass("Rec", root, &recorder, nullptr);
  pass.run();
  EXPECT_EQ(recorder.seen, (std::vector<std::string>{"c", "e", "q", "+"}));
}

TEST(NormDriver, RewrittenOperandIsWhatTheParentSlotHolds) {
  ExprBinaryImpl* sum = makeAdd(var("old"), var("b"));
  StatExprImpl* statement = makeStatExpr(sum);
  StatCompImpl* root = makeStatComp();
  root->append(statement);
  Recorder recorder;
  NormDriver<Recorder> pass("Rec", root, &recorder, nullptr);
  pass.run();
  ASSERT_EQ(statement->getExpression(), sum);
  EXPECT_EQ(static_cast<ExprVarImpl*>(sum->getOperand(0))->getName(), "new");
  // A whole-statement rewrite lands in the statement's field.
  StatExprImpl* lone = makeStatExpr(var("old"));
  NormDriver<Recorder> second("Rec", lone, &recorder, nullptr);
  second.run();
  EXPECT_EQ(static_cast<ExprVarImpl*>(lone->getExpression())->getName(), "new");
}

TEST(NormDriver, NullRootOrExpressionFreeTreeChangesNothing) {
  Recorder recorder;
  NormDriver<Recorder>("Rec", nullptr, &recorder, nullptr).run();
  NormDriver<Recorder>("Rec", makeStatComp(), &recorder, nullptr).run();
  EXPECT_TRUE(recorder.seen.empty());
}

// Functors of one kind over a tree whose sum two statements share: each
// path's slots are handed over as they hold that kind when reached (the
// first path's rewrite leaves a product in the shared cell); a kind the
// tree lacks is handed nothing but is still told of the run.
class OldVarRenamer : public Recorder {
 public:
  static constexpr NodeKind kRewrittenKind = Kind::Var;
  void apply(ExpressionImpl** slot, TagHandler* handler) {
    const bool old = static_cast<ExprVarImpl*>(*slot)->getName() == "old";
    Recorder::apply(slot, handler);
    if (old) *slot = makeMul(var("new"), var("k"));
  }
};
class HookedShiftRecorder : public Recorder {
 public:
  static constexpr NodeKind kRewrittenKind = Kind::ShiftLeft;
  void beginRun() { ++begun; }
  void endRun() { ++ended; }
  int begun = 0;
  int ended = 0;
};

TEST(NormDriver, AFunctorOfOneKindIsHandedWhatHoldsItWhenReached) {
  ExprBinaryImpl* shared = makeAdd(var("a"), var("old"));
  StatCompImpl* root = block({makeAssign(var("y"), shared), makeAssign(var("z"), makeSub(shared, var("c")))});
  OldVarRenamer renamer;
  NormDriver<OldVarRenamer>("Rename", root, &renamer, nullptr).run();
  EXPECT_EQ(renamer.seen, (std::vector<std::string>{"y", "a", "old", "z", "a", "c"}));
  EXPECT_EQ(shared->getOperand(1)->getKind(), Kind::Mul);
  HookedShiftRecorder shifts;
  NormDriver<HookedShiftRecorder>("Shifts", root, &shifts, nullptr).run();
  EXPECT_TRUE(shifts.seen.empty());
  EXPECT_EQ(shifts.begun, 1);
  EXPECT_EQ(shifts.ended, 1);
  Recorder after;
  NormDriver<Recorder>("After", root, &after, nullptr).run();
  EXPECT_EQ(after.seen, (std::vector<std::string>{"y", "a", "new", "k", "*", "+", "=", "z", "a", "new", "k", "*",
                                                  "+", "c", "-", "="}));
}

// Of one kind and never storing it: the adapter lists only the slots that
// hold the kind, which must hand over what the full list hands over.
class OldVarToProduct : public Recorder {
 public:
  static constexpr NodeKind kRewrittenKind = Kind::Var;
  static constexpr bool kStoresOtherKinds = true;
  void apply(ExpressionImpl** slot, TagHandler*) {
    // Without the shortcuts every slot is handed over.
    if ((*slot)->getKind() != kRewrittenKind) return;
    const std::string name = static_cast<ExprVarImpl*>(*slot)->getName();
    seen.push_back(name);
    if (name == "old") *slot = makeMul(var("new"), var("k"));
  }
};

TEST(NormDriver, AFunctorThatNeverStoresItsKindIsHandedWhatTheFullListHandsOver) {
  for (const bool shortcuts : {true, false}) {
    const bool was = speedShortcutsOn;
    speedShortcutsOn = shortcuts;
    // The second path meets the shared cell after the first path's rewrite.
    ExprBinaryImpl* shared = makeAdd(var("a"), var("old"));
    StatCompImpl* root = block({makeAssign(var("y"), shared), makeAssign(var("z"), makeSub(shared, var("c")))});
    OldVarToProduct functor;
    NormDriver<OldVarToProduct>("Rename", root, &functor, nullptr).run();
    speedShortcutsOn = was;
    EXPECT_EQ(functor.seen, (std::vector<std::string>{"y", "a", "old", "z", "a", "c"}))
        << (shortcuts ? "" : "shortcuts off");
    EXPECT_EQ(shared->getOperand(1)->getKind(), Kind::Mul);
  }
}

TEST(RootExprDriver, SeesOnlyTheTopExpressionOfEachStatement) {
  StatCompImpl* root = block({makeAssign(var("y"), makeAdd(var("a"), var("b"))), var("z")});
  Recorder recorder;
  RootExprDriver<Recorder> pass("Rec", root, &recorder, nullptr);
  pass.run();
  EXPECT_EQ(recorder.seen, (std::vector<std::string>{"=", "z"}));
}

// A recorder that declares it keeps the shape (the trees it is run on hold
// no "old"), noting the run's bounds among the slots.
class ShapeKeepingRecorder : public Recorder {
 public:
  static constexpr bool kKeepsShape = true;
  void beginRun() { seen.push_back("begin"); }
  void endRun() { seen.push_back("end"); }
};

// A functor that keeps the shape may be handed each statement as the walk
// meets it; it sees what any functor sees, with or without the shortcuts.
TEST(RootExprDriver, AShapeKeepingFunctorSeesEachStatementOnceInOrder) {
  const auto nested = [] {
    StatIfImpl* branch = Factory::instance()->createStatIfImpl(var("c"));
    branch->setThen(block({makeAssign(var("t"), var("u"))}));
    branch->setElse(block({var("e")}));
    StatCompImpl* root = block({makeAssign(var("y"), makeAdd(var("a"), var("b")))});
    root->append(branch);
    root->append(makeStatExpr(var("z")));
    return static_cast<LObject*>(root);
  };
  const auto bare = [] { return static_cast<LObject*>(makeStatExpr(makeAdd(var("a"), var("b")))); };
  struct Case {
    const char* name;
    std::function<LObject*()> root;
    std::vector<std::string> seen;
  };
  const std::vector<Case> cases{
      {"nested statements", nested, {"begin", "=", "c", "=", "e", "z", "end"}},
      {"an expression statement as root", bare, {"begin", "+", "end"}},
      {"no root", [] { return static_cast<LObject*>(nullptr); }, {"begin", "end"}},
  };
  for (const Case& c : cases) {
    for (const bool shortcuts : {true, false}) {
      const bool was = speedShortcutsOn;
      speedShortcutsOn = shortcuts;
      ShapeKeepingRecorder recorder;
      RootExprDriver<ShapeKeepingRecorder>("Rec", c.root(), &recorder, nullptr).run();
      speedShortcutsOn = was;
      EXPECT_EQ(recorder.seen, c.seen) << c.name << (shortcuts ? "" : ", shortcuts off");
    }
  }
}

TEST(GraphIterator, WalksBlocksInTopologicalOrderAndLeavesThemInPlace) {
  IRGraph* graph = makeIRGraph();
  StatCompImpl* first = block({var("a")});
  StatCompImpl* second = block({var("b")});
  StatCompImpl* third = block({var("old")});
  graph->addEdge(first, third, DepType::Jump);
  graph->addEdge(third, second, DepType::Jump);
  Recorder recorder;
  auto* pass = makeGraphIterator<Recorder>("Rec", graph, &recorder, nullptr);
  ASSERT_NE(pass, nullptr);
  EXPECT_EQ(pass->getName(), "Rec");
  pass->run();
  pass->run();  // a second run sees what the first left
  EXPECT_EQ(recorder.seen, (std::vector<std::string>{"a", "old", "b", "a", "new", "b"}));
  EXPECT_EQ(first->statements().size(), 1u);
  EXPECT_EQ(third->statements().size(), 1u);
}

// Two blocks in a graph, "x = shared" jumping to "y = combine(shared, c)":
// the shared subexpression lies on both paths. Nodes are made in that order.
void linkBlocksSharing(IRGraph* graph, ExpressionImpl* shared,
                       ExprBinaryImpl* (*combine)(ExpressionImpl*, ExpressionImpl*)) {
  StatCompImpl* first = block({makeAssign(var("x"), shared)});
  StatCompImpl* second = block({makeAssign(var("y"), combine(shared, var("c")))});
  graph->addEdge(first, second, DepType::Jump);
}

// The same recorder, declared idempotent.
class OnceRecorder : public Recorder {
 public:
  static constexpr bool kOncePerSlot = true;
};

TEST(GraphIterator, SharedSubexpressionIsSeenOncePerPathUnlessTheFunctorIsIdempotent) {
  ExprBinaryImpl* shared = makeAdd(var("a"), var("b"));
  IRGraph* graph = makeIRGraph();
  linkBlocksSharing(graph, shared, makeMul);

  Recorder everyPath;
  makeGraphIterator<Recorder>("Rec", graph, &everyPath, nullptr)->run();
  EXPECT_EQ(everyPath.seen, (std::vector<std::string>{"x", "a", "b", "+", "=", "y", "a", "b", "+", "c", "*", "="}));

  OnceRecorder once;
  makeGraphIterator<OnceRecorder>("Rec", graph, &once, nullptr)->run();
  EXPECT_EQ(once.seen, (std::vector<std::string>{"x", "a", "b", "+", "=", "y", "+", "c", "*", "="}))
      << "the shared node's own slot in the product is another cell; its operands are seen once";
}

// The same recorder, repeating only the paths into subexpressions that hold
// the variable named by Kept.
template <const char* Kept>
class RevisitRecorder : public Recorder {
 public:
  static bool revisits(const LObject* node) {
    return node->getKind() == Kind::Var && static_cast<const ExprVarImpl*>(node)->getName() == Kept;
  }
};
constexpr char kInShared[] = "b";
constexpr char kOutsideShared[] = "c";

TEST(GraphIterator, SharedSubexpressionRepeatsOnlyWhereTheFunctorMayAct) {
  ExprBinaryImpl* shared = makeAdd(var("a"), var("b"));
  IRGraph* graph = makeIRGraph();
  linkBlocksSharing(graph, shared, makeMul);

  RevisitRecorder<kInShared> inShared;
  makeGraphIterator("Rec", graph, &inShared, nullptr)->run();
  EXPECT_EQ(inShared.seen, (std::vector<std::string>{"x", "a", "b", "+", "=", "y", "a", "b", "+", "c", "*", "="}));

  RevisitRecorder<kOutsideShared> outside;
  makeGraphIterator("Rec", graph, &outside, nullptr)->run();
  EXPECT_EQ(outside.seen, (std::vector<std::string>{"x", "a", "b", "+", "=", "y", "+", "c", "*", "="}));
}

// Idempotent recorders: the first makes "old" into new * k in the slot
// handed over; the second, handed an assignment of a sum, makes the sum's
// "a" into z * k (a write below the node handed over, as a rewrite of a
// whole tree makes); the third only records.
bool isVar(const ExpressionImpl* node, const char* name) {
  return node != nullptr && node->getKind() == Kind::Var && static_cast<const ExprVarImpl*>(node)->getName() == name;
}
class RenamingRecorder : public OnceRecorder {
 public:
  void apply(ExpressionImpl** slot, TagHandler* handler) {
    const bool old = isVar(*slot, "old");
    Recorder::apply(slot, handler);
    if (old) *slot = makeMul(var("new"), var("k"));
  }
};
class DeepRecorder : public OnceRecorder {
 public:
  void apply(ExpressionImpl** slot, TagHandler* handler) {
    ExpressionImpl* node = *slot;
    if (node->getKind() == Kind::Assign && node->getOperand(1)->getKind() == Kind::Add &&
        isVar(node->getOperand(1)->getOperand(0), "a")) {
      *node->getOperand(1)->getOperandSlot(0) = makeMul(var("z"), var("k"));
    }
    Recorder::apply(slot, handler);
  }
};
class PlainRecorder : public OnceRecorder {};

TEST(GraphIterator, ConsecutiveStepsOfADriverSeeTheNodesTheStepBeforeMade) {
  TransformDriver driver("steps", codeTagHandler());
  driver.getGraph()->addNode(block({makeAssign(var("x"), makeAdd(var("a"), var("old")))}));
  RenamingRecorder renaming;
  DeepRecorder deep;
  PlainRecorder first;
  PlainRecorder second;
  driver.push(makeGraphIterator("Rename", driver.getGraph(), &renaming, nullptr));
  driver.push(makeGraphIterator("Deep", driver.getGraph(), &deep, nullptr));
  driver.push(makeGraphIterator("First", driver.getGraph(), &first, nullptr));
  driver.push(makeGraphIterator("Second", driver.getGraph(), &second, nullptr));
  driver.run();
  EXPECT_EQ(renaming.seen, (std::vector<std::string>{"x", "a", "old", "+", "="}));
  EXPECT_EQ(deep.seen, (std::vector<std::string>{"x", "a", "new", "k", "*", "+", "="}));
  const std::vector<std::string> rewritten{"x", "z", "k", "*", "new", "k", "*", "+", "="};
  EXPECT_EQ(first.seen, rewritten);
  EXPECT_EQ(second.seen, rewritten) << "a step that changed nothing leaves the same slots";
}

// A functor declaring the one kind it rewrites is handed only slots holding
// that kind; what it makes is still found by the next step, and a step
// whose kind no slot holds is handed nothing.
class VarRewriter : public RenamingRecorder {
 public:
  static constexpr NodeKind kRewrittenKind = Kind::Var;
};
class ShiftRecorder : public OnceRecorder {
 public:
  static constexpr NodeKind kRewrittenKind = Kind::ShiftLeft;
};

TEST(GraphIterator, AFunctorOfOneKindIsHandedOnlyThatKind) {
  TransformDriver driver("kinds", codeTagHandler());
  driver.getGraph()->addNode(block({makeAssign(var("x"), makeAdd(var("a"), var("old")))}));
  VarRewriter rewriter;
  ShiftRecorder shifts;
  PlainRecorder after;
  driver.push(makeGraphIterator("Rewrite", driver.getGraph(), &rewriter, nullptr));
  driver.push(makeGraphIterator("Shifts", driver.getGraph(), &shifts, nullptr));
  driver.push(makeGraphIterator("After", driver.getGraph(), &after, nullptr));
  driver.run();
  EXPECT_EQ(rewriter.seen, (std::vector<std::string>{"x", "a", "old"}));
  EXPECT_TRUE(shifts.seen.empty());
  EXPECT_EQ(after.seen, (std::vector<std::string>{"x", "a", "new", "k", "*", "+", "="}));
}

// The kinds a kept list holds go with it: a step of a kind no slot holds is
// handed nothing, whether or not the list was kept, and after a step that
// changed the nodes the next step finds the kinds that change made.
class ProductRecorder : public OnceRecorder {
 public:
  static constexpr NodeKind kRewrittenKind = Kind::Mul;
};
class ProductRevisitRecorder : public Recorder {
 public:
  static constexpr NodeKind kRewrittenKind = Kind::Mul;
  static bool revisits(const LObject* node) { return node->getKind() == Kind::Mul; }
};
// Only records, whatever the slot holds.
class ListingRecorder : public OnceRecorder {
 public:
  void apply(ExpressionImpl** slot, TagHandler*) {
    const ExpressionImpl* node = *slot;
    seen.push_back(node->getKind() == Kind::Var ? static_cast<const ExprVarImpl*>(node)->getName()
                                                : nodeKindName(node));
  }
};

TEST(GraphIterator, AStepAfterAChangeFindsTheKindsTheChangeMade) {
  TransformDriver driver("census", codeTagHandler());
  ExprBinaryImpl* shared = makeAdd(var("a"), var("old"));
  linkBlocksSharing(driver.getGraph(), shared, makeSub);
  ListingRecorder walk;
  ProductRecorder before;
  ProductRevisitRecorder revisitBefore;
  VarRewriter rewriter;
  ProductRecorder after;
  ProductRevisitRecorder revisitAfter;
  ListingRecorder last;
  driver.push(makeGraphIterator("Walk", driver.getGraph(), &walk, nullptr));
  driver.push(makeGraphIterator("Before", driver.getGraph(), &before, nullptr));
  driver.push(makeGraphIterator("RevisitBefore", driver.getGraph(), &revisitBefore, nullptr));
  driver.push(makeGraphIterator("Rewrite", driver.getGraph(), &rewriter, nullptr));
  driver.push(makeGraphIterator("After", driver.getGraph(), &after, nullptr));
  driver.push(makeGraphIterator("RevisitAfter", driver.getGraph(), &revisitAfter, nullptr));
  driver.push(makeGraphIterator("Last", driver.getGraph(), &last, nullptr));
  driver.run();
  EXPECT_EQ(walk.seen, (std::vector<std::string>{"x", "a", "old", "+", "=", "y", "+", "c", "-", "="}));
  EXPECT_TRUE(before.seen.empty());
  EXPECT_TRUE(revisitBefore.seen.empty());
  EXPECT_EQ(rewriter.seen, (std::vector<std::string>{"x", "a", "old", "y", "c"}));
  EXPECT_EQ(after.seen, (std::vector<std::string>{"*"}));
  EXPECT_EQ(revisitAfter.seen, (std::vector<std::string>{"*", "*"})) << "the product is under both paths";
  EXPECT_EQ(last.seen,
            (std::vector<std::string>{"x", "a", "new", "k", "*", "+", "=", "y", "+", "c", "-", "="}));
}

// A recorder that keeps the shape, noting where its run begins and ends: a
// walk that makes a fresh list hands it each slot as it lists it.
class GraphShapeRecorder : public ListingRecorder {
 public:
  static constexpr bool kKeepsShape = true;
  void beginRun() { seen.push_back("begin"); }
  void endRun() { seen.push_back("end"); }
};

TEST(GraphIterator, AShapeKeepingFunctorSeesTheListInOrderAndLeavesItKept) {
  TransformDriver driver("shape", codeTagHandler());
  ExprBinaryImpl* shared = makeAdd(var("a"), var("old"));
  linkBlocksSharing(driver.getGraph(), shared, makeMul);
  VarRewriter rewriter;
  GraphShapeRecorder fresh;
  GraphShapeRecorder kept;
  ProductRecorder products;
  ShiftRecorder shifts;
  driver.push(makeGraphIterator("Rewrite", driver.getGraph(), &rewriter, nullptr));
  driver.push(makeGraphIterator("Fresh", driver.getGraph(), &fresh, nullptr));
  driver.push(makeGraphIterator("Kept", driver.getGraph(), &kept, nullptr));
  driver.push(makeGraphIterator("Products", driver.getGraph(), &products, nullptr));
  driver.push(makeGraphIterator("Shifts", driver.getGraph(), &shifts, nullptr));
  driver.run();
  const std::vector<std::string> listed{"begin", "x", "a", "new", "k", "*", "+", "=",
                                        "y", "+", "c", "*", "=", "end"};
  EXPECT_EQ(fresh.seen, listed) << "the list made after the rewrite, each slot once";
  EXPECT_EQ(kept.seen, listed);
  EXPECT_EQ(products.seen, (std::vector<std::string>{"*", "*"})) << "the kinds noted by the walk";
  EXPECT_TRUE(shifts.seen.empty());
}

// A functor of the constants below zero, counting the constants it is asked
// about. A list that holds none hands it nothing, and asks it about none:
// that a list holds one is noted as the walk meets the constants, in every
// place a walk meets them (a leaf of its own, a node two paths share), and
// goes with the list while it is kept.
class BelowZeroRecorder : public ListingRecorder {
 public:
  static constexpr NodeKind kRewrittenKind = Kind::Const;
  static constexpr bool kRewritesBelowZero = true;
  static constexpr bool kWritesOwnSlot = true;
  static bool rewrites(const ExpressionImpl* constant) {
    ++asked;
    return static_cast<const ExprConstImpl*>(constant)->getValue() < 0;
  }
  void apply(ExpressionImpl** slot, TagHandler*) {
    seen.push_back(std::to_string(static_cast<const ExprConstImpl*>(*slot)->getValue()));
  }
  static inline int asked = 0;
};

TEST(GraphIterator, AFunctorOfConstantsBelowZeroIsHandedThemWhereTheListHoldsThem) {
  struct Case {
    const char* what;
    double shared;  // a constant in both statements
    double own;     // a constant in the second only
    std::vector<std::string> handed;
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {"none below zero", 2, 0, {}},
      {"minus zero and NaN are not below zero", -0.0, nan, {}},
      {"own constant below zero", 2, -3, {"-3.000000"}},
      {"shared constant below zero", -1, 5, {"-1.000000", "-1.000000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TransformDriver driver("belowZero", codeTagHandler());
    ExpressionImpl* shared = makeConst(c.shared, builtInTypeFor(BuiltIn::Double));
    StatCompImpl* first = block({makeAssign(var("x"), makeAdd(var("a"), shared))});
    StatCompImpl* second = block({makeAssign(var("y"), makeMul(shared, makeConst(c.own, nullptr)))});
    driver.getGraph()->addEdge(first, second, DepType::Jump);
    ListingRecorder walk;
    BelowZeroRecorder belowZero;
    driver.push(makeGraphIterator("Walk", driver.getGraph(), &walk, nullptr));
    driver.push(makeGraphIterator("BelowZero", driver.getGraph(), &belowZero, nullptr));
    BelowZeroRecorder::asked = 0;
    driver.run();
    EXPECT_EQ(belowZero.seen, c.handed);
    if (c.handed.empty()) {
      EXPECT_EQ(BelowZeroRecorder::asked, 0);
    }
  }
}

// Turns the engine's speed shortcuts off while it lives.
class ShortcutsOff {
 public:
  ShortcutsOff() : was_(speedShortcutsOn) { speedShortcutsOn = false; }
  ~ShortcutsOff() { speedShortcutsOn = was_; }
  ShortcutsOff(const ShortcutsOff&) = delete;
  ShortcutsOff& operator=(const ShortcutsOff&) = delete;

 private:
  bool was_;
};

// Without the shortcuts every functor is handed every slot once per path,
// whatever it declares, and no step leaves its list to the next.
TEST(GraphIterator, WithoutTheShortcutsEverySlotIsHandedOncePerPath) {
  ShortcutsOff off;
  TransformDriver driver("plain", codeTagHandler());
  ExprBinaryImpl* shared = makeAdd(var("a"), var("b"));
  linkBlocksSharing(driver.getGraph(), shared, makeMul);
  OnceRecorder once;
  RevisitRecorder<kOutsideShared> outside;
  ShiftRecorder shifts;
  PlainRecorder after;
  driver.push(makeGraphIterator("Once", driver.getGraph(), &once, nullptr));
  driver.push(makeGraphIterator("Outside", driver.getGraph(), &outside, nullptr));
  driver.push(makeGraphIterator("Shifts", driver.getGraph(), &shifts, nullptr));
  driver.push(makeGraphIterator("After", driver.getGraph(), &after, nullptr));
  driver.run();
  const std::vector<std::string> everyPath{"x", "a", "b", "+", "=", "y", "a", "b", "+", "c", "*", "="};
  for (const Recorder* recorder : {static_cast<Recorder*>(&once), static_cast<Recorder*>(&outside),
                                   static_cast<Recorder*>(&shifts), static_cast<Recorder*>(&after)}) {
    EXPECT_EQ(recorder->seen, everyPath);
  }
}

TEST(GraphIterator, EmptyGraphVisitsNothing) {
  Recorder recorder;
  makeGraphIterator<Recorder>("Rec", makeIRGraph(), &recorder, nullptr)->run();
  EXPECT_TRUE(recorder.seen.empty());
}

}  // namespace
