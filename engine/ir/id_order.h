// Ordering by object identifier without reaching into the objects.
#ifndef DORVA_ENGINE_IR_ID_ORDER_H
#define DORVA_ENGINE_IR_ID_ORDER_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace DVIR {

// Sorts (id, position) entries whose positions ascend as given into
// ascending id, equal ids keeping their order: the order of sorting the
// pairs, reached by a radix sort on the ids.
void sortIdPositions(std::vector<std::pair<std::uint64_t, std::size_t>>& entries);

// Sorts the elements in place by two numbers each holds, the first and then
// the second (as a comparison sort by the pair of them would; elements equal
// in both keep no order), reading the numbers through the two functions.
// The numbers, less the smallest, are split 8 bits at a time, the first
// split taking the 8 highest bits their span uses, so that it spreads the
// whole list over the buckets; each run is moved into its buckets by swaps
// (no second list, which would raise the peak of memory) and each bucket
// split by the next 8 bits; a short run is sorted by comparison. A long run
// whose first numbers agree in every bit is split the same way by the second
// ones. Linear in the elements for given spans of the numbers, where a
// comparison sort takes a pass over them per halving.
template <class T, class FirstKey, class SecondKey>
void sortByTwoKeys(T* begin, T* end, FirstKey firstKey, SecondKey secondKey) {
  constexpr std::ptrdiff_t kShortRun = 64;
  constexpr unsigned kDigits = 256;
  if (end - begin < 2) return;
  const auto before = [&](const T& a, const T& b) {
    const std::uint64_t firstA = firstKey(a);
    const std::uint64_t firstB = firstKey(b);
    return firstA != firstB ? firstA < firstB : secondKey(a) < secondKey(b);
  };
  std::uint64_t smallest[2] = {firstKey(*begin), secondKey(*begin)};
  std::uint64_t largest[2] = {smallest[0], smallest[1]};
  for (const T* at = begin; at != end; ++at) {
    const std::uint64_t keys[2] = {firstKey(*at), secondKey(*at)};
    for (int k = 0; k < 2; ++k) {
      smallest[k] = std::min(smallest[k], keys[k]);
      largest[k] = std::max(largest[k], keys[k]);
    }
  }
  // The shift of the highest 8 bits of the span of key k.
  int firstShifts[2];
  for (int k = 0; k < 2; ++k) {
    int bits = 0;
    while (bits < 64 && ((largest[k] - smallest[k]) >> bits) != 0) ++bits;
    firstShifts[k] = std::max(bits - 8, 0);
  }
  // Splits a run by the digit of key K at the shift; the last split of a
  // key takes its lowest 8 bits, whichever it took before.
  const auto split = [&](auto& self, T* first, T* last, int shift, auto key) -> void {
    constexpr int k = decltype(key)::value;
    if (last - first < kShortRun) {
      std::sort(first, last, before);
      return;
    }
    if (shift < 0) {
      if constexpr (k == 0) self(self, first, last, firstShifts[1], std::integral_constant<int, 1>());
      return;
    }
    const std::uint64_t base = smallest[k];
    const auto digitOf = [&firstKey, &secondKey, shift, base](const T& element) {
      if constexpr (k == 0) {
        return static_cast<unsigned>((firstKey(element) - base) >> shift) & (kDigits - 1);
      } else {
        return static_cast<unsigned>((secondKey(element) - base) >> shift) & (kDigits - 1);
      }
    };
    std::size_t counts[kDigits] = {};
    for (const T* at = first; at != last; ++at) ++counts[digitOf(*at)];
    T* next[kDigits];
    T* ends[kDigits];
    T* at = first;
    for (unsigned d = 0; d < kDigits; ++d) {
      next[d] = at;
      at += counts[d];
      ends[d] = at;
    }
    for (unsigned d = 0; d < kDigits; ++d) {
      while (next[d] != ends[d]) {
        T moving = std::move(*next[d]);
        for (unsigned digit = digitOf(moving); digit != d; digit = digitOf(moving)) std::swap(moving, *next[digit]++);
        *next[d]++ = std::move(moving);
      }
    }
    const int nextShift = shift == 0 ? -1 : std::max(shift - 8, 0);
    T* start = first;
    for (unsigned d = 0; d < kDigits; ++d) {
      T* stop = start + counts[d];
      if (stop - start > 1) self(self, start, stop, nextShift, key);
      start = stop;
    }
  };
  split(split, begin, end, firstShifts[0], std::integral_constant<int, 0>());
}

// The place of the first of the entries [0, end) whose id (idAt(place))
// is not below the id, where the ids ascend and the last one is not below
// it: searched from the end back by doubling steps, then by halving, so
// that an id just below the end is found by reading a few entries near it
// (a walk asked for a node below the last one it reached).
template <class IdAt>
std::size_t firstIdNotBelowBefore(std::size_t end, std::uint64_t id, IdAt idAt) {
  std::size_t above = end - 1;
  std::size_t below = 0;
  for (std::size_t step = 1; above >= step; step *= 2) {
    const std::size_t probe = above - step;
    if (idAt(probe) < id) {
      below = probe + 1;
      break;
    }
    above = probe;
  }
  while (below < above) {
    const std::size_t middle = below + (above - below) / 2;
    if (idAt(middle) < id) {
      below = middle + 1;
    } else {
      above = middle;
    }
  }
  return above;
}

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_ID_ORDER_H
