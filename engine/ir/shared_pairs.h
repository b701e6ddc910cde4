// A set of node pairs that several link tables (link_table.h) hold at once
// without copies. The pairs lie in an immutable search tree whose nodes live
// in an arena the sets share: a treap ordered by the pair's identifiers,
// with priorities hashed from them, so that a set has one shape whatever
// order it was made in. A union makes new tree nodes only along the paths
// where the two sets differ and takes the subtrees they have in common as
// they are. So the record of a comparison that holds the record of the
// comparison below it plus a few pairs costs those few pairs, where a copy
// would cost the whole record below.
//
// A set also remembers the last few sets it was made from by unions (their
// trees, which it holds): a union with one of those, or with a set made
// from this one, changes nothing or takes the other set, without a walk.
// The records of a chain of stages are each made from the one before, and
// so merge into one another at no cost.
//
// Pairs are told apart by their identifiers, as the link tables tell them
// apart; of two pairs with the same identifiers the set keeps one.
#ifndef DORVA_ENGINE_IR_SHARED_PAIRS_H
#define DORVA_ENGINE_IR_SHARED_PAIRS_H

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/ir/language_object.h"

namespace DVIR {

// Owns the tree nodes of the sets made in it; freed with the last set that
// refers to it.
class PairArena;

class SharedPairSet {
 public:
  struct Pair {
    LObject* key;
    LObject* partner;
  };

  // The empty set, in no arena.
  SharedPairSet() = default;
  // The set of the pairs (in any order, repeats allowed), made in the arena.
  static SharedPairSet of(const std::vector<Pair>& pairs, const std::shared_ptr<PairArena>& arena);
  // A new arena for sets to be made in.
  static std::shared_ptr<PairArena> newArena();

  bool empty() const { return root_ == nullptr; }
  bool contains(const LObject* key, const LObject* partner) const;
  // Adds the other set's pairs. Sets of two arenas do not mix: false, and
  // nothing changes, when both sets hold pairs and lie in different arenas.
  bool unite(const SharedPairSet& other);
  // The pairs in ascending identifiers, key first.
  std::vector<Pair> pairs() const;
  void clear();
  // The number of tree nodes made in the set's arena so far (0 for the empty
  // set): what the sets in it cost.
  std::size_t arenaNodeCount() const;

 private:
  friend class PairArena;
  struct Node;
  static constexpr std::size_t kRemembered = 4;

  // Whether the tree is this set's or one it was made from.
  bool holdsAll(const Node* tree) const;
  // This set's tree becomes `tree`, made from the sets this one held.
  void madeInto(const Node* tree);

  const Node* root_ = nullptr;
  // The trees of the sets this one was made from, the latest first: each
  // holds only pairs this set holds.
  std::array<const Node*, kRemembered> madeFrom_{};
  std::shared_ptr<PairArena> arena_;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_SHARED_PAIRS_H
