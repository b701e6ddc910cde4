/*
 * Turns the runner's arguments into a RunnerOptions in one pass from left to right, and holds the
 * help text. Options that take a text go through a table from option name to member, while flags
 * are compared one by one. Whatever the command line leaves out stays unset, so that main.cc can
 * fall back on the model file. Wrong usage is raised as UsageError, which main.cc turns into a
 * message and exit status 2.
 */
#include "host/runner/runner_options.h"

#include <map>

namespace runner {

namespace {

using TextOption = std::optional<std::string> RunnerOptions::*;

// Each row ties an option to the member it fills; the parser handles a text option added here
// without further code.
const std::map<std::string, TextOption>& textOptions() {
  static const std::map<std::string, TextOption> options = {
      {"--model-name", &RunnerOptions::modelName}, {"--code-folder", &RunnerOptions::codeFolder},
      {"--header-folder", &RunnerOptions::headerFolder}, {"--result", &RunnerOptions::resultFile},
      {"--temp-dir", &RunnerOptions::tempFolder},   {"--target", &RunnerOptions::targetName},
      {"--library", &RunnerOptions::library},
  };
  return options;
}

}  // namespace

RunnerOptions parseRunnerOptions(const std::vector<std::string>& arguments) {
  RunnerOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // For "--result=a=b" the first '=' is at 8, giving the name "--result" and the value "a=b".
    // Without '=' the name is the whole argument.
    const auto equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    // Flags are matched against the whole argument, so "--verbose=1" ends as an unknown option.
    if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--verbose") {
      options.verbose = true;
    } else if (argument == "--top-model") {
      options.topModel = true;
    } else if (argument == "--referenced-model") {
      options.topModel = false;
    } else if (textOptions().count(name) != 0) {
      std::string value;
      if (equals != std::string::npos) {
        value = argument.substr(equals + 1);
      } else if (i + 1 < arguments.size()) {
        // Advancing i keeps the value from being read again as an argument of its own.
        value = arguments[++i];
      } else {
        throw UsageError("the option " + name + " needs a value");
      }
      // An empty text would count as set and displace the model file's default.
      if (value.empty()) throw UsageError("the option " + name + " needs a non-empty value");
      // A repeated option overwrites the earlier value.
      options.*(textOptions().at(name)) = value;
    } else if (argument.size() > 1 && argument[0] == '-') {
      throw UsageError("unknown option " + argument);
    } else if (options.modelFile.empty()) {
      options.modelFile = argument;
    } else {
      throw UsageError("only one model file can be given (" + options.modelFile + ", " + argument + ")");
    }
  }
  // Checked after the loop, since the model file may follow the options. Help needs no model file,
  // but a wrong argument beside it still raises.
  if (!options.help && options.modelFile.empty()) throw UsageError("no model file given");
  return options;
}

// The defaults and exit statuses told here are set in main.cc and runInChildProcess, so they must
// change together.
const char* runnerHelpText() {
  return R"(Usage: dorva [options] MODEL_FILE

Inspects the generated C code of the model that MODEL_FILE describes against
the model, and writes the result tables into a result file. The model file
format is described in docs/model-file.md, the result file in
docs/result-file.md.

Options:
  --model-name NAME    the model to inspect (default: the model file's "model")
  --code-folder DIR    folder of the generated code (default: the model file's
                       "codeFolder", relative to the model file)
  --header-folder DIR  folder of the generated headers (default: the model
                       file's "headerFolder", else the code folder)
  --result FILE        result file to write (default: NAME_verification.tvf in
                       the current folder)
  --top-model          inspect the model as the top model (the default unless
                       the model file says "topModel": false)
  --referenced-model   inspect the model as a referenced model
  --verbose            print progress lines and warnings and write the
                       debug dumps
  --temp-dir DIR       folder for intermediate files such as the preprocessed
                       code (default: a new folder under $TMPDIR, removed
                       however the inspection ends)
  --target NAME        name of the code-generation target (default: the
                       model file's "targetName", else "generic")
  --library FILE       the inspection library to load (default: $DORVA_LIBRARY,
                       else the libdorva.so this runner was built with)
  --help               show this text

Exit status:
  0  the inspection finished without failures
  1  the inspection finished and found failures
  2  the inspection stopped on an error (the message says why), or the command
     line or the model file is wrong, or the library cannot be loaded
  3  the host stopped on a fatal error
  128+N  the inspection was ended by signal N
)";
}

}  // namespace runner
