// Fuzz target: the code reader end to end. The bytes are the generated C file
// of one fixed model package (examples/gain), and the whole inspection runs
// in process through the library's entry: preprocessing, parsing, settling
// two-way readings by the type checker, translation, the model, the
// pipelines, the verifier and the result file. Whatever the bytes, the
// inspection ends with a verdict (a failure count) or an error raised as a
// host user exception; anything else (a crash, another exception, a hang, a
// sanitizer report) is a finding. Each inspection has a context of its own
// (engine/ir/inspection_context.h), so one process runs many, each on the
// stack the runner gives an inspection.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/entry/entry.h"
#include "frontend/base/exceptions.h"
#include "fuzz/fuzz_input_file.h"
#include "host/include/host_exceptions.h"
#include "host/runner/inspection_stack.h"
#include "host/src/configuration_object.h"
#include "host/src/model_host.h"

namespace {

namespace fs = std::filesystem;

const char* const kPackage = DORVA_SOURCE_DIR "/examples/gain";

// The package copied into the process's folder, its model installed, and
// the configuration of every inspection.
standin::ConfigurationValues preparePackage() {
  const std::string folder = fuzzing::inputFolder();
  fs::copy(kPackage, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  fs::create_directories(folder + "/tmp");
  const auto model = standin::loadModel(folder + "/gain.json");
  standin::ConfigurationValues values;
  values.modelName = model->model;
  values.codeFolder = model->codeFolder;
  values.headerFolder = model->headerFolder;
  values.resultFile = folder + "/gain_verification.tvf";
  values.topModel = model->topModel;
  values.tempFolder = folder + "/tmp";
  values.targetName = model->targetName;
  return values;
}

const standin::ConfigurationValues* configurationValues = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  try {
    configurationValues = new standin::ConfigurationValues(preparePackage());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "code_fuzz: cannot prepare the package: %s\n", error.what());
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::writeInputFile("gain_code/gain.c", data, size);
  const std::unique_ptr<qzArray, void (*)(qzArray*)> configuration(
      standin::makeConfigurationObject(*configurationValues), qzDestroyArray);
  runner::runOnInspectionStack([&configuration] {
    try {
      dorvaMain(configuration.get());
    } catch (const zb::except::IUserException&) {
      // An error with its message: the inspection's answer to the bytes.
    }
    return 0;
  });
  return 0;
}
