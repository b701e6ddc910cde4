// Inspections one after the other in one process see nothing of each other:
// each gives the result file of its own run in a process of its own (the
// runner), once object identifiers are renumbered in the order they first
// appear and the PROFILER table (times and counts) is set aside.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/entry/entry.h"
#include "host/include/host_exceptions.h"
#include "host/src/configuration_object.h"
#include "host/src/model_host.h"
#include "tests/support/result_file.h"
#include "tests/support/temp_files.h"

namespace {

using Array = std::unique_ptr<qzArray, void (*)(qzArray*)>;

// Tables by name, PROFILER aside, each row's identifiers (columns ID, ID1,
// ID2) renumbered in the order they first appear across the tables.
using ComparableTables = std::map<std::string, std::vector<std::vector<std::string>>>;

ComparableTables comparable(const std::string& resultFile) {
  std::vector<testsupport::ResultTable> tables = testsupport::readResultTables(resultFile);
  std::sort(tables.begin(), tables.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  std::map<std::string, std::string> renumbered;
  ComparableTables result;
  for (const testsupport::ResultTable& table : tables) {
    if (table.name == "PROFILER") continue;
    auto& rows = result[table.name];
    for (const auto& row : table.rows) {
      std::vector<std::string> values = row;
      for (std::size_t c = 0; c < table.columns.size(); ++c) {
        const std::string& column = table.columns[c];
        if (column != "ID" && column != "ID1" && column != "ID2") continue;
        values[c] = renumbered.emplace(values[c], std::to_string(renumbered.size() + 1)).first->second;
      }
      rows.push_back(std::move(values));
    }
  }
  return result;
}

struct Outcome {
  bool failed = false;  // some failure counted, or an error
  ComparableTables tables;
};

// The package's model file, from the examples folder.
std::string modelFileOf(const std::string& package) {
  const std::string model = package == "refmodel" ? "top" : package;
  return std::string(DORVA_SOURCE_DIR) + "/examples/" + package + "/" + model + ".json";
}

// One inspection in a process of its own: the runner's.
Outcome separateRun(const std::string& package, const testsupport::TempFolder& folder) {
  const std::string result = folder.file(package + "_alone.tvf");
  const std::string command = std::string(DORVA_RUNNER_PATH) + " '" + modelFileOf(package) + "' --result '" +
                              result + "' --temp-dir '" + folder.path().string() + "' > /dev/null 2>&1";
  const int status = std::system(command.c_str());
  if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) ADD_FAILURE() << package << ": the runner ended with " << status;
  return Outcome{WEXITSTATUS(status) != 0, comparable(result)};
}

// One inspection in this process, through the library entry.
Outcome runInProcess(const std::string& package, const testsupport::TempFolder& folder) {
  const auto model = standin::loadModel(modelFileOf(package));
  standin::ConfigurationValues values;
  values.modelName = model->model;
  values.codeFolder = model->codeFolder;
  values.headerFolder = model->headerFolder;
  values.resultFile = folder.file(package + "_in_process.tvf");
  values.topModel = model->topModel;
  values.tempFolder = folder.path().string();
  values.targetName = model->targetName;
  Array configuration(standin::makeConfigurationObject(values), qzDestroyArray);
  Outcome outcome;
  try {
    outcome.failed = dorvaMain(configuration.get()) != 0;
  } catch (const zb::except::IUserException&) {
    outcome.failed = true;
  }
  standin::uninstallModel();
  outcome.tables = comparable(values.resultFile);
  return outcome;
}

// Packages that between them exercise the reading of the code (block
// scopes, pointers, unions and untranslated forms), the data file, legacy
// and referenced-model calls and the pipelines; the first comes again last,
// after all the others.
TEST(InspectionSequence, EachInspectionGivesTheResultOfARunOfItsOwn) {
  const std::vector<std::string> sequence = {"local_scopes", "legacy", "precision_data", "refmodel",
                                             "pointer_output", "bus_system", "local_scopes"};
  testsupport::TempFolder folder;
  std::map<std::string, Outcome> alone;
  for (const std::string& package : sequence) {
    if (alone.count(package) == 0) alone.emplace(package, separateRun(package, folder));
  }
  for (const std::string& package : sequence) {
    SCOPED_TRACE(package);
    const Outcome inProcess = runInProcess(package, folder);
    const Outcome& expected = alone.at(package);
    EXPECT_EQ(inProcess.failed, expected.failed);
    ASSERT_FALSE(expected.tables.empty());
    for (const auto& [name, rows] : expected.tables) {
      const auto found = inProcess.tables.find(name);
      ASSERT_NE(found, inProcess.tables.end()) << "table " << name << " missing";
      EXPECT_EQ(found->second, rows) << "table " << name;
    }
    EXPECT_EQ(inProcess.tables.size(), expected.tables.size());
  }
}

}  // namespace
