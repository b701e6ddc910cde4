/*
 * Runs the library entry dorvaMain on a small model package written to a temporary folder and
 * checks what comes back: the failure count, the exception, the printed text and the tables of the
 * result file. A test calls writeModel, which also loads the model, then as a rule writeCode, then
 * inspect, which builds the configuration from the loaded model and runs the entry; rowsOf and
 * profilerNames read the result file back. The last tests run a second inspection or plant stale
 * entries before one, because the interface registry and the tag handlers outlive an inspection
 * and must be emptied when the next one starts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/blocks/interface_registry.h"
#include "engine/entry/entry.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/ir_error.h"
#include "engine/tags/tag_handler.h"
#include "host/include/bzsv.h"
#include "host/include/hob.h"
#include "host/include/host_exceptions.h"
#include "host/src/configuration_object.h"
#include "host/src/model_host.h"
#include "tests/support/result_file.h"
#include "tests/support/temp_files.h"

namespace {

using Array = std::unique_ptr<qzArray, void (*)(qzArray*)>;

// %a and %s are plain markers that writeModel replaces by text search, not printf formats. %s
// stands after a complete member, so text put there must begin with a comma; with both markers
// empty the JSON is still valid.
const char* const kModel = R"({
  "model": "m", "codeFolder": "m_code",
  "configSet": [ { "component": "Optimization",
                   "properties": { "RollThreshold": 5, "BlockReduction": true, "IsOVTTarget": false } } ],
  "codeInfo": { "m": { "OutputFunction": { "Prototype": { "Name": "m_output", "Arguments": [ %a ] } } } } %s })";

// The output argument of the models whose output function has one.
const char* const kOutputArgument =
    R"({ "Name": "rty_Out1", "Bid": "m:3", "GraphicalID": "O", "Type": "double", "PassByRef": true, "Dimensions": [] })";

// One model package in a temporary folder and the inspection of it.
class Entry : public testing::Test {
 protected:
  // Must run before inspect, which reads the folders and the name from model_. The code folder
  // need not exist yet, so a test can leave out writeCode to inspect a package without its C file.
  void writeModel(const std::string& extra = "", const std::string& outputArguments = "") {
    std::string text = kModel;
    text.replace(text.find("%a"), 2, outputArguments);
    text.replace(text.find("%s"), 2, extra);
    testsupport::writeText(folder_.file("m.json"), text);
    model_ = standin::loadModel(folder_.file("m.json"));
  }
  // Can be called again between inspections: it replaces m.c while the loaded model stays as it
  // is.
  void writeCode(const std::string& source = "void m_output(void) {}\n") {
    testsupport::writeText(folder_.file("m_code/m.c"), source);
    testsupport::writeText(folder_.file("m_code/m.h"), "");
  }
  void TearDown() override { standin::uninstallModel(); }

  // Returns dorvaMain's failure count; an inspection that stops lets its exception through to the
  // test. A different result path serves only to test that path, since rowsOf and profilerNames
  // read resultFile().
  std::uint32_t inspect(bool verbose = false, const std::string& result = "") {
    standin::ConfigurationValues values;
    values.modelName = model_->model;
    values.codeFolder = model_->codeFolder;
    values.headerFolder = model_->headerFolder;
    values.resultFile = result.empty() ? resultFile() : result;
    values.verbose = verbose;
    values.tempFolder = folder_.path().string();
    // The owning pointer destroys the configuration object also when dorvaMain throws.
    Array configuration(standin::makeConfigurationObject(values), qzDestroyArray);
    return dorvaMain(configuration.get());
  }

  std::string resultFile() const { return folder_.file("m_verification.tvf"); }

  // The rows of a table, each row's values joined by blanks.
  std::vector<std::string> rowsOf(const std::string& name) const {
    const auto tables = testsupport::readResultTables(resultFile());
    std::vector<std::string> rows;
    // A missing table gives an empty list, the same as a table without rows; tests that must tell
    // them apart read the tables themselves.
    if (const auto* table = testsupport::findTable(tables, name)) {
      for (const auto& row : table->rows) {
        std::string text;
        // The row output, m_output, FAIL, UNDEFINED becomes "output m_output FAIL UNDEFINED". The
        // blank depends on the text so far, so an empty first value leaves no leading blank.
        for (const std::string& value : row) text += (text.empty() ? "" : " ") + value;
        rows.push_back(text);
      }
    }
    return rows;
  }

  std::vector<std::string> profilerNames() const {
    const auto tables = testsupport::readResultTables(resultFile());
    std::vector<std::string> names;
    if (const auto* profiler = testsupport::findTable(tables, "PROFILER")) {
      for (const auto& row : profiler->rows) names.push_back(row[0]);
    }
    return names;
  }

  testsupport::TempFolder folder_;
  // Null until writeModel has run.
  std::shared_ptr<const standin::ModelDescription> model_;
};

TEST_F(Entry, ACompletedInspectionWritesTheProfilerRowsOfEveryPhase) {
  writeModel();
  writeCode();
  testing::internal::CaptureStdout();
  EXPECT_EQ(inspect(), 0u);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // The guard status is 0 after a completed inspection and 1 after one that ended with an
  // exception, as the missing C file shows below.
  EXPECT_EQ(standin::lastGuardStatus(), 0);
  const auto tables = testsupport::readResultTables(resultFile());
  std::vector<std::string> names;
  for (const auto& table : tables) names.push_back(table.name);
  // The whole list is compared, so an additional table, such as ERRORS, would fail here too.
  EXPECT_EQ(names, (std::vector<std::string>{"CODE_DESC", "CODE_TRACEABILITY", "INTERFACE_VERIFICATION_STATUS",
                                              "MODEL_INTERFACE_DESC", "MODEL_TRACEABILITY", "PROFILER"}));
  // The marks stand in the order they were made. A stopped inspection leaves only the beginning of
  // this list.
  EXPECT_EQ(profilerNames(), (std::vector<std::string>{"INIT_POINT", "PARSING_CODE", "PARSING_MODEL",
                                                       "VERIFICATION_ENGINE", "PREPARE_REPORT", "EXPORT_RESULTS",
                                                       "END_OF_VERIFICAION"}));
  EXPECT_FALSE(std::filesystem::exists(folder_.file("m_code/Verification_Status")));
}

// The existence and signature checks of the output function against its
// one output argument, a pointer to double named rty_Out1. The bodies
// return no value: a returned value is a construct the reader leaves
// untranslated, which counts a failure of its own.
TEST_F(Entry, TheSignatureOfEachFunctionIsCheckedAgainstItsInterface) {
  // A wrong number of arguments is reported alone: "double *a, double *b" also has a wrong name,
  // yet gives one row. With the right number, type and name are checked separately, so "float *y"
  // gives two rows and two failures.
  const struct {
    const char* source;
    std::uint32_t failures;
    std::vector<std::string> rows;
  } cases[] = {
      {"void m_output(double *rty_Out1) {}\n", 0, {"output m_output PASSED PASSED"}},
      {"void other(void) {}\n", 1, {"output m_output FAIL UNDEFINED"}},
      {"void m_output(double *a, double *b) {}\n", 1, {"output m_output FAIL NUMARG_MISMATCH"}},
      {"void m_output(float *rty_Out1) {}\n", 1, {"output m_output FAIL ARGTYPE_MISMATCH"}},
      {"void m_output(float *y) {}\n", 2, {"output m_output FAIL ARGTYPE_MISMATCH", "output m_output FAIL ARGNAME_MISMATCH"}},
      {"int m_output(double *rty_Out1) {}\n", 1, {"output m_output FAIL RETURNTYPE_MISMATCH"}},
  };
  // The model is the same for the whole table of cases; only m.c changes, and the result file is
  // written anew by each run.
  writeModel("", kOutputArgument);
  for (const auto& item : cases) {
    SCOPED_TRACE(item.source);
    writeCode(item.source);
    EXPECT_EQ(inspect(), item.failures);
    EXPECT_EQ(rowsOf("INTERFACE_VERIFICATION_STATUS"), item.rows);
    const auto interfaces = rowsOf("MODEL_INTERFACE_DESC");
    ASSERT_EQ(interfaces.size(), 1u);
    // The first word tells whether the model has outputs, the second whether the code assigns any:
    // one output argument and empty bodies give NOT_EMPTY EMPTY. The row begins with a further
    // value that is not compared, hence the search instead of an equality.
    EXPECT_NE(interfaces[0].find(" output m_output NOT_EMPTY EMPTY"), std::string::npos) << interfaces[0];
  }
}

TEST_F(Entry, AFunctionWithoutOutputsMustAssignNothingAndResultTypesAreTestedWithoutArguments) {
  writeModel();
  writeCode("int m_output(void) {}\n");
  EXPECT_EQ(inspect(), 1u);
  EXPECT_EQ(rowsOf("INTERFACE_VERIFICATION_STATUS"), std::vector<std::string>{"output m_output FAIL RETURNTYPE_MISMATCH"});
  writeCode("double g;\nvoid m_output(void) { g = 1.0; }\n");
  EXPECT_EQ(inspect(), 1u) << "an assignment the model has no output for";
  const auto interfaces = rowsOf("MODEL_INTERFACE_DESC");
  ASSERT_EQ(interfaces.size(), 1u);
  // The reverse of the signature test: no output in the model, but an assignment to g in the code.
  EXPECT_NE(interfaces[0].find(" output m_output EMPTY NOT_EMPTY"), std::string::npos) << interfaces[0];
}

// The signature row still passes, so the one failure counted comes from comparing the bodies.
TEST_F(Entry, ACodeAssignmentTheModelLacksIsOneFailure) {
  writeModel("", kOutputArgument);
  writeCode("void m_output(double *rty_Out1) { *rty_Out1 = 1.0; }\n");
  EXPECT_EQ(inspect(), 1u);
  EXPECT_EQ(rowsOf("INTERFACE_VERIFICATION_STATUS"), std::vector<std::string>{"output m_output PASSED PASSED"});
}

// Verbose inspections also write their dumps into the current directory.
TEST_F(Entry, VerboseInspectionsPrintTheProgressAndTheStatusFile) {
  writeModel();
  writeCode();
  // Has to be in place before the inspection, because the dumps go to whatever directory is
  // current then, and has to live until the files are looked up below.
  const testsupport::CurrentTempFolder here;
  testing::internal::CaptureStdout();
  EXPECT_EQ(inspect(true), 0u);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "=== PARSING TARGET CODE ===\n=== PARSING MODEL ===\n=== START VERIFICATION ===\n"
            "=== Verify interface : m_output ===\npassed\n=== Check Unused Temp Variables ===\npassed\n"
            "=== Verify body ===\npassed\n"
            "=== REPORT DATA PROCESSING ===\n=== VERIFICATION FINISHED ===\n");
  EXPECT_EQ(testsupport::readText(folder_.file("m_code/Verification_Status")), "NUMBER OF SLICES: 0\n");
  // The step numbers are part of the names and differ between the two prefixes: Slicer is 29 for
  // c_output and 28 for m_output.
  for (const char* dump : {"m_output_cg.txt", "c_output_0_ScalarizeConst.txt", "c_output_29_Slicer.txt",
                           "m_output_0_NormalizeExprFuncToAssign.txt", "m_output_28_Slicer.txt"}) {
    EXPECT_TRUE(std::filesystem::exists(here.path() / dump)) << dump;
  }
}

// The stopped inspection: the exception reaches the caller, the result file
// holds the ERRORS rows and the marks made so far, and no
// INSPECTION_FAILURES table (it has no rows).
TEST_F(Entry, AMissingCFileStopsWithTheFilesPath) {
  // No writeCode here, so m.c does not exist.
  writeModel();
  const std::string source = model_->codeFolder + "/m.c";
  try {
    inspect();
    // FAIL records the failure and returns from the test; it does not throw, so the handler below
    // sees only what inspect raised.
    FAIL() << "no exception";
  } catch (const zb::except::IUserException& e) {
    EXPECT_EQ(e.GetMessageID(), "Dorva:dorva:ERROR_NORBA");
    EXPECT_NE(e.GetMessageTxt().find(source), std::string::npos) << e.GetMessageTxt();
  }
  EXPECT_EQ(standin::lastGuardStatus(), 1);
  const auto tables = testsupport::readResultTables(resultFile());
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0].name, "ERRORS");
  ASSERT_EQ(tables[0].rows.size(), 1u);
  EXPECT_NE(tables[0].rows[0][0].find(source), std::string::npos);
  // The PARSING_CODE mark is missing because it is made only once the code has been read.
  EXPECT_EQ(profilerNames(), std::vector<std::string>{"INIT_POINT"});
}

TEST_F(Entry, AFailingHostCallGivesTheOuterMessageThenItsCause) {
  // The failCalls entry makes the named host call fail with the given text, which must come back
  // as the second ERRORS row.
  writeModel(R"(, "failCalls": { "dorva.internal.getActiveConfigSet": "no configuration set today" })");
  writeCode();
  EXPECT_THROW(inspect(), zb::except::IUserException);
  const auto tables = testsupport::readResultTables(resultFile());
  const auto* errors = testsupport::findTable(tables, "ERRORS");
  ASSERT_NE(errors, nullptr);
  ASSERT_EQ(errors->rows.size(), 2u);
  EXPECT_EQ(errors->rows[0][0], "Error in host function 'dorva.internal.getActiveConfigSet'.");
  EXPECT_EQ(errors->rows[1][0], "no configuration set today");
  // The code was read, so its mark is there; the failing call comes before the PARSING_MODEL mark.
  EXPECT_EQ(profilerNames(), (std::vector<std::string>{"INIT_POINT", "PARSING_CODE"}));
}

TEST_F(Entry, AnUnwritableResultFileIsAnError) {
  writeModel();
  writeCode();
  // The parent folders do not exist, and the last check of this test makes sure the inspection
  // does not create them.
  const std::string result = folder_.file("no/such/folder/r.tvf");
  testing::internal::CaptureStdout();
  try {
    inspect(false, result);
    FAIL() << "no exception";
  } catch (const zb::except::IUserException& e) {
    EXPECT_EQ(e.GetMessageID(), "Dorva:dorva:ERROR_RESULT_FILE");
    EXPECT_NE(e.GetMessageTxt().find(result), std::string::npos);
  }
  // This line is printed although the inspection is not verbose.
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Error creating file " + result), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder_.file("no")));
}

TEST_F(Entry, TheEightOptionsAreReadInTheirOrder) {
  writeModel();
  writeCode();
  const std::vector<std::string> order = {"getModelName", "getDerivedCodeFolder", "getHeaderPath", "getTvfFile",
                                          "getTopModel",  "getVerbose",           "getTempDir",    "getTargetName"};
  // A configuration class that records its calls and answers like the host's.
  static std::vector<std::string> calls;
  // The list is static, so the recording methods reach it without a capture and it keeps its
  // content if the test is repeated in one process; hence the clearing.
  calls.clear();
  HOBClass* recording = standin::registerClass("RecordingConfiguration");
  for (const std::string& method : order) {
    // Each method notes its own name, copied into the lambda because the loop variable is gone
    // when the call comes, and passes the same arguments on to the host's class, so the inspection
    // receives real answers.
    recording->addMethod(method, [method](int nlhs, qzArray* plhs[], int nrhs, qzArray* prhs[]) {
      calls.push_back(method);
      omCallMethod(HOBNameID("DorvaConfiguration"), HOBNameID(method), HOBGetPublicClient(), nlhs, plhs, nrhs, prhs,
                   false);
    });
  }
  standin::ConfigurationValues values;
  values.modelName = "m";
  values.codeFolder = model_->codeFolder;
  values.resultFile = resultFile();
  values.tempFolder = folder_.path().string();
  Array configuration(standin::makeConfigurationObject(values), qzDestroyArray);
  // The object is built as an ordinary configuration and only its class name is changed, which
  // sends the option calls to the recording class while the stored values stay.
  configuration->className() = "RecordingConfiguration";
  EXPECT_EQ(dorvaMain(configuration.get()), 0u);
  // Equality of the lists also rules out an option read twice.
  EXPECT_EQ(calls, order);
}

// The messages are raised directly, outside dorvaMain and after a completed inspection, and still
// arrive as host exceptions. The detail follows a fixed text: "x = y" ends up after "Unsupported
// statement or expression: ".
TEST_F(Entry, MessagesOfTheIrBecomeHostErrors) {
  writeModel();
  writeCode();
  inspect();
  try {
    DVIR::raiseIrMessage(DVIR::IrMessage::UnsupportedStatExpr, "x = y");
    FAIL() << "no exception";
  } catch (const zb::except::IUserException& e) {
    EXPECT_EQ(e.GetMessageID(), "Dorva:dorva:ERROR_UNSUPPORTED_STAT_EXPR");
    EXPECT_EQ(e.GetMessageTxt(), "Unsupported statement or expression: x = y");
  }
  try {
    DVIR::raiseIrMessage(DVIR::IrMessage::Internal, "count: the value nan does not fit a count");
    FAIL() << "no exception";
  } catch (const zb::except::IUserException& e) {
    EXPECT_EQ(e.GetMessageID(), "Dorva:dorva:ERROR_INTERNAL");
    EXPECT_EQ(e.GetMessageTxt(), "Internal error: count: the value nan does not fit a count");
  }
}

TEST_F(Entry, ASecondInspectionStartsClean) {
  writeModel();
  writeCode();
  inspect();
  const auto first = profilerNames();
  inspect();
  // Marks kept from the first run would give fourteen names here instead of seven.
  EXPECT_EQ(profilerNames(), first);
}

TEST_F(Entry, EachInspectionStartsWithAnEmptyInterfaceRegistry) {
  writeModel();
  writeCode();
  inspect();
  DVIR::BZInterface* first = DVIR::getRegisteredInterface("m_output");
  ASSERT_NE(first, nullptr);
  // No function of the model has this name, so the entry can disappear only if the registry is
  // emptied; overwriting m_output alone would leave it.
  DVIR::registerInterface("stale", first);
  inspect();
  EXPECT_FALSE(DVIR::isInterfaceRegistered("stale"));
  ASSERT_TRUE(DVIR::isInterfaceRegistered("m_output"));
  // A different address shows that the interface was built again and not taken over from the first
  // run.
  EXPECT_NE(DVIR::getRegisteredInterface("m_output"), first);
}

TEST_F(Entry, EachInspectionStartsWithoutTheTagsOfAnEarlierOne) {
  writeModel();
  writeCode();
  // Tagged in both handlers before the inspection; the expression belongs to neither the code nor
  // the model, so a tag found afterwards could only be a leftover.
  DVIR::ExpressionImpl* stale = DVIR::makeVar("stale");
  DVIR::codeTagHandler()->tagObject(stale, nullptr);
  DVIR::modelTagHandler()->tagSignalExpressions(stale, nullptr);
  inspect();
  EXPECT_FALSE(DVIR::codeTagHandler()->hasTagFor(stale));
  EXPECT_FALSE(DVIR::modelTagHandler()->hasTagFor(stale));
}

}  // namespace
