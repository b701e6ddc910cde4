// The walk of a syntax tree: where a visitor stops it, how ambiguity
// alternatives and lists are walked, what is never walked, and the
// delegating visitor with its once-only check. The order every class walks
// its children in is checked for each class in node_kinds_test.cc.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "frontend/ast/syntax_tree.h"
#include "tests/support/assertion_capture.h"
#include "tests/frontend/ast/syntax_tree_test_support.h"

namespace norba {
namespace {

using namespace testing_support;

// if (1) { ; } else ;
S_if* ifWithBlock() {
  // The two S_skip leaves sit at different depths, one inside the block and one as the else
  // branch, so a refusal of S_skip has to show up twice in a trace. The caller owns the tree.
  return new S_if(kLoc, new CN_expr(fullExpr()),
                  new S_compound(kLoc, heapList<Statement>({new S_skip(kLoc)})), new S_skip(kLoc));
}

// In a trace a visited node is its class name with its children in parentheses, and the closing
// parenthesis comes from the postvisit. A refused node is its name and "!" alone, so a missing
// pair of parentheses shows that neither the children nor the postvisit were reached.
TEST(Walk, AVisitThatReturnsFalseSkipsChildrenAndPostvisitOnly) {
  struct Case {
    const char* refused;
    const char* trace;
  };
  // Each row refuses by class name, so the S_skip row refuses both empty statements. The
  // S_compound row shows that a refusal is local: the else branch after the block is still walked.
  const Case cases[] = {
      {"", "S_if(CN_expr(FullExpression(E_intLit()))S_compound(S_skip())S_skip())"},
      {"S_compound", "S_if(CN_expr(FullExpression(E_intLit()))S_compound!S_skip())"},
      {"FullExpression", "S_if(CN_expr(FullExpression!)S_compound(S_skip())S_skip())"},
      {"S_skip", "S_if(CN_expr(FullExpression(E_intLit()))S_compound(S_skip!)S_skip!)"},
      {"S_if", "S_if!"},
  };
  S_if* tree = ifWithBlock();
  for (const Case& c : cases) {
    // Trace and refusals pile up inside a recorder, so each case needs a fresh one, while the tree
    // itself can be walked again and again.
    WalkRecorder recorder;
    if (*c.refused) recorder.refuse.insert(c.refused);
    tree->walk(recorder);
    EXPECT_EQ(recorder.trace, c.trace) << "refusing " << c.refused;
  }
  destroyTree(tree);
}

// Refuses one particular node.
class RefuseOne : public WalkRecorder {
 public:
  explicit RefuseOne(const void* node) : refused(node) {}
  bool visitArgExpression(ArgExpression* node) override {
    // Identity is compared, not the class name: refusing "ArgExpression" by name would refuse all
    // three arguments of the call below. Returning before the base visit also keeps the refused
    // node's name out of the trace.
    if (node == refused) {
      trace += "skipped";
      return false;
    }
    return WalkRecorder::visitArgExpression(node);
  }

