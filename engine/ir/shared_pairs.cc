#include "engine/ir/shared_pairs.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>

namespace DVIR {

struct SharedPairSet::Node {
  std::uint64_t keyId;
  std::uint64_t partnerId;
  std::uint64_t priority;
  LObject* key;
  LObject* partner;
  const Node* left;
  const Node* right;
};

class PairArena {
 public:
  using Node = SharedPairSet::Node;

  std::size_t count() const { return count_; }

  Node* make(LObject* key, LObject* partner) {
    const std::uint64_t keyId = idOf(key);
    const std::uint64_t partnerId = idOf(partner);
    return place(Node{keyId, partnerId, mixPair(keyId, partnerId), key, partner, nullptr, nullptr});
  }

  // The tree of the pairs, sorted and without repeats: a node goes below
  // the nearest node before it of higher priority, the nodes of lower
  // priority before it go to its left (one pass with a stack of the right
  // spine).
  const Node* build(const std::vector<SharedPairSet::Pair>& sorted) {
    std::vector<Node*> spine;
    for (const SharedPairSet::Pair& pair : sorted) {
      Node* node = make(pair.key, pair.partner);
      Node* last = nullptr;
      while (!spine.empty() && above(node, spine.back())) {
        last = spine.back();
        spine.pop_back();
      }
      node->left = last;
      if (!spine.empty()) spine.back()->right = node;
      spine.push_back(node);
    }
    return spine.empty() ? nullptr : spine.front();
  }

  // The union of two trees, the same tree each time for the same two: a
  // union met again on another path gives the tree it gave the first time,
  // which the sets made from it then know.
  const Node* uniteOnce(const Node* a, const Node* b) {
    if (b < a) std::swap(a, b);
    const Node*& united = unions_[{a, b}];
    if (united == nullptr) united = unite(a, b);
    return united;
  }

  // The union of two trees, one node kept where both hold a pair. Subtrees
  // the two share are taken as they are.
  const Node* unite(const Node* a, const Node* b) {
    if (a == b || b == nullptr) return a;
    if (a == nullptr) return b;
    if (above(b, a)) std::swap(a, b);
    const Split parts = split(b, *a);
    const Node* left = unite(a->left, parts.below);
    const Node* right = unite(a->right, parts.above);
    if (left == a->left && right == a->right) return a;
    return withChildren(*a, left, right);
  }

  static bool contains(const Node* tree, std::uint64_t keyId, std::uint64_t partnerId) {
    while (tree != nullptr) {
      if (tree->keyId == keyId && tree->partnerId == partnerId) return true;
      tree = lessThan(keyId, partnerId, *tree) ? tree->left : tree->right;
    }
    return false;
  }

 private:
  struct Split {
    const Node* below = nullptr;
    const Node* above = nullptr;
  };

  static constexpr std::size_t kChunk = 4096;

  static bool lessThan(std::uint64_t keyId, std::uint64_t partnerId, const Node& node) {
    return keyId < node.keyId || (keyId == node.keyId && partnerId < node.partnerId);
  }
  // The heap order: higher priority first, ties to the lower pair.
  static bool above(const Node* a, const Node* b) {
    return a->priority > b->priority || (a->priority == b->priority && lessThan(a->keyId, a->partnerId, *b));
  }

  // The tree's pairs below and above the node's pair, that pair left out.
  Split split(const Node* tree, const Node& at) {
    if (tree == nullptr) return {};
    if (tree->keyId == at.keyId && tree->partnerId == at.partnerId) return {tree->left, tree->right};
    if (lessThan(tree->keyId, tree->partnerId, at)) {
      const Split right = split(tree->right, at);
      return {right.below == tree->right ? tree : withChildren(*tree, tree->left, right.below), right.above};
    }
    const Split left = split(tree->left, at);
    return {left.below, left.above == tree->left ? tree : withChildren(*tree, left.above, tree->right)};
  }

