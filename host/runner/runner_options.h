// The command line of the `dorva` runner and its help text.
#ifndef DORVA_HOST_RUNNER_RUNNER_OPTIONS_H
#define DORVA_HOST_RUNNER_RUNNER_OPTIONS_H

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace runner {

class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

// What the command line gives; unset values take their defaults from the
// model file (runner.cc).
struct RunnerOptions {
  bool help = false;
  std::string modelFile;
  std::optional<std::string> modelName;
  std::optional<std::string> codeFolder;
  std::optional<std::string> headerFolder;
  std::optional<std::string> resultFile;
  std::optional<bool> topModel;
  bool verbose = false;
  std::optional<std::string> tempFolder;
  std::optional<std::string> targetName;
  std::optional<std::string> library;
};

// Raises UsageError for an unknown option, a missing value or model file.
RunnerOptions parseRunnerOptions(const std::vector<std::string>& arguments);

const char* runnerHelpText();

}  // namespace runner

#endif  // DORVA_HOST_RUNNER_RUNNER_OPTIONS_H
