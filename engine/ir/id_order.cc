#include "engine/ir/id_order.h"

#include <algorithm>

namespace DVIR {

void sortIdPositions(std::vector<std::pair<std::uint64_t, std::size_t>>& entries) {
  // Short lists sort as pairs; longer ones go through buckets of 11 bits of
  // the id at a time, from the lowest, as many rounds as the largest id has
  // digits. Each round keeps the order of equal digits.
  constexpr unsigned kDigitBits = 11;
  constexpr std::uint64_t kDigitMask = (1u << kDigitBits) - 1;
  if (entries.size() < 256) {
    std::sort(entries.begin(), entries.end());
    return;
  }
  std::uint64_t largest = 0;
  for (const auto& entry : entries) largest = std::max(largest, entry.first);
  std::vector<std::pair<std::uint64_t, std::size_t>> sorted(entries.size());
  std::vector<std::size_t> starts(kDigitMask + 1);
  for (unsigned shift = 0; shift < 64 && (largest >> shift) != 0; shift += kDigitBits) {
    std::fill(starts.begin(), starts.end(), 0);
    for (const auto& entry : entries) ++starts[(entry.first >> shift) & kDigitMask];
    std::size_t start = 0;
    for (std::size_t& bucket : starts) start += std::exchange(bucket, start);
    for (const auto& entry : entries) sorted[starts[(entry.first >> shift) & kDigitMask]++] = entry;
    entries.swap(sorted);
  }
}

}  // namespace DVIR
