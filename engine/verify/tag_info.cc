#include "engine/verify/tag_info.h"

#include <algorithm>
#include <iostream>
#include <sstream>
#include <utility>

#include "engine/blocks/bz_block.h"
#include "engine/blocks/bz_port.h"
#include "engine/inspect/bz_code.h"
#include "engine/inspect/result_tables.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/language_object.h"
#include "engine/ir/speed_shortcuts.h"
#include "engine/ir/tree_walks.h"
#include "engine/ir/utilities.h"
#include "engine/ir/verbose.h"
#include "engine/tags/tag.h"
#include "engine/tags/tag_key.h"
#include "engine/tags/tag_value.h"
#include "engine/transform/slicer.h"

namespace DVIR {

namespace {

constexpr int kColumnWidth = 50;

bool isNop(const LObject* node) { return node != nullptr && node->getKind() == Kind::Nop; }

// A cell's text; a cell that received none is one blank.
std::string cellText(const std::ostringstream& text) { return text.str().empty() ? " " : text.str(); }

void printRow(std::ostream& out, const std::vector<std::string>& cells) { printColumns(cells, out, kColumnWidth); }

void printNodeLine(std::ostream& out, const LObject* node) { out << nodeKindName(node) << " " << node->id() << "\n"; }

// Whether isEliminatedTagSource holds for a source made for a node of the kind.
bool isEliminatedKind(NodeKind kind) {
  switch (kind) {
    case Kind::Subscript:
    case Kind::Deref:
    case Kind::Cast:
    case Kind::RangedVar:
    case Kind::Index:
    case Kind::Var:
    case Kind::Arrow:
    case Kind::Dot:
    case Kind::Phi:
      return true;
    default:
      return false;
  }
}

// The kind of the node the source was made for; false when it has none.
bool madeNodeKind(const Tag* source, NodeKind& kind) {
  const LObject* node = sourceNodeOf(source);
  if (node == nullptr) return false;
  kind = node->getKind();
  return true;
}

// Picks a node's origins among its filtered sources, met in the order of
// its tag's leaves, each once: per class of object (block, signal, line),
// the sources up to the first whose object stands for a statement of the
// code, and the later ones made for the same node as that one (a line added
// to a node's origins). A root inport's block stands for none: the code
// reads the argument where it is used, so the next source is an origin too.
// A source that names no object is none.
class OriginPicker {
 public:
  bool picks(SourceOrigin origin, const LObject* made) {
    std::size_t which = 0;
    bool standsInCode = true;
    switch (origin.tagKind()) {
      case BlockTagKind: {
        const BZBlock* block = origin.objectAs<BZBlock>();
        if (block == nullptr) return false;
        standsInCode = !block->isInport();
        which = 0;
        break;
      }
      case SignalTagKind:
        if (origin.objectAs<BZSignal>() == nullptr) return false;
        which = 1;
        break;
      case CodeLineTagKind:
        if (origin.objectAs<BZCode>() == nullptr && missingCodeLocation() == nullptr) return false;
        which = 2;
        break;
      default:
        return false;
    }
    Picked& picked = picked_[which];
    if (picked.found && (picked.made == nullptr || made != picked.made)) return false;
    if (!picked.found && standsInCode) {
      picked.found = true;
      picked.made = made;
    }
    return true;
  }

 private:
  struct Picked {
    bool found = false;
    // The node the first source standing in the code was made for.
    const LObject* made = nullptr;
  };
  Picked picked_[3];
};

}  // namespace

// -- Collection

TagInfo::TagInfo(const Slice* slice, TagHandler* handler, bool skipSignalTags) : skipSignalTags_(skipSignalTags) {
  Entered entered;
  if (slice != nullptr) collect(slice->getRoot(), handler, entered);
  nodeTags_ = NodeTags::fromUnsorted(entered);
}

TagInfo::TagInfo(LObject* root, TagHandler* handler, bool skipSignalTags) : skipSignalTags_(skipSignalTags) {
  Entered entered;
  collect(root, handler, entered);
  nodeTags_ = NodeTags::fromUnsorted(entered);
}

TagInfo::TagInfo(const NodeSet& nodes, TagHandler* handler, bool skipSignalTags) : skipSignalTags_(skipSignalTags) {
  if (handler == nullptr) return;
  Entered entered;
  for (LObject* node : nodes) {
    if (node == nullptr || isNop(node)) continue;
    if (handler->hasTagFor(node)) {
      enter(entered, node, handler->getTagFor(node));
    } else {
      reportUntagged(node);
    }
  }
  nodeTags_ = NodeTags::fromUnsorted(entered);
}

void TagInfo::collect(LObject* root, TagHandler* handler, Entered& entered) const {
  if (root == nullptr || handler == nullptr) return;
  std::vector<ExpressionImpl**> slots;
  // A slot met again holds the same node under the same key, which is
  // entered already: the walk takes a subexpression shared by several users
  // once, and the verbose report of untagged nodes names each slot once.
  if (!speedShortcutsOn) {
    collectAllExprSlots(root, slots);
  } else {
    collectAllDistinctExprSlots(root, slots);
  }
  entered.reserve(slots.size() + 1);
  for (std::size_t i = 0; i < slots.size(); ++i) {
    prefetchAheadOfSlot(slots, i);
    ExpressionImpl** slot = slots[i];
    ExpressionImpl* expression = *slot;
    if (expression == nullptr) continue;
    KeyObject* key = keyForSlot(slot);
    // A key may hold a null tag, which is entered as no tag but is no
    // untagged node. A nop with a tag stands for what its block cannot
    // represent, and names that block where it fails; one without is no
    // node of either side.
    if (Tag* tag = handler->getTag(key)) {
      enter(entered, expression, tag);
    } else if (!handler->hasTag(key) && !isNop(expression)) {
      reportUntagged(expression);
    }
  }
  if (handler->hasTagFor(root)) enter(entered, root, handler->getTagFor(root));
}

void TagInfo::enter(Entered& entered, LObject* node, Tag* tag) const {
  if (tag == nullptr) return;
  if (skipSignalTags_ && tag->kind() == SignalTagKind) return;
  entered.emplace_back(node, tag);
}

void TagInfo::reportUntagged(const LObject* node) const {
  if (!verboseFlag) return;
  const NodeKind kind = node->getKind();
  if (kind == Kind::Phi || kind == Kind::PhiOpnd) return;
  std::cout << "\n" << node->id() << "Object does not have a tag " << nodeKindName(node) << std::endl;
}

// -- Sources

namespace {

// The leaf sources met by filter, one occurrence per leaf of each node:
// the source's id, the node's position and the source's place among the
// node's sources. They are gathered as two words each, in the order of the
// nodes' positions, and sorted by id and then position. Where the id less
// the smallest, the position and the place fit one word together, as they
// do for any function met so far (some 42 bits at 64000 Gain blocks), each
// occurrence is packed into one word in place, and the words are sorted by
// their ids alone, keeping the order of equal ids, which is that of the
// positions: a few passes of counting and moving by digits of the id into
// the half of the list the packing left free, without a branch that depends
// on the data. Nothing beyond the two words is taken. Otherwise the
// occurrences are sorted as records of two words.
class SourceOccurrences {
 public:
  void reserve(std::size_t count) { words_.reserve(2 * count); }
  void add(std::uint64_t id, std::uint32_t position, std::uint32_t place) {
    words_.push_back(id);
    words_.push_back(std::uint64_t{position} << 32 | place);
    lowestId_ = std::min(lowestId_, id);
    highestId_ = std::max(highestId_, id);
    mostPosition_ = std::max(mostPosition_, position);
    mostPlace_ = std::max(mostPlace_, place);
  }

