/*
 * Builds the four pipeline drivers over one tiny function body and checks their step lists, the
 * options they read and the slices they end with. A table pairs a driver name with a factory
 * function and the expected pass names, and most tests loop over it with fresh Sides. Building a
 * driver reads the options and fills the step list; run() then works through it. The tests that
 * run drivers use a fixture that gives them a folder and profiler rows to inspect.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/inspect/model_configuration.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/cfunction.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/factory.h"
#include "engine/ir/statements.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/translation_unit.h"
#include "engine/ir/verbose.h"
#include "engine/passes/scalarize.h"
#include "engine/pipelines/pipelines.h"
#include "engine/tags/tag_handler.h"
#include "engine/transform/slicer.h"
#include "host/include/host_exceptions.h"
#include "tests/engine/transform/transform_fixtures.h"

namespace {

using namespace DVIR;

// The printable names of each pipeline's passes, in run order.
const std::vector<std::string> kCodeNames = {
    "ScalarizeConst", "NormalizeExprFuncToAssign", "ScalarizeExprFunc", "ArrowToDot", "PropType",
    "NormArrayIndex", "PropConst", "Scalarize", "PropConst", "NormConstIndex", "SSA", "NormLoop",
    "NormLoopIndex", "SSA", "NormLoop", "PropType", "PropSSAExpr", "ExpandSegExpr", "NormSegExpr",
    "NormCondToPhi", "NormCtrl", "ZeroMinus", "ZeroPlus", "LShift", "NormNegative", "NormType", "PropType",
    "NormGraph", "TagAllContainer", "Slicer"};
// The position in a list is the step number that gets printed, so adding or moving a pass
// renumbers what follows it. A repeated name, such as SSA or NormLoop, is a separate step.
const std::vector<std::string> kCodeInitNames = {
    "ScalarizeConst", "NormConst", "NormalizeExprFuncToAssign", "ScalarizeExprFunc", "ArrowToDot", "PropConst",
    "Scalarize", "PropConst", "NormConstIndex", "SSA", "NormLoop", "NormLoopIndex", "SSA", "NormLoop",
    "PropType", "PropSSAExpr", "ExpandSegExpr", "NormSegExpr", "ZeroMinus", "LShift", "NormNegative",
    "NormGraph", "TagAllContainer", "Slicer"};
// Both model lists contain MathModeLower, which the code lists don't have; this is why the
// BlockReduction option matters to the model drivers alone.
const std::vector<std::string> kModelNames = {
    "NormalizeExprFuncToAssign", "ScalarizeExprFunc", "ArrowToDot", "PropType", "Scalarize", "ExpressionLower",
    "NormBZSwitch", "PropConst", "MathModeLower", "PropType", "PropConst", "NormConstIndex", "SSA", "NormLoop",
    "PropType", "PropSSAExpr", "ExpandSegExpr", "NormSegExpr", "NormCtrl", "ZeroMinus", "ZeroPlus", "LShift",
    "NormNegative", "NormConstIndex", "NormType", "PropType", "NormGraph", "TagAllContainer", "Slicer"};
// The one list that doesn't end with Slicer: ZeroAssign comes after it, so the slicer sits second
// from the end. Tests that look for the slicer by position depend on this.
const std::vector<std::string> kModelInitNames = {
    "NormalizeExprFuncToAssign", "ScalarizeExprFunc", "ArrowToDot", "Scalarize", "ExpressionLower",
    "NormBZSwitch", "MathModeLower", "PropConst", "SSA", "NormLoop", "PropType", "PropSSAExpr",
    "ExpandSegExpr", "NormSegExpr", "ZeroMinus", "LShift", "NormNegative", "NormGraph", "TagAllContainer",
    "Slicer", "ZeroAssign"};

// "<driver>_<index>_<name>" per line, as the driver prints its steps.
std::string stepLines(const std::string& driver, const std::vector<std::string>& names) {
  std::string text;
  // With driver "m_output", the first line is "m_output_0_NormalizeExprFuncToAssign". Numbers
  // start at 0, and the last line ends with a newline too.
  for (std::size_t i = 0; i < names.size(); ++i) text += driver + "_" + std::to_string(i) + "_" + names[i] + "\n";
  return text;
}

ModelConfiguration* configurationWith(Option* rollThreshold, Option* blockReduction) {
  auto* configuration = Factory::instance()->createModelConfiguration("m");
  // A null argument leaves the option out altogether, which is a different case from storing one
  // of the wrong type: the first is an exception, the second falls back to a default value.
  if (rollThreshold != nullptr) configuration->storeOption("RollThreshold", rollThreshold);
  if (blockReduction != nullptr) configuration->storeOption("BlockReduction", blockReduction);
  return configuration;
}

ModelConfiguration* usualConfiguration() {
  return configurationWith(makeOption(OPTION_INT, 5), makeOption(OPTION_BOOL, true));
}

// One function body "y = u * 2; z = 0;" over double variables, on the code
// side as a function of a translation unit, on the model side as a body and
// a symbol table.
class Sides {
 public:
  // Members are initialised in the order of their declaration, so unit_ has to stay declared ahead
  // of code_, which is made from it.
  Sides() : unit_(makeTranslationUnit()), code_(makeCFunction(unit_)), model_(makeStatComp()),
            modelTable_(makeSymbolTable()) {
    // The function's body brings its own scope, while the model side has its table beside the
    // body. Running fill twice gives the sides separate statement nodes, so a pipeline on one
    // can't alter the other.
    fill(code_->getBody(), code_->getBody().getScope());
    fill(*model_, *modelTable_);
  }

  CFunction* code() const { return code_; }
  StatCompImpl* model() const { return model_; }
  SymbolTable* modelTable() const { return modelTable_; }

 private:
  static void fill(StatCompImpl& body, SymbolTable& table) {
    // u is declared and read but not assigned, so of the three names just y and z are targets that
    // a slice could be asked for.
    for (const char* name : {"y", "u", "z"}) table.declare(name, builtInTypeFor(BuiltIn::Double));
    TObject* real = builtInTypeFor(BuiltIn::Double);
    body.append(makeStatExpr(makeAssign(makeVar("y"), makeMul(makeVar("u"), makeConst(2, real)))));
    body.append(makeStatExpr(makeAssign(makeVar("z"), makeConst(0, real))));
  }

  TranslationUnit* unit_;
  CFunction* code_;
  StatCompImpl* model_;
  SymbolTable* modelTable_;
};

// How a test makes each pipeline, by the driver name it is given.
struct PipelineCase {
  // Tests branch on the first letter, 'c' for the code side and 'm' for the model side, and on the
  // full name "m_initialize". A new entry has to follow this naming.
  std::string driverName;
  std::function<std::unique_ptr<TransformDriver>(const Sides&, ModelConfiguration*)> make;
  // Points at one of the name lists above, which live as long as the program.
  const std::vector<std::string>* names;
};

const std::vector<PipelineCase>& pipelineCases() {
  // Built on the first call and shared by all tests after that.
  static const std::vector<PipelineCase> cases = {
      {"c_output",
       [](const Sides& sides, ModelConfiguration* configuration) {
         return std::make_unique<CodeTransformDriver>("c_output", sides.code(), configuration);
       },
       &kCodeNames},
      {"c_initialize",
       [](const Sides& sides, ModelConfiguration* configuration) {
         return std::make_unique<CodeInitTransformDriver>("c_initialize", sides.code(), configuration);
       },
       &kCodeInitNames},
      {"m_output",
       [](const Sides& sides, ModelConfiguration* configuration) {
         return std::make_unique<ModelTransformDriver>("m_output", sides.model(), sides.modelTable(), configuration);
       },
       &kModelNames},
      {"m_initialize",
       [](const Sides& sides, ModelConfiguration* configuration) {
         return std::make_unique<InitializeTransformDriver>("m_initialize", sides.model(), sides.modelTable(),
                                                            configuration);
       },
       &kModelInitNames},
  };
  return cases;
}

std::string printedSteps(const TransformDriver& driver) {
  std::ostringstream out;
  driver.print(out);
  return out.str();
}

TEST(Pipelines, EachPipelinePushesItsStepsInOrderOverItsOwnRoot) {
  for (const PipelineCase& pipeline : pipelineCases()) {
    SCOPED_TRACE(pipeline.driverName);
    Sides sides;
    testing::internal::CaptureStdout();
    std::unique_ptr<TransformDriver> driver = pipeline.make(sides, usualConfiguration());
    // The usual options have the expected types, so building must not print any error text.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(printedSteps(*driver), stepLines(pipeline.driverName, *pipeline.names));
    const bool codeSide = pipeline.driverName[0] == 'c';
    // The casts give both branches of the conditional a common type. A code driver's root is the
    // body inside its function, and a model driver's root is the compound it was given.
    EXPECT_EQ(driver->getRoot(), codeSide ? static_cast<LObject*>(&sides.code()->getBody()) : sides.model());
    // Code and model sides use different tag handlers, and a driver must take the one of its own
    // side.
    EXPECT_EQ(driver->getTagHandler(), codeSide ? static_cast<TagHandler*>(codeTagHandler()) : modelTagHandler());
    // Slicer is the last step, or the last but one when ZeroAssign follows it: index 19 of the 21
    // steps of "m_initialize". The comparison is by pointer, so results read through getSlicer()
    // come from the step that ran.
    EXPECT_EQ(driver->getPasses()[pipeline.names->size() - (pipeline.driverName == "m_initialize" ? 2 : 1)],
              driver->getSlicer())
        << "the driver's own slicer slices";
    EXPECT_EQ(driver->getCursor(), 0u) << "nothing runs while the list is built";
  }
}

// The Scalarize pass of the pipeline, whose threshold the option sets.
std::uint64_t scalarizeThreshold(const TransformDriver& driver) {
  for (Transform* pass : driver.getPasses()) {
    // Found by type and not by position, because Scalarize has a different index in the lists. It
    // appears once in each of them, so stopping at the first match is enough.
    if (auto* scalarize = dynamic_cast<Scalarize*>(pass)) return scalarize->getRollThreshold();
  }
  // ADD_FAILURE records the failure and goes on, so a value still has to be returned.
  ADD_FAILURE() << "no Scalarize step";
  return 0;
}

TEST(Pipelines, OptionsOfAnotherTypeReadAsMinusOneAndFalseWithTheErrorText) {
  const std::string error = "error: extractring the option value";
  // The value -1 after conversion to 64 unsigned bits. Scalarize compares its threshold as
  // unsigned, so this number lies above any array length in practice and leads to unrolling.
  const std::uint64_t widenedMinusOne = std::numeric_limits<std::uint64_t>::max();
  for (const PipelineCase& pipeline : pipelineCases()) {
    SCOPED_TRACE(pipeline.driverName);
    const bool model = pipeline.driverName[0] == 'm';
    Sides sides;
    testing::internal::CaptureStdout();
    auto negative = pipeline.make(sides, configurationWith(makeOption(OPTION_INT, -3), makeOption(OPTION_BOOL, false)));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // -3 converts to 2^64 - 3, which is the converted -1 less 2. A conversion by way of an
    // unsigned 32-bit number would give a far smaller value and fail here.
    EXPECT_EQ(scalarizeThreshold(*negative), widenedMinusOne - 2) << "widened with its sign";

    testing::internal::CaptureStdout();
    // The text "5" is not parsed as a number: the type of the option decides, and the threshold
    // becomes -1, not 5.
    auto texts = pipeline.make(sides, configurationWith(makeOption(OPTION_TEXT, std::string("5")),
                                                        makeOption(OPTION_TEXT, std::string("on"))));
    // Only the model pipelines lower math modes and so read BlockReduction.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), model ? error + error : error);
    EXPECT_EQ(scalarizeThreshold(*texts), widenedMinusOne);
  }
}

TEST(Pipelines, AMissingOptionIsANamedErrorWhileThePipelineIsBuilt) {
  for (const PipelineCase& pipeline : pipelineCases()) {
    SCOPED_TRACE(pipeline.driverName);
    Sides sides;
    try {
      // BlockReduction is present, so the name in the message can refer to the missing
      // RollThreshold alone. The error comes while the driver is built, before any pass could
      // touch the tree.
      pipeline.make(sides, configurationWith(nullptr, makeOption(OPTION_BOOL, true)));
      ADD_FAILURE() << "built without RollThreshold";
    } catch (const zb::except::IUserException& e) {
      EXPECT_EQ(e.GetMessageID(), "Dorva:dorva:ERROR_MISSING_OPTION");
      EXPECT_NE(e.GetMessageTxt().find("RollThreshold"), std::string::npos);
    }
  }
}

class PipelineRun : public dorva_test::DumpingTest {};

TEST_F(PipelineRun, ACodeDriverWithoutAFunctionHasNothingToRun) {
  // With verbose on, steps that run leave files and profiler rows. The empty folder and the empty
  // rows below therefore show that no step ran, and not that the output was switched off.
  verboseFlag = 1;
  CodeTransformDriver output("c_output", nullptr, usualConfiguration());
  CodeInitTransformDriver init("c_init", nullptr, usualConfiguration());
  for (TransformDriver* driver : std::vector<TransformDriver*>{&output, &init}) {
    EXPECT_TRUE(driver->getPasses().empty());
    EXPECT_EQ(driver->getRoot(), nullptr);
    // Running with an empty list of passes must do nothing, and the slicer can still be asked and
    // gives empty results.
    driver->run();
    EXPECT_TRUE(driver->getSlicer()->assignmentSlices().empty());
    EXPECT_TRUE(driver->getSlicer()->callSlices().empty());
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
  EXPECT_TRUE(profilerRows().empty());
}

// Each pipeline runs through over "y = u * 2; z = 0;" and slices both
// assignments, except that the model's initialisation drops the zero one.
TEST_F(PipelineRun, EveryPipelineRunsToItsSlices) {
  for (const PipelineCase& pipeline : pipelineCases()) {
    SCOPED_TRACE(pipeline.driverName);
    Sides sides;
    std::unique_ptr<TransformDriver> driver = pipeline.make(sides, usualConfiguration());
    driver->run();
    // The cursor counts the steps that were run, so it equals the length of the list after a full
    // run.
    EXPECT_EQ(driver->getCursor(), pipeline.names->size());
    const Slicer& slicer = *driver->getSlicer();
    EXPECT_EQ(slicer.slicesForVariable("y").size(), 1u);
    const bool zeroDropped = pipeline.driverName == "m_initialize";
    // ZeroAssign is in the "m_initialize" list alone. By the end of that run z = 0 has no slice
    // left, while the other three pipelines keep it.
    EXPECT_EQ(slicer.slicesForVariable("z").size(), zeroDropped ? 0u : 1u);
  }
}

TEST_F(PipelineRun, VerboseModelStepsAreNamedFromFirstToLastPass) {
  verboseFlag = 1;
  Sides sides;
  ModelTransformDriver output("m_output", sides.model(), sides.modelTable(), usualConfiguration());
  output.run();
  // This driver is built over the same body and table after the first one has run, so its steps
  // work on an already transformed tree. The driver name in the file names keeps the two sets of
  // output apart.
  InitializeTransformDriver init("m_initialize", sides.model(), sides.modelTable(), usualConfiguration());
  init.run();

  std::set<std::string> expected;
  std::vector<std::string> rows;
  for (const auto& [driver, names] : {std::make_pair("m_output", &kModelNames),
                                      std::make_pair("m_initialize", &kModelInitNames)}) {
    for (std::size_t i = 0; i < names->size(); ++i) {
      const std::string stem = std::string(driver) + "_" + std::to_string(i) + "_" + (*names)[i];
      // A step leaves a text file and a graph file with the same stem, but just one profiler row.
      expected.insert(stem + ".txt");
      expected.insert(stem + ".dot");
      rows.push_back(stem);
    }
  }
  std::set<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    written.insert(entry.path().filename().string());
  // The sets must be equal, so an unexpected extra file fails the test just as a missing one does.
  EXPECT_EQ(written, expected);
  EXPECT_EQ(rows.front(), "m_output_0_NormalizeExprFuncToAssign");
  // These lines pin the expected list itself at its ends: 29 output steps put Slicer at index 28,
  // and 21 initialisation steps put ZeroAssign at number 20.
  EXPECT_EQ(rows[28], "m_output_28_Slicer");
  EXPECT_EQ(rows.back(), "m_initialize_20_ZeroAssign");
  // The rows are compared as a sequence, which checks the order of the steps; the set of file
  // names above can't show that.
  EXPECT_EQ(profilerRows(), rows);
}

}  // namespace
