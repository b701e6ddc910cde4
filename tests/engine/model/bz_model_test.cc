#include <gtest/gtest.h>

#include <sstream>

#include "engine/inspect/model_configuration.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/symbol_table.h"
#include "engine/model/bz_model.h"
#include "host/include/host_exceptions.h"
#include "host/src/model_host.h"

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

TEST(BZModel, BuildingReadsTheConfigurationSetAndPrintsIt) {
  standin::loadModel(DORVA_SOURCE_DIR "/examples/gain/gain.json");
  DVIR::BZModel model("gain", "code/", "code/", "generic", false);
  EXPECT_TRUE(model.buildModel());
  standin::uninstallModel();
  ASSERT_NE(model.getConfiguration(), nullptr);
  EXPECT_EQ(model.getConfiguration()->getOption("RollThreshold")->getIntValue(), 5);
  std::ostringstream out;
  model.print(out);
  EXPECT_EQ(out.str().rfind("modelgain\n=== Configuration Options ===\n", 0), 0u);
  EXPECT_NE(out.str().find("RollThreshold : 5\n"), std::string::npos);
}

TEST(BZModel, BuildingWithoutAHostConfigurationSetFails) {
  DVIR::BZModel model("nothing", "code/", "code/", "generic", false);
  EXPECT_THROW(model.buildModel(), zb::except::IUserException);
}

}  // namespace
