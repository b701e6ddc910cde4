/*
 * Holds one temporary folder in function-local statics, made on first use; each write truncates
 * the named file there, so a new input replaces the last.
 */
#include "fuzz/fuzz_input_file.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tests/support/temp_files.h"

namespace fuzzing {

const std::string& inputFolder() {
  static const testsupport::TempFolder folder;
  static const std::string path = folder.path().string();
  return path;
}

std::string writeInputFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
  const std::string path = inputFolder() + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  // Tested after close, because buffered bytes may fail only when flushed.
  if (!out) {
    std::perror("dorva fuzz: cannot write the input file");
    std::abort();
  }
  return path;
}

}  // namespace fuzzing
