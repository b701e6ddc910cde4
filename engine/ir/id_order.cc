#include "engine/ir/id_order.h"

#include <algorithm>

namespace DVIR {

void sortIdPositions(std::vector<std::pair<std::uint64_t, std::size_t>>& entries) {
  // Short lists sort as pairs; longer ones go through buckets of digits of
  // the id less the smallest, from the lowest, each round keeping the order
  // of equal digits. The span of the ids sets the rounds (at most 11 bits a
  // round, up to 13 for a list long enough to give each bucket about eight
  // entries) and the rounds share its bits evenly: a function's ids or
  // addresses span far fewer bits than their largest value has, and fewer
  // buckets keep the places written to in each round fewer. The longer
  // digits keep a large function's ids, which span some 24 bits, to two
  // rounds over the list instead of three.
  constexpr unsigned kFewestMostDigitBits = 11;
  constexpr unsigned kMostDigitBits = 13;
  if (entries.size() < 256) {
    std::sort(entries.begin(), entries.end());
    return;
  }
  unsigned lengthBits = 0;
  while (lengthBits < 64 && (entries.size() >> lengthBits) != 0) ++lengthBits;
  const unsigned mostDigitBits = std::min(std::max(lengthBits - 3, kFewestMostDigitBits), kMostDigitBits);
  std::uint64_t smallest = entries.front().first;
  std::uint64_t largest = smallest;
  for (const auto& entry : entries) {
    smallest = std::min(smallest, entry.first);
    largest = std::max(largest, entry.first);
  }
  unsigned spanBits = 0;
  while (spanBits < 64 && ((largest - smallest) >> spanBits) != 0) ++spanBits;
  if (spanBits == 0) return;
  const unsigned rounds = (spanBits + mostDigitBits - 1) / mostDigitBits;
  const unsigned digitBits = (spanBits + rounds - 1) / rounds;
  const std::uint64_t digitMask = (std::uint64_t{1} << digitBits) - 1;
  const std::size_t buckets = digitMask + 1;
  const auto digitOf = [smallest, digitBits, digitMask](std::uint64_t id, unsigned round) {
    return static_cast<std::size_t>(((id - smallest) >> (round * digitBits)) & digitMask);
  };
  // One pass counts the digits of every round; each round then only moves
  // the entries, and a round whose digit all entries share is skipped.
  std::vector<std::size_t> starts(buckets * rounds);
  for (const auto& entry : entries) {
    for (unsigned round = 0; round < rounds; ++round) ++starts[round * buckets + digitOf(entry.first, round)];
  }
  std::vector<std::pair<std::uint64_t, std::size_t>> sorted;
  for (unsigned round = 0; round < rounds; ++round) {
    std::size_t* const first = starts.data() + round * buckets;
    if (std::find(first, first + buckets, entries.size()) != first + buckets) continue;
    std::size_t start = 0;
    for (std::size_t* bucket = first; bucket != first + buckets; ++bucket) start += std::exchange(*bucket, start);
    sorted.resize(entries.size());
    for (const auto& entry : entries) sorted[first[digitOf(entry.first, round)]++] = entry;
    entries.swap(sorted);
  }
}

}  // namespace DVIR
