// Test helpers: a temporary folder removed at the end of the test, and small
// file reading and writing.
#ifndef DORVA_TESTS_SUPPORT_TEMP_FILES_H
#define DORVA_TESTS_SUPPORT_TEMP_FILES_H

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace testsupport {

// A new empty folder under the system's temporary folder, named after the
// stem and unique to this call, so that test runs in parallel (several test
// processes, several checkouts) never share one. The caller removes it.
inline std::filesystem::path makeUniqueFolder(const std::string& stem) {
  std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
  return pattern;
}

class TempFolder {
 public:
  TempFolder() : path_(makeUniqueFolder("dorva-test")) {}
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A folder of the test process's own, made on first use and removed when the
// process that made it ends (a forked child that exits leaves it), for the
// files that helpers write and hand back by path.
inline const std::filesystem::path& processTempFolder() {
  struct Owned {
    std::filesystem::path path = makeUniqueFolder("dorva-test-process");
    pid_t owner = getpid();
    ~Owned() {
      if (getpid() != owner) return;
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const Owned folder;
  return folder.path;
}

// A temporary folder that is the process's current directory for the
// guard's lifetime; the previous one is restored first, then it is removed.
class CurrentTempFolder {
 public:
  CurrentTempFolder() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(folder_.path()); }
  CurrentTempFolder(const CurrentTempFolder&) = delete;
  CurrentTempFolder& operator=(const CurrentTempFolder&) = delete;
  ~CurrentTempFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }
  const std::filesystem::path& path() const { return folder_.path(); }

 private:
  TempFolder folder_;
  std::filesystem::path previous_;
};

inline void writeText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path);
  out << text;
}

inline std::string readText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace testsupport

#endif  // DORVA_TESTS_SUPPORT_TEMP_FILES_H