  // Sorts by id, and by position within an id; add is not called after.
  void sort() {
    count_ = words_.size() / 2;
    if (count_ == 0) return;
    placeBits_ = bitsFor(mostPlace_);
    const unsigned lowBits = placeBits_ + bitsFor(mostPosition_);
    if (bitsFor(highestId_ - lowestId_) + lowBits < 64) {
      packed_ = true;
      idShift_ = lowBits;
      // Word i is written after words 2i and 2i + 1 are read.
      for (std::size_t i = 0; i < count_; ++i) {
        const std::uint64_t id = words_[2 * i];
        const std::uint64_t where = words_[2 * i + 1];
        words_[i] = (id - lowestId_) << idShift_ | (where >> 32) << placeBits_ | (where & 0xFFFFFFFFu);
      }
      sortPackedByIds(bitsFor(highestId_ - lowestId_));
      words_.resize(count_);
      return;
    }
    records_.reserve(count_);
    for (std::size_t i = 0; i < count_; ++i) {
      const std::uint64_t where = words_[2 * i + 1];
      records_.push_back(Record{words_[2 * i], static_cast<std::uint32_t>(where >> 32),
                                static_cast<std::uint32_t>(where)});
    }
    std::vector<std::uint64_t>().swap(words_);
    // By id and then position, by digits of both: a source that most nodes
    // hold has its positions sorted like the ids, not by comparison.
    sortByTwoKeys(
        records_.data(), records_.data() + count_, [](const Record& record) { return record.id; },
        [](const Record& record) { return std::uint64_t{record.position}; });
  }

  // The sorted occurrences.
  std::size_t size() const { return count_; }
  // A number that orders the occurrences as their ids do, equal for equal ids.
  std::uint64_t idKeyAt(std::size_t k) const { return packed_ ? words_[k] >> idShift_ : records_[k].id; }
  std::uint32_t positionAt(std::size_t k) const {
    if (!packed_) return records_[k].position;
    return static_cast<std::uint32_t>((words_[k] & ((std::uint64_t{1} << idShift_) - 1)) >> placeBits_);
  }
  std::uint32_t placeAt(std::size_t k) const {
    return packed_ ? static_cast<std::uint32_t>(words_[k] & ((std::uint64_t{1} << placeBits_) - 1)) : records_[k].place;
  }

 private:
  struct Record {
    std::uint64_t id;
    std::uint32_t position;
    std::uint32_t place;
  };

  // Sorts the packed words, the first count_ of words_, by their ids of
  // idBits bits, equal ids keeping their order; the rest of words_, as long,
  // is the room the words move through.
  void sortPackedByIds(unsigned idBits) {
    std::uint64_t* const words = words_.data();
    if (count_ < kShortList) {
      // Equal ids are met in position order and a node's leaf with one id
      // has one place: sorting the whole words keeps that order.
      std::sort(words, words + count_);
      return;
    }
    if (idBits == 0) return;
    // Digits of up to 13 bits, about eight words a bucket, the rounds
    // sharing the id's bits evenly: two rounds for a large function's ids.
    const unsigned mostDigitBits = std::min(std::max(bitsFor(count_) - 3, 8u), 13u);
    const unsigned rounds = (idBits + mostDigitBits - 1) / mostDigitBits;
    const unsigned digitBits = (idBits + rounds - 1) / rounds;
    const std::size_t buckets = std::size_t{1} << digitBits;
    const std::uint64_t digitMask = buckets - 1;
    const unsigned shift = idShift_;
    const auto digitOf = [shift, digitBits, digitMask](std::uint64_t word, unsigned round) {
      return static_cast<std::size_t>((word >> (shift + round * digitBits)) & digitMask);
    };
    // One pass counts the digits of every round; a round whose digit all
    // words share is skipped.
    std::vector<std::size_t> starts(buckets * rounds, 0);
    for (std::size_t i = 0; i < count_; ++i) {
      for (unsigned round = 0; round < rounds; ++round) ++starts[round * buckets + digitOf(words[i], round)];
    }
    std::uint64_t* from = words;
    std::uint64_t* to = words + count_;
    for (unsigned round = 0; round < rounds; ++round) {
      std::size_t* const first = starts.data() + round * buckets;
      if (std::find(first, first + buckets, count_) != first + buckets) continue;
      std::size_t start = 0;
      for (std::size_t* bucket = first; bucket != first + buckets; ++bucket) start += std::exchange(*bucket, start);
      for (std::size_t i = 0; i < count_; ++i) to[first[digitOf(from[i], round)]++] = from[i];
      std::swap(from, to);
    }
    if (from != words) std::copy(from, from + count_, words);
  }

