// Loading the model file: the runner's model-file reader (standin::readModelFile) over the
// model file of a chain of N Gain blocks (bench/gain_chain.py), read, parsed and checked in
// process. The argument is N; the counters give the file's size and its read rate.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "host/src/model_file.h"

namespace {

namespace fs = std::filesystem;

fs::path scratchFolder() { return fs::temp_directory_path() / ("model_file_bench_" + std::to_string(getpid())); }

// Writes the chain of `count` blocks once per process; the folder is removed at exit.
const std::string& chainModelFile(long count) {
  static std::map<long, std::string> written;
  auto found = written.find(count);
  if (found != written.end()) return found->second;
  if (written.empty()) std::atexit([] { fs::remove_all(scratchFolder()); });
  const fs::path folder = scratchFolder() / std::to_string(count);
  fs::create_directories(folder);
  const std::string command = std::string("python3 '") + DORVA_SOURCE_DIR + "/bench/gain_chain.py' " +
                              std::to_string(count) + " '" + folder.string() + "' >/dev/null";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot write the chain model");
  return written.emplace(count, (folder / "gain_chain" / "gain_chain.json").string()).first->second;
}

void BM_ReadModelFile(benchmark::State& state) {
  const std::string& path = chainModelFile(state.range(0));
  std::size_t blocks = 0;
  for (auto _ : state) {
    const standin::ModelDescription model = standin::readModelFile(path);
    blocks = model.blocks.size();
    benchmark::DoNotOptimize(blocks);
  }
  const auto bytes = static_cast<double>(fs::file_size(path));
  state.counters["blocks"] = static_cast<double>(blocks);
  state.counters["MB"] = bytes / 1e6;
  state.counters["MB/s"] = benchmark::Counter(bytes / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_ReadModelFile)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
