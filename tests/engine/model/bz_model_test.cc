/*
 * Drives BZModel through its build with small models loaded into the host, and checks the scope it
 * copies, the interfaces, the blocks and their wiring, the statement bodies and the errors that
 * stop a build. A test loads a model, constructs BZModel with a header folder and a code
 * information folder, may attach a symbol table, calls buildModel and then inspects the getters.
 * The loaded model, the interface registry and the verbose flag are shared by the whole process.
 * Tests that build from a loaded model therefore reset the registry first, and unload the model
 * when done.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>
#include <sstream>
#include <string>

#include "engine/blocks/bz_block.h"
#include "engine/blocks/bz_model_interface.h"
#include "engine/blocks/bz_port.h"
#include "engine/blocks/interface_registry.h"
#include "engine/blocks/sub_model.h"
#include "engine/inspect/model_configuration.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/statements.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/verbose.h"
#include "engine/model/bz_model.h"
#include "host/include/host_exceptions.h"
#include "host/src/model_host.h"
#include "tests/engine/blocks/block_fixtures.h"
#include "tests/engine/blocks/model_tags.h"
#include "tests/support/installed_model.h"
#include "tests/support/temp_files.h"

namespace {

TEST(BZModel, TheModelScopeIsACopyOfTheCodesGlobalScope) {
  DVIR::SymbolTable* code = DVIR::makeSymbolTable();
  DVIR::SymbolTable* parent = DVIR::makeSymbolTable();
  // The code's scope gets a parent so that the check for a null parent below shows the copy
  // dropping it; without one the check would pass either way.
  code->setParent(parent);
  code->declare("real_T", DVIR::builtInTypeFor(1));
  DVIR::BZModel model("m", "code/", "code/", "generic", false);
  model.attachSymbolTable(code);
  DVIR::SymbolTable* own = model.getSymbolTable();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, code);
  EXPECT_EQ(own->getParent(), nullptr);
  EXPECT_EQ(own->lookup("real_T"), DVIR::builtInTypeFor(1));
  // Declared after the attach on purpose: the copy is a snapshot, so names the code's scope gains
  // later do not reach the model.
  code->declare("later", DVIR::builtInTypeFor(2));
  EXPECT_FALSE(own->contains("later"));
}

// The model calls a function as its block's interface says: the code's
// declaration of it is left out of the model's scope.
TEST(BZModel, TheModelScopeKeepsNoFunctionTheCodeDeclares) {
  DVIR::SymbolTable* code = DVIR::makeSymbolTable();
  code->declare("scale", DVIR::makeFunctionType(DVIR::builtInTypeFor(DVIR::BuiltIn::Int32)));
  code->declare("real_T", DVIR::builtInTypeFor(DVIR::BuiltIn::Double));
  DVIR::BZModel model("m", "code/", "code/", "generic", false);
  model.attachSymbolTable(code);
  EXPECT_EQ(model.getSymbolTable()->lookup("scale"), nullptr);
  EXPECT_EQ(model.getSymbolTable()->lookup("real_T"), DVIR::builtInTypeFor(DVIR::BuiltIn::Double));
  // The function is filtered out of the copy only; the code's own table must keep it.
  EXPECT_NE(code->lookup("scale"), nullptr);
}

// The gain example installed in the host, with its code information written
// into a temporary folder.
class GainModel : public testing::Test {
 protected:
  // Loading and unloading sit in the constructor and destructor, so the host is emptied even when
  // an ASSERT leaves a test early. The verbose flag is a global too and is cleared there, or one
  // verbose test would make later builds print.
  GainModel() { standin::loadModel(DORVA_SOURCE_DIR "/examples/gain/gain.json"); }
  ~GainModel() override {
    standin::uninstallModel();
    DVIR::verboseFlag = 0;
  }
  std::string folder() const { return folder_.path().string() + "/"; }

  // The framework makes a new fixture object for each test, so code information written by one
  // test's build is not found by another's.
  testsupport::TempFolder folder_;
};

TEST_F(GainModel, BuildingReadsTheConfigurationSetAndTheInterfaces) {
  // Interfaces are registered under generated function names, and other tests build the same gain
  // model. Without the reset this build could meet an interface left over from one of them.
  DVIR::resetInterfaceRegistry();
  DVIR::BZModel model("gain", folder(), folder(), "generic", false);
  EXPECT_TRUE(model.buildModel());
  ASSERT_NE(model.getConfiguration(), nullptr);
  EXPECT_EQ(model.getConfiguration()->getOption("RollThreshold")->getIntValue(), 5);

  // The kind numbers do not follow the order of the list: init is 3 and start is 4. An empty name
  // stands for a function the generated code does not have. Its interface object still exists, so
  // absence shows in isDefined() and in the empty name, not as a null pointer.
  const struct {
    DVIR::BZModelInterface* interface;
    int kind;
    std::string name;
  } interfaces[] = {{model.getOutputInterface(), 0, "gain_output"},
                    {model.getUpdateInterface(), 1, ""},
                    {model.getInitializeInterface(), 2, "gain_initialize"},
                    {model.getStartInterface(), 4, ""},
                    {model.getInitInterface(), 3, ""}};
  for (const auto& item : interfaces) {
    ASSERT_NE(item.interface, nullptr) << item.kind;
    EXPECT_EQ(item.interface->getKind(), item.kind);
    EXPECT_EQ(item.interface->getName(), item.name);
    EXPECT_EQ(item.interface->isDefined(), !item.name.empty());
  }
  EXPECT_EQ(model.getOutputInterface()->getRootIOIdentifier("gain:3"), "rty_Out1");
  EXPECT_EQ(model.getOutputFunctionName(), "gain_output");
  EXPECT_EQ(model.getUpdateFunctionName(), "");
  EXPECT_EQ(model.getInitializeFunctionName(), "gain_initialize");
  EXPECT_EQ(model.getStartFunctionName(), "");
  EXPECT_EQ(model.getInitFunctionName(), "");

  std::ostringstream out;
  model.print(out);
  // With a start position of 0, rfind can match only at the very beginning, which makes this a
  // prefix check.
  EXPECT_EQ(out.str().rfind("modelgain\n=== Configuration Options ===\n", 0), 0u);
  EXPECT_NE(out.str().find("RollThreshold : 5\n"), std::string::npos);
  EXPECT_NE(out.str().find("\nBLOCK (Gain): Gain(gain/Gain)\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("Connectivity table:\ndst   <=====  src\n"), std::string::npos);
  EXPECT_NE(out.str().find("INTEFACE: gain_output\n"), std::string::npos);
  EXPECT_NE(out.str().find("INTEFACE: gain_initialize\n"), std::string::npos);
}

TEST_F(GainModel, VerboseBuildsWarnOfAMissingHeaderAndWriteTheListing) {
  DVIR::resetInterfaceRegistry();
  // The listing goes to the working directory under a fixed name. A file left by an earlier run
  // could satisfy the comparison below without this build writing anything.
  std::remove("gain_expected.txt");
  DVIR::verboseFlag = 1;
  // Only the header folder is wrong; the code information folder stays usable. Both header tables
  // then fail with a warning each, and the build still goes on to write its listing.
  DVIR::BZModel model("gain", folder() + "none/", folder(), "generic", false);
  testing::internal::CaptureStdout();
  model.buildModel();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "warning: failed building block signals table\nwarning: failed building block states table\n");
  std::ostringstream printed;
  model.print(printed);
  // The file written during the build must equal a print made after it, so the listing has to be
  // written once nothing that print() shows will change any more.
  EXPECT_EQ(testsupport::readText("gain_expected.txt"), printed.str());
  std::remove("gain_expected.txt");
}

TEST_F(GainModel, BuildingCreatesConnectsAndBuildsTheBlocks) {
  DVIR::resetInterfaceRegistry();
  DVIR::BZModel model("gain", folder(), folder(), "generic", false);
  ASSERT_TRUE(model.buildModel());
  const std::vector<DVIR::BZBlock*>& blocks = model.getBlocks();
  ASSERT_EQ(blocks.size(), 3u);
  const char* const names[] = {"In1", "Gain", "Out1"};
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(blocks[i]->getName(), names[i]);
    // Handles are doubles counted from 1 in this model, so the block at index 0 has handle 1.0.
    EXPECT_EQ(blocks[i]->getHandle(), static_cast<double>(i + 1));
  }

  // Gain <- In1 and Out1 <- Gain, one element each.
  const DVIR::Connectivity& connectivity = model.getConnectivity();
  ASSERT_EQ(connectivity.size(), 2u);
  // Starts at 1 because In1 is a source without an inport to look up. The table is keyed by the
  // destination port and holds a list of source segments for it, so the size is checked before the
  // first segment is read.
  for (std::size_t to = 1; to < 3; ++to) {
    const auto& segments = connectivity.at(blocks[to]->getInports()[0]);
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_EQ(segments[0].source, blocks[to - 1]->getOutports()[0]);
    EXPECT_EQ(segments[0].width, 1u);
  }

  // Each block's output body, in block order; the top model's initialize
  // body ends with the start and init bodies themselves.
  const DVIR::StatementList& output = model.getOutputBody().statements();
  ASSERT_EQ(output.size(), 3u);
  // Pointers are compared: the model's body holds the block's own body object as a statement, not
  // a copy, so a later change to the block's body shows in the model's too.
  EXPECT_EQ(output.front(), blocks[0]->getOutputBody());
  EXPECT_EQ(output.back(), blocks[2]->getOutputBody());
  const DVIR::StatementList& gain = blocks[1]->getOutputBody()->statements();
  ASSERT_EQ(gain.size(), 2u) << "input assignment, then the gain's statement";
  // Operand 1 of the assignment is its right-hand side, here the product of the constant 2.0 and
  // the input. The kind is asserted before the operand is cast, since a static_cast to the wrong
  // node class would go unnoticed.
  const auto* product = static_cast<const DVIR::StatExprImpl*>(gain.back())->getExpression()->getOperand(1);
  ASSERT_EQ(product->getKind(), DVIR::Kind::Mul);
  EXPECT_EQ(static_cast<const DVIR::ExprConstImpl*>(product->getOperand(0))->getValue(), 2.0);
  const DVIR::StatementList& initialize = model.getInitializeBody().statements();
  // The blocks add nothing of their own here. The start and init bodies are appended although this
  // model has neither a start nor an init function.
  ASSERT_EQ(initialize.size(), 2u);
  EXPECT_EQ(initialize.front(), &model.getStartBody());
  EXPECT_EQ(initialize.back(), &model.getInitBody());
  EXPECT_TRUE(model.getUpdateBody().statements().empty());

  std::ostringstream out;
  model.print(out);
  const std::string gainIn = blocks[1]->getInports()[0]->getVariableName();
  const std::string in1Out = blocks[0]->getOutports()[0]->getVariableName();
  EXPECT_NE(out.str().find(gainIn + " <====== " + in1Out + ",  start idx : 0 width : 1\n"), std::string::npos)
      << out.str();
}

TEST_F(GainModel, InputAssignmentsCarryTheirSignalAndTheRestTheBlock) {
  DVIR::resetInterfaceRegistry();
  DVIR::BZModel model("gain", folder(), folder(), "generic", false);
  ASSERT_TRUE(model.buildModel());
  const std::vector<DVIR::BZBlock*>& blocks = model.getBlocks();
  ASSERT_EQ(blocks.size(), 3u);
  // Per block, per statement of its output body: the distinct origins of
  // the expressions under it.
  using Origins = std::vector<std::string>;
  // In1 has no input to copy, so its body is a single statement. Gain and Out1 first copy their
  // input, and that copy is tagged with the connection it came through and not with the block.
  const struct {
    DVIR::BZBlock* block;
    std::vector<Origins> perStatement;
  } cases[] = {
      {blocks[0], {{"block In1"}}},
      {blocks[1], {{"signal In1:0 -> Gain:0"}, {"block Gain"}}},
      {blocks[2], {{"signal Gain:0 -> Out1:0"}, {"block Out1"}}},
  };
  for (const auto& c : cases) {
    std::vector<Origins> origins;
    // A statement whose expressions had two different origins would yield a list of two, so the
    // comparison also shows that no statement mixes signal and block tags.
    for (DVIR::StatementImpl* statement : c.block->getOutputBody()->statements()) {
      origins.push_back(modeltags::originsUnder(statement));
    }
    EXPECT_EQ(origins, c.perStatement) << c.block->getName();
  }
}

TEST_F(GainModel, ModelServicesForTheBlocks) {
  DVIR::resetInterfaceRegistry();
  DVIR::BZModel model("gain", folder(), folder(), "generic", false);
  DVIR::SymbolTable* globals = DVIR::makeSymbolTable();
  globals->declare("real_T", DVIR::builtInTypeFor(DVIR::BuiltIn::Double));
  globals->declare("rty_Out1", DVIR::builtInTypeFor(DVIR::BuiltIn::Int8));
  model.attachSymbolTable(globals);
  // Only the interfaces are built. The services checked below need them and the attached scope,
  // but no blocks.
  ASSERT_TRUE(model.buildInterfaces());

  // Three sources are tried here: "int16" is found though the globals do not declare it, "real_T"
  // comes from the attached scope, and "other_T" is in neither and gets a fresh named type.
  EXPECT_EQ(model.typeForName("int16"), DVIR::builtInTypeFor(DVIR::BuiltIn::Int16));
  EXPECT_EQ(model.typeForName("real_T"), DVIR::builtInTypeFor(DVIR::BuiltIn::Double));
  DVIR::TObject* first = model.typeForName("other_T");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isNamed());
  EXPECT_NE(model.typeForName("other_T"), first) << "a new named type each time";
  EXPECT_TRUE(model.isKnownTypeName("real_T"));
  // Asking for the type of "other_T" twice has not recorded it, so the name is still unknown.
  EXPECT_FALSE(model.isKnownTypeName("other_T"));

  // The output interface carries the root port gain:1 as the argument rtu_In1. For an identifier
  // it does not carry, such as gain:2, the answer is an empty string and not an error.
  EXPECT_EQ(model.identifierForBID("gain:1", model.getOutputInterface()), "rtu_In1");
  EXPECT_EQ(model.identifierForBID("gain:2", model.getOutputInterface()), "");

  // The output interface's rty_Out1 replaces the global's type; rtu_In1 is new.
  model.declareInterfaceTables(model.getOutputInterface());
  DVIR::SymbolTable* scope = model.getSymbolTable();
  // The globals declared rty_Out1 as Int8 just so that a replacement by the interface's own type
  // can be seen.
  EXPECT_NE(scope->lookup("rty_Out1"), DVIR::builtInTypeFor(DVIR::BuiltIn::Int8));
  EXPECT_TRUE(scope->contains("rtu_In1"));
  std::size_t outs = 0;
  // Counts the entries by adding 1 for each match. A lookup alone would not reveal an old
  // declaration left beside the new one.
  for (const auto& declaration : scope->getDeclarations()) outs += declaration.first.text() == "rty_Out1";
  EXPECT_EQ(outs, 1u);
}

// A root inport is bound in every function that is built with an interface
// of its own carrying the inport: a separate update function reads its input
// through its own argument. With one step function the update is built with
// the output interface, which binds the inport already.
TEST(BZModel, AnInportIsBoundInEachSeparateFunctionThatCarriesIt) {
  const struct {
    const char* name;
    bool separateUpdate;
  } cases[] = {{"separate_update", true}, {"unit_delay", false}};
  for (const auto& item : cases) {
    // Needed on every pass, as each one builds a different example in the same process.
    DVIR::resetInterfaceRegistry();
    const std::string name = item.name;
    standin::loadModel(DORVA_SOURCE_DIR "/examples/" + name + "/" + name + ".json");
    testsupport::TempFolder folder;
    DVIR::BZModel model(name, folder.path().string() + "/", folder.path().string() + "/", "generic", false);
    // The states structure of the generated header, which the arguments name.
    DVIR::SymbolTable* globals = DVIR::makeSymbolTable();
    globals->declare("DW_" + name + "_T", DVIR::makeAggregateType("DW_" + name + "_T"));
    model.attachSymbolTable(globals);
    ASSERT_TRUE(model.buildModel()) << name;
    EXPECT_EQ(model.bindingInterface(DVIR::CodeInfoUpdate),
              item.separateUpdate ? model.getUpdateInterface() : model.getOutputInterface())
        << name;
    DVIR::BZBlock* inport = model.getBlocks().front();
    ASSERT_TRUE(inport->isInport()) << name;
    // The inport gets an update body only when the update function has arguments of its own; with
    // a single step function the output body has bound the input already.
    EXPECT_EQ(inport->hasUpdateFunction(), item.separateUpdate) << name;
    EXPECT_FALSE(inport->hasStartFunction() || inport->hasInitFunction()) << name;
    if (item.separateUpdate) {
      ASSERT_FALSE(model.getUpdateBody().statements().empty());
      EXPECT_EQ(model.getUpdateBody().statements().front(), inport->getUpdateBody());
      const DVIR::StatementList& binding = inport->getUpdateBody()->statements();
      ASSERT_EQ(binding.size(), 1u);
      // The binding is one assignment whose right side dereferences rtu_In1, so the separate
      // update function takes its input by address.
      const auto* statement = static_cast<const DVIR::StatExprImpl*>(binding.front());
      const DVIR::ExpressionImpl* value = statement->getExpression()->getOperand(1);
      ASSERT_EQ(value->getKind(), DVIR::Kind::Deref);
      EXPECT_EQ(static_cast<const DVIR::ExprVarImpl*>(value->getOperand(0))->getName(), "rtu_In1");
    }
    standin::uninstallModel();
  }
  DVIR::resetInterfaceRegistry();
}

// Model "m" with one root inport block and one sorted block.
class SmallModel : public testing::Test {
 protected:
  // Entries are keyed by handle: 1 is an inport with one double output, 2 a block with one double
  // input. The lists "1" and "2" that the tests pass on refer to these keys.
  static std::string blocks() {
    return R"("1": )" + blockfixtures::Block{"m:1", "Inport", "In1", "", R"("double")"}.json() + R"(, "2": )" +
           blockfixtures::Block{"m:2", "Foo", "F", R"("double")", ""}.json();
  }
  ~SmallModel() override { DVIR::resetInterfaceRegistry(); }

  // Builds model m from the file text; the error identifier, "" when none.
  std::string build(const std::string& file, bool notTopModel, std::unique_ptr<DVIR::BZModel>& model) {
    DVIR::resetInterfaceRegistry();
    // This object ends with the function while the model lives on through the reference, so checks
    // made after build() should rely on what the model already holds.
    testsupport::InstalledModel installed(file);
    // Handed to the caller before buildModel() runs, so that a test can still inspect the partly
    // built model after a failure.
    model = std::make_unique<DVIR::BZModel>("m", installed.folder(), installed.folder(), "generic", notTopModel);
    model->attachSymbolTable(DVIR::makeSymbolTable());
    try {
      model->buildModel();
      return "";
    } catch (const zb::except::IUserException& e) {
      return e.GetMessageID();
    }
  }
};

TEST_F(SmallModel, EmptyBlockListsGiveEmptyBodies) {
  std::unique_ptr<DVIR::BZModel> model;
  EXPECT_EQ(build(blockfixtures::model("", "", ""), true, model), "");
  EXPECT_TRUE(model->getBlocks().empty());
  EXPECT_TRUE(model->getConnectivity().empty());
  EXPECT_TRUE(model->getOutputBody().statements().empty());
  EXPECT_TRUE(model->getInitializeBody().statements().empty()) << "a referenced model appends no start or init";
}

TEST_F(SmallModel, FailingBlockListsStopTheBuild) {
  // The root inports are fetched before the sorted list. When the first call fails no block exists
  // yet; when the second fails, In1 has already been created and stays in the model.
  const struct {
    const char* call;
    const char* error;
    std::size_t blocksLeft;
  } cases[] = {{"dorva.internal.getRootInportList", "Dorva:dorva:ERROR_ROOT_INPORT", 0},
               {"dorva.internal.getBlockList", "Dorva:dorva:ERROR_SORTED_LIST", 1}};
  for (const auto& item : cases) {
    std::unique_ptr<DVIR::BZModel> model;
    // Begins with a comma because the text is spliced in behind other entries of the model file.
    const std::string fail = std::string(R"(, "failCalls": { ")") + item.call + R"(": "no list" })";
    EXPECT_EQ(build(blockfixtures::model("1", "2", blocks(), fail), false, model), item.error);
    EXPECT_EQ(model->getBlocks().size(), item.blocksLeft) << item.call;
  }
}

TEST_F(SmallModel, AnOVTTargetEndsTheOutputWithTheUpdateBody) {
  std::unique_ptr<DVIR::BZModel> model;
  ASSERT_EQ(build(blockfixtures::model("1", "2", blocks(), "", true), false, model), "");
  // One output body for each of the two blocks, then the update body itself as the third
  // statement.
  ASSERT_EQ(model->getOutputBody().statements().size(), 3u);
  EXPECT_EQ(model->getOutputBody().statements().back(), &model->getUpdateBody());
  EXPECT_EQ(model->getBlocks()[0]->getBlockType(), "Inport");
}

// An interface of another class registered under a generated name.
class OtherInterface : public DVIR::BZInterface {
 public:
  OtherInterface() : DVIR::BZInterface(0, nullptr) {}
  // Building succeeds, so the error expected below must come from the class of the interface and
  // not from a failed build.
  bool build() override { return true; }
};

TEST_F(GainModel, BuildingFailsWithoutFiveModelInterfacesOrTheCodeInformation) {
  DVIR::resetInterfaceRegistry();
  OtherInterface other;
  // Registered under the name of the gain model's output function, so the build finds this object
  // where it expects a model interface.
  DVIR::registerInterface("gain_output", &other);
  DVIR::BZModel model("gain", folder(), folder(), "generic", false);
  try {
    model.buildModel();
    FAIL() << "no exception";
  } catch (const zb::except::IUserException& e) {
    EXPECT_EQ(e.GetMessageID(), "Dorva:dorva:ERROR_BUILD_INTERFACE");
  }
  EXPECT_EQ(model.getOutputInterface(), nullptr);
  EXPECT_NE(model.getInitInterface(), nullptr) << "all five are made";
  // The registry still points at the local object, and the next model needs to make its own output
  // interface under the same name.
  DVIR::resetInterfaceRegistry();

  // Here the header folder is usable and the code information folder does not exist, which makes
  // the build stop at the code information.
  DVIR::BZModel unwritable("gain", folder(), folder() + "no/such/", "generic", false);
  try {
    unwritable.buildModel();
    FAIL() << "no exception";
  } catch (const zb::except::IUserException& e) {
    EXPECT_EQ(e.GetMessageID(), "Dorva:dorva:ERROR_CODE_INFO");
  }
  // Without interfaces the name cannot be told, and that is an exception. An empty name is kept
  // for a function known not to exist.
  EXPECT_THROW(unwritable.getOutputFunctionName(), zb::except::IUserException);
}

TEST(BZModel, BuildingWithoutAHostConfigurationSetFails) {
  // No fixture loads a model here, so this relies on earlier tests having unloaded theirs.
  DVIR::BZModel model("nothing", "code/", "code/", "generic", false);
  EXPECT_THROW(model.buildModel(), zb::except::IUserException);
}

}  // namespace