 private:
  const void* refused;
};

// The three arguments appear side by side in the trace, not nested. If each argument walked its
// own successor, refusing the second would lose the third as well.
TEST(Walk, AListElementWhoseVisitIsRefusedIsSkippedAndTheListGoesOn) {
  ArgExpression* second = arg(lit("2"));
  E_funCall* call = new E_funCall(new E_variable(pqName()),
                                  chainOf<ArgExpression>({arg(), second, arg(lit("3"))}));
  RefuseOne visitor(second);
  call->walk(visitor);
  EXPECT_EQ(visitor.trace,
            "E_funCall(E_variable(PQ_name())ArgExpression(E_intLit())skipped"
            "ArgExpression(E_intLit()))");
  destroyTree(call);
}

// The alternative is walked after the node's own visit but before its children, so S_decl stands
// directly after "S_expr(" and ahead of the FullExpression.
TEST(Walk, AmbiguityAlternativesOfAFamilyAreWalkedBeforeTheChildren) {
  // x * y; read as an expression statement and as a declaration.
  S_decl* alternative = new S_decl(kLoc, declaration());
  S_expr* statement = new S_expr(kLoc, fullExpr());
  statement->ambiguity = alternative;
  EXPECT_EQ(walkTrace(statement),
            "S_expr(S_decl(Declaration(TS_simple()))FullExpression(E_intLit()))");

  // A chain of three: each alternative is walked whole from its predecessor.
  S_expr* third = new S_expr(kLoc, new FullExpression(lit("3")));
  // The new link hangs on the alternative, not on the first statement. The third reading therefore
  // shows up inside S_decl, ahead of its Declaration, and not as a second entry directly under the
  // outer S_expr.
  alternative->ambiguity = third;
  EXPECT_EQ(walkTrace(statement),
            "S_expr(S_decl(S_expr(FullExpression(E_intLit()))Declaration(TS_simple()))"
            "FullExpression(E_intLit()))");
  // The readings are destroyed one by one. This relies on destroyTree leaving ambiguity links
  // alone; if it followed them, the later calls would free the same nodes again.
  destroyTree(statement);
  destroyTree(alternative);
  destroyTree(third);
}

// The alternative contains a D_func and the first reading only a D_name, so the trace tells them
// apart and fixes the order: first the declarator's own child, then the other reading.
TEST(Walk, AmbiguityAlternativesOfPlainClassesComeAfterTheChildren) {
  Declarator* alternative = new Declarator(
      new D_func(kLoc, new D_name(kLoc, pqName("f")), nullptr, CV_NONE, nullptr, nullptr), nullptr);
  Declarator* declarator = new Declarator(new D_name(kLoc, pqName("f")), nullptr);
  declarator->ambiguity = alternative;
  EXPECT_EQ(walkTrace(declarator),
            "Declarator(D_name(PQ_name())Declarator(D_func(D_name(PQ_name()))))");

  // Here the rest of the qualified name and the other reading both print as PQ_name(), so the
  // trace shows that both are walked within the qualifier. The order is settled by the Declarator
  // case above.
  PQ_qualifier* qualifier = new PQ_qualifier(kLoc, "A", nullptr, pqName("b"));
  PQ_name* reading = pqName("Ab");
  qualifier->ambiguity = reading;
  EXPECT_EQ(walkTrace(qualifier), "PQ_qualifier(PQ_name()PQ_name())");

  destroyTree(declarator);
  destroyTree(alternative);
  destroyTree(qualifier);
  destroyTree(reading);
}

TEST(Walk, AnnotationsAreNeverWalked) {
  E_funCall* call = new E_funCall(lit(), nullptr);
  // If the walk followed retObj, a second E_intLit() would follow the callee in the trace. The
  // null argument list adds nothing to it.
  call->retObj = lit("2");
  EXPECT_EQ(walkTrace(call), "E_funCall(E_intLit())");

  Declarator* declarator = new Declarator(new D_name(kLoc, nullptr), nullptr);
  declarator->ctorStatement = new S_skip(kLoc);
  declarator->dtorStatement = new S_skip(kLoc);
  EXPECT_EQ(walkTrace(declarator), "Declarator(D_name())");

  E_new* allocation = new E_new(false, nullptr, typeId(), nullptr);
  // The size is kept in a local variable because the test deletes it itself once the E_new tree is
  // gone.
  E_intLit* size = lit("4");
  allocation->arraySize = size;
  allocation->ctorStatement = new S_skip(kLoc);
  EXPECT_EQ(walkTrace(allocation), "E_new(ASTTypeId(TS_simple()))");

  destroyTree(call);
  destroyTree(declarator);
  destroyTree(allocation);
  delete size;
}

// Both arguments would print the same text, so a walk of the whole chain would repeat
// TA_type(ASTTypeId(TS_simple())).
TEST(Walk, OnlyTheFirstTemplateArgumentIsWalked) {
  // f<int, char>
  PQ_template* name =
      new PQ_template(kLoc, "f",
                      chainOf<TemplateArgument>(
                          {new TA_type(new ASTTypeId(simpleSpec(ST_INT), nullptr), nullptr),
                           new TA_type(new ASTTypeId(simpleSpec(ST_CHAR), nullptr), nullptr)}));
  WalkRecorder recorder;
  name->walk(recorder);
  EXPECT_EQ(recorder.trace, "PQ_template(TA_type(ASTTypeId(TS_simple())))");
  // The four nodes are the PQ_template, the first TA_type, its ASTTypeId and the TS_simple.
  // Walking the second argument too would make it seven.
  EXPECT_EQ(recorder.entered.size(), 4u);
  destroyTree(name);
}

// A unit with some of everything, for the delegating visitor.
TranslationUnit* sampleUnit() {
  // The body holds the tree of ifWithBlock, so that refusing "S_if" cuts a subtree deep in the
  // unit and refusing "Function" cuts nearly all of the second form. The caller destroys the unit.
  Function* f = new Function(
      DF_NONE, simpleSpec(),
      new Declarator(
          new D_func(kLoc, new D_name(kLoc, pqName("f")), typeId(), CV_NONE, nullptr, nullptr),
          nullptr),
      nullptr,
      new S_compound(kLoc, heapList<Statement>({ifWithBlock(), new S_return(kLoc, fullExpr())})),
      nullptr);
  return new TranslationUnit(
      heapList<TopForm>({new TF_decl(kLoc, declaration()), new TF_func(kLoc, f)}));
}

TEST(DelegatorASTVisitor, ForwardsEveryCallToItsClient) {
  TranslationUnit* unit = sampleUnit();
  // The empty string goes into the set like the others and refuses nothing, since no class has an
  // empty name.
  for (const char* refused : {"", "S_if", "Function"}) {
    WalkRecorder direct;
    WalkRecorder client;
    direct.refuse.insert(refused);
    client.refuse.insert(refused);
    unit->walk(direct);
    // A new delegator is needed in each round: with the once-only check on, a second walk of the
    // same unit would fail. The client's refusals must also come back through it, or its trace
    // would contain children that the direct walk skipped.
    DelegatorASTVisitor delegator(&client, true);
    unit->walk(delegator);
    EXPECT_EQ(client.trace, direct.trace) << "refusing " << refused;
  }
  destroyTree(unit);
}

TEST(DelegatorASTVisitor, WithoutAClientEveryVisitReturnsTrue) {
  TranslationUnit* unit = sampleUnit();
  WalkRecorder recorder;
  unit->walk(recorder);
  DelegatorASTVisitor delegator(nullptr, true);
  unit->walk(delegator);
  // Equal counts together with the membership checks below show that the delegator noted exactly
  // the nodes the recorder entered, none missing and none extra.
  EXPECT_EQ(delegator.visitedAST.getNumEntries(), static_cast<int>(recorder.entered.size()));
  for (const void* node : recorder.entered) {
    EXPECT_TRUE(delegator.visitedAST.contains(node));
  }
  destroyTree(unit);
}

TEST(DelegatorASTVisitor, EnteringANodeTwiceFailsOnlyWithTheOnceOnlyCheck) {
  TranslationUnit* unit = sampleUnit();
  DelegatorASTVisitor once(nullptr, true);
  unit->walk(once);
  // The first walk has already noted the unit, so the second fails at the root, before any child
  // is reached.
  EXPECT_EQ(failedCondition([&] { unit->walk(once); }), "!wasVisitedAST(obj)");

  DelegatorASTVisitor relaxed(nullptr, false);
  unit->walk(relaxed);
  unit->walk(relaxed);
  // With the check off nothing is noted at all, which is why the second walk passes and the count
  // stays 0 after two complete walks.
  EXPECT_FALSE(relaxed.wasVisitedAST(unit));
  EXPECT_EQ(relaxed.visitedAST.getNumEntries(), 0);
  destroyTree(unit);

  // A node shared by two parents within one tree.
  E_intLit* shared = lit();
  E_binary* sum = new E_binary(shared, BIN_PLUS, shared);
  DelegatorASTVisitor checker(nullptr, true);
  EXPECT_EQ(failedCondition([&] { sum->walk(checker); }), "!wasVisitedAST(obj)");
  // Only one link to the shared literal may remain before the sum is deleted, so that it can't be
  // freed through both operands.
  sum->e2 = nullptr;
  delete sum;
}

}  // namespace
}  // namespace norba
