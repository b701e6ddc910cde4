/*
 * Maps nodes to sets of partner nodes, with keys ordered by node identifier. Adding appends to a
 * pending list; the first access that needs order calls settle, which sorts that list and merges
 * it into the entries. ids_ runs parallel to entries_ and is what the binary searches use, so both
 * must change together. Even const reads may rebuild the storage, so iterators, pointers and
 * references taken before an add must not be used after the next read.
 */
#include "engine/ir/node_links.h"

#include <algorithm>
#include <stdexcept>

namespace DVIR {

NodeLinks::NodeLinks(std::initializer_list<value_type> entries) {
  for (const value_type& entry : entries) insert(entry.first, entry.second.begin(), entry.second.end());
}

// Does no lookup and no duplicate check; settle drops repeated pairs later. The identifiers are
// stored beside the pointers for its sorting.
void NodeLinks::add(LObject* key, LObject* partner) {
  pending_.push_back(Pending{idOf(key), idOf(partner), key, partner});
}

void NodeLinks::addAll(const NodeLinks& other) {
  // Adding its own links would change nothing, and the insert at the end would copy a vector's
  // range into itself, which is not allowed.
  if (&other == this) return;
  for (std::size_t i = 0; i < other.entries_.size(); ++i) {
    const value_type& entry = other.entries_[i];
    if (entry.second.empty()) {
      // A key without partners has no pair to copy, so it travels as a key-only record; otherwise
      // it would be lost.
      pending_.push_back(Pending{other.ids_[i], kKeyOnly, entry.first, nullptr});
      continue;
    }
    for (LObject* partner : entry.second) pending_.push_back(Pending{other.ids_[i], idOf(partner), entry.first, partner});
  }
  // The other side is read without settling it. Its pending pairs go after its entries, which
  // keeps them in the order they were added.
  pending_.insert(pending_.end(), other.pending_.begin(), other.pending_.end());
}

PartnerSet& NodeLinks::operator[](LObject* key) {
  settle();
  const std::uint64_t id = idOf(key);
  const auto at = std::lower_bound(ids_.begin(), ids_.end(), id);
  // Taken as a number before the inserts, because inserting into ids_ invalidates the iterator.
  const auto index = at - ids_.begin();
  if (at == ids_.end() || *at != id) {
    ids_.insert(at, id);
    entries_.insert(entries_.begin() + index, value_type(key, PartnerSet()));
    // A key with an empty set counts as one pair, as it does in settle.
    ++settledPairs_;
  }
  return entries_[static_cast<std::size_t>(index)].second;
}

NodeLinks::const_iterator NodeLinks::find(const LObject* key) const {
  settle();
  const std::uint64_t id = idOf(key);
  const auto at = std::lower_bound(ids_.begin(), ids_.end(), id);
  if (at == ids_.end() || *at != id) return end();
  return entries_.data() + (at - ids_.begin());
}

const PartnerSet& NodeLinks::at(const LObject* key) const {
  const const_iterator found = find(key);
  if (found == end()) throw std::out_of_range("NodeLinks::at: no such key");
  return found->second;
}

// The number of keys, not of pairs. Pending pairs can repeat a key, so they have to be merged
// before counting.
std::size_t NodeLinks::size() const {
  settle();
  return entries_.size();
}

NodeLinks::const_iterator NodeLinks::begin() const {
  settle();
  return entries_.data();
}

NodeLinks::const_iterator NodeLinks::end() const {
  settle();
  return entries_.data() + entries_.size();
}

void NodeLinks::clear() {
  entries_.clear();
  ids_.clear();
  pending_.clear();
  settledPairs_ = 0;
}

// Pending pairs move along with the entries, so neither side needs settling.
void NodeLinks::swap(NodeLinks& other) noexcept {
  entries_.swap(other.entries_);
  ids_.swap(other.ids_);
  pending_.swap(other.pending_);
  std::swap(settledPairs_, other.settledPairs_);
}

// Settled first, so pairs still pending on one side do not make equal links differ. Keys are
// compared as pointers, in identifier order.
bool operator==(const NodeLinks& left, const NodeLinks& right) {
  left.settle();
  right.settle();
  return std::equal(left.entries_.begin(), left.entries_.end(), right.entries_.begin(), right.entries_.end(),
                    [](const NodeLinks::value_type& a, const NodeLinks::value_type& b) {
                      return a.first == b.first && a.second == b.second;
                    });
}

void NodeLinks::settle() const {
  if (pending_.empty()) return;
  // Grouped by key, each group in the order added: its first pair names the
  // key, unless the entries hold the key already.
  std::stable_sort(pending_.begin(), pending_.end(),
                   [](const Pending& a, const Pending& b) { return a.keyId < b.keyId; });
  // Merges two sorted sequences into new vectors: entries with identifiers 2 and 5 and pending
  // keys 5 and 3 give 2, 3, 5. The reserved size is an upper bound, reached when every pending
  // pair brings a new key.
  std::vector<value_type> merged;
  std::vector<std::uint64_t> mergedIds;
  merged.reserve(entries_.size() + pending_.size());
  mergedIds.reserve(entries_.size() + pending_.size());
  std::size_t pairs = 0;
  const auto keep = [&](value_type&& entry, std::uint64_t id) {
    merged.push_back(std::move(entry));
    mergedIds.push_back(id);
  };
  std::size_t e = 0;
  for (std::size_t g = 0; g < pending_.size();) {
    const std::uint64_t keyId = pending_[g].keyId;
    std::size_t last = g;
    while (last < pending_.size() && pending_[last].keyId == keyId) ++last;
    // Entries before this group's key have no new partners and move over whole.
    for (; e < entries_.size() && ids_[e] < keyId; ++e) {
      pairs += std::max<std::size_t>(entries_[e].second.size(), 1);
      keep(std::move(entries_[e]), ids_[e]);
    }
    if (e < entries_.size() && ids_[e] == keyId) {
      keep(std::move(entries_[e]), keyId);
      ++e;
    } else {
      keep(value_type(pending_[g].key, PartnerSet()), keyId);
    }
    // The group's nodes by identifier, the first added of each; a key added
    // alone sorts last and adds none. The set keeps a node it holds already.
    std::stable_sort(pending_.begin() + static_cast<std::ptrdiff_t>(g),
                     pending_.begin() + static_cast<std::ptrdiff_t>(last),
                     [](const Pending& a, const Pending& b) { return a.partnerId < b.partnerId; });
    // Stays valid through the group, since nothing is appended to merged until the next one.
    PartnerSet& partners = merged.back().second;
    for (std::size_t i = g; i < last && pending_[i].partnerId != kKeyOnly; ++i) {
      // Equal partners are neighbours after the sort, so comparing with the previous record is
      // enough. The test for the first record keeps the comparison inside the group.
      if (i == g || pending_[i].partnerId != pending_[i - 1].partnerId) partners.insert(pending_[i].partner);
    }
    pairs += std::max<std::size_t>(partners.size(), 1);
    g = last;
  }
  // Entries after the last pending key still have to be moved, or the swap below would lose them.
  for (; e < entries_.size(); ++e) {
    pairs += std::max<std::size_t>(entries_[e].second.size(), 1);
    keep(std::move(entries_[e]), ids_[e]);
  }
  entries_.swap(merged);
  ids_.swap(mergedIds);
  // Swapping with an empty vector gives the memory back, which clear would keep allocated.
  std::vector<Pending>().swap(pending_);
  settledPairs_ = pairs;
}

}  // namespace DVIR
