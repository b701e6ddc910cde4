// The fuzz targets' way to hand a byte string to code that reads files: the
// bytes are written to one file in a folder of this process's own, which is
// removed when the process ends.
#ifndef DORVA_FUZZ_FUZZ_INPUT_FILE_H
#define DORVA_FUZZ_FUZZ_INPUT_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

// Writes the bytes to the file `name` in the process's folder and gives its
// path. Aborts when the file cannot be written (the fuzzer reports that).
std::string writeInputFile(const std::string& name, const std::uint8_t* data, std::size_t size);

// The process's folder, made on first use.
const std::string& inputFolder();

}  // namespace fuzzing

#endif  // DORVA_FUZZ_FUZZ_INPUT_FILE_H
