/*
 * Checks how a block that refers to another model finds that model's code folder and function
 * interfaces, and which calls it emits. The helpers compose a JSON model file, and the fixture
 * installs it in a folder, builds the interfaces of m, then reads the blocks and resolves their
 * sources. To test a call, the fixture binds one of m's interfaces to the block, runs a build
 * operation with a fresh body on the block stack and renders that body as text. The interface
 * registry and the verbose switch outlive a model, so the fixture resets them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "engine/blocks/bz_model_interface.h"
#include "engine/blocks/bz_model_reference.h"
#include "engine/blocks/bz_port.h"
#include "engine/blocks/interface_registry.h"
#include "engine/ir/block_stack.h"
#include "engine/ir/statements.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/verbose.h"
#include "engine/model/bz_model.h"
#include "host/include/host_exceptions.h"
#include "tests/engine/blocks/block_fixtures.h"
#include "tests/engine/blocks/rendered_ir.h"
#include "tests/support/installed_model.h"

namespace {

using namespace DVIR;
using blockfixtures::Block;

// Writes one prototype argument as a JSON object, with role stored as its GraphicalID. The flag
// has to be spelled out as the JSON words true and false, since it is spliced in as text.
std::string argument(const char* name, const char* role, bool byReference) {
  return std::string(R"({ "Name": ")") + name + R"(", "Bid": "child:1", "GraphicalID": ")" + role +
         R"(", "Type": "double", "PassByRef": )" + (byReference ? "true" : "false") + R"(, "Dimensions": [] })";
}

// Model m, its code in "code/", with a block A feeding the referenced-model
// blocks; m's output function reaches the states structure through rtDW.
// The referenced model "child" has an output function (input by value,
// output by reference, block I/O, work variable), an update function (work
// variable before block I/O, then a recorded-only argument) and an
// initialize function without arguments; its code is in childFolder.
std::string modelFile(const std::string& referenceBlocks, const std::string& sorted, const std::string& childFolder) {
  // The argument order differs on purpose between the two functions: output lists rtb before rtdw,
  // update lists rtdw before rtb, and the expected calls depend on it. An empty list in place of a
  // function means that the model has none, whereas child_initialize is a function with an empty
  // argument list.
  const std::string child = R"("child": {
      "OutputFunction": { "Prototype": { "Name": "child_output", "Arguments": [ )" +
                            argument("rtu_In1", "I1", false) + ", " + argument("rty_Out1", "O1", true) + ", " +
                            argument("rtb", "B", true) + ", " + argument("rtdw", "D", true) + R"( ] } },
      "UpdateFunction": { "Prototype": { "Name": "child_update", "Arguments": [ )" +
                            argument("rtdw", "D", true) + ", " + argument("rtb", "B", true) + ", " +
                            argument("z", "Z", false) + R"( ] } },
      "RegistrationFunction": { "Prototype": { "Name": "child_initialize", "Arguments": [] } },
      "InitConditionsFunction": [], "StartFunction": [] })";
  // The name rtDW given here is the root of the paths in the expected calls, such as
  // rtDW->Ref_InstanceData.rtb.
  const std::string m = R"("m": {
      "OutputFunction": { "Prototype": { "Name": "m_output", "Arguments": [ )" +
                        argument("rtDW", "D", true) + R"( ] } },
      "UpdateFunction": [], "RegistrationFunction": { "Prototype": { "Name": "m_initialize", "Arguments": [] } },
      "InitConditionsFunction": [], "StartFunction": [] })";
  // Both block parameters are spliced in as raw JSON. referenceBlocks follows a comma, so it must
  // hold at least one complete entry of the form "2": {...}, and sorted lists the handles, as in
  // "1, 2".
  return R"({ "model": "m", "codeFolder": "code", "sortedBlocks": [)" + sorted + R"(], "blocks": { "1": )" +
         Block{"m:1", "Foo", "A", "", R"("double")"}.json() + ", " + referenceBlocks + R"( },
    "codeInfo": { )" + m + ", " + child + R"( },
    "referencedModels": { "child": { "codeFolder": ")" + childFolder + R"(" } } })";
}

// A referenced-model block of the given handle and name, fed by A.
std::string referenceBlock(const std::string& handle, const std::string& name, const std::string& modelName = "child") {
  // The handle serves twice: as the key of the entry and in the block's identifier, so "2" gives
  // "2": {...} with "m:2".
  Block block{"m:" + handle, "ModelReference", name, R"("double")", R"("double")"};
  block.properties = R"(, "ModelName": ")" + modelName + "\"";
  // The outer list has one entry because the block has one input; that entry takes one element
  // from port 0 of m/A.
  block.extra = R"(, "sources": [ [ { "block": "m/A", "port": 0, "start": 0, "width": 1 } ] ])";
  return "\"" + handle + "\": " + block.json();
}

// Holds one installed model at a time. A test may call load again, after which it has to fetch its
// blocks anew, since reference() looks them up in the current model. Block 0 is A, so
// referenced-model blocks start at index 1.
class ModelReferenceBlocks : public testing::Test {
 protected:
  // Installs the model file, makes the folders and reads the blocks of m,
  // inspected as the top model or not.
  void load(const std::string& referenceBlocks, const std::string& sorted, bool topModel = true,
            const std::string& childFolder = "bzprj/generic/child") {
    // The old model goes before the installation it was read from. Clearing the registry keeps an
    // interface such as child_output of an earlier load from being found for the new model, whose
    // code folder may differ.
    model_.reset();
    installed_.reset();
    resetInterfaceRegistry();
    installed_ = std::make_unique<testsupport::InstalledModel>(modelFile(referenceBlocks, sorted, childFolder));
    std::filesystem::create_directories(installed_->file("code"));
    // The child's folder is created wherever the test puts it, so the case with "elsewhere" fails
    // over the location and not over a missing folder.
    std::filesystem::create_directories(installed_->file(childFolder));
    // The closing slash matters: the expected paths are this text with "../bzprj/generic/child/"
    // directly behind it.
    const std::string code = installed_->folder() + "code/";
    // The last argument is the inverse of topModel, so it is false for a top model.
    model_ = std::make_unique<BZModel>("m", code, code, "generic", !topModel);
    model_->attachSymbolTable(makeSymbolTable());
    // A failed ASSERT returns from load only; the calling test goes on.
    ASSERT_TRUE(model_->buildInterfaces());
    // Maps the path of the block Ref to its member in the states structure, which appears in the
    // expected calls as Ref_InstanceData. Other blocks, such as Ref2, get no entry.
    model_->getStatesTable()["m/Ref"] = {"Ref_InstanceData"};
    ASSERT_TRUE(model_->readBlockList("dorva.internal.getBlockList"));
    // A source names another block by path, so sources are resolved only once the whole list has
    // been read.
    for (BZBlock* each : model_->getBlocks()) each->resolveActualSources();
  }
  // The switch is global; clearing it here also covers a test that stops at a fatal assertion
  // while it is on.
  ~ModelReferenceBlocks() override { verboseFlag = 0; }

  // Gives null when the block at that index is of another class.
  BZModelReference* reference(std::size_t i = 1) const {
    return dynamic_cast<BZModelReference*>(model_->getBlocks().at(i));
  }

  // The statements of one build operation after binding the interface.
  std::string emitted(BZModelReference* block, BZInterface* interface, void (BZBlock::*build)()) {
    block->bindVariables(interface);
    StatCompImpl* body = makeStatComp();
    // The build operations return nothing; their statements are collected in the body on top of
    // the block stack. It is pushed before the build and popped afterwards, so that later
    // statements do not land in it.
    blockStackPush(body);
    (block->*build)();
    blockStackPop();
    renderedir::Names names;
    // The renderer would otherwise write the variables' own names; only the first input and the
    // first output are renamed.
    names[block->getInports()[0]->getVariableName()] = "u0";
    names[block->getOutports()[0]->getVariableName()] = "y0";
    return renderedir::render(body, names);
  }

  std::unique_ptr<testsupport::InstalledModel> installed_;
  std::unique_ptr<BZModel> model_;
};

// For a top model the child lies in bzprj/generic/child beside the code folder, otherwise in child
// beside it. The ".." stays in the expected path, which is compared as text.
TEST_F(ModelReferenceBlocks, TheCodeFolderDependsOnWhetherTheModelIsTheTopModel) {
  load(referenceBlock("2", "Ref"), "1, 2");
  ASSERT_NE(reference(), nullptr);
  EXPECT_TRUE(reference()->isModelReference());
  EXPECT_EQ(reference()->getModelName(), "child");
  EXPECT_EQ(reference()->getCodeFolder(), installed_->folder() + "code/../bzprj/generic/child/");
  EXPECT_EQ(reference()->getOutputInterface()->getName(), "child_output");

  load(referenceBlock("2", "Ref"), "1, 2", false, "child");
  EXPECT_EQ(reference()->getCodeFolder(), installed_->folder() + "code/../child/");
  EXPECT_EQ(reference()->getOutputInterface()->getCodeInfoFolder(), reference()->getCodeFolder());
}

// Follows one block through output, update, registration and start in turn. The bound variables
// persist between these steps, so their order matters for the work-variable checks.
TEST_F(ModelReferenceBlocks, EachFunctionOfTheReferencedModelIsCalled) {
  load(referenceBlock("2", "Ref"), "1, 2");
  BZModelReference* ref = reference();
  EXPECT_TRUE(ref->hasOutputFunction());
  EXPECT_TRUE(ref->hasUpdateFunction());
  EXPECT_TRUE(ref->hasRegistrationFunction());
  EXPECT_FALSE(ref->hasStartFunction());
  EXPECT_FALSE(ref->hasInitFunction());
  EXPECT_NE(ref->getUpdateBody(), nullptr);
  EXPECT_EQ(ref->getStartBody(), nullptr);

  BZInterface* output = model_->getOutputInterface();
  // The first line assigns the input from its source; a ranged variable has no text form in the
  // renderer, so only its kind shows. The call then passes u0 by value and y0 by address, as
  // PassByRef tells for each argument.
  EXPECT_EQ(emitted(ref, output, &BZBlock::buildOutput),
            "<RangedVar> = <RangedVar>\n"
            "child_output(u0, &y0, &rtDW->Ref_InstanceData.rtb, &rtDW->Ref_InstanceData.rtdw)\n")
      << "the block I/O argument shares the work variable of the next work-variable argument";
  // Fatal, because work variable 0 is read further down.
  ASSERT_EQ(ref->getDWorkCount(), 1u);

  // The work-variable argument comes first, so block I/O asks for a second
  // work variable, which the block lacks; the recorded-only argument is a
  // nop, announced with the verbose switch.
  verboseFlag = 1;
  testing::internal::CaptureStdout();
  EXPECT_EQ(emitted(ref, output, &BZBlock::buildUpdate),
            "<RangedVar> = <RangedVar>\n"
            "child_update(&rtDW->Ref_InstanceData.rtdw, &nop.rtb, nop)\n")
      << "the update, too, takes its inputs from their sources";
  // rfind with position 0 tests whether the text starts with the message. Positions count from 0:
  // rtdw is 0, rtb is 1 and z is 2.
  EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("warning: unknown interface arg at pos : 2 of ", 0), 0u);
  verboseFlag = 0;

  // An interface without work-variable or block I/O arguments keeps the
  // work variables.
  ExpressionImpl* bound = ref->getDWork(0);
  // Registration gives the bare call, without the input assignment that output and update put
  // first.
  EXPECT_EQ(emitted(ref, model_->getInitializeInterface(), &BZBlock::buildRegistration), "child_initialize()\n");
  EXPECT_EQ(ref->getDWork(0), bound);
  EXPECT_EQ(emitted(ref, output, &BZBlock::buildStart), "") << "no start function: no call";

  std::ostringstream printed;
  ref->print(printed);
  EXPECT_NE(printed.str().find("BLOCK (ModelReference): Ref(m/Ref)\n"), std::string::npos);
  EXPECT_NE(printed.str().find("=== Model Interface ===\n"), std::string::npos);
}

// Compares addresses, not contents: the second block must reuse the interface objects of the
// first, and the registry must return the same object by function name.
TEST_F(ModelReferenceBlocks, BlocksReferencingOneModelShareItsInterfaces) {
  load(referenceBlock("2", "Ref") + ", " + referenceBlock("3", "Ref2"), "1, 2, 3");
  EXPECT_EQ(reference(2)->getOutputInterface(), reference(1)->getOutputInterface());
  EXPECT_EQ(reference(2)->getUpdateInterface(), reference(1)->getUpdateInterface());
  EXPECT_EQ(getRegisteredInterface("child_update"), reference(1)->getUpdateInterface());
}

// Each case breaks one condition: a name that is a path, a code folder in another place, or a name
// without an entry in codeInfo.
TEST_F(ModelReferenceBlocks, UnreachableReferencedModelsStopTheInspection) {
  const struct {
    const char* modelName;
    const char* childFolder;
    const char* id;
    const char* text;
  } cases[] = {
      {"../child", "bzprj/generic/child", "Dorva:dorva:ERROR_BUILD_INTERFACE",
       "the referenced-model block 'm/Ref': the referenced model's name '../child' is no folder name"},
      {"child", "elsewhere", "Dorva:dorva:ERROR_CODE_INFO", "The code of the model 'child' is in"},
      {"other", "bzprj/generic/child", "Dorva:dorva:ERROR_CODE_INFO", "no code information for the model 'other'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.modelName);
    try {
      // The error is raised inside load, which may leave a partly built model behind; the resets
      // at the start of the next load drop it.
      load(referenceBlock("2", "Ref", c.modelName), "1, 2", true, c.childFolder);
      ADD_FAILURE() << "no error";
    } catch (const zb::except::IUserException& e) {
      EXPECT_EQ(e.GetMessageID(), c.id);
      std::string text = e.GetMessageTxt();
      // The expected words may stand in the message or in one of its causes, so all the texts are
      // joined before the search.
      for (const auto& cause : e.GetCauses()) text += " " + cause->GetMessageTxt();
      EXPECT_NE(text.find(c.text), std::string::npos) << text;
    }
  }
}

}  // namespace
