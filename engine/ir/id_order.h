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
// Each run is split by a digit of its numbers less their smallest: the
// highest bits of the run's own span, so that a run whose numbers agree in
// their high bits is not split by them again, and as many bits as the run is
// long allows (at most 10; a few buckets for a run of a hundred elements,
// where one per byte value would cost more in buckets than in elements). The
// run is moved into its buckets by swaps (no second list, which would raise
// the peak of memory) and each bucket split in turn; a short run is sorted
// by comparison. A run whose first numbers are all equal is split the same
// way by the second ones. Linear in the elements for given spans of the
// numbers, where a comparison sort takes a pass over them per halving.
template <class T, class FirstKey, class SecondKey>
void sortByTwoKeys(T* begin, T* end, FirstKey firstKey, SecondKey secondKey) {
  constexpr std::ptrdiff_t kShortRun = 64;
  constexpr int kMostDigitBits = 10;
  constexpr unsigned kMostDigits = 1u << kMostDigitBits;
  const auto before = [&](const T& a, const T& b) {
    const std::uint64_t firstA = firstKey(a);
    const std::uint64_t firstB = firstKey(b);
    return firstA != firstB ? firstA < firstB : secondKey(a) < secondKey(b);
  };
  // Splits a run by its numbers of key K.
  const auto split = [&](auto& self, T* first, T* last, auto key) -> void {
    constexpr int k = decltype(key)::value;
    if (last - first < kShortRun) {
      std::sort(first, last, before);
      return;
    }
    const auto keyOf = [&firstKey, &secondKey](const T& element) {
      if constexpr (k == 0) {
        return static_cast<std::uint64_t>(firstKey(element));
      } else {
        return static_cast<std::uint64_t>(secondKey(element));
      }
    };
    std::uint64_t smallest = keyOf(*first);
    std::uint64_t largest = smallest;
    for (const T* at = first + 1; at != last; ++at) {
      const std::uint64_t value = keyOf(*at);
      smallest = std::min(smallest, value);
      largest = std::max(largest, value);
    }
    if (smallest == largest) {
      if constexpr (k == 0) self(self, first, last, std::integral_constant<int, 1>());
      return;
    }
    int spanBits = 0;
    while (spanBits < 64 && ((largest - smallest) >> spanBits) != 0) ++spanBits;
    int lengthBits = 0;
    while ((std::ptrdiff_t{1} << lengthBits) <= last - first) ++lengthBits;
    // About eight elements a bucket.
    const int digitBits = std::min(std::max(lengthBits - 3, 1), kMostDigitBits);
    const unsigned digits = 1u << digitBits;
    const int shift = std::max(spanBits - digitBits, 0);
    const auto digitOf = [&keyOf, smallest, shift, digits](const T& element) {
      return static_cast<unsigned>((keyOf(element) - smallest) >> shift) & (digits - 1);
    };
    std::size_t counts[kMostDigits];
    std::fill(counts, counts + digits, 0);
    for (const T* at = first; at != last; ++at) ++counts[digitOf(*at)];
    T* next[kMostDigits];
    T* ends[kMostDigits];
    T* at = first;
    for (unsigned d = 0; d < digits; ++d) {
      next[d] = at;
      at += counts[d];
      ends[d] = at;
    }
    for (unsigned d = 0; d < digits; ++d) {
      while (next[d] != ends[d]) {
        T moving = std::move(*next[d]);
        for (unsigned digit = digitOf(moving); digit != d; digit = digitOf(moving)) std::swap(moving, *next[digit]++);
        *next[d]++ = std::move(moving);
      }
    }
    // A digit of the lowest bits leaves one number per bucket.
    T* start = first;
    for (unsigned d = 0; d < digits; ++d) {
      T* stop = start + counts[d];
      if (stop - start > 1) {
        if (shift > 0) {
          self(self, start, stop, key);
        } else if constexpr (k == 0) {
          self(self, start, stop, std::integral_constant<int, 1>());
        }
      }
      start = stop;
    }
  };
  if (end - begin < 2) return;
  split(split, begin, end, std::integral_constant<int, 0>());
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

// The place of the element among the few of a list from `at` on
// (elementAt(place) == element), found by address alone; `end` when it is
// not among them. For a walk along a list that holds each element once:
// an element found there is where a search by id would find it, and no
// element is read, where comparing ids would read each one, far apart in
// memory on a large function.
template <class T, class ElementAt>
std::size_t placeNear(const T* element, std::size_t at, std::size_t end, ElementAt elementAt) {
  constexpr std::size_t kNear = 4;
  for (std::size_t place = at; place < end && place < at + kNear; ++place) {
    if (elementAt(place) == element) return place;
  }
  return end;
}

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_ID_ORDER_H
