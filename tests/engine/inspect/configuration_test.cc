/*
 * Checks how options are read from the host, first one value at a time through the access
 * functions and then as a whole through DVIR::ModelConfiguration. The access tests build their own
 * host objects. The others install a model, let createModelConfiguration read it by name, and look
 * the options up by name. A plain lookup of an absent name gives null, while a required one raises
 * a host user exception. A model has to be loaded before the configuration is created, and is
 * uninstalled again so that it does not reach the next test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "engine/inspect/configuration_access.h"
#include "engine/inspect/model_configuration.h"
#include "host/include/hob.h"
#include "host/include/host_exceptions.h"
#include "host/src/configuration_object.h"
#include "host/src/model_host.h"
#include "tests/support/temp_files.h"

namespace {

using Array = std::unique_ptr<qzArray, void (*)(qzArray*)>;
// Ties a host array to qzDestroyArray, so it is released however the test body ends.
Array hold(qzArray* array) { return Array(array, qzDestroyArray); }

TEST(ConfigurationAccess, MethodResultsAsTextAndLogical) {
  standin::ConfigurationValues values;
  values.modelName = "gain";
  values.verbose = true;
  values.topModel = false;
  auto configuration = hold(standin::makeConfigurationObject(values));
  EXPECT_EQ(DVIR::getStringOption(configuration.get(), "getModelName"), "gain");
  // No temporary folder was set in values, and that reads as empty text, not as an error.
  EXPECT_EQ(DVIR::getStringOption(configuration.get(), "getTempDir"), "");
  EXPECT_TRUE(DVIR::getBoolOption(configuration.get(), "getVerbose", 0));
  EXPECT_FALSE(DVIR::getBoolOption(configuration.get(), "getTopModel", 0));
}

TEST(ConfigurationAccess, LogicalResultsAreReadAtTheIndex) {
  HOBClass* flags = standin::registerClass("FlagsForTest");
  // The method answers a row of three logicals with only element 1 set. A reader that ignored its
  // index would give the same answer for 0 and 1 and fail one of the two checks.
  flags->addMethod("getFlags", [](int, qzArray* plhs[], int, qzArray*[]) {
    plhs[0] = qzCreateLogicalMatrix(1, 3);
    qzGetLogicals(plhs[0])[1] = 1;
  });
  const std::size_t one[] = {1, 1};
  auto object = hold(qzCreateObjectArray("FlagsForTest", 2, one, 0, nullptr));
  EXPECT_FALSE(DVIR::getBoolOption(object.get(), "getFlags", 0));
  EXPECT_TRUE(DVIR::getBoolOption(object.get(), "getFlags", 1));
}

TEST(ConfigurationAccess, PropertyReads) {
  const char* names[] = {"Name", "Flag", "Dimensions", "Empty"};
  const std::size_t dims[] = {1, 2};
  auto objects = hold(qzCreateObjectArray("Argument", 2, dims, 4, names));
  auto name = hold(qzCreateString("u"));
  auto flag = hold(qzCreateLogicalScalar(true));
  auto dimensions = hold(qzCreateDoubleMatrix_730(1, 2, qzREAL));
  qzGetPr(dimensions.get())[0] = 2;
  qzGetPr(dimensions.get())[1] = 3;
  // Only element 1 of the two objects gets values. Element 0 stays unset, which lets the reads
  // below show both that the index is used and what an unset text gives.
  qzSetProperty_730(objects.get(), 1, "Name", name.get());
  qzSetProperty_730(objects.get(), 1, "Flag", flag.get());
  qzSetProperty_730(objects.get(), 1, "Dimensions", dimensions.get());
  EXPECT_EQ(DVIR::getArrayStringProperty(objects.get(), "Name", 1), "u");
  EXPECT_EQ(DVIR::getArrayStringProperty(objects.get(), "Name", 0), "");
  EXPECT_EQ(DVIR::getArrayPropertyByte(objects.get(), "Flag", 1, 0), 1);
  EXPECT_EQ(DVIR::getArrayVectorProperty(objects.get(), "Dimensions", 1), (std::vector<double>{2, 3}));
  // The property exists but was never given a value, and it reads as a vector without elements.
  EXPECT_TRUE(DVIR::getArrayVectorProperty(objects.get(), "Empty", 1).empty());
}

// Installs the small model around each test. The fixture has the same name as the class under
// test, so the tests must write DVIR::ModelConfiguration to reach the latter.
class ModelConfiguration : public testing::Test {
 protected:
  void SetUp() override { standin::loadModel(DORVA_TEST_FIXTURES "/models/small.json"); }
  void TearDown() override { standin::uninstallModel(); }
};

TEST_F(ModelConfiguration, TheConfigurationSetIsReadIntoTypedOptions) {
  DVIR::ModelConfiguration* configuration = DVIR::createModelConfiguration("small");
  ASSERT_NE(configuration, nullptr);
  EXPECT_EQ(configuration->getOption("SolverType")->getStringValue(), "Fixed-step");
  EXPECT_EQ(configuration->getOption("Description")->getStringValue(), "");
  EXPECT_EQ(configuration->getOption("TargetLang")->getStringValue(), "C");
  EXPECT_TRUE(configuration->getOption("BlockReduction")->getBoolValue());
  EXPECT_TRUE(configuration->getOption("DeepFlag")->getBoolValue());
  EXPECT_FALSE(configuration->isOVTTarget());
  // The first property of a name wins: Solver's, before the nested and the
  // later ones of Optimization.
  EXPECT_EQ(configuration->getOption("RollThreshold")->getIntValue(), 5);
  // Doubles and host arrays are not options.
  EXPECT_FALSE(configuration->hasOption("StopTime"));
  // The types of the values decide what becomes an option, so a property can exist in the model
  // and still be absent here.
  EXPECT_FALSE(configuration->hasOption("Dims"));
}

TEST_F(ModelConfiguration, LookupsNeverInsertAndAddingKeepsTheFirstValue) {
  DVIR::ModelConfiguration* configuration = DVIR::createModelConfiguration("small");
  // The count is taken before the failed lookups, so a lookup that left an empty entry behind, as
  // operator[] of a map does, would show.
  const std::size_t count = configuration->options().size();
  EXPECT_EQ(configuration->getOption("Absent"), nullptr);
  EXPECT_FALSE(configuration->hasOption("Absent"));
  EXPECT_EQ(configuration->options().size(), count);
  // The name is already there from the model, so the call answers false and the old value "C"
  // stays. A new name such as CCodePath answers true.
  EXPECT_FALSE(configuration->addOption("TargetLang", DVIR::OPTION_TEXT, "Fortran"));
  EXPECT_EQ(configuration->getOption("TargetLang")->getStringValue(), "C");
  EXPECT_TRUE(configuration->addOption("CCodePath", DVIR::OPTION_TEXT, "code/"));
  EXPECT_EQ(configuration->getOption("CCodePath")->getStringValue(), "code/");
}

TEST_F(ModelConfiguration, ReadingAnotherKindPrintsTheErrorText) {
  DVIR::ModelConfiguration* configuration = DVIR::createModelConfiguration("small");
  testing::internal::CaptureStdout();
  // An integer option read as a logical gives false, and a text option read as an integer gives
  // -1. Neither read throws.
  EXPECT_FALSE(configuration->getOption("RollThreshold")->getBoolValue());
  EXPECT_EQ(configuration->getOption("TargetLang")->getIntValue(), -1);
  // Both messages run together because the error text is printed without a line end.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "error: extractring the option valueerror: extractring the option value");
}

TEST_F(ModelConfiguration, PrintsEachOptionInNameOrder) {
  DVIR::ModelConfiguration configuration("m");
  // The options are added in the order b, a, c, so the expected output can only come from sorting
  // by name.
  configuration.addOption("b", DVIR::OPTION_TEXT, "text");
  configuration.storeOption("a", DVIR::makeOption(DVIR::OPTION_BOOL, true));
  // The declared kind and the held value disagree on purpose: print puts the error text in place
  // of the value and still finishes the line.
  configuration.storeOption("c", DVIR::makeOption(DVIR::OPTION_INT, std::string("not an int")));
  std::ostringstream out;
  configuration.print(out);
  EXPECT_EQ(out.str(), "a : 1\nb : text\nc : error: extractring the option value\n");
}

TEST(ModelConfigurationOptions, TheExamplesConfigurationSetIsRead) {
  standin::loadModel(DORVA_SOURCE_DIR "/examples/gain/gain.json");
  DVIR::ModelConfiguration* configuration = DVIR::createModelConfiguration("gain");
  // The model is gone before any option is read, so the configuration must hold its own values and
  // not refer to the host's.
  standin::uninstallModel();
  ASSERT_NE(configuration, nullptr);
  EXPECT_EQ(configuration->requireOption("RollThreshold")->getIntValue(), 5);
  EXPECT_TRUE(configuration->requireOption("BlockReduction")->getBoolValue());
  EXPECT_FALSE(configuration->isOVTTarget());
  EXPECT_EQ(configuration->requireOption("ProdBitPerInt")->getIntValue(), 32);
  EXPECT_EQ(configuration->requireOption("SolverType")->getStringValue(), "Fixed-step");
}

TEST(ModelConfigurationOptions, AMissingOptionIsANamedError) {
  for (const char* name : {"RollThreshold", "BlockReduction", "IsOVTTarget"}) {
    DVIR::ModelConfiguration configuration("m");
    try {
      configuration.requireOption(name);
      // Reached only when requireOption returns, which for an empty configuration is the failure
      // looked for.
      ADD_FAILURE() << name;
    } catch (const zb::except::IUserException& e) {
      EXPECT_EQ(e.GetMessageID(), "Dorva:dorva:ERROR_MISSING_OPTION");
      EXPECT_NE(e.GetMessageTxt().find(name), std::string::npos);
    }
  }
  DVIR::ModelConfiguration configuration("m");
  // Without its option isOVTTarget throws; it does not fall back to false.
  EXPECT_THROW(configuration.isOVTTarget(), zb::except::IUserException);
}

}  // namespace
