// A map from nodes to the nodes they are paired with (link_table.h), keyed
// and ordered by object identifier, null first, as ObjectIdLess orders, one
// key per identifier; each key's nodes are a PartnerSet. Held flat: one
// vector of entries in ascending key identifier beside a vector of those
// identifiers, so that a look-up searches numbers without reading the nodes
// and a walk reads the entries in order, where a tree would chase a node
// per step through the heap.
//
// Pairs given to add() and insert() wait apart, unsorted, with the
// identifiers read as they come; the first read of the map afterwards sorts
// and merges them in at once. Of the nodes that share an identifier the one
// given first is kept, key or partner, as a tree filled in the same order
// would keep it. A map filled in one go and then read costs one sort. The
// nodes are not owned.
#ifndef DORVA_ENGINE_IR_NODE_LINKS_H
#define DORVA_ENGINE_IR_NODE_LINKS_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/ir/language_object.h"
#include "engine/ir/partner_set.h"

namespace DVIR {

class NodeLinks {
 public:
  using key_type = LObject*;
  using mapped_type = PartnerSet;
  using value_type = std::pair<LObject*, PartnerSet>;
  using const_iterator = const value_type*;
  using iterator = const_iterator;

  NodeLinks() = default;
  // Each entry's key with its nodes, as insert() adds them.
  NodeLinks(std::initializer_list<value_type> entries);

  // Adds the pair.
  void add(LObject* key, LObject* partner);
  // Adds the key with each of the nodes; the key alone when there are none.
  template <class Iterator>
  void insert(LObject* key, Iterator first, Iterator last) {
    if (first == last) addKey(key);
    for (; first != last; ++first) add(key, *first);
  }
  // Adds every pair (and key) of the other map, after this map's own.
  void addAll(const NodeLinks& other);
  // The key's nodes, the key added without nodes when missing. Inserting a
  // new key moves the entries after it: for small maps and tests; fill
  // large maps with add().
  PartnerSet& operator[](LObject* key);

  const_iterator find(const LObject* key) const;
  std::size_t count(const LObject* key) const { return find(key) != end() ? 1 : 0; }
  // The key's nodes; throws std::out_of_range when the key is missing.
  const PartnerSet& at(const LObject* key) const;
  bool empty() const { return entries_.empty() && pending_.empty(); }
  // The number of keys.
  std::size_t size() const;
  // About the number of pairs: those merged in when last counted (a key
  // without nodes counting one) and those waiting, repeats included. Read
  // without merging, to tell the larger of two maps.
  std::size_t addedCount() const { return settledPairs_ + pending_.size(); }
  const_iterator begin() const;
  const_iterator end() const;
  void clear();
  void swap(NodeLinks& other) noexcept;

  // The same keys (the same objects) with the same nodes.
  friend bool operator==(const NodeLinks& left, const NodeLinks& right);
  friend bool operator!=(const NodeLinks& left, const NodeLinks& right) { return !(left == right); }

 private:
  // A pair waiting to be merged in, with the identifiers of its nodes.
  struct Pending {
    std::uint64_t keyId;
    std::uint64_t partnerId;
    LObject* key;
    LObject* partner;
  };
  // The partner identifier of a key added without a node: above every
  // identifier, which fits in 48 bits.
  static constexpr std::uint64_t kKeyOnly = ~std::uint64_t{0};

  void addKey(LObject* key) { pending_.push_back(Pending{idOf(key), kKeyOnly, key, nullptr}); }
  // Sorts the waiting pairs and merges them into the entries.
  void settle() const;

  mutable std::vector<value_type> entries_;
  mutable std::vector<std::uint64_t> ids_;
  mutable std::vector<Pending> pending_;
  // The pairs and partnerless keys in the entries.
  mutable std::size_t settledPairs_ = 0;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_NODE_LINKS_H
