// The preprocessor command against gcc -E, side by side: each iteration runs both on the same
// input (the macro-heavy file and the 4000-block model's code of bench/gen-preprocessor-input,
// with gcc's predefined macros given to the command) and takes their wall times and peak
// memory. The benchmark's time is the command's; the counters give gcc's time, the time ratio
// command / gcc and both peaks. QUOP=path times another build of the command.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Writes the generated inputs once per process; removed at exit.
const fs::path& inputFolder() {
  static const fs::path folder = [] {
    const fs::path made = fs::temp_directory_path() / ("quop_bench_" + std::to_string(getpid()));
    fs::create_directories(made);
    const std::string generate = std::string("'") + DORVA_SOURCE_DIR + "/bench/gen-preprocessor-input' '" +
                                 made.string() + "' 4000 && gcc -dM -E -x c /dev/null >'" +
                                 (made / "gcc-predefined.h").string() + "'";
    if (std::system(generate.c_str()) != 0) throw std::runtime_error("cannot generate the inputs");
    std::atexit([] { fs::remove_all(fs::temp_directory_path() / ("quop_bench_" + std::to_string(getpid()))); });
    return made;
  }();
  return folder;
}

struct RunResult {
  double seconds;
  long peakKiB;
};

// Runs a command with its output streams on /dev/null; its wall time and peak memory.
RunResult runCommand(const std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot run " + words[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(words[0] + " failed");
  return RunResult{elapsed.count(), usage.ru_maxrss};
}

void sideBySide(benchmark::State& state, const std::string& input, bool modelFolder) {
  const fs::path folder = inputFolder();
  const std::string source = (folder / input).string();
  const std::string output = (folder / "out.i").string();
  std::vector<std::string> include;
  if (modelFolder) include = {"-I", (folder / "model").string()};
  const char* other = std::getenv("QUOP");
  std::vector<std::string> command = {other != nullptr ? other : QUOP_COMMAND, "-V", "201710L", "-Fl", (folder / "gcc-predefined.h").string(),
                                      "-U", "_WIN32", "-U", "__WIN32__", "-U", "_X86_", "-U", "_M_IX86",
                                      "-U", "_M_IX86_FP", "-U", "__QUOP"};
  std::vector<std::string> gcc = {"gcc", "-E"};
  for (std::vector<std::string>* words : {&command, &gcc}) {
    words->insert(words->end(), include.begin(), include.end());
    words->insert(words->end(), {source, "-o", output});
  }
  double commandSeconds = 0;
  double gccSeconds = 0;
  long commandPeak = 0;
  long gccPeak = 0;
  for (auto _ : state) {
    const RunResult ours = runCommand(command);
    const RunResult theirs = runCommand(gcc);
    state.SetIterationTime(ours.seconds);
    commandSeconds += ours.seconds;
    gccSeconds += theirs.seconds;
    commandPeak = std::max(commandPeak, ours.peakKiB);
    gccPeak = std::max(gccPeak, theirs.peakKiB);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["gcc_ms"] = gccSeconds * 1e3 / iterations;
  state.counters["command_KiB"] = static_cast<double>(commandPeak);
  state.counters["gcc_KiB"] = static_cast<double>(gccPeak);
  state.counters["memory_ratio"] = static_cast<double>(commandPeak) / static_cast<double>(gccPeak);
  state.counters["time_ratio"] = commandSeconds / gccSeconds;
}

void BM_MacroHeavy(benchmark::State& state) { sideBySide(state, "macro_heavy.c", false); }
void BM_Model4000Blocks(benchmark::State& state) { sideBySide(state, "model/model.c", true); }

BENCHMARK(BM_MacroHeavy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Model4000Blocks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
