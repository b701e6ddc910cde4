/*
 * Builds the set in whichever form is smaller, and lookups tell the form by whether the bit words
 * are empty.
 */
#include "engine/ir/id_set.h"

#include <algorithm>
#include <utility>

namespace DVIR {

IdSet::IdSet(std::vector<std::uint64_t> ids) : ids_(std::move(ids)) {
  if (ids_.empty()) return;
  const auto [smallest, largest] = std::minmax_element(ids_.begin(), ids_.end());
  smallest_ = *smallest;
  const std::uint64_t words = (*largest - smallest_) / 64 + 1;
  // Ids 100, 101, 164 need 64 / 64 + 1 = 2 words for 3 ids, so bits; with 300 for 164 it is 4
  // words, so a list.
  if (words <= ids_.size()) {
    bits_.assign(words, 0);
    for (const std::uint64_t id : ids_) bits_[(id - smallest_) / 64] |= std::uint64_t{1} << ((id - smallest_) % 64);
    std::vector<std::uint64_t>().swap(ids_);
  } else {
    std::sort(ids_.begin(), ids_.end());
  }
}

bool IdSet::contains(std::uint64_t id) const {
  if (bits_.empty()) return std::binary_search(ids_.begin(), ids_.end(), id);
  if (id < smallest_ || id - smallest_ >= bits_.size() * 64) return false;
  return ((bits_[(id - smallest_) / 64] >> ((id - smallest_) % 64)) & 1) != 0;
}

}  // namespace DVIR
