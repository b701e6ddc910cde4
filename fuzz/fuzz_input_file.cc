#include "fuzz/fuzz_input_file.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fuzzing {

namespace {

class ProcessFolder {
 public:
  ProcessFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dorva-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("dorva fuzz: cannot make a temporary folder");
      std::abort();
    }
    path_ = pattern;
  }
  ProcessFolder(const ProcessFolder&) = delete;
  ProcessFolder& operator=(const ProcessFolder&) = delete;
  ~ProcessFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

const std::string& inputFolder() {
  static const ProcessFolder folder;
  return folder.path();
}

std::string writeInputFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
  const std::string path = inputFolder() + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  if (!out) {
    std::perror("dorva fuzz: cannot write the input file");
    std::abort();
  }
  return path;
}

}  // namespace fuzzing
