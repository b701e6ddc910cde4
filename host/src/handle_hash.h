// The hash that the host's tables of handles (the data dictionary's objects,
// the served model's blocks) place handles by.
#ifndef DORVA_HOST_SRC_HANDLE_HASH_H
#define DORVA_HOST_SRC_HANDLE_HASH_H

#include <cstddef>
#include <cstdint>
#include <functional>

namespace standin {

// Handles are mostly whole numbers made and asked for in runs (1, 2, 3, ...).
// Sixteen consecutive whole handles go to sixteen consecutive cells, so that
// a run is entered and looked up one cache line of a table after the other
// rather than at random; the groups of sixteen are spread over the table as
// by any hash. Other handles hash as usual; 0 and -0 hash alike.
inline std::size_t handleHash(double handle) {
  constexpr double kWholeLimit = 9007199254740992.0;  // 2^53: every whole double below is exact
  if (handle >= 0 && handle < kWholeLimit) {
    const auto whole = static_cast<std::uint64_t>(handle);
    if (static_cast<double>(whole) == handle) {
      // The group number, mixed (the finaliser of MurmurHash3).
      std::uint64_t group = whole >> 4;
      group ^= group >> 33;
      group *= 0xff51afd7ed558ccdULL;
      group ^= group >> 33;
      group *= 0xc4ceb9fe1a85ec53ULL;
      group ^= group >> 33;
      return static_cast<std::size_t>((group << 4) | (whole & 15));
    }
  }
  return std::hash<double>()(handle);
}

}  // namespace standin

#endif  // DORVA_HOST_SRC_HANDLE_HASH_H
