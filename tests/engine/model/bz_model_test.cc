#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "engine/inspect/model_configuration.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/verbose.h"
#include "engine/model/bz_model.h"
#include "engine/model/bz_model_interface.h"
#include "engine/model/interface_registry.h"
#include "host/include/host_exceptions.h"
#include "host/src/model_host.h"
#include "tests/support/temp_files.h"

namespace {

TEST(BZModel, TheModelScopeIsACopyOfTheCodesGlobalScope) {
  DVIR::SymbolTable* code = DVIR::makeSymbolTable();
  DVIR::SymbolTable* parent = DVIR::makeSymbolTable();
  code->setParent(parent);
  code->declare("real_T", DVIR::builtInTypeFor(1));
  DVIR::BZModel model("m", "code/", "code/", "generic", false);
  model.attachSymbolTable(code);
  DVIR::SymbolTable* own = model.getSymbolTable();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, code);
  EXPECT_EQ(own->getParent(), nullptr);
  EXPECT_EQ(own->lookup("real_T"), DVIR::builtInTypeFor(1));
  code->declare("later", DVIR::builtInTypeFor(2));
  EXPECT_FALSE(own->contains("later"));
}

// The gain example installed in the host, with its code information written
// into a temporary folder.
class GainModel : public testing::Test {
 protected:
  GainModel() { standin::loadModel(DORVA_SOURCE_DIR "/examples/gain/gain.json"); }
  ~GainModel() override {
    standin::uninstallModel();
    DVIR::verboseFlag = 0;
  }
  std::string folder() const { return folder_.path().string() + "/"; }

  testsupport::TempFolder folder_;
};

TEST_F(GainModel, BuildingReadsTheConfigurationSetAndTheInterfaces) {
  DVIR::resetInterfaceRegistry();
  DVIR::BZModel model("gain", folder(), folder(), "generic", false);
  EXPECT_TRUE(model.buildModel());
  ASSERT_NE(model.getConfiguration(), nullptr);
  EXPECT_EQ(model.getConfiguration()->getOption("RollThreshold")->getIntValue(), 5);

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
  EXPECT_EQ(out.str().rfind("modelgain\n=== Configuration Options ===\n", 0), 0u);
  EXPECT_NE(out.str().find("RollThreshold : 5\n"), std::string::npos);
  EXPECT_NE(out.str().find("Connectivity table:\ndst   <=====  src\n=== Model Interface ===\n"), std::string::npos);
  EXPECT_NE(out.str().find("INTEFACE: gain_output\n"), std::string::npos);
  EXPECT_NE(out.str().find("INTEFACE: gain_initialize\n"), std::string::npos);
}

TEST_F(GainModel, VerboseBuildsWarnOfAMissingHeaderAndWriteTheListing) {
  DVIR::resetInterfaceRegistry();
  std::remove("gain_expected.txt");
  DVIR::verboseFlag = 1;
  DVIR::BZModel model("gain", folder() + "none/", folder(), "generic", false);
  testing::internal::CaptureStdout();
  model.buildModel();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "warning: failed building block signals table\nwarning: failed building block states table\n");
  std::ostringstream printed;
  model.print(printed);
  EXPECT_EQ(testsupport::readText("gain_expected.txt"), printed.str());
  std::remove("gain_expected.txt");
}

// An interface of another class registered under a generated name.
class OtherInterface : public DVIR::BZInterface {
 public:
  OtherInterface() : DVIR::BZInterface(0, nullptr) {}
  bool build() override { return true; }
};

TEST_F(GainModel, BuildingFailsWithoutFiveModelInterfacesOrTheCodeInformation) {
  DVIR::resetInterfaceRegistry();
  OtherInterface other;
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
  DVIR::resetInterfaceRegistry();

  DVIR::BZModel unwritable("gain", folder(), folder() + "no/such/", "generic", false);
  try {
    unwritable.buildModel();
    FAIL() << "no exception";
  } catch (const zb::except::IUserException& e) {
    EXPECT_EQ(e.GetMessageID(), "Dorva:dorva:ERROR_CODE_INFO");
  }
  EXPECT_THROW(unwritable.getOutputFunctionName(), zb::except::IUserException);
}

TEST(BZModel, BuildingWithoutAHostConfigurationSetFails) {
  DVIR::BZModel model("nothing", "code/", "code/", "generic", false);
  EXPECT_THROW(model.buildModel(), zb::except::IUserException);
}

}  // namespace
