// The `dorva` command: plays the host for one inspection. It loads the model
// file into the stand-in host, builds the configuration object, loads
// libdorva.so, calls `dorvaMain` and reports the outcome.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/include/host_exceptions.h"
#include "host/runner/engine_library.h"
#include "host/runner/runner_options.h"
#include "host/runner/temporary_folder.h"
#include "host/src/configuration_object.h"
#include "host/src/model_host.h"

#ifdef DORVA_SIZE_CLASS_ALLOCATOR
#include <mimalloc.h>
#include <sys/mman.h>
#endif

namespace {

namespace fs = std::filesystem;

enum ExitStatus { kPassed = 0, kFailures = 1, kError = 2, kFatal = 3 };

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
  if (fs::is_directory(values.resultFile)) {
    throw runner::UsageError("the result path " + values.resultFile + " is a folder, not a file");
  }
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

// The time the file was last written, or none when there is no such file.
std::optional<fs::file_time_type> lastWritten(const std::string& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  const fs::file_time_type time = fs::last_write_time(path, error);
  return error ? std::nullopt : std::optional<fs::file_time_type>(time);
}

// Loads the library and runs one inspection with the configuration values.
int runInspection(const runner::RunnerOptions& options, const standin::ConfigurationValues& values) {
  const runner::EngineLibrary library(libraryPath(options));
  std::unique_ptr<qzArray, void (*)(qzArray*)> configuration(standin::makeConfigurationObject(values), qzDestroyArray);
  const std::optional<fs::file_time_type> resultBefore = lastWritten(values.resultFile);
  try {
    const std::uint32_t failures = library.entry()(configuration.get());
    std::cout << "dorva: inspection of " << values.modelName << " finished with " << failures << " failure"
              << (failures == 1 ? "" : "s") << "; results in " << values.resultFile << "\n";
    return failures == 0 ? kPassed : kFailures;
  } catch (const zb::except::IUserException& e) {
    printUserException(e);
    std::cerr << "dorva: the inspection of " << values.modelName << " stopped";
    // Only a result file this inspection wrote holds its errors.
    const std::optional<fs::file_time_type> resultAfter = lastWritten(values.resultFile);
    if (resultAfter && resultAfter != resultBefore) std::cerr << "; results in " << values.resultFile;
    std::cerr << "\n";
    return kError;
  } catch (const Quillon::System::FatalException& e) {
    std::cerr << "dorva: fatal host error: " << e.GetMessageTxt() << "\n";
    return kFatal;
  }
}

// Runs body and turns what it raises into a message on standard error and
// the exit status 2.
int reportingErrors(const std::function<int()>& body) {
  try {
    return body();
  } catch (const runner::UsageError& e) {
    std::cerr << "dorva: " << e.what() << "\nTry 'dorva --help'.\n";
  } catch (const standin::ModelFileError& e) {
    std::cerr << "dorva: bad model file: " << e.what() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "dorva: " << e.what() << "\n";
  } catch (...) {
    std::cerr << "dorva: the inspection stopped on an error of unknown type\n";
  }
  return kError;
}

#ifdef DORVA_SIZE_CLASS_ALLOCATOR
// The address space the inspection's heap takes its segments from. The
// model's load frees large buffers (the file's text, the parser's index of
// it): taken from the system, they would be given back to it, and the heap
// grown later would fault and zero fresh pages in their place; taken from
// this area, they go back to the heap, whose next segments reuse their
// pages. Pages are backed only once touched, in 2 MB pages where the system
// offers them; a heap outgrowing the area takes memory from the system.
void reserveHeapArea() {
  constexpr std::size_t kAreaBytes = std::size_t{16} << 30;
  // The heap's segments lie at multiples of their size.
  constexpr std::size_t kAlignment = std::size_t{32} << 20;
  void* const mapped = mmap(nullptr, kAreaBytes + kAlignment, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (mapped == MAP_FAILED) return;
  const auto address = reinterpret_cast<std::uintptr_t>(mapped);
  const std::size_t lead = (kAlignment - address % kAlignment) % kAlignment;
  auto* const area = static_cast<char*>(mapped) + lead;
  if (lead != 0) munmap(mapped, lead);
  munmap(area + kAreaBytes, kAlignment - lead);
  madvise(area, kAreaBytes, MADV_HUGEPAGE);
  if (!mi_manage_os_memory(area, kAreaBytes, true, false, true, -1)) munmap(area, kAreaBytes);
}
#endif

// Loads the model, configures and runs the inspection: the child process's
// part of it, on the inspection's own thread, so that the inspection reuses
// the memory the model's reading frees. Read before the fork, the model's
// pages would be shared with this process, and each page the inspection
// reused would be copied on its first write, one small page at a time.
int loadAndInspect(const runner::RunnerOptions& options, const std::string& madeFolder) {
#ifdef DORVA_SIZE_CLASS_ALLOCATOR
  reserveHeapArea();
#endif
  runner::EnginePreload preload(libraryPath(options));
  const auto model = standin::loadModel(options.modelFile);
  if (options.tempFolder && !fs::is_directory(*options.tempFolder)) {
    throw runner::UsageError("the temporary folder " + *options.tempFolder + " is no existing folder");
  }
  const standin::ConfigurationValues values =
      configurationFor(options, *model, options.tempFolder ? *options.tempFolder : madeFolder);
  preload.finish();
  return runInspection(options, values);
}

int inspect(const runner::RunnerOptions& options) {
  std::unique_ptr<runner::TemporaryFolder> madeFolder;
  if (!options.tempFolder) madeFolder = std::make_unique<runner::TemporaryFolder>();
  const std::string madePath = madeFolder ? madeFolder->path() : std::string();
  // The inspection runs in a child process: however it ends, this process
  // reports it and removes the folder it made.
  return runner::runInChildProcess([&options, &madePath] {
    return reportingErrors([&options, &madePath] { return loadAndInspect(options, madePath); });
  });
}

}  // namespace

int main(int argc, char** argv) {
#ifdef DORVA_SIZE_CLASS_ALLOCATOR
  // A long model's inspection grows its heap to hundreds of megabytes:
  // memory committed in whole segments from the first one, in 2 MB pages
  // where the system offers them, spares most of the page faults.
  mi_option_set(mi_option_eager_commit_delay, 0);
  mi_option_enable(mi_option_large_os_pages);
#endif
  const int status = reportingErrors([argc, argv] {
    const auto options = runner::parseRunnerOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help) {
      std::cout << runner::runnerHelpText();
      return static_cast<int>(kPassed);
    }
    return inspect(options);
  });
#ifndef DORVA_FULL_TEARDOWN
  // The temporary folder is gone and the child has ended: only the output
  // streams are left to flush, and the model the host holds needs no release.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(status);
#endif
  return status;
}
