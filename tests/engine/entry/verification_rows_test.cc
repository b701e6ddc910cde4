// Whole inspections of small packages (a model file, its code information
// and a C file) and the verification rows they write: the interface checks,
// the unused locals, code that feeds no output, model outputs and functions
// the code lacks, and start-up writes of what the model leaves zero.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/entry/entry.h"
#include "host/src/configuration_object.h"
#include "host/src/model_host.h"
#include "tests/support/result_file.h"
#include "tests/support/temp_files.h"

namespace {

using Strings = std::vector<std::string>;
using Row = std::map<std::string, std::string>;

// Model "m" without blocks whose output function m_output has the given
// code-information arguments.
std::string modelFile(const std::string& arguments) {
  return R"({ "model": "m", "codeFolder": "m_code",
    "configSet": [ { "component": "Optimization",
                     "properties": { "RollThreshold": 5, "BlockReduction": true, "IsOVTTarget": false } } ],
    "codeInfo": { "m": { "OutputFunction": { "Prototype": { "Name": "m_output", "Arguments": [)" +
         arguments + "] } } } } }";
}

const char* const kParameterU =
    R"({ "Name": "u", "Bid": "m:1", "GraphicalID": "P1", "Type": "double", "PassByRef": false, "Dimensions": [1] })";

class Package : public testing::Test {
 protected:
  void TearDown() override { standin::uninstallModel(); }

  // Writes the package into a fresh folder and inspects it; the failure count.
  std::uint32_t inspect(const std::string& model, const std::string& code) {
    folder_ = std::make_unique<testsupport::TempFolder>();
    testsupport::writeText(folder_->file("m.json"), model);
    testsupport::writeText(folder_->file("m_code/m.c"), code);
    testsupport::writeText(folder_->file("m_code/m.h"), "");
    return run(folder_->file("m.json"));
  }

  // Inspects the model file's package.
  std::uint32_t run(const std::string& modelPath) {
    const auto description = standin::loadModel(modelPath);
    standin::ConfigurationValues values;
    values.modelName = description->model;
    values.codeFolder = description->codeFolder;
    values.headerFolder = description->headerFolder;
    values.resultFile = resultFile();
    values.tempFolder = folder_->path().string();
    std::unique_ptr<qzArray, void (*)(qzArray*)> configuration(standin::makeConfigurationObject(values),
                                                                qzDestroyArray);
    const std::uint32_t failures = dorvaMain(configuration.get());
    tables_ = testsupport::readResultTables(resultFile());
    return failures;
  }

  std::string resultFile() const { return folder_->file("m_verification.tvf"); }

  std::vector<Row> rows(const std::string& table) const {
    std::vector<Row> out;
    const testsupport::ResultTable* found = testsupport::findTable(tables_, table);
    if (found == nullptr) return out;
    for (const auto& values : found->rows) {
      Row row;
      for (std::size_t i = 0; i < values.size(); ++i) row[found->columns[i]] = values[i];
      out.push_back(row);
    }
    return out;
  }
  // The named columns of each row, joined by blanks.
  Strings columns(const std::string& table, const Strings& names) const {
    Strings out;
    for (const Row& row : rows(table)) {
      std::string text;
      for (const std::string& name : names) text += (text.empty() ? "" : " ") + row.at(name);
      out.push_back(text);
    }
    return out;
  }
  // The code line a "CODE_DESC" id stands for; "?" when none.
  std::string lineOf(const std::string& id) const {
    for (const Row& row : rows("CODE_DESC")) {
      if (row.at("ID") == id) return row.at("LINE_NUM");
    }
    return "?";
  }

  std::unique_ptr<testsupport::TempFolder> folder_;
  std::vector<testsupport::ResultTable> tables_;
};

TEST_F(Package, EachSignatureMismatchHasItsInterfaceRow) {
  const struct {
    const char* signature;
    const char* reason;
    const char* status;
  } cases[] = {
      {"void m_output(double u)", "PASSED", "PASSED"},
      {"void m_output(double u, double v)", "NUMARG_MISMATCH", "FAIL"},
      {"void m_output(int u)", "ARGTYPE_MISMATCH", "FAIL"},
      {"void m_output(double w)", "ARGNAME_MISMATCH", "FAIL"},
      {"int m_output(double u)", "RETURNTYPE_MISMATCH", "FAIL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.signature);
    const std::uint32_t failures = inspect(modelFile(kParameterU), std::string(c.signature) + " {\n}\n");
    EXPECT_EQ(columns("INTERFACE_VERIFICATION_STATUS", {"FUNC", "NAME", "STATUS", "REASON"}),
              Strings{std::string("output m_output ") + c.status + " " + c.reason});
    EXPECT_EQ(failures, std::string(c.status) == "FAIL" ? 1u : 0u);
  }
}

TEST_F(Package, AMismatchingParameterIsStillTracedToTheInterface) {
  inspect(modelFile(kParameterU), "void m_output(\n  double w) {\n}\n");
  const auto interfaces = rows("MODEL_INTERFACE_DESC");
  ASSERT_EQ(interfaces.size(), 1u);
  Strings traced;
  for (const Row& row : rows("MODEL_TRACEABILITY")) {
    if (row.at("ID1") == interfaces[0].at("ID")) traced.push_back(lineOf(row.at("ID2")));
  }
  std::sort(traced.begin(), traced.end());
  EXPECT_EQ(traced, (Strings{"1", "2"})) << "the function's line and the mismatching parameter's";
}

TEST_F(Package, LocalsAreUsedWrittenOrUnused) {
  const struct {
    const char* body;
    const char* row;
    std::size_t traced;  // "TEMPVAR_TRACEABILITY" rows: the declaration to each writing line
  } cases[] = {
      {"double t;", "t FAIL output UNUSED", 0},
      {"double t;\n g = t;", "t PASSED output USED", 0},
      {"double t;\n t = 1.0;\n g = t;", "t PASSED output USED", 1},
      {"double t;\n h(&t);", "t PASSED output USED", 1},
      {"double t[2];\n h(t);", "t PASSED output USED", 1},
      {"double t;\n k(t);", "t PASSED output USED", 0},
      {"double *t;\n t = &g;\n *t = 1.0;", "t PASSED output USED", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    inspect(modelFile(""), std::string("double g;\nvoid h(double *p);\nvoid k(double x);\nvoid m_output(void) {\n ") +
                               c.body + "\n}\n");
    EXPECT_EQ(columns("TEMP_VAR", {"NAME", "STATUS", "FUNC", "REASON"}), Strings{c.row});
    EXPECT_EQ(rows("TEMPVAR_TRACEABILITY").size(), c.traced);
  }
}

TEST_F(Package, AnUnusedLocalCountsAsAFailure) {
  EXPECT_EQ(inspect(modelFile(""), "void m_output(void) {\n double t;\n}\n"), 1u);
}

TEST_F(Package, CodeThatFeedsNoOutputIsUnexpected) {
  inspect(modelFile(""), "double g;\nvoid m_output(void) {\n g = 1.0;\n}\n");
  const auto unexpected = rows("CODE_VERIFICATION_STATUS");
  ASSERT_EQ(unexpected.size(), 1u);
  EXPECT_EQ(lineOf(unexpected[0].at("ID")), "3");
  EXPECT_EQ(unexpected[0].at("STATUS"), "UNEXPECTED");
  EXPECT_EQ(unexpected[0].at("SLICE_OP"), "NOT_AN_OUTPUT");
  EXPECT_EQ(unexpected[0].at("FUNC"), "output");
  EXPECT_EQ(columns("CODE_SLICE", {"SLICE_OP", "FUNC", "STATUS"}), Strings{"NOT_AN_OUTPUT output UNEXPECTED"});
}

// A function writes only what it may: each write to an input, a parameter
// argument or the data file's model data fails with a "FAIL" row on its
// line (and on the line that set the pointer it went through), also through
// a cast or a local pointer; other file-scope variables stay unexpected
// code, as before.
TEST_F(Package, EachWriteToWhatTheFunctionMayOnlyReadFailsOnItsLine) {
  const std::string arguments =
      R"({ "Name": "rtu_In1", "Bid": "m:1", "GraphicalID": "I1", "Type": "double", "PassByRef": true, "Dimensions": [1] },
         { "Name": "rty_Out1", "Bid": "m:2", "GraphicalID": "O1", "Type": "double", "PassByRef": true, "Dimensions": [1] },)" +
      std::string(kParameterU);
  const struct {
    const char* statements;  // from line 4 on
    std::uint32_t failures;
    Strings rows;  // "line STATUS" of each code status row
  } cases[] = {
      {"*(double *)rtu_In1 = 1.0;", 1, {"4 FAIL"}},
      {"rtu_In1 = &g;", 1, {"4 FAIL"}},
      {"u = 2.0;", 1, {"4 FAIL"}},
      {"double *p;\n p = (double *)rtu_In1;\n p[0] = 2.0;", 1, {"5 FAIL", "6 FAIL"}},
      {"m_P.k = 0.0;", 1, {"4 FAIL"}},
      {"double *q;\n q = &m_P.k;\n *q = 0.0;", 1, {"5 FAIL", "6 FAIL"}},
      {"g = 1.0;", 0, {"4 UNEXPECTED"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statements);
    folder_ = std::make_unique<testsupport::TempFolder>();
    testsupport::writeText(folder_->file("m.json"), modelFile(arguments));
    testsupport::writeText(folder_->file("m_code/m.h"), "typedef struct { double k; } P_m;\nextern P_m m_P;\n");
    testsupport::writeText(folder_->file("m_code/m_data.c"), "#include \"m.h\"\nP_m m_P = { 2.0 };\n");
    testsupport::writeText(folder_->file("m_code/m.c"),
                           "#include \"m.h\"\ndouble g;\nvoid m_output(const double *rtu_In1, double *rty_Out1, double u) {\n " +
                               std::string(c.statements) + "\n}\n");
    EXPECT_EQ(run(folder_->file("m.json")), c.failures);
    Strings lines;
    for (const Row& row : rows("CODE_VERIFICATION_STATUS")) lines.push_back(lineOf(row.at("ID")) + " " + row.at("STATUS"));
    EXPECT_EQ(lines, c.rows);
  }
}

TEST_F(Package, AModelOutputTheCodeNeverWritesFailsToVerify) {
  folder_ = std::make_unique<testsupport::TempFolder>();
  std::filesystem::copy(DORVA_SOURCE_DIR "/examples/gain", folder_->path(), std::filesystem::copy_options::recursive);
  testsupport::writeText(folder_->file("gain_code/gain.c"),
                         "#include \"gain.h\"\n"
                         "void gain_output(const real_T *rtu_In1, real_T *rty_Out1)\n{\n}\n"
                         "void gain_initialize(void)\n{\n}\n");
  EXPECT_GE(run(folder_->file("gain.json")), 1u);
  Strings statuses;
  for (const Row& row : rows("MODEL_VERIFICATION_STATUS")) statuses.push_back(row.at("STATUS") + " " + row.at("FUNC"));
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), "FAILED_TO_VERIFY output"), statuses.end())
      << testing::PrintToString(statuses);
}

// The model leaves the zero initial value of a store to the zeroed states
// structure; code that writes the store at start-up anyway is compared with
// that zero: 0 passes, any other value fails the store's block and the line.
TEST_F(Package, AStartUpWriteOfWhatTheModelZeroesIsComparedWithTheZero) {
  const struct {
    const char* value;
    std::uint32_t failures;
    const char* blockStatus;
    const char* lineStatus;
  } cases[] = {{"0.0", 0, "PASSED", "PASSED"}, {"data_store_write_P.DataStoreMemory_InitialValue", 0, "PASSED", "PASSED"},
               {"3.0", 1, "FAILED_TO_VERIFY", "FAILED_TO_VERIFY"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    folder_ = std::make_unique<testsupport::TempFolder>();
    std::filesystem::copy(DORVA_SOURCE_DIR "/examples/data_store_write", folder_->path(),
                          std::filesystem::copy_options::recursive);
    const std::string codePath = folder_->file("data_store_write_code/data_store_write.c");
    std::string code = testsupport::readText(codePath);
    const std::string body = "void data_store_write_initialize(DW_data_store_write_T *localDW)\n{\n";
    ASSERT_NE(code.find(body), std::string::npos);
    code.insert(code.find(body) + body.size(), std::string("  localDW->DataStoreMemory = ") + c.value + ";\n");
    testsupport::writeText(codePath, code);
    const std::size_t line = std::count(code.begin(), code.begin() + code.find("localDW->DataStoreMemory = " +
                                                                               std::string(c.value)), '\n') + 1;

    EXPECT_EQ(run(folder_->file("data_store_write.json")), c.failures);
    Strings initialize;
    for (const Row& row : rows("MODEL_VERIFICATION_STATUS")) {
      if (row.at("FUNC") == "initialize") initialize.push_back(row.at("STATUS"));
    }
    EXPECT_EQ(initialize, Strings{c.blockStatus});
    Strings written;
    for (const Row& row : rows("CODE_VERIFICATION_STATUS")) {
      if (row.at("FUNC") == "initialize" && lineOf(row.at("ID")) == std::to_string(line)) {
        written.push_back(row.at("STATUS"));
      }
    }
    EXPECT_EQ(written, Strings{c.lineStatus});
  }
}

// The code information names no update function and the code has none,
// while the model's update writes a state that no other function writes:
// the function is missing, and the block whose update it lacks fails. With
// one step function for output and update, the update is the step's.
TEST_F(Package, AModelUpdateWithoutItsFunctionFailsItsBlock) {
  for (const bool stepFunction : {false, true}) {
    SCOPED_TRACE(stepFunction ? "one step function" : "separate functions");
    folder_ = std::make_unique<testsupport::TempFolder>();
    std::filesystem::copy(DORVA_SOURCE_DIR "/examples/unit_delay", folder_->path(),
                          std::filesystem::copy_options::recursive);
    const std::string modelPath = folder_->file("unit_delay.json");
    std::string model = testsupport::readText(modelPath);
    const std::string target = "\"IsOVTTarget\": true";
    ASSERT_NE(model.find(target), std::string::npos);
    if (!stepFunction) model.replace(model.find(target), target.size(), "\"IsOVTTarget\": false");
    testsupport::writeText(modelPath, model);
    if (!stepFunction) {
      const std::string codePath = folder_->file("unit_delay_code/unit_delay.c");
      std::string code = testsupport::readText(codePath);
      const std::string update = "  localDW->UnitDelay_DSTATE = *rtu_In1;\n";
      ASSERT_NE(code.find(update), std::string::npos);
      testsupport::writeText(codePath, code.erase(code.find(update), update.size()));
    }

    const std::uint32_t failures = run(modelPath);
    if (stepFunction) {
      EXPECT_EQ(failures, 0u);
      continue;
    }
    EXPECT_EQ(failures, 1u);
    Strings interfaces = columns("INTERFACE_VERIFICATION_STATUS", {"FUNC", "STATUS", "REASON"});
    EXPECT_NE(std::find(interfaces.begin(), interfaces.end(), "update FAIL UNDEFINED"), interfaces.end())
        << testing::PrintToString(interfaces);
    Strings failing;
    for (const Row& row : rows("MODEL_VERIFICATION_STATUS")) {
      if (row.at("STATUS") != "PASSED") failing.push_back(row.at("FUNC") + " " + row.at("STATUS"));
    }
    EXPECT_EQ(failing, Strings{"update FAILED_TO_VERIFY"});
  }
}

}  // namespace