  const Node* withChildren(const Node& node, const Node* left, const Node* right) {
    Node copy = node;
    copy.left = left;
    copy.right = right;
    return place(copy);
  }

  Node* place(const Node& node) {
    if (used_ == kChunk) {
      chunks_.push_back(std::make_unique<Node[]>(kChunk));
      used_ = 0;
    }
    Node* placed = &chunks_.back()[used_++];
    *placed = node;
    ++count_;
    return placed;
  }

  struct TreesHash {
    std::size_t operator()(const std::pair<const Node*, const Node*>& trees) const {
      return std::hash<const Node*>()(trees.first) * 31 + std::hash<const Node*>()(trees.second);
    }
  };

  std::vector<std::unique_ptr<Node[]>> chunks_;
  // The unions made, by their two trees (the lower address first).
  std::unordered_map<std::pair<const Node*, const Node*>, const Node*, TreesHash> unions_;
  std::size_t used_ = kChunk;
  std::size_t count_ = 0;
};

SharedPairSet SharedPairSet::of(const std::vector<Pair>& pairs, const std::shared_ptr<PairArena>& arena) {
  struct Keyed {
    std::uint64_t keyId;
    std::uint64_t partnerId;
    Pair pair;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(pairs.size());
  for (const Pair& pair : pairs) keyed.push_back(Keyed{idOf(pair.key), idOf(pair.partner), pair});
  // Stable, so that of the pairs with the same identifiers the first given stays.
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    return a.keyId < b.keyId || (a.keyId == b.keyId && a.partnerId < b.partnerId);
  });
  std::vector<Pair> sorted;
  sorted.reserve(keyed.size());
  for (std::size_t i = 0; i < keyed.size(); ++i) {
    if (i > 0 && keyed[i].keyId == keyed[i - 1].keyId && keyed[i].partnerId == keyed[i - 1].partnerId) continue;
    sorted.push_back(keyed[i].pair);
  }
  SharedPairSet set;
  if (sorted.empty()) return set;
  set.root_ = arena->build(sorted);
  set.arena_ = arena;
  return set;
}

std::shared_ptr<PairArena> SharedPairSet::newArena() { return std::make_shared<PairArena>(); }

bool SharedPairSet::contains(const LObject* key, const LObject* partner) const {
  return PairArena::contains(root_, idOf(key), idOf(partner));
}

bool SharedPairSet::holdsAll(const Node* tree) const {
  return tree == root_ || std::find(madeFrom_.begin(), madeFrom_.end(), tree) != madeFrom_.end();
}

void SharedPairSet::madeInto(const Node* tree) {
  std::copy_backward(madeFrom_.begin(), madeFrom_.end() - 1, madeFrom_.end());
  madeFrom_.front() = root_;
  root_ = tree;
}

bool SharedPairSet::unite(const SharedPairSet& other) {
  if (other.empty() || holdsAll(other.root_)) return true;
  if (empty() || other.holdsAll(root_)) {
    if (!empty() && arena_ != other.arena_) return false;
    *this = other;
    return true;
  }
  if (arena_ != other.arena_) return false;
  madeInto(arena_->uniteOnce(root_, other.root_));
  return true;
}

std::vector<SharedPairSet::Pair> SharedPairSet::pairs() const {
  std::vector<Pair> pairs;
  std::vector<const Node*> path;
  const Node* node = root_;
  while (node != nullptr || !path.empty()) {
    while (node != nullptr) {
      path.push_back(node);
      node = node->left;
    }
    node = path.back();
    path.pop_back();
    pairs.push_back(Pair{node->key, node->partner});
    node = node->right;
  }
  return pairs;
}

void SharedPairSet::clear() {
  root_ = nullptr;
  madeFrom_.fill(nullptr);
  arena_.reset();
}

std::size_t SharedPairSet::arenaNodeCount() const { return arena_ != nullptr ? arena_->count() : 0; }

}  // namespace DVIR