  static constexpr std::size_t kShortList = 256;

  // The bits that hold the value: 0 for 0.
  static unsigned bitsFor(std::uint64_t value) {
    unsigned bits = 0;
    while (bits < 64 && (value >> bits) != 0) ++bits;
    return bits;
  }

  std::vector<std::uint64_t> words_;
  std::vector<Record> records_;
  std::size_t count_ = 0;
  bool packed_ = false;
  unsigned idShift_ = 0;
  unsigned placeBits_ = 0;
  std::uint64_t lowestId_ = ~std::uint64_t{0};
  std::uint64_t highestId_ = 0;
  std::uint32_t mostPosition_ = 0;
  std::uint32_t mostPlace_ = 0;
};

}  // namespace

void TagInfo::filter(SourcePredicate eliminates, KeptNodes kept) {
  // One walk over the nodes lists each node's sources and filtered order as
  // runs of two lists, and every occurrence of a source as (source id, node
  // position). Sorted, the occurrences give the sources in id order, each
  // with its nodes in the order met: no table of sources is needed, and
  // every list is made once, at its size. Whether a source is eliminated is
  // asked once per leaf met, while the walk has its tag at hand, and kept
  // beside the node's source, where each occurrence points: the predicate
  // reads the node the source was made for, and the passes in id order
  // below would find those nodes and tags out of the cache.
  isEliminated_ = eliminates;
  nodes_.clear();
  sources_.clear();
  sourceOrigins_.clear();
  sourceEliminated_.clear();
  origins_.clear();
  sourceStarts_.assign(1, 0);
  originStarts_.assign(1, 0);
  sourceOwnKind_.clear();
  sourceStores_.clear();
  SourceOccurrences occurrences;
  occurrences.reserve(nodeTags_.size());
  std::vector<Tag*> leaves;
  std::vector<MarkedLeaf> marked;
  // The nodes come in id order, their tags in no order through the arena:
  // what the walk reads of a node's tag is asked for a few nodes ahead, so
  // that the loads overlap the work on the nodes before it. The tag is
  // asked for first, then, once it has come, a composite's parents or a
  // leaf's node, and last, once the parents have come, the nodes the leaf
  // parents were made for.
  constexpr std::ptrdiff_t kTagAhead = 16;
  constexpr std::ptrdiff_t kParentsAhead = 8;
  constexpr std::ptrdiff_t kMadeNodesAhead = 4;
  const auto prefetchMadeNode = [](const Tag* leaf) {
    if (const LObject* made = sourceNodeOf(leaf)) __builtin_prefetch(made);
  };
  const auto prefetchParents = [&prefetchMadeNode](const Tag* tag) {
    if (tag->kind() != CompositeTagKind) {
      prefetchMadeNode(tag);
      return;
    }
    for (const Tag* parent : static_cast<const CompositeTag*>(tag)->getParents()) __builtin_prefetch(parent);
  };
  const auto prefetchParentsMadeNodes = [&prefetchMadeNode](const Tag* tag) {
    if (tag->kind() != CompositeTagKind) return;
    for (const Tag* parent : static_cast<const CompositeTag*>(tag)->getParents()) {
      if (parent != nullptr && parent->kind() != CompositeTagKind) prefetchMadeNode(parent);
    }
  };
  const auto last = nodeTags_.end();
  for (auto entry = nodeTags_.begin(); entry != last; ++entry) {
    const std::ptrdiff_t left = last - entry;
    if (left > kTagAhead) __builtin_prefetch((entry + kTagAhead)->second);
    if (left > kParentsAhead) prefetchParents((entry + kParentsAhead)->second);
    if (left > kMadeNodesAhead) prefetchParentsMadeNodes((entry + kMadeNodesAhead)->second);
    LObject* const node = entry->first;
    Tag* const tag = entry->second;
    leaves.clear();
    if (tag->kind() == CompositeTagKind) {
      static_cast<const CompositeTag*>(tag)->collectLeafTags(leaves);
    } else {
      leaves.push_back(tag);
    }
    leaves.erase(std::remove_if(leaves.begin(), leaves.end(),
                                [this](const Tag* leaf) {
                                  return leaf == nullptr || (skipSignalTags_ && leaf->kind() == SignalTagKind);
                                }),
                 leaves.end());
    if (leaves.empty()) continue;
    const auto position = static_cast<std::uint32_t>(nodes_.size());
    nodes_.push_back(node);
    marked.clear();
    // The node's kind, read once it is needed.
    bool kindRead = false;
    NodeKind kind{};
    for (Tag* leaf : leaves) {
      const LObject* const made = sourceNodeOf(leaf);
      const NodeKind madeKind = made != nullptr ? made->getKind() : NodeKind{};
      // The usual predicate is answered from the kind found here.
      const bool eliminated = eliminates == &isEliminatedTagSource ? made != nullptr && isEliminatedKind(madeKind)
                                                                   : eliminates != nullptr && eliminates(leaf);
      MarkedLeaf entry{leaf, leaf->id(), SourceOrigin(leaf), made, eliminated, false, false, false};
      if (!entry.eliminated && made != nullptr) {
        // The node the source was made for is at hand here: what the status
        // tables ask of it is kept beside the node's source.
        if (!kindRead) {
          kind = node->getKind();
          kindRead = true;
        }
        entry.ownKind = madeKind == kind;
        // Only an assignment writes storage: no other node is read.
        entry.stores = madeKind == Kind::Assign && writesStorage(made);
      }
      marked.push_back(entry);
    }
    const auto byId = [](const MarkedLeaf& a, const MarkedLeaf& b) { return a.id < b.id; };
    if (marked.size() > 1) {
      std::sort(marked.begin(), marked.end(), byId);
      marked.erase(std::unique(marked.begin(), marked.end(),
                               [](const MarkedLeaf& a, const MarkedLeaf& b) { return a.leaf == b.leaf; }),
                   marked.end());
    }
    for (const MarkedLeaf& entry : marked) {
      sources_.push_back(entry.leaf);
      sourceOrigins_.push_back(entry.origin);
      sourceEliminated_.push_back(entry.eliminated);
      sourceOwnKind_.push_back(entry.ownKind);
      sourceStores_.push_back(entry.stores);
    }
    sourceStarts_.push_back(static_cast<std::uint32_t>(sources_.size()));
    // Every leaf met, repeats too, with its place among the node's sources;
    // the filtered ones, each the first time met, pick the node's origins.
    OriginPicker origins;
    for (Tag* leaf : leaves) {
      const std::uint64_t id = leaf->id();
      const auto at = std::lower_bound(marked.begin(), marked.end(), id,
                                       [](const MarkedLeaf& entry, std::uint64_t wanted) { return entry.id < wanted; });
      const auto place = static_cast<std::uint32_t>(at - marked.begin());
      occurrences.add(id, position, place);
      if (at->eliminated || at->met) continue;
      at->met = true;
      if (origins.picks(at->origin, at->made)) origins_.push_back(place);
    }
    originStarts_.push_back(static_cast<std::uint32_t>(origins_.size()));
  }
  nodes_.shrink_to_fit();
  sources_.shrink_to_fit();
  origins_.shrink_to_fit();
  sourceOrigins_.shrink_to_fit();
  for (std::vector<bool>* bits : {&sourceEliminated_, &sourceOwnKind_, &sourceStores_}) bits->shrink_to_fit();
  for (std::vector<std::uint32_t>* starts : {&sourceStarts_, &originStarts_}) starts->shrink_to_fit();
  // Positions ascend within an id, so the nodes of a source come in the
  // order met.
  occurrences.sort();
  const auto sourceAt = [this, &occurrences](std::size_t k) {
    return sourceStarts_[occurrences.positionAt(k)] + occurrences.placeAt(k);
  };
  std::size_t keys[2] = {0, 0};
  std::size_t nodes[2] = {0, 0};
  for (std::size_t i = 0; i < occurrences.size();) {
    const bool eliminated = sourceEliminated_[sourceAt(i)];
    const std::uint64_t id = occurrences.idKeyAt(i);
    std::size_t end = i + 1;
    while (end < occurrences.size() && occurrences.idKeyAt(end) == id) ++end;
    ++keys[eliminated];
    nodes[eliminated] += end - i;
    i = end;
  }
  const bool keepFiltered = kept == KeptNodes::All;
  filtered_.clear();
  eliminated_.clear();
  filtered_.reserve(keys[0], keepFiltered ? nodes[0] : 0);
  eliminated_.reserve(keys[1], nodes[1]);
  for (std::size_t i = 0; i < occurrences.size();) {
    const std::size_t first = sourceAt(i);
    const bool eliminated = sourceEliminated_[first];
    SourceMap& filed = eliminated ? eliminated_ : filtered_;
    const bool withNodes = eliminated || keepFiltered;
    filed.addSource(sources_[first]);
    const std::uint64_t id = occurrences.idKeyAt(i);
    for (; i < occurrences.size() && occurrences.idKeyAt(i) == id; ++i) {
      const std::uint32_t position = occurrences.positionAt(i);
      if (withNodes) filed.addNode(nodes_[position], position);
    }
  }
  if (!keepFiltered) filtered_.releaseNodes();
}

TagInfo::Sources TagInfo::sourcesOf(const LObject* node) const {
  const std::uint64_t id = node->id();
  const auto found = std::lower_bound(nodes_.begin(), nodes_.end(), id,
                                      [](const LObject* entry, std::uint64_t key) { return entry->id() < key; });
  if (found == nodes_.end() || (*found)->id() != id) return Sources();
  return sourcesAt(static_cast<std::size_t>(found - nodes_.begin()));
}

// -- Source maps and link pairs

static_assert(alignof(BZBlock) > 7 && alignof(BZSignal) > 7 && alignof(BZCode) > 7 && alignof(Tag) > 7,
              "a source origin keeps the tag kind in the address's low bits");

SourceOrigin::SourceOrigin(const Tag* leaf) {
  const std::int32_t kind = leaf->kind();
  std::uintptr_t object = 0;
  switch (kind) {
    case BlockTagKind: object = reinterpret_cast<std::uintptr_t>(static_cast<const BlockTag*>(leaf)->getBlock()); break;
    case SignalTagKind: object = reinterpret_cast<std::uintptr_t>(static_cast<const SignalTag*>(leaf)->getSignal()); break;
    case CodeLineTagKind:
      object = reinterpret_cast<std::uintptr_t>(static_cast<const CodeLineTag*>(leaf)->getStoredLine());
      break;
    default: object = reinterpret_cast<std::uintptr_t>(leaf); break;
  }
  bits_ = object | static_cast<std::uintptr_t>(kind);
}

std::size_t SourceMap::indexOf(const Tag* key) const {
  const std::uint64_t id = key->id();
  const auto found = std::lower_bound(keys_.begin(), keys_.end(), id,
                                      [](const Tag* entry, std::uint64_t wanted) { return entry->id() < wanted; });
  return found != keys_.end() && (*found)->id() == id ? static_cast<std::size_t>(found - keys_.begin())
                                                       : keys_.size();
}

ObjectSpan<LObject*> SourceMap::at(const Tag* key) const {
  const std::size_t index = indexOf(key);
  if (index == keys_.size()) throw std::out_of_range("no entry for the source");
  return nodesAt(index);
}

ObjectSpan<LObject*> SourceMap::nodesAt(std::size_t index) const {
  if (starts_.empty()) return ObjectSpan<LObject*>();
  const std::uint32_t end = index + 1 < starts_.size() ? starts_[index + 1] : static_cast<std::uint32_t>(nodes_.size());
  return ObjectSpan<LObject*>(nodes_.data() + starts_[index], end - starts_[index]);
}

ObjectSpan<std::uint32_t> SourceMap::positionsAt(std::size_t index) const {
  if (starts_.empty()) return ObjectSpan<std::uint32_t>();
  const std::uint32_t end = index + 1 < starts_.size() ? starts_[index + 1] : static_cast<std::uint32_t>(nodes_.size());
  return ObjectSpan<std::uint32_t>(positions_.data() + starts_[index], end - starts_[index]);
}

void SourceMap::reserve(std::size_t keys, std::size_t nodes) {
  keys_.reserve(keys);
  starts_.reserve(keys);
  nodes_.reserve(nodes);
  positions_.reserve(nodes);
}

void SourceMap::addSource(Tag* key) {
  keys_.push_back(key);
  starts_.push_back(static_cast<std::uint32_t>(nodes_.size()));
}

void SourceMap::releaseNodes() {
  std::vector<std::uint32_t>().swap(starts_);
  std::vector<LObject*>().swap(nodes_);
  std::vector<std::uint32_t>().swap(positions_);
}

void SourceMap::clear() {
  std::vector<Tag*>().swap(keys_);
  releaseNodes();
}

LinkPairs::LinkPairs(const NodeLinks& links) {
  std::size_t count = 0;
  for (const auto& entry : links) count += entry.second.size();
  keys_.reserve(links.size());
  starts_.reserve(links.size() + 1);
  partners_.reserve(count);
  starts_.push_back(0);
  // A key without partners stays: it was compared all the same.
  for (const auto& [key, partners] : links) {
    keys_.push_back(key);
    partners_.insert(partners_.end(), partners.begin(), partners.end());
    starts_.push_back(static_cast<std::uint32_t>(partners_.size()));
  }
}

LinkPairs LinkPairs::inverted() const {
  // Each pair turned around as (partner id, key position, partner
  // position): the ids are read once, and the keys ascend by id already, so
  // sorting these numbers in place orders the turned pairs without reading
  // an object per comparison and without a second list.
  struct Turned {
    std::uint64_t partnerId;
    std::uint32_t key;
    std::uint32_t partner;
  };
  std::vector<Turned> turned;
  turned.reserve(partners_.size());
  for (std::size_t i = 0; i < keys_.size(); ++i) {
    for (std::uint32_t p = starts_[i]; p < starts_[i + 1]; ++p) {
      turned.push_back(Turned{partners_[p]->id(), static_cast<std::uint32_t>(i), p});
    }
  }
  sortByTwoKeys(
      turned.data(), turned.data() + turned.size(), [](const Turned& pair) { return pair.partnerId; },
      [](const Turned& pair) { return std::uint64_t{pair.key}; });
  LinkPairs out;
  out.partners_.reserve(turned.size());
  out.starts_.push_back(0);
  for (std::size_t i = 0; i < turned.size(); ++i) {
    const bool newKey = i == 0 || turned[i].partnerId != turned[i - 1].partnerId;
    if (newKey && i > 0) out.starts_.push_back(static_cast<std::uint32_t>(out.partners_.size()));
    if (newKey) out.keys_.push_back(partners_[turned[i].partner]);
    out.partners_.push_back(keys_[turned[i].key]);
  }
  if (!turned.empty()) out.starts_.push_back(static_cast<std::uint32_t>(out.partners_.size()));
  out.keys_.shrink_to_fit();
  out.starts_.shrink_to_fit();
  return out;
}

ObjectSpan<LObject*> LinkPairs::partnersOf(const LObject* node) const {
  const std::uint64_t id = node->id();
  const auto found = std::lower_bound(keys_.begin(), keys_.end(), id,
                                      [](const LObject* key, std::uint64_t wanted) { return key->id() < wanted; });
  if (found == keys_.end() || (*found)->id() != id) return ObjectSpan<LObject*>();
  return partnersAt(static_cast<std::size_t>(found - keys_.begin()));
}

bool LinkPairs::contains(const LObject* key, const LObject* partner) const {
  const ObjectSpan<LObject*> partners = partnersOf(key);
  const std::uint64_t id = partner->id();
  const auto found = std::lower_bound(partners.begin(), partners.end(), id,
                                      [](const LObject* node, std::uint64_t wanted) { return node->id() < wanted; });
  return found != partners.end() && (*found)->id() == id;
}

void LinkPairs::clear() {
  std::vector<LObject*>().swap(keys_);
  std::vector<std::uint32_t>().swap(starts_);
  std::vector<LObject*>().swap(partners_);
}

const LObject* sourceNodeOf(const Tag* source) {
  return source != nullptr && source->getValue() != nullptr ? source->getValue()->getValue() : nullptr;
}

bool writesStorage(const LObject* node) {
  if (node == nullptr || node->getKind() != Kind::Assign) return false;
  const ExpressionImpl* target = static_cast<const ExpressionImpl*>(node)->getOperand(0);
  if (target == nullptr) return false;
  switch (target->getKind()) {
    case Kind::Dot:
    case Kind::Arrow:
    case Kind::Subscript:
    case Kind::Deref:
      return true;
    default:
      return false;
  }
}

bool isEliminatedTagSource(const Tag* tag) {
  NodeKind kind{};
  return madeNodeKind(tag, kind) && isEliminatedKind(kind);
}

// -- Print

void TagInfo::releaseNodeTags() { NodeTags().swap(nodeTags_); }

void TagInfo::releaseSourceTags() { std::vector<Tag*>().swap(sources_); }

void TagInfo::releaseSourceNodes() {
  filtered_.releaseNodes();
  eliminated_.releaseNodes();
}

void TagInfo::releaseNodeData() {
  releaseNodeTags();
  std::vector<LObject*>().swap(nodes_);
  std::vector<Tag*>().swap(sources_);
  std::vector<SourceOrigin>().swap(sourceOrigins_);
  for (std::vector<bool>* bits : {&sourceEliminated_, &sourceOwnKind_, &sourceStores_}) std::vector<bool>().swap(*bits);
  std::vector<std::uint32_t>().swap(origins_);
  std::vector<std::uint32_t>().swap(sourceStarts_);
  std::vector<std::uint32_t>().swap(originStarts_);
  releaseSourceNodes();
}

void TagInfo::release() {
  releaseNodeData();
  filtered_.clear();
  eliminated_.clear();
}

void TagInfo::print(std::ostream& out) const {
  printRow(out, {"Final IR Object\n", "composite tag sources\n", "composite tag values\n"});
  for (const auto& [node, tag] : nodeTags_) {
    std::ostringstream object, origin, value;
    printNodeLine(object, node);
    tag->printOrigin(origin, 0);
    tag->printValue(value, 0);
    printRow(out, {cellText(object), cellText(origin), cellText(value)});
  }
  out << "***************** FILTERED TAG INFO ***********************" << std::endl;
  printSources(filtered_, out);
  out << "***************** ELIMINATED TAG INFO ***********************" << std::endl;
  printSources(eliminated_, out);
}

void TagInfo::printSources(const SourceMap& sources, std::ostream& out) const {
  printRow(out, {"Tag Source\n", "Contributes to final IR Object\n", "Tag Value\n"});
  for (const auto& [source, nodes] : sources) {
    std::ostringstream origin, finals, value;
    source->printOrigin(origin, 0);
    for (const LObject* node : nodes) printNodeLine(finals, node);
    source->printValue(value, 0);
    printRow(out, {cellText(origin), cellText(finals), cellText(value)});
  }
}

// -- Matching

namespace {

// The partners of a node: by a search of the map, or by the cursor's walk
// along the link pairs.
template <class Visit>
void forEachPartner(const NodeLinks& links, LObject* node, Visit visit) {
  const auto linked = links.find(node);
  if (linked == links.end()) return;
  for (LObject* partner : linked->second) visit(partner);
}

template <class Visit>
void forEachPartner(PartnerCursor& links, LObject* node, Visit visit) {
  for (LObject* partner : links.partnersOf(node)) visit(partner);
}

const NodeLinks& partnerFinder(const NodeLinks& links) { return links; }
PartnerCursor partnerFinder(const LinkPairs& links) { return PartnerCursor(links); }

// The places of nodes asked in ascending id among the information's nodes
// (nodeCount() for a node it lacks), found by a walk along them, which
// ascend too; a node among the next few is found by its address, without
// reading any. A node below the last one asked is searched for back from
// there, one far ahead of it from there on.
class SourcesCursor {
 public:
  explicit SourcesCursor(const TagInfo& info) : info_(info) {}
  std::size_t indexOf(const LObject* node) {
    const std::size_t count = info_.nodeCount();
    const std::size_t near = placeNear(node, at_, count, [this](std::size_t i) { return info_.nodeAt(i); });
    if (near < count) return at_ = near;
    const std::uint64_t id = node->id();
    if (at_ > 0 && at_ <= count && info_.nodeAt(at_ - 1)->id() >= id) {
      const std::size_t found =
          firstIdNotBelowBefore(at_, id, [this](std::size_t i) { return info_.nodeAt(i)->id(); });
      return info_.nodeAt(found)->id() == id ? found : count;
    }
    constexpr std::size_t kSteps = 8;
    for (std::size_t step = 0; at_ < count && info_.nodeAt(at_)->id() < id; ++step, ++at_) {
      if (step == kSteps) {
        // The first node at or above the id, from here on.
        std::size_t below = at_, above = count;
        while (below < above) {
          const std::size_t middle = below + (above - below) / 2;
          if (info_.nodeAt(middle)->id() < id) {
            below = middle + 1;
          } else {
            above = middle;
          }
        }
        at_ = below;
        break;
      }
    }
    return at_ < count && info_.nodeAt(at_)->id() == id ? at_ : count;
  }

