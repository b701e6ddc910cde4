// The nodes one node of a link map is paired with (link_table.h): a set
// ordered by object identifier, null first, as ObjectIdLess orders, with
// ObjectIdLess's equivalence (one node per identifier). Most nodes have one
// partner, which the set holds in its one word; from a second partner on
// the set owns a list of them. The nodes are not owned.
#ifndef DORVA_ENGINE_IR_PARTNER_SET_H
#define DORVA_ENGINE_IR_PARTNER_SET_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/ir/language_object.h"

namespace DVIR {

class PartnerSet {
 public:
  using value_type = LObject*;
  using const_iterator = LObject* const*;
  using iterator = const_iterator;

  PartnerSet() = default;
  PartnerSet(std::initializer_list<LObject*> nodes) { insert(nodes.begin(), nodes.end()); }
  PartnerSet(const PartnerSet& other);
  PartnerSet(PartnerSet&& other) noexcept : word_(other.word_) { other.word_ = nullptr; }
  PartnerSet& operator=(const PartnerSet& other);
  PartnerSet& operator=(PartnerSet&& other) noexcept;
  ~PartnerSet() { delete list(); }

  // Adds the node unless a node with its identifier is held; true when added.
  bool insert(LObject* node);
  template <class Iterator>
  void insert(Iterator first, Iterator last) {
    for (; first != last; ++first) insert(*first);
  }
  // 1 when a node with the node's identifier is held, else 0.
  std::size_t count(const LObject* node) const;
  void clear();

  bool empty() const { return word_ == nullptr; }
  std::size_t size() const;
  // The nodes in ascending identifier; valid until the set changes.
  const_iterator begin() const;
  const_iterator end() const;

  // The same nodes (the same objects) in the same order.
  friend bool operator==(const PartnerSet& left, const PartnerSet& right) {
    return std::equal(left.begin(), left.end(), right.begin(), right.end());
  }
  friend bool operator!=(const PartnerSet& left, const PartnerSet& right) { return !(left == right); }

 private:
  using List = std::vector<LObject*>;
  static constexpr std::uintptr_t kListBit = 1;

  // The owned list, or null while the set holds one node or none.
  List* list() const {
    const auto bits = reinterpret_cast<std::uintptr_t>(word_);
    return (bits & kListBit) != 0 ? reinterpret_cast<List*>(bits & ~kListBit) : nullptr;
  }
  void adopt(List* list) { word_ = reinterpret_cast<LObject*>(reinterpret_cast<std::uintptr_t>(list) | kListBit); }

  // Null when empty; the one node (never null); or the owned list (of one
  // node or more) with its lowest bit set. A null partner always takes the
  // list form, so that it is told apart from an empty set.
  LObject* word_ = nullptr;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_PARTNER_SET_H
