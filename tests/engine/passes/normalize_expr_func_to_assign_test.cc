/*
 * Checks the pass that turns calls with output arguments into explicit assignments, and the driver
 * steps that run behind it. The fixture registers interfaces and declares variables; a test builds
 * a statement tree, runs the pass over its root and compares the rendered text. In an expansion
 * the call runs first, then each output is written from it, and the original assignment, if there
 * was one, comes last. The KeptKinds tests put recording functors behind the pass in one driver to
 * see that these steps still meet the node kinds they look for.
 */
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "engine/blocks/bz_interface.h"
#include "engine/blocks/interface_registry.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/expr_ssa.h"
#include "engine/ir/factory.h"
#include "engine/ir/speed_shortcuts.h"
#include "engine/ir/statements.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/verbose.h"
#include "engine/passes/normalize_expr_func_to_assign.h"
#include "engine/tags/tag.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/tag_key.h"
#include "engine/tags/tag_stages.h"
#include "engine/transform/pass_adapters.h"
#include "engine/transform/transform_driver.h"
#include "host/include/host_exceptions.h"
#include "pass_fixtures.h"

namespace {

using namespace DVIR;
using passfixtures::Renderer;

TObject* doubleType() { return builtInTypeFor(BuiltIn::Double); }

// An interface registered under its name, with arguments of the given
// types and roles.
class ListedInterface : public BZInterface {
 public:
  struct Argument {
    const char* name;
    TObject* type;
    ArgumentRole role;
  };
  // The name and the arguments are set before defineAndRegister, so a lookup by name finds a
  // complete interface. The arguments stand in the order of the call's, and an output's place in
  // that order, counted from 0, is the number shown in the expected FV terms.
  ListedInterface(const std::string& name, const std::vector<Argument>& arguments) : BZInterface(0, nullptr) {
    setName(name);
    for (const Argument& argument : arguments) addArgument(argument.name, argument.type, false, argument.role);
    defineAndRegister();
  }
  // Nothing is built: the tests need the argument list, not a body.
  bool build() override { return true; }
};

// f(input u, output pointer, output pointer), g(output array of 4),
// k(input u), m(output array of 1, output array of 4); the function declares u, k (double), x (int32), p (pointer
// to double) and arr (array of 4 doubles).
class OutputArguments : public testing::Test {
 protected:
  OutputArguments() {
    // The registry is shared by the whole process, so entries left by earlier tests are dropped
    // before f, g, k and m are added.
    resetInterfaceRegistry();
    TObject* pointer = makePointerType(doubleType());
    TObject* array = makeArrayTypeOfSize(doubleType(), 4);
    interfaces_.emplace_back(new ListedInterface(
        "f", {{"u", doubleType(), ArgumentRole::Input}, {"y1", pointer, ArgumentRole::Output},
              {"y2", pointer, ArgumentRole::Output}}));
    interfaces_.emplace_back(new ListedInterface("g", {{"y", array, ArgumentRole::Output}}));
    interfaces_.emplace_back(new ListedInterface("k", {{"u", doubleType(), ArgumentRole::Input}}));
    interfaces_.emplace_back(new ListedInterface(
        "m", {{"y1", makeArrayTypeOfSize(doubleType(), 1), ArgumentRole::Output}, {"y4", array, ArgumentRole::Output}}));
    // zz is not declared, and its row below expects the write to go to _nop_. i and c are not
    // declared either, but they appear as an index or in a condition, not as an output.
    for (const char* name : {"u", "k", "y"}) scope_->declare(name, doubleType());
    scope_->declare("x", builtInTypeFor(BuiltIn::Int32));
    scope_->declare("p", pointer);
    scope_->declare("arr", array);
  }
  ~OutputArguments() override {
    // Undoes the setting of the warning test, which is global. The registry is emptied while the
    // interfaces still exist, since members are destroyed after this body has run.
    verboseFlag = 0;
    resetInterfaceRegistry();
  }