 private:
  const TagInfo& info_;
  std::size_t at_ = 0;
};

// Calls visit(source, matched) for each source of the map in order, with
// what gather(index, out) appends for the sources (of `other`, eliminated
// ones included) of each node linked to the source's nodes, `index` being
// the linked node's place among the nodes of `other`,
// repeats kept. A node is in the lists of each of its sources: what its
// partners give is gathered once per node, as a run of one list. The runs
// are kept by the node's position in the list of the information that filed
// the map, and made in that order, which is ascending id: the partners and
// their sources are then found by walks along the links and the other
// side's nodes, where a table keyed by node would miss the cache per look-up.
template <class Item, class Links, class Gather, class Visit>
void visitMatches(const TagInfo::SourceMap& sources, const TagInfo& other, const Links& links, Gather gather,
                  Visit visit) {
  const std::vector<LObject*>& nodes = sources.nodes();
  const std::vector<std::uint32_t>& at = sources.positions();
  std::size_t positions = 0;
  for (std::uint32_t position : at) positions = std::max<std::size_t>(positions, position + 1);
  // Node p's run is gathered[runStarts[p], runStarts[p + 1]). Before its
  // run is made, runStarts[p] holds one more than the place of one of its
  // entries in the map's node list, or 0 for a node no source names.
  std::vector<std::uint32_t> runStarts(positions + 1, 0);
  for (std::size_t i = 0; i < at.size(); ++i) runStarts[at[i]] = static_cast<std::uint32_t>(i + 1);
  std::vector<Item> gathered;
  decltype(auto) partners = partnerFinder(links);
  SourcesCursor otherSources(other);
  for (std::size_t p = 0; p < positions; ++p) {
    const std::uint32_t entry = runStarts[p];
    runStarts[p] = static_cast<std::uint32_t>(gathered.size());
    if (entry == 0) continue;
    forEachPartner(partners, nodes[entry - 1], [&](LObject* partner) {
      const std::size_t index = otherSources.indexOf(partner);
      if (index < other.nodeCount()) gather(index, gathered);
    });
  }
  runStarts[positions] = static_cast<std::uint32_t>(gathered.size());
  std::vector<Item> matched;
  for (std::size_t k = 0; k < sources.size(); ++k) {
    matched.clear();
    for (std::uint32_t position : sources.positionsAt(k)) {
      matched.insert(matched.end(), gathered.begin() + runStarts[position], gathered.begin() + runStarts[position + 1]);
    }
    visit(sources.keys()[k], matched);
  }
}

}  // namespace

void matchTagSources(const TagInfo::SourceMap& sources, const TagInfo& other, const NodeLinks& links, TagLinks& out) {
  const auto gatherSources = [&other](std::size_t index, std::vector<Tag*>& gathered) {
    const TagInfo::Sources partnerSources = other.sourcesAt(index);
    gathered.insert(gathered.end(), partnerSources.begin(), partnerSources.end());
  };
  visitMatches<Tag*>(sources, other, links, gatherSources, [&out](Tag* source, const std::vector<Tag*>& matched) {
    // The sources come in id order, so a new entry goes to the end.
    out.try_emplace(out.end(), source)->second.insert(matched.begin(), matched.end());
  });
}

namespace {

using SourcesOf = const TagInfo::SourceMap& (TagInfo::*)() const;

void traceBothWays(TagTrace& trace, const TagInfo& left, const TagInfo& right, const NodeLinks& links,
                   const NodeLinks& inverted, SourcesOf sources) {
  matchTagSources((left.*sources)(), right, links, trace.forward);
  matchTagSources((right.*sources)(), left, inverted, trace.backward);
}

void traceBothWays(TagTrace& trace, const TagInfo& left, const TagInfo& right, const NodeLinks& links,
                   SourcesOf sources) {
  NodeLinks inverted;
  invertLinkMap(links, inverted);
  traceBothWays(trace, left, right, links, inverted, sources);
}

}  // namespace

void traceTagSources(TagTrace& trace, const TagInfo& left, const TagInfo& right, const NodeLinks& links) {
  traceBothWays(trace, left, right, links, &TagInfo::filteredSources);
}

void traceEliminatedTagSources(TagTrace& trace, const TagInfo& left, const TagInfo& right, const NodeLinks& links) {
  traceBothWays(trace, left, right, links, &TagInfo::eliminatedSources);
}

void traceTagSources(TagTrace& trace, const TagInfo& left, const TagInfo& right, const NodeLinks& links,
                     const NodeLinks& inverted) {
  traceBothWays(trace, left, right, links, inverted, &TagInfo::filteredSources);
}

void traceEliminatedTagSources(TagTrace& trace, const TagInfo& left, const TagInfo& right, const NodeLinks& links,
                               const NodeLinks& inverted) {
  traceBothWays(trace, left, right, links, inverted, &TagInfo::eliminatedSources);
}

void invertLinkMap(const NodeLinks& links, NodeLinks& out) {
  for (const auto& [from, targets] : links) {
    for (LObject* to : targets) out.add(to, from);
  }
}

void collectTraceIds(const TagLinks& links, TraceIdMap& out) {
  for (const auto& [source, matched] : links) {
    TagIdSet sourceIds, matchedIds;
    source->collectIds(sourceIds);
    for (const Tag* tag : matched) tag->collectIds(matchedIds);
    for (std::uint64_t id : sourceIds) out[id].insert(matchedIds.begin(), matchedIds.end());
  }
}

namespace {

// Appends the ids the tag names (Tag::collectIds); a block, signal or line
// tag names its one object, which is read without a set.
void appendTagIds(const Tag* tag, std::vector<std::uint64_t>& out, TagIdSet& scratch) {
  const Object* object = nullptr;
  switch (tag->kind()) {
    case BlockTagKind: object = static_cast<const BlockTag*>(tag)->getBlock(); break;
    case SignalTagKind: object = static_cast<const SignalTag*>(tag)->getSignal(); break;
    case CodeLineTagKind: object = static_cast<const CodeLineTag*>(tag)->getSourceLine(); break;
    default:
      scratch.clear();
      tag->collectIds(scratch);
      out.insert(out.end(), scratch.begin(), scratch.end());
      return;
  }
  if (object != nullptr) out.push_back(object->id());
}

// appendTagIds for a source whose origin filter read: a block, signal or
// line is found without reading the tag.
void appendSourceIds(SourceOrigin origin, std::vector<std::uint64_t>& out, TagIdSet& scratch) {
  const Object* object = nullptr;
  switch (origin.tagKind()) {
    case BlockTagKind: object = origin.objectAs<BZBlock>(); break;
    case SignalTagKind: object = origin.objectAs<BZSignal>(); break;
    case CodeLineTagKind: {
      BZCode* line = origin.objectAs<BZCode>();
      object = line != nullptr ? line : missingCodeLocation();
      break;
    }
    default:
      appendTagIds(origin.objectAs<Tag>(), out, scratch);
      return;
  }
  if (object != nullptr) out.push_back(object->id());
}

// Adds the pairs of each id the source names with each of the matched ids
// (repeats allowed in both; the matched ids are sorted here). The scratch
// lists are reused.
void addIdPairs(const Tag* source, std::vector<std::uint64_t>& matchedIds, TraceIdPairs& pairs,
                std::vector<std::uint64_t>& sourceIds, TagIdSet& scratch) {
  if (matchedIds.empty()) return;
  // Matched tags often name one object: their repeats go before pairing.
  std::sort(matchedIds.begin(), matchedIds.end());
  matchedIds.erase(std::unique(matchedIds.begin(), matchedIds.end()), matchedIds.end());
  sourceIds.clear();
  appendTagIds(source, sourceIds, scratch);
  for (std::uint64_t id : sourceIds) {
    for (std::uint64_t other : matchedIds) pairs.emplace_back(id, other);
  }
}

// The same for the ids the matched tags name.
template <class Tags>
void addTraceIdPairs(const Tag* source, const Tags& matched, TraceIdPairs& pairs,
                     std::vector<std::uint64_t>& sourceIds, std::vector<std::uint64_t>& matchedIds,
                     TagIdSet& scratch) {
  matchedIds.clear();
  for (const Tag* tag : matched) appendTagIds(tag, matchedIds, scratch);
  addIdPairs(source, matchedIds, pairs, sourceIds, scratch);
}

// Sorts pairs that mostly ascend already. The pairs below the largest one
// kept before them are set aside, sorted, and merged back in from the end,
// so that a run out of order by a few pairs costs a pass and a sort of those
// few. A run with more than one in sixteen pairs set aside is sorted whole.
void sortMostlyAscending(TraceIdPairs::iterator first, TraceIdPairs::iterator last) {
  constexpr std::ptrdiff_t kShortRun = 32;
  constexpr std::ptrdiff_t kAsideShare = 16;
  const std::ptrdiff_t length = last - first;
  if (std::is_sorted(first, last)) return;
  std::ptrdiff_t behind = 0;
  if (length >= kShortRun) {
    auto largest = first;
    for (auto at = first + 1; at != last; ++at) {
      if (*at < *largest) {
        ++behind;
      } else {
        largest = at;
      }
    }
  }
  if (length < kShortRun || behind * kAsideShare > length) {
    std::sort(first, last);
    return;
  }
  TraceIdPairs aside;
  aside.reserve(static_cast<std::size_t>(behind));
  auto kept = first + 1;
  for (auto at = first + 1; at != last; ++at) {
    if (*at < *(kept - 1)) {
      aside.push_back(*at);
    } else {
      *kept++ = *at;
    }
  }
  std::sort(aside.begin(), aside.end());
  auto write = last;
  auto next = aside.end();
  while (next != aside.begin()) {
    if (kept != first && *(next - 1) < *(kept - 1)) {
      *--write = *--kept;
    } else {
      *--write = *--next;
    }
  }
}

void sortPairs(TraceIdPairs& pairs) {
  // The pairs come source after source, each source's id with its matched
  // ids ascending: where the sources' ids ascend, only the pairs of one id
  // need sorting, by the matched ids, which mostly ascend too.
  const auto firstBelow = [](const std::pair<std::uint64_t, std::uint64_t>& a,
                             const std::pair<std::uint64_t, std::uint64_t>& b) { return a.first < b.first; };
  if (std::is_sorted(pairs.begin(), pairs.end(), firstBelow)) {
    for (auto run = pairs.begin(); run != pairs.end();) {
      const std::uint64_t id = run->first;
      const auto end = std::find_if(run, pairs.end(), [id](const auto& pair) { return pair.first != id; });
      sortMostlyAscending(run, end);
      run = end;
    }
  } else {
    sortMostlyAscending(pairs.begin(), pairs.end());
  }
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  pairs.shrink_to_fit();
}

}  // namespace

TraceIdPairs traceIdPairs(const TagLinks& links) {
  // The pairs of every source, sorted once: the same pairs as
  // collectTraceIds gives, without a set per id.
  TraceIdPairs pairs;
  std::vector<std::uint64_t> sourceIds, matchedIds;
  TagIdSet scratch;
  for (const auto& [source, matched] : links) addTraceIdPairs(source, matched, pairs, sourceIds, matchedIds, scratch);
  sortPairs(pairs);
  return pairs;
}

namespace {

template <class Links>
TraceIdPairs matchedPairs(const TagInfo::SourceMap& sources, const TagInfo& other, const Links& links) {
  // A node's partners give the ids their sources name, read once per node:
  // the ids of the matched tags are the ids of each node's run, whichever
  // tags repeat, and a tag read per source would be read again for each
  // source of the node.
  TraceIdPairs pairs;
  std::vector<std::uint64_t> sourceIds;
  TagIdSet scratch;
  const auto gatherIds = [&scratch, &other](std::size_t index, std::vector<std::uint64_t>& gathered) {
    const std::size_t count = other.sourceCountAt(index);
    for (std::size_t k = 0; k < count; ++k) appendSourceIds(other.originAt(index, k), gathered, scratch);
  };
  visitMatches<std::uint64_t>(sources, other, links, gatherIds, [&](Tag* source, std::vector<std::uint64_t>& matched) {
    addIdPairs(source, matched, pairs, sourceIds, scratch);
  });
  sortPairs(pairs);
  return pairs;
}

}  // namespace

TraceIdPairs matchedTraceIdPairs(const TagInfo::SourceMap& sources, const TagInfo& other, const NodeLinks& links) {
  return matchedPairs(sources, other, links);
}

TraceIdPairs matchedTraceIdPairs(const TagInfo::SourceMap& sources, const TagInfo& other, const LinkPairs& links) {
  return matchedPairs(sources, other, links);
}

void exportTraceIdPairs(const std::string& table, const TraceIdPairs& pairs) {
  std::string idText;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (i == 0 || pairs[i].first != pairs[i - 1].first) idText = std::to_string(pairs[i].first);
    appendResultRow(table, idText, std::to_string(pairs[i].second));
  }
}

void exportTagTraceability(const std::string& table, const TagLinks& links) {
  exportTraceIdPairs(table, traceIdPairs(links));
}

}  // namespace DVIR
