/*
 * Exercises two passes that write recorded constants into a function body as assignments in front
 * of its statements. The plain tests give NormConst a symbol table built in memory, run it on a
 * small body and compare the rendered text or the identity of nodes and types. The fixture tests
 * drive ScalarizeConst, which gets that table through an installed reader when the model
 * configuration names the data file. The reader and the table it yields are process-wide state, so
 * the fixture resets both around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/inspect/model_configuration.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/factory.h"
#include "engine/ir/init_comp.h"
#include "engine/ir/statements.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/tree_walks.h"
#include "engine/passes/norm_const.h"
#include "engine/passes/scalarize.h"
#include "engine/passes/scalarize_const.h"
#include "engine/tags/tag.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/tag_stages.h"
#include "pass_fixtures.h"

namespace {

using namespace DVIR;

TObject* doubleType() { return builtInTypeFor(BuiltIn::Double); }

// The global scope of a data file: Gain = 2, Offset = 0.5 and a struct P of
// type P_T = { a: double; b: double[2] } initialised to {1, {3, 4}}; Unset is
// declared without a value.
struct DataGlobals {
  // Members are declared in the order a, b because the initialiser further down is matched by
  // position: 1 belongs to a and {3, 4} to b.
  DataGlobals() : table(makeSymbolTable()), structType(makeAggregateType("P_T")) {
    structType->getMembers().declare("a", doubleType());
    structType->getMembers().declare("b", makeArrayTypeOfSize(doubleType(), 2));
    table->declare("Gain", doubleType());
    table->setValue("Gain", makeConst(2, doubleType()));
    table->declare("Offset", doubleType());
    table->setValue("Offset", makeConst(0.5, doubleType()));
    // Has no setValue, so a use of this name exercises the path where a global is found but there
    // is nothing to assign.
    table->declare("Unset", doubleType());
    InitComp* elements = makeInitComp();
    elements->appendOperand(makeConst(3, doubleType()));
    elements->appendOperand(makeConst(4, doubleType()));
    // Neither list is given the struct or array type here. Tests below rely on that to tell a
    // typed copy from the recorded value.
    InitComp* value = makeInitComp();
    value->appendOperand(makeConst(1, doubleType()));
    value->appendOperand(elements);
    table->declare("P", structType);
    table->setValue("P", value);
  }

  SymbolTable* table;
  AggregateType* structType;
};

// A function body over the variables of its scope, rendered without the
// braces.
struct Function {
  // The two are not linked: the body has a scope of its own, and this table reaches a pass only
  // when a test hands it over. A name declared here therefore does not hide a global from
  // NormConst.
  Function() : scope(makeSymbolTable()), body(makeStatComp()) {}

  ExprAssignImpl* assign(ExpressionImpl* target, ExpressionImpl* value) {
    ExprAssignImpl* assignment = makeAssign(target, value);
    body->append(makeStatExpr(assignment));
    return assignment;
  }
  std::string text() const {
    const std::string all = passfixtures::Renderer()(body);
    // Drops the first and the last character, which are the braces of the compound; an empty body
    // "{}" gives an empty string.
    return all.substr(1, all.size() - 2);
  }
  // The value of the i-th statement, an assignment.
  ExpressionImpl* valueOf(std::size_t index) const {
    // Counts from the front of the current body, so after a pass has inserted assignments index 0
    // is the last one inserted. The index must be in range and the statement an expression
    // statement, since neither is checked.
    auto statement = body->statements().begin();
    std::advance(statement, index);
    return static_cast<StatExprImpl*>(*statement)->getExpression()->getOperand(1);
  }

  SymbolTable* scope;
  StatCompImpl* body;
};

// Every node under the expression, in pre-order.
std::vector<LObject*> nodesUnder(ExpressionImpl* expression) {
  std::vector<LObject*> nodes;
  // The predicate accepts each node, so nested lists and literals are included and sharing at any
  // depth shows up.
  collectNodesIf(expression, nodes, [](const LObject*) { return true; });
  return nodes;
}

TEST(NormConst, PutsTheRecordedValuesInFrontLastFoundFirst) {
  DataGlobals globals;
  Function f;
  // Gain is met first, then Offset. Each assignment goes to the very front, so Offset ends up
  // ahead of Gain.
  f.assign(makeVar("y"), makeBinary(makeBinary(makeVar("Gain"), makeVar("u"), Kind::Mul), makeVar("Offset"), Kind::Add));
  f.assign(makeVar("z"), makeVar("Unset"));
  NormConst* pass = makeNormConst(f.body, globals.table, nullptr, nullptr);
  pass->run();
  EXPECT_EQ(f.text(), "Offset = 0.5:f64; Gain = 2:f64; y = ((Gain * u) + Offset); z = Unset;");

  pass->run();
  // Four are the two inserted assignments plus y and z. The inserted targets are variable nodes of
  // global names too, and they must not trigger further assignments.
  EXPECT_EQ(f.body->statements().size(), 4u) << "handled nodes get nothing a second time";

  // What counts as handled is the node, not the name: this fresh Gain node brings a third
  // assignment to the front although Gain is already set below it.
  f.body->append(makeStatExpr(makeAssign(makeVar("w"), makeVar("Gain"))));
  pass->run();
  EXPECT_EQ(f.text(), "Gain = 2:f64; Offset = 0.5:f64; Gain = 2:f64; y = ((Gain * u) + Offset); z = Unset; w = Gain;")
      << "a new node of a handled name gets its own assignment";
}

// A local, a nested block's local and a parameter of a global's name hide
// the global: their values are the function's, not the data file's.
TEST(NormConst, LeavesTheNamesTheFunctionDeclaresItselfAlone) {
  DataGlobals globals;
  SymbolTable* file = makeSymbolTable();
  SymbolTable* parameters = makeSymbolTable();
  // Lookup runs from the body's scope through the parameters to the file table, so Offset is found
  // only by following the parent link.
  parameters->setParent(file);
  parameters->declare("Offset", doubleType());
  Function f;
  f.body->getScope().setParent(parameters);
  f.body->getScope().declare("Gain", doubleType());
  f.assign(makeVar("y"), makeBinary(makeVar("Gain"), makeVar("Offset"), Kind::Add));
  StatCompImpl* block = makeStatComp();
  // P is declared in the inner block alone, so the pass has to consult the scope around each use
  // and not just the outermost one.
  block->getScope().declare("P", globals.structType);
  block->append(makeStatExpr(makeAssign(makeVar("w"), makeVar("P"))));
  f.body->append(block);
  f.assign(makeVar("z"), makeVar("Unset"));
  makeNormConst(f.body, globals.table, nullptr, nullptr)->run();
  // The three are y, the block and z, so nothing was inserted. Gain, Offset and P are hidden, and
  // Unset has no value to give.
  EXPECT_EQ(f.body->statements().size(), 3u) << f.text();
}

TEST(NormConst, AssignsANameUsedManyTimesOnceForItsFirstNode) {
  DataGlobals globals;
  Function f;
  // Kept so that the target of the inserted assignment can be compared with it by address.
  ExprVarImpl* first = makeVar("P");
  f.assign(makeVar("y"), first);
  f.assign(makeVar("z"), makeBinary(makeVar("P"), makeVar("Gain"), Kind::Add));
  f.assign(makeVar("w"), makeVar("P"));
  NormConst* pass = makeNormConst(f.body, globals.table, nullptr, nullptr);
  pass->run();
  EXPECT_EQ(f.text(), "Gain = 2:f64; P = init{1:f64, init{3:f64, 4:f64}}; y = P; z = (P + Gain); w = P;");
  // P was met before Gain, so its assignment is the second statement. The target is the very node
  // of the first use, not a new variable of the same name.
  EXPECT_EQ(static_cast<StatExprImpl*>(*std::next(f.body->statements().begin()))->getExpression()->getOperand(0),
            first);

  pass->run();
  EXPECT_EQ(f.body->statements().size(), 5u) << "the further nodes of a name count as handled";
}

TEST(NormConst, GivesEachUseACopyTypedAsDeclared) {
  DataGlobals globals;
  // Fetched before the passes run, to compare its type and nodes with the copies afterwards.
  ExpressionImpl* recorded = globals.table->getValue("P");
  Function first;
  Function second;
  first.assign(makeVar("y"), makeVar("P"));
  second.assign(makeVar("y"), makeVar("P"));
  makeNormConst(first.body, globals.table, nullptr, nullptr)->run();
  makeNormConst(second.body, globals.table, nullptr, nullptr)->run();

  ExpressionImpl* firstValue = first.valueOf(0);
  ExpressionImpl* secondValue = second.valueOf(0);
  EXPECT_EQ(first.text(), "P = init{1:f64, init{3:f64, 4:f64}}; y = P;");
  // Types are compared by address: the copy must carry the declared struct object itself.
  EXPECT_EQ(firstValue->getType(), globals.structType);
  EXPECT_EQ(secondValue->getType(), globals.structType);
  EXPECT_NE(recorded->getType(), globals.structType) << "the recorded value keeps its own type";
  // Comparing the roots alone would miss a shallow copy whose inner list {3, 4} is still the
  // recorded one.
  const std::vector<LObject*> shared = nodesUnder(recorded);
  for (ExpressionImpl* value : {firstValue, secondValue}) {
    for (LObject* node : nodesUnder(value)) {
      EXPECT_EQ(std::find(shared.begin(), shared.end(), node), shared.end()) << "a node of the recorded value";
    }
  }
  // Two functions must not share nodes either, or a pass that edits one body in place would change
  // the other.
  for (LObject* node : nodesUnder(firstValue)) {
    const std::vector<LObject*> others = nodesUnder(secondValue);
    EXPECT_EQ(std::find(others.begin(), others.end(), node), others.end()) << "a node shared between functions";
  }
}

TEST(NormConst, ARewriteInOneFunctionLeavesTheNextFunctionsConstantsAlone) {
  DataGlobals globals;
  Function first;
  // Gives Scalarize the type of P. It goes into this table and not into the body's own scope,
  // where it would hide the global and keep NormConst from inserting the value.
  first.scope->declare("P", globals.structType);
  first.assign(makeVar("y"), makeVar("P"));
  makeNormConst(first.body, globals.table, nullptr, nullptr)->run();
  ExpressionImpl* firstValue = first.valueOf(0);
  ExpressionImpl* nested = firstValue->getOperand(1);
  // Scalarising the first function types the initialiser's elements as the
  // members, in place; a later pass may replace an element.
  makeScalarize(first.body, first.scope, 5, nullptr)->run();
  // Proves that the first copy really was changed; without this the checks on the second function
  // could pass without showing anything.
  ASSERT_TRUE(nested->getType()->isArray());
  // Replaces the 1 of the first copy. Were the list shared, the second function would render
  // init{99:f64, ...}.
  firstValue->setOperand(0, makeConst(99, doubleType()));

  // Must come after the edits above, since the copy made for it is what could pick them up.
  Function second;
  second.assign(makeVar("y"), makeVar("P"));
  makeNormConst(second.body, globals.table, nullptr, nullptr)->run();
  EXPECT_EQ(second.text(), "P = init{1:f64, init{3:f64, 4:f64}}; y = P;");
  ExpressionImpl* secondNested = second.valueOf(0)->getOperand(1);
  EXPECT_NE(secondNested, nested);
  EXPECT_FALSE(secondNested->getType()->isArray()) << "the element list was typed in the first function only";
  // The recorded value is checked as well, because it is the source of each later copy.
  EXPECT_FALSE(globals.table->getValue("P")->getOperand(1)->getType()->isArray());
}

TEST(NormConst, TagsTheValueAndTheAssignmentFromTheVariable) {
  CodeTagHandler handler;
  DataGlobals globals;
  Function f;
  ExprVarImpl* gain = makeVar("Gain");
  f.assign(makeVar("y"), gain);
  // Tags have to exist before the pass runs: the new nodes take the variable's tag as a parent.
  handler.tagAllExpressions(f.body, nullptr);
  handler.tagAllExpressions(globals.table->getValue("Gain"), nullptr);
  makeNormConst(f.body, globals.table, nullptr, &handler)->run();

  ExpressionImpl* assignment = static_cast<StatExprImpl*>(f.body->statements().front())->getExpression();
  // The assignment and its value are separate new nodes, and each must lead back to the variable's
  // tag.
  for (ExpressionImpl* node : {assignment, assignment->getOperand(1)}) {
    Tag* tag = handler.getTagFor(node);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->getStage(), transformStageId("NormConst"));
    const std::vector<Tag*> parents = static_cast<CompositeTag*>(tag)->getParents().toVector();
    EXPECT_NE(std::find(parents.begin(), parents.end(), handler.getTagFor(gain)), parents.end());
  }
  EXPECT_EQ(assignment->getOperand(0), gain) << "the variable node itself is the target";
}

// A configuration with the four data file options (all of them unless one is
// left out) and a reader that counts its calls.
class ScalarizeConstTest : public testing::Test {
 protected:
  void SetUp() override {
    // Drops a table kept by an earlier test, which would otherwise be used without asking this
    // reader.
    resetCodeDataGlobals();
    setCodeDataFileReader([this](const CodeDataFile& file) -> SymbolTable* {
      // Incremented first, so the first call takes answers[0]. A test that fills answers must
      // supply one entry for each expected call.
      ++reads;
      asked = file;
      return answers.empty() ? globals.table : answers[reads - 1];
    });
  }
  void TearDown() override {
    // The reader captures this fixture, so it must be gone before the fixture is destroyed.
    setCodeDataFileReader(nullptr);
    resetCodeDataGlobals();
  }

  ModelConfiguration* configuration(const std::string& leftOut = "") {
    ModelConfiguration* result = Factory::instance()->createModelConfiguration("m");
    const std::vector<std::pair<std::string, std::string>> options = {
        {"CCodePath", "code/"}, {"CodeDataFileName", "m_data"}, {"CodeHeaderPath", "inc/"}, {"TempDir", "tmp"}};
    for (const auto& [name, value] : options) {
      // The default empty name matches none of the four, so all of them are added.
      if (name != leftOut) result->addOption(name, OPTION_TEXT, value);
    }
    return result;
  }
  std::string scalarized(Function& f, ModelConfiguration* options) {
    makeScalarizeConst(f.body, f.scope, options, nullptr)->run();
    return f.text();
  }

  DataGlobals globals;
  int reads = 0;
  // The request of the latest call; earlier ones are overwritten.
  CodeDataFile asked;
  // The result of each reader call in order, where null stands for a file that cannot be opened.
  // When empty, each call yields the table of globals.
  std::vector<SymbolTable*> answers;
};

TEST_F(ScalarizeConstTest, WithoutAnyOneOfTheFourOptionsNothingHappens) {
  for (const char* leftOut : {"CodeDataFileName", "CodeHeaderPath", "CCodePath", "TempDir"}) {
    Function f;
    f.assign(makeVar("y"), makeVar("Gain"));
    EXPECT_EQ(scalarized(f, configuration(leftOut)), "y = Gain;") << leftOut;
  }
  // The reader is not even asked: the options are checked before any attempt to read.
  EXPECT_EQ(reads, 0);
  EXPECT_EQ(codeDataGlobals(), nullptr);
}

TEST_F(ScalarizeConstTest, ReadsTheDataFileOnceForEveryFunction) {
  Function first;
  first.assign(makeVar("y"), makeVar("Gain"));
  Function second;
  second.assign(makeVar("z"), makeVar("Offset"));
  EXPECT_EQ(scalarized(first, configuration()), "Gain = 2:f64; y = Gain;");
  // Uses a new configuration object, yet no second read follows: the kept table does not depend on
  // which configuration is passed.
  EXPECT_EQ(scalarized(second, configuration()), "Offset = 0.5:f64; z = Offset;");
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(codeDataGlobals(), globals.table);
  // The four options map one to one to the request: CCodePath to folder, CodeDataFileName to
  // baseName, CodeHeaderPath to headerFolders and TempDir to tempFolder.
  EXPECT_EQ(asked.folder, "code/");
  EXPECT_EQ(asked.baseName, "m_data");
  EXPECT_EQ(asked.headerFolders, "inc/");
  EXPECT_EQ(asked.tempFolder, "tmp");

  resetCodeDataGlobals();
  // Its body is empty and the file is still read, so reading depends on the options and not on
  // whether a constant is used.
  Function third;
  scalarized(third, configuration());
  EXPECT_EQ(reads, 2) << "a new inspection reads the file again";
}

TEST_F(ScalarizeConstTest, AFileThatCannotBeOpenedIsTriedAgainByTheNextRun) {
  // The first call fails and the second succeeds. A failed read must not be remembered as a
  // result, or the second function would stay without its constants.
  answers = {nullptr, globals.table};
  Function first;
  first.assign(makeVar("y"), makeVar("Gain"));
  EXPECT_EQ(scalarized(first, configuration()), "y = Gain;");
  EXPECT_EQ(codeDataGlobals(), nullptr);
  Function second;
  second.assign(makeVar("y"), makeVar("Gain"));
  EXPECT_EQ(scalarized(second, configuration()), "Gain = 2:f64; y = Gain;");
  EXPECT_EQ(reads, 2);
}

TEST_F(ScalarizeConstTest, TheDataFileTakesTheFunctionsDeclarations) {
  SymbolTable* unitScope = makeSymbolTable();
  // Has the same name as the struct in the data file but is a different object, so the address
  // tells which declaration won.
  AggregateType* codeType = makeAggregateType("P_T");
  unitScope->declare("P", codeType);
  Function f;
  // P is declared one level up, so the pass must look through the parent of the function's scope.
  f.scope->setParent(unitScope);
  f.assign(makeVar("y"), makeVar("P"));
  scalarized(f, configuration());
  EXPECT_EQ(globals.table->lookup("P"), codeType);
  EXPECT_EQ(globals.table->lookup("Gain"), doubleType()) << "a name the function does not declare keeps its object";
  // The inserted value has the code's type, so the table is updated before the value is copied and
  // typed.
  EXPECT_EQ(f.valueOf(0)->getType(), codeType);
}

TEST_F(ScalarizeConstTest, TheConstantsOfTheFunctionsOwnFileHoldWithOrWithoutADataFile) {
  SymbolTable* constants = makeSymbolTable();
  constants->declare("k", doubleType());
  constants->setValue("k", makeConst(3, doubleType()));
  const std::pair<const char*, const char*> cases[] = {{"", "Gain = 2:f64; k = 3:f64; y = (k + Gain);"},
                                                        {"TempDir", "k = 3:f64; y = (k + Gain);"}};
  for (const auto& [leftOut, expected] : cases) {
    // Each case starts with no kept table, so the second one cannot profit from the read of the
    // first.
    resetCodeDataGlobals();
    Function f;
    f.assign(makeVar("y"), makeAdd(makeVar("k"), makeVar("Gain")));
    // The constants come as a separate argument. Without TempDir no data file is read and Gain
    // stays free, but k still gets its 3.
    makeScalarizeConst(f.body, f.scope, configuration(leftOut), nullptr, constants)->run();
    EXPECT_EQ(f.text(), expected) << leftOut;
  }
}

TEST_F(ScalarizeConstTest, WithoutAReaderNothingIsRead) {
  // All four options are present here, so the absent reader is the only reason the body stays as
  // it was.
  setCodeDataFileReader(nullptr);
  Function f;
  f.assign(makeVar("y"), makeVar("Gain"));
  EXPECT_EQ(scalarized(f, configuration()), "y = Gain;");
}

}  // namespace