  // The body holding the statement, after the pass.
  std::string normalised(ExpressionImpl* expression, TagHandler* handler = nullptr) {
    // The statement is wrapped in a root compound, so the outer braces of the text are the root's
    // and an inner pair marks an expansion: {k(u);} was left alone, {{k(u); y = k(u);}} was
    // expanded.
    StatCompImpl* root = makeStatComp();
    root->append(makeStatExpr(expression));
    makeNormalizeExprFuncToAssign(root, scope_, handler)->run();
    return Renderer()(root);
  }

  SymbolTable* scope_ = makeSymbolTable();
  std::vector<std::unique_ptr<ListedInterface>> interfaces_;
};

ExpressionImpl* v(const char* name) { return makeVar(name); }
// u fills argument 0, so the two outputs are at positions 1 and 2, as in FV(x,1) and FV(*p,2).
ExpressionImpl* f(ExpressionImpl* first, ExpressionImpl* second) {
  return makeFuncCall("f", {v("u"), first, second});
}
ExpressionImpl* g(ExpressionImpl* argument) { return makeFuncCall("g", {argument}); }
ExpressionImpl* element(const char* array, ExpressionImpl* index) { return makeSubscript(v(array), index); }

struct OutputCase {
  std::string name;
  std::function<ExpressionImpl*()> build;
  std::string expected;
};

// In the first row the call runs, FV(x,1) is assigned from it and x from FV(x,1); the same follows
// for *p at position 2, and y = f(...) comes last. An address gives its variable, and a pointer
// given for a pointer output gives its pointee. For an array output the address of element 0
// stands for the whole array, but &arr[2] for that element alone.
TEST_F(OutputArguments, CallsWithOutputArgumentsBecomeAssignments) {
  const std::vector<OutputCase> cases = {
      {"an address and a pointer inside an assignment",
       [] { return makeAssign(v("y"), f(makeAddressOf(v("x")), v("p"))); },
       "{{f(u, &x, p); FV(x,1) = f(u, &x, p); x = FV(x,1); FV(*p,2) = f(u, &x, p); *p = FV(*p,2); y = f(u, &x, p);}}"},
      {"a call statement becomes its writes", [] { return f(makeAddressOf(v("x")), v("p")); },
       "{{f(u, &x, p); FV(x,1) = f(u, &x, p); x = FV(x,1); FV(*p,2) = f(u, &x, p); *p = FV(*p,2);}}"},
      {"a call under operators and casts is found",
       [] {
         // The call is found under the addition and the cast, and both stay in the final
         // assignment as they were.
         return makeAssign(v("y"), makeAdd(makeCast(g(v("arr")), doubleType()), makeConst(1, doubleType())));
       },
       "{{g(arr); FV(arr,0) = g(arr); arr = FV(arr,0); y = ((f64)g(arr) + 1:f64);}}"},
      {"an array passes itself", [] { return g(v("arr")); }, "{{g(arr); FV(arr,0) = g(arr); arr = FV(arr,0);}}"},
      // A legacy function's output declared double y1[1] receives the
      // output pointer itself.
      {"a pointer for an array of one element passes its pointee", [] { return makeFuncCall("m", {v("p"), v("p")}); },
       "{{m(p, p); FV(*p,0) = m(p, p); *p = FV(*p,0); FV(p,1) = m(p, p); p = FV(p,1);}}"},
      {"what is reached through a pointer is written as it is",
       [] { return makeFuncCall("m", {makeDeref(v("p")), v("arr")}); },
       "{{m(*p, arr); FV(*p,0) = m(*p, arr); *p = FV(*p,0); FV(arr,1) = m(*p, arr); arr = FV(arr,1);}}"},
      {"the address of the first element passes the array",
       [] { return g(makeAddressOf(element("arr", makeConst(0, doubleType())))); },
       "{{g(&arr[0:1:1]); FV(arr,0) = g(&arr[0:1:1]); arr = FV(arr,0);}}"},
      {"the address of another element passes that element",
       [] { return g(makeAddressOf(element("arr", makeConst(2, doubleType())))); },
       "{{g(&arr[2:1:1]); FV(arr[2:1:1],0) = g(&arr[2:1:1]); arr[2:1:1] = FV(arr[2:1:1],0);}}"},
      {"an element at a variable index passes that element",
       [] { return g(makeAddressOf(element("arr", v("i")))); },
       "{{g(&arr[i]); FV(arr[i],0) = g(&arr[i]); arr[i] = FV(arr[i],0);}}"},
      {"a variable the function does not declare is received by a nop", [] { return g(makeAddressOf(v("zz"))); },
       "{{g(&zz); FV(_nop_,0) = g(&zz); _nop_ = FV(_nop_,0);}}"},
      {"an unregistered call statement stays", [] { return makeFuncCall("h", {v("u")}); }, "{h(u);}"},
      // A function without an interface may do anything: its call runs, and
      // is compared as a call, also where nothing reads its value.
      {"an unregistered call in an assignment is a statement of its own too",
       [] { return makeAssign(v("y"), makeFuncCall("h", {v("u")})); }, "{{h(u); y = h(u);}}"},
      {"an unregistered call anywhere in the value is a statement of its own",
       [] { return makeAssign(v("y"), element("arr", makeAdd(makeFuncCall("h", {v("u")}), v("k")))); },
       "{{h(u); y = arr[(h(u) + k)];}}"},
      {"a call with another argument count stays", [] { return makeFuncCall("f", {v("u")}); }, "{f(u);}"},
      {"a call with another argument count in an assignment is a statement of its own",
       [] { return makeAssign(v("y"), makeFuncCall("f", {v("u")})); }, "{{f(u); y = f(u);}}"},
      {"a call of inputs only stays", [] { return makeFuncCall("k", {v("u")}); }, "{k(u);}"},
      {"an assignment of a call of inputs only is wrapped with the call",
       [] { return makeAssign(v("y"), makeFuncCall("k", {v("u")})); }, "{{k(u); y = k(u);}}"},
      {"a call inside a subscript is not looked for", [] { return makeAssign(v("y"), element("arr", g(v("arr")))); },
       "{y = arr[g(arr)];}"},
  };
  for (const OutputCase& c : cases) EXPECT_EQ(normalised(c.build()), c.expected) << c.name;
}

TEST_F(OutputArguments, AnOutputThatCannotBeWrittenIsAssignedAsWrittenWithAWarning) {
  verboseFlag = 1;
  testing::internal::CaptureStdout();
  // x and k are passed as plain values where f declares pointers, so there is nothing to write
  // through. The text still gets both writes, and each position warns once, in argument order.
  const std::string text = normalised(f(v("x"), v("k")));
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(text, "{{f(u, x, k); FV(x,1) = f(u, x, k); x = FV(x,1); FV(k,2) = f(u, x, k); k = FV(k,2);}}");
  EXPECT_EQ(output,
            "warning: non-writable var at pos 1 of f detected\n"
            "warning: non-writable var at pos 2 of f detected\n");
}

TEST_F(OutputArguments, TheConditionOfAnIfBecomesTheCompoundOfItsWrites) {
  StatCompImpl* root = makeStatComp();
  // The call is the whole condition here, so after the run the condition is the compound of the
  // call and its writes, with no separate test behind them.
  StatIfImpl* branch = Factory::instance()->createStatIfImpl(g(v("arr")));
  branch->setThen(makeStatComp());
  root->append(branch);
  makeNormalizeExprFuncToAssign(root, scope_, nullptr)->run();
  EXPECT_EQ(Renderer()(branch->getCondition()), "{g(arr); FV(arr,0) = g(arr); arr = FV(arr,0);}");
}

// An if whose test holds a call of a function without an interface runs the
// call before the test, whatever its branches do; the test stays last.
TEST_F(OutputArguments, AnUnregisteredCallInTheConditionOfAnIfRunsBeforeTheTest) {
  StatCompImpl* root = makeStatComp();
  ExpressionImpl* test = makeGreater(makeFuncCall("h", {v("u")}), v("k"));
  StatIfImpl* branch = Factory::instance()->createStatIfImpl(test);
  branch->setThen(makeStatComp());
  root->append(branch);
  makeNormalizeExprFuncToAssign(root, scope_, nullptr)->run();
  EXPECT_EQ(Renderer()(branch->getCondition()), "{h(u); (h(u) > k);}");
  ASSERT_NE(branch->getConditionStatement(), nullptr);
  // The same node, not a copy: the test can still be reached by itself after h(u) was put in front
  // of it.
  EXPECT_EQ(branch->getConditionStatement()->getExpression(), test);
}

// The code reader places a call whose value an assignment uses before the
// assignment and leaves a copy over the same argument nodes in its place:
// one evaluation, expanded once. A call written twice in the source has
// argument nodes of its own and stays two calls.
TEST_F(OutputArguments, ACallPlacedBeforeTheAssignmentThatUsesItsValueIsOneCall) {
  for (const bool copied : {true, false}) {
    SCOPED_TRACE(copied ? "a copy" : "a second call");
    ExpressionImpl* placed = f(makeAddressOf(v("x")), v("p"));
    // clone gives a new call node over the argument nodes of placed, which marks the two as one
    // evaluation; the other choice builds new argument nodes with the same text.
    ExpressionImpl* used = copied ? placed->clone() : f(makeAddressOf(v("x")), v("p"));
    StatCompImpl* root = makeStatComp();
    root->append(makeStatExpr(placed));
    root->append(makeStatExpr(makeAssign(v("y"), used)));
    makeNormalizeExprFuncToAssign(root, scope_, nullptr)->run();
    // For the copy the placed statement becomes an empty compound and the writes stand in front of
    // y's assignment. For two calls both expand, and the second writes x and *p again.
    const std::string writes = "f(u, &x, p); FV(x,1) = f(u, &x, p); x = FV(x,1); FV(*p,2) = f(u, &x, p); *p = FV(*p,2);";
    EXPECT_EQ(Renderer()(root), copied ? "{{} {" + writes + " y = f(u, &x, p);}}"
                                       : "{{" + writes + "} {" + writes + " y = f(u, &x, p);}}");
  }
}

// A call statement that writes nothing keeps its statement; under if
// branches and in loop bodies it is marked with the controls it runs under,
// innermost first.
TEST_F(OutputArguments, ACallThatWritesNothingIsMarkedWithTheBranchesItRunsUnder) {
  // Four calls with the same text but separate nodes, because the controls are kept on the call
  // node and read back from it after the run.
  ExprFuncImpl* always = static_cast<ExprFuncImpl*>(makeFuncCall("k", {v("u")}));
  ExprFuncImpl* inThen = static_cast<ExprFuncImpl*>(makeFuncCall("k", {v("u")}));
  ExprFuncImpl* inElse = static_cast<ExprFuncImpl*>(makeFuncCall("k", {v("u")}));
  ExprFuncImpl* inLoop = static_cast<ExprFuncImpl*>(makeFuncCall("k", {v("u")}));
  ExpressionImpl* c = v("c");
  ExpressionImpl* more = makeLess(v("i"), makeConst(2, builtInTypeFor(BuiltIn::Int32)));
  StatCompImpl* root = makeStatComp();
  root->append(makeStatExpr(always));
  StatIfImpl* branch = Factory::instance()->createStatIfImpl(c);
  StatCompImpl* then = makeStatComp();
  then->append(makeStatExpr(inThen));
  branch->setThen(then);
  StatForImpl* loop = Factory::instance()->createStatForImpl();
  loop->setCondition(more);
  StatCompImpl* body = makeStatComp();
  body->append(makeStatExpr(inLoop));
  loop->setBody(body);
  StatCompImpl* otherwise = makeStatComp();
  otherwise->append(loop);
  // This call follows the loop inside the else branch, so its marks also show that the loop's
  // control ends with the loop.
  otherwise->append(makeStatExpr(inElse));
  branch->setElse(otherwise);
  root->append(branch);
  makeNormalizeExprFuncToAssign(root, scope_, nullptr)->run();

  // Shows a control as its condition and branch code; in the results below 1 stands for the then
  // branch and for the loop body, 2 for the else branch.
  auto controls = [](const ExprFuncImpl* call) {
    std::string text;
    for (const ExpressionImpl* control : call->getControls()) {
      text += (text.empty() ? "" : " ") + Renderer()(control->getOperand(0)) + ":" +
              std::to_string(static_cast<const ExprCtrlImpl*>(control)->getBranchCode());
    }
    return text;
  };
  EXPECT_EQ(controls(always), "");
  EXPECT_EQ(controls(inThen), "c:1");
  EXPECT_EQ(controls(inElse), "c:2");
  // The loop sits inside the else branch, so its own control comes first and the if's second.
  EXPECT_EQ(controls(inLoop), "(i < 2:i32):1 c:2");
}

TEST_F(OutputArguments, AnOutputWithoutAVariableStopsWithTheCalleeAndItsLine) {
  // Neither argument leads to a variable that could be assigned: the first is a constant zero cast
  // to a pointer, the second dereferences a sum and not a variable.
  const std::vector<std::pair<std::string, std::function<ExpressionImpl*()>>> arguments = {
      {"a null-pointer constant",
       [] { return makeCast(makeConst(0, builtInTypeFor(BuiltIn::Int32)), makePointerType(doubleType())); }},
      {"a dereferenced sum", [] { return makeDeref(makeAdd(v("p"), makeConst(1, builtInTypeFor(BuiltIn::Int32)))); }},
  };
  for (const auto& [name, build] : arguments) {
    CodeTagHandler handler;
    ExpressionImpl* call = f(build(), v("p"));
    // The error takes its line from the code tagged onto the call, so the 12 given here has to
    // come back in the message.
    handler.tagAllExpressions(call, Factory::instance()->createBZCode(12, 3, "m.c"));
    try {
      normalised(call, &handler);
      // Reaching this line means the pass went on without an error, which has to count as a
      // failure.
      ADD_FAILURE() << name << ": no error";
    } catch (const zb::except::IUserException& error) {
      EXPECT_EQ(std::string(error.GetMessageID()), "Dorva:dorva:ERROR_UNSUPPORTED_STAT_EXPR") << name;
      const std::string message = error.GetMessageTxt();
      EXPECT_NE(message.find("output argument 1 of f"), std::string::npos) << message;
      EXPECT_NE(message.find("LINE NUMBER: 12"), std::string::npos) << message;
    }
  }
}

TEST_F(OutputArguments, TheWritesAreTaggedFromTheCall) {
  CodeTagHandler handler;
  ExpressionImpl* call = g(v("arr"));
  handler.tagAllExpressions(call, nullptr);
  StatCompImpl* root = makeStatComp();
  root->append(makeStatExpr(call));
  makeNormalizeExprFuncToAssign(root, scope_, &handler)->run();
  const auto* expansion = static_cast<StatCompImpl*>(root->statements().front());
  ASSERT_EQ(expansion->statements().size(), 3u);
  EXPECT_EQ(static_cast<const StatExprImpl*>(expansion->statements().front())->getExpression(), call)
      << "the call itself, with its own tags";
  const std::vector<StatementImpl*> writes(std::next(expansion->statements().begin()), expansion->statements().end());
  // The stage id is looked up by the pass's name. The writes must carry it, while the call at the
  // front is the original node and is left out of the loop.
  const std::int32_t stage = transformStageId("NormalizeExprFuncToAssign");
  for (const StatementImpl* statement : writes) {
    ExpressionImpl* assignment = static_cast<const StatExprImpl*>(statement)->getExpression();
    ASSERT_NE(handler.getTagFor(assignment), nullptr);
    EXPECT_EQ(handler.getTagFor(assignment)->getStage(), stage);
  }
  // The left side of the first write is made by the pass as well, so it needs a tag of the same
  // stage.
  ExpressionImpl* written = static_cast<const StatExprImpl*>(writes.front())->getExpression()->getOperand(0);
  EXPECT_EQ(handler.getTagFor(written)->getStage(), stage);
}

// Records the nodes of one kind it is handed and how many runs it was told
// of; stores nothing, or turns the variable "old" into an arrow.
template <NodeKind kKind>
class KindRecorder : public Object {
 public:
  static constexpr NodeKind kRewrittenKind = kKind;
  // Says that apply may put a node of another kind into the slot, as the Var recorder does with
  // its arrow.
  static constexpr bool kStoresOtherKinds = true;
  void print(std::ostream&) const override {}
  // Counted here and not in apply, so a step that is handed no node still shows that it ran.
  void beginRun() { ++runs; }
  void endRun() {}
  void apply(ExpressionImpl** slot, TagHandler*) {
    // Without the shortcuts every slot is handed over.
    if ((*slot)->getKind() != kKind) return;
    // Recorded before the rewrite, so seen holds the kind that was found and not the one put in
    // its place.
    seen.push_back(nodeKindName(*slot));
    if constexpr (kKind == Kind::Var) {
      if (static_cast<ExprVarImpl*>(*slot)->getName() == "old") *slot = makeArrow(makeVar("p"), "f");
    }
  }
  std::vector<std::string> seen;
  int runs = 0;
};

// Keeps the shape: reads each statement's expression only.
class ShapeKeeper : public Object {
 public:
  // In the first KeptKinds test this step stands between two recorders, so what is known of the
  // kinds has to hold across a step that keeps the shape.
  static constexpr bool kKeepsShape = true;
  void print(std::ostream&) const override {}
  // Reads the slot and leaves it as it is, which is what kKeepsShape promises.
  void apply(ExpressionImpl** slot, TagHandler*) { read += *slot != nullptr ? 1 : 0; }
  int read = 0;
};

StatCompImpl* compoundOf(std::initializer_list<StatementImpl*> statements) {
  StatCompImpl* compound = makeStatComp();
  for (StatementImpl* statement : statements) compound->append(statement);
  return compound;
}

StatementImpl* assignmentOf(ExpressionImpl* value) { return makeStatExpr(makeAssign(makeVar("y"), value)); }

ExpressionImpl* arrow() { return makeArrow(makeVar("p"), "f"); }

// Runs the call expansion over the root, then the steps, in one driver.
void runAfterCallExpansion(StatCompImpl* root, std::initializer_list<Transform*> steps) {
  TransformDriver driver("kinds", codeTagHandler());
  // Pushed first, since the steps behind it rely on the kinds it found. The trees used here hold
  // no calls, so there is nothing for it to expand and no symbol table is passed.
  driver.push(makeNormalizeExprFuncToAssign(root, nullptr, codeTagHandler()));
  for (Transform* step : steps) driver.push(step);
  driver.run();
}

// The steps after the call expansion skip the walk for a kind it found
// nowhere under the root; wherever the kind sits, they must still find it.
TEST(KeptKinds, TheStepsAfterTheCallsFindEveryNodeOfTheirKind) {
  // Each tree holds exactly one arrow, in a different place, and no left shift. A place missed
  // when the kinds are collected would make the Arrows step skip a tree it has to walk.
  const std::vector<std::pair<std::string, std::function<StatCompImpl*()>>> trees = {
      {"deep operand", [] { return compoundOf({assignmentOf(makeMul(makeVar("a"), makeAdd(makeVar("b"), arrow())))}); }},
      {"statement of its own", [] { return compoundOf({makeStatExpr(arrow())}); }},
      {"if condition",
       [] {
         StatIfImpl* branch = Factory::instance()->createStatIfImpl(arrow());
         branch->setThen(compoundOf({assignmentOf(makeVar("a"))}));
         return compoundOf({branch});
       }},
      {"else branch",
       [] {
         StatIfImpl* branch = Factory::instance()->createStatIfImpl(makeVar("c"));
         branch->setElse(compoundOf({assignmentOf(arrow())}));
         return compoundOf({branch});
       }},
      {"loop step",
       [] {
         StatForImpl* loop = Factory::instance()->createStatForImpl();
         loop->setInit(makeAssign(makeVar("i"), makeVar("z")));
         loop->setCondition(makeLess(makeVar("i"), makeVar("n")));
         loop->setStep(makeAssign(makeVar("i"), arrow()));
         loop->setBody(compoundOf({assignmentOf(makeVar("a"))}));
         return compoundOf({loop});
       }},
      {"nested compound", [] { return compoundOf({compoundOf({compoundOf({assignmentOf(arrow())})})}); }},
  };
  for (const bool shortcuts : {true, false}) {
    // The switch is global, so its value is kept here and put back after the trees. The checks in
    // between are EXPECTs, which go on after a failure, so the restore is still reached.
    const bool was = speedShortcutsOn;
    speedShortcutsOn = shortcuts;
    for (const auto& [where, build] : trees) {
      StatCompImpl* root = build();
      KindRecorder<Kind::ShiftLeft> shifts;
      ShapeKeeper keeper;
      KindRecorder<Kind::Arrow> arrows;
      runAfterCallExpansion(root, {makeNormDriver("Shifts", root, &shifts, nullptr),
                                   makeRootExprDriver("Keeper", root, &keeper, nullptr),
                                   makeNormDriver("Arrows", root, &arrows, nullptr)});
      const std::string context = where + (shortcuts ? "" : ", shortcuts off");
      EXPECT_EQ(arrows.seen, std::vector<std::string>{"->"}) << context;
      EXPECT_TRUE(shifts.seen.empty()) << context;
      EXPECT_EQ(shifts.runs, 1) << context << ": a step handed nothing is still told of its run";
      EXPECT_EQ(arrows.runs, 1) << context;
    }
    speedShortcutsOn = was;
  }
}

// A step that changed the tree leaves no kinds: the step after it finds
// what it made.
TEST(KeptKinds, AStepAfterAChangeFindsTheKindsTheChangeMade) {
  // y, a and old are the three variables the rewriter is expected to see. It swaps old for p->f,
  // and the p inside that new arrow is not handed to it, or it would record a fourth.
  StatCompImpl* root = compoundOf({assignmentOf(makeAdd(makeVar("a"), makeVar("old")))});
  KindRecorder<Kind::Arrow> before;
  KindRecorder<Kind::Var> rewriter;
  KindRecorder<Kind::Arrow> after;
  runAfterCallExpansion(root, {makeNormDriver("Before", root, &before, nullptr),
                               makeNormDriver("Rewrite", root, &rewriter, nullptr),
                               makeNormDriver("After", root, &after, nullptr)});
  // The first recorder meets no arrow, so what was known of the kinds up to then lacks them; the
  // last one finds its arrow only if the rewrite made that knowledge void.
  EXPECT_TRUE(before.seen.empty());
  EXPECT_EQ(rewriter.seen, (std::vector<std::string>{"var", "var", "var"}));
  EXPECT_EQ(after.seen, std::vector<std::string>{"->"});
}

}  // namespace
