/*
 * Keeps an ordered set in a single tagged word: empty, one node, or an owned list. Readers ask
 * list() which form is in use and otherwise treat the word itself as an array of at most one node.
 * insert() moves the set to the list form, and only clearing, assigning or moving from it leaves
 * that form.
 */
#include "engine/ir/partner_set.h"

#include <utility>

namespace DVIR {

PartnerSet::PartnerSet(const PartnerSet& other) {
  if (const List* nodes = other.list()) {
    adopt(new List(*nodes));
  } else {
    word_ = other.word_;
  }
}

PartnerSet& PartnerSet::operator=(const PartnerSet& other) {
  if (this != &other) {
    // The copy is complete before the old list is deleted, so a failed allocation leaves this set
    // as it was.
    PartnerSet copy(other);
    *this = std::move(copy);
  }
  return *this;
}

PartnerSet& PartnerSet::operator=(PartnerSet&& other) noexcept {
  if (this != &other) {
    delete list();
    word_ = other.word_;
    other.word_ = nullptr;
  }
  return *this;
}

bool PartnerSet::insert(LObject* node) {
  const ObjectIdLess less;
  if (List* nodes = list()) {
    const auto at = std::lower_bound(nodes->begin(), nodes->end(), node, less);
    // lower_bound stops at the first node not below the new one; if the new one is not below it
    // either, their identifiers match.
    if (at != nodes->end() && !less(node, *at)) return false;
    nodes->insert(at, node);
    return true;
  }
  if (word_ == nullptr && node != nullptr) {
    word_ = node;
    return true;
  }
  if (word_ != nullptr && !less(word_, node) && !less(node, word_)) return false;
  // Reached by a second node or by a null one: null added to an empty set gives a list of one,
  // null added beside a node sorts first.
  auto* nodes = new List();
  nodes->reserve(2);
  if (word_ != nullptr) nodes->push_back(word_);
  nodes->insert(std::lower_bound(nodes->begin(), nodes->end(), node, less), node);
  adopt(nodes);
  return true;
}

std::size_t PartnerSet::count(const LObject* node) const {
  const ObjectIdLess less;
  const auto at = std::lower_bound(begin(), end(), node, less);
  return at != end() && !less(node, *at) ? 1 : 0;
}

void PartnerSet::clear() {
  delete list();
  word_ = nullptr;
}

std::size_t PartnerSet::size() const {
  if (const List* nodes = list()) return nodes->size();
  return word_ == nullptr ? 0 : 1;
}

PartnerSet::const_iterator PartnerSet::begin() const {
  if (const List* nodes = list()) return nodes->data();
  // The iterator points into the set object itself, so it does not survive the set being moved or
  // destroyed.
  return &word_;
}

PartnerSet::const_iterator PartnerSet::end() const {
  if (const List* nodes = list()) return nodes->data() + nodes->size();
  return word_ == nullptr ? &word_ : &word_ + 1;
}

}  // namespace DVIR
