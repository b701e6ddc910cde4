// The `dorva` command: plays the host for one inspection. It loads the model
// file into the stand-in host, builds the configuration object, loads
// libdorva.so, calls `dorvaMain` and reports the outcome.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "host/include/host_exceptions.h"
#include "host/runner/engine_library.h"
#include "host/runner/runner_options.h"
#include "host/src/configuration_object.h"
#include "host/src/model_host.h"

namespace {

namespace fs = std::filesystem;

enum ExitStatus { kPassed = 0, kFailures = 1, kError = 2, kFatal = 3 };

// A folder for intermediate files, made for this run and removed after it.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "dorva-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string libraryPath(const runner::RunnerOptions& options) {
  if (options.library) return *options.library;
  if (const char* fromEnvironment = std::getenv("DORVA_LIBRARY")) return fromEnvironment;
  return DORVA_LIBRARY_PATH;
}

standin::ConfigurationValues configurationFor(const runner::RunnerOptions& options, const standin::ModelDescription& model,
                                              const std::string& tempFolder) {
  standin::ConfigurationValues values;
  values.modelName = options.modelName.value_or(model.model);
  if (!standin::isModelName(values.modelName)) {
    throw runner::UsageError("the model name " + values.modelName + " is not a name of letters, digits and underscores");
  }
  values.codeFolder = options.codeFolder.value_or(model.codeFolder);
  values.headerFolder = options.headerFolder.value_or(model.headerFolder);
  values.resultFile = options.resultFile.value_or(values.modelName + "_verification.tvf");
  values.topModel = options.topModel.value_or(model.topModel);
  values.verbose = options.verbose;
  values.tempFolder = tempFolder;
  values.targetName = options.targetName.value_or(model.targetName);
  return values;
}

void printUserException(const zb::except::IUserException& exception) {
  std::cerr << "dorva: error: " << exception.GetMessageTxt() << "\n";
  for (const auto& cause : exception.GetCauses()) std::cerr << "  caused by: " << cause->GetMessageTxt() << "\n";
}

int inspect(const runner::RunnerOptions& options) {
  const auto model = standin::loadModel(options.modelFile);
  std::unique_ptr<TemporaryFolder> madeFolder;
  if (!options.tempFolder) madeFolder = std::make_unique<TemporaryFolder>();
  const auto values = configurationFor(options, *model, options.tempFolder ? *options.tempFolder : madeFolder->path());
  const runner::EngineLibrary library(libraryPath(options));
  std::unique_ptr<qzArray, void (*)(qzArray*)> configuration(standin::makeConfigurationObject(values), qzDestroyArray);
  try {
    const std::uint32_t failures = library.entry()(configuration.get());
    std::cout << "dorva: inspection of " << values.modelName << " finished with " << failures << " failure"
              << (failures == 1 ? "" : "s") << "; results in " << values.resultFile << "\n";
    return failures == 0 ? kPassed : kFailures;
  } catch (const zb::except::IUserException& e) {
    printUserException(e);
    std::cerr << "dorva: the inspection of " << values.modelName << " stopped";
    if (std::filesystem::exists(values.resultFile)) std::cerr << "; results in " << values.resultFile;
    std::cerr << "\n";
    return kError;
  } catch (const Quillon::System::FatalException& e) {
    std::cerr << "dorva: fatal host error: " << e.GetMessageTxt() << "\n";
    return kFatal;
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const auto options = runner::parseRunnerOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help) {
      std::cout << runner::runnerHelpText();
      return kPassed;
    }
    return inspect(options);
  } catch (const runner::UsageError& e) {
    std::cerr << "dorva: " << e.what() << "\nTry 'dorva --help'.\n";
  } catch (const standin::ModelFileError& e) {
    std::cerr << "dorva: bad model file: " << e.what() << "\n";
  } catch (const runner::LoadError& e) {
    std::cerr << "dorva: " << e.what() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "dorva: " << e.what() << "\n";
  }
  return kError;
}
