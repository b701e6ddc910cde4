// The hashes that the host's tables of handles (the data dictionary's objects,
// the served model's blocks) place handles by, and its tables of block names
// and BIDs place names by.
#ifndef DORVA_HOST_SRC_HANDLE_HASH_H
#define DORVA_HOST_SRC_HANDLE_HASH_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace standin {

// The finaliser of MurmurHash3: every bit of the result depends on every bit
// of the value.
inline std::uint64_t mixBits(std::uint64_t value) {
  value ^= value >> 33;
  value *= 0xff51afd7ed558ccdULL;
  value ^= value >> 33;
  value *= 0xc4ceb9fe1a85ec53ULL;
  value ^= value >> 33;
  return value;
}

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
      return static_cast<std::size_t>((mixBits(whole >> 4) << 4) | (whole & 15));
    }
  }
  return std::hash<double>()(handle);
}

// Block names and BIDs are mostly numbered in the same runs ("<Root>/Gain7",
// "model:8"), and a model file gives its blocks in that order: the names of
// eight consecutive numbers that differ nowhere else go to eight consecutive
// cells, the groups spread as by any hash (fewer than the handles' sixteen: a
// probe past another name compares texts, and larger groups probe longer).
// The number is the name's last run of digits; its length counts, so "x07"
// and "x7" differ. A name without digits hashes as usual.
inline std::size_t nameHash(std::string_view name) {
  std::size_t end = name.size();
  while (end > 0 && !(name[end - 1] >= '0' && name[end - 1] <= '9')) --end;
  if (end == 0) return std::hash<std::string_view>()(name);
  std::size_t start = end;
  while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') --start;
  std::uint64_t number = 0;
  for (std::size_t i = start; i < end; ++i) number = number * 10 + static_cast<std::uint64_t>(name[i] - '0');
  // FNV-1a over the name around the number, then the run's length and the group.
  std::uint64_t h = 0xcbf29ce484222325ULL;
  const auto add = [&h](std::uint64_t byte) { h = (h ^ byte) * 0x100000001b3ULL; };
  for (std::size_t i = 0; i < start; ++i) add(static_cast<unsigned char>(name[i]));
  add(0x100 + (end - start));
  for (std::size_t i = end; i < name.size(); ++i) add(static_cast<unsigned char>(name[i]));
  h = mixBits(h + (number >> 3));
  return static_cast<std::size_t>((h << 3) | (number & 7));
}

}  // namespace standin

#endif  // DORVA_HOST_SRC_HANDLE_HASH_H
