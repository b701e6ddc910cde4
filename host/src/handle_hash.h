// The hash under which the host's tables of positions file block and object
// handles.
#ifndef DORVA_HOST_SRC_HANDLE_HASH_H
#define DORVA_HOST_SRC_HANDLE_HASH_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace standin {

// Handles are mostly whole numbers given out in order (the model file
// numbers its blocks, the host numbers its own objects after them). A whole
// handle hashes to itself folded with its higher bits: handles asked in
// order read neighbouring cells of a table, where a mixing hash sends each
// to a cell of its own far from the last, and multiples of a power of two
// still spread. Any other handle takes the library's hash.
inline std::size_t handleHash(double handle) {
  constexpr double kWholeLimit = 18446744073709551616.0;  // 2^64
  if (handle >= 0.0 && handle < kWholeLimit && std::floor(handle) == handle) {
    const auto whole = static_cast<std::uint64_t>(handle);
    return static_cast<std::size_t>(whole ^ (whole >> 17) ^ (whole >> 34) ^ (whole >> 51));
  }
  return std::hash<double>()(handle);
}

}  // namespace standin

#endif  // DORVA_HOST_SRC_HANDLE_HASH_H
