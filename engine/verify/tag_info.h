// Tag information and tag matching. A TagInfo gathers the tags of the final
// nodes of one tree (a slice, a whole function body or a set of nodes) from
// the side's tag handler (engine/tags/tag_handler.h) and turns them around:
// from each leaf tag source to the final nodes it contributes to, split into
// filtered sources (computations) and eliminated ones (reads and accesses).
// Tag matching relates the sources of two sides through a link map of final
// nodes (engine/ir/link_table.h) into a TagTrace, which the definitions
// (linked_def.h) write as pairs of object ids into traceability tables.
// Every map here is ordered by object identifier; signal tags never take part
// in the information the system builds.
#ifndef DORVA_ENGINE_VERIFY_TAG_INFO_H
#define DORVA_ENGINE_VERIFY_TAG_INFO_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/ir/id_order.h"
#include "engine/ir/link_table.h"
#include "engine/ir/object.h"
#include "engine/tags/tag_handler.h"

namespace DVIR {

class LObject;
class Slice;
class Tag;

// Model node -> code nodes (or the reverse), as a link table holds them.
using NodeLinks = LinkTable::NodeLinks;
using NodeSet = LinkTable::NodeSet;

// A tag source -> the matched tag sources of the other side.
using TagLinks = std::map<Tag*, TagSet, TagIdLess>;

// Both directions of a matching: left source -> right sources (forward) and
// right source -> left sources (backward). Entries may hold empty sets.
struct TagTrace {
  TagLinks forward;
  TagLinks backward;
};

// Object id -> object ids, both ascending.
using TraceIdMap = std::map<std::uint64_t, std::set<std::uint64_t>>;

// A run of consecutive elements of a list that outlives the view.
template <class T>
class ObjectSpan {
 public:
  ObjectSpan() = default;
  ObjectSpan(const T* first, std::size_t count) : first_(first), count_(count) {}
  const T* begin() const { return first_; }
  const T* end() const { return first_ + count_; }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const T& operator[](std::size_t i) const { return first_[i]; }

 private:
  const T* first_ = nullptr;
  std::size_t count_ = 0;
};

// Node -> nodes, the keys in ascending id, each with its nodes ascending:
// a link map held as one list of keys and one list of all their nodes, a
// key's nodes being a run of it, without a tree node per entry.
class LinkPairs {
 public:
  LinkPairs() = default;
  // Every (key, value) pair of the map; a key with no value is kept.
  explicit LinkPairs(const NodeLinks& links);
  // The pairs turned around: (b, a) for every (a, b).
  LinkPairs inverted() const;

  bool empty() const { return keys_.empty(); }
  // The number of keys.
  std::size_t size() const { return keys_.size(); }
  // The keys, ascending.
  const std::vector<LObject*>& keys() const { return keys_; }
  ObjectSpan<LObject*> partnersAt(std::size_t index) const {
    return ObjectSpan<LObject*>(partners_.data() + starts_[index], starts_[index + 1] - starts_[index]);
  }
  // The nodes paired with the node, ascending; empty when it has none.
  ObjectSpan<LObject*> partnersOf(const LObject* node) const;
  // True when the pair is held.
  bool contains(const LObject* key, const LObject* partner) const;
  void clear();

 private:
  std::vector<LObject*> keys_;
  // Where each key's nodes start in partners_, one longer than the keys.
  std::vector<std::uint32_t> starts_;
  std::vector<LObject*> partners_;
};

// The partners of nodes asked in ascending id, found by a walk along the
// keys, which ascend too: each key is read once, where a search per node
// would read a few keys far apart in memory, and a node among the next few
// keys is found by its address, without reading any. A node asked below
// the last one is searched for back from there.
class PartnerCursor {
 public:
  explicit PartnerCursor(const LinkPairs& links) : links_(links) {}
  ObjectSpan<LObject*> partnersOf(const LObject* node) {
    const std::vector<LObject*>& keys = links_.keys();
    const std::size_t near = placeNear(node, at_, keys.size(), [&keys](std::size_t i) { return keys[i]; });
    if (near < keys.size()) {
      at_ = near;
      return links_.partnersAt(near);
    }
    const std::uint64_t id = node->id();
    if (at_ > 0 && at_ <= keys.size() && keys[at_ - 1]->id() >= id) {
      const std::size_t found = firstIdNotBelowBefore(at_, id, [&keys](std::size_t i) { return keys[i]->id(); });
      return keys[found]->id() == id ? links_.partnersAt(found) : ObjectSpan<LObject*>();
    }
    while (at_ < keys.size() && keys[at_]->id() < id) ++at_;
    if (at_ < keys.size() && keys[at_]->id() == id) return links_.partnersAt(at_);
    return ObjectSpan<LObject*>();
  }

 private:
  const LinkPairs& links_;
  std::size_t at_ = 0;
};

// A map from objects to values held as one vector of entries in ascending
// key id, each key once: filled in order, read by iteration and by binary
// search.
template <class Key, class Value>
class IdSortedMap {
 public:
  using value_type = std::pair<Key, Value>;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  IdSortedMap() = default;
  // Takes entries in any order; of entries with one key the first is kept.
  static IdSortedMap fromUnsorted(const std::vector<value_type>& entries) {
    std::vector<std::pair<std::uint64_t, std::size_t>> order;
    order.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) order.emplace_back(entries[i].first->id(), i);
    sortIdPositions(order);
    IdSortedMap map;
    std::size_t distinct = 0;
    for (std::size_t i = 0; i < order.size(); ++i) distinct += i == 0 || order[i].first != order[i - 1].first;
    map.entries_.reserve(distinct);
    for (std::size_t i = 0; i < order.size(); ++i) {
      if (i == 0 || order[i].first != order[i - 1].first) map.entries_.push_back(entries[order[i].second]);
    }
    return map;
  }

  void swap(IdSortedMap& other) { entries_.swap(other.entries_); }

  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const_iterator find(const Object* key) const {
    const std::uint64_t id = key->id();
    const auto found = std::lower_bound(entries_.begin(), entries_.end(), id,
                                        [](const value_type& entry, std::uint64_t wanted) { return entry.first->id() < wanted; });
    return found != entries_.end() && found->first->id() == id ? found : entries_.end();
  }
  std::size_t count(const Object* key) const { return find(key) != end() ? 1 : 0; }
  // Raises std::out_of_range for a key the map lacks.
  const Value& at(const Object* key) const {
    const auto found = find(key);
    if (found == end()) throw std::out_of_range("no entry for the object");
    return found->second;
  }

 private:
  std::vector<value_type> entries_;
};

// What a leaf tag source names, read once while filter has the tag at hand:
// the tag's kind and, for a block, signal or code-line tag, its object (the
// line as stored, null when unknown); for a tag of another kind, the tag
// itself. The status tables and the trace ids read this beside the node's
// sources instead of the tags, which lie far apart in the tag arena. One
// word: the address with the kind in the low bits that the alignment of
// objects and tags leaves free.
class SourceOrigin {
 public:
  SourceOrigin() = default;
  explicit SourceOrigin(const Tag* leaf);

  std::int32_t tagKind() const { return static_cast<std::int32_t>(bits_ & kKindBits); }
  // The object as the class the tag kind names (BZBlock for a block tag,
  // BZSignal for a signal tag, BZCode for a code-line tag, Tag for any
  // other kind).
  template <class T>
  T* objectAs() const {
    return reinterpret_cast<T*>(bits_ & ~kKindBits);
  }

 private:
  static constexpr std::uintptr_t kKindBits = 7;
  std::uintptr_t bits_ = 0;
};

// Tag sources in ascending id, each once, with the final nodes each
// contributes to: one list of sources and one list of all their nodes, a
// source's nodes being a run of it, and beside it each node's position in
// the node list of the information that filed it (TagInfo::nodeAt). The
// nodes can be given back alone.
class SourceMap {
 public:
  // A source with its nodes.
  using value_type = std::pair<Tag*, ObjectSpan<LObject*>>;

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = SourceMap::value_type;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = value_type;

    const_iterator(const SourceMap* map, std::size_t at) : map_(map), at_(at) {}
    value_type operator*() const { return {map_->keys_[at_], map_->nodesAt(at_)}; }
    const_iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const const_iterator& other) const { return at_ == other.at_; }
    bool operator!=(const const_iterator& other) const { return at_ != other.at_; }

   private:
    const SourceMap* map_;
    std::size_t at_;
  };

  const_iterator begin() const { return const_iterator(this, 0); }
  const_iterator end() const { return const_iterator(this, keys_.size()); }
  std::size_t size() const { return keys_.size(); }
  bool empty() const { return keys_.empty(); }
  // The sources, ascending.
  const std::vector<Tag*>& keys() const { return keys_; }
  std::size_t count(const Tag* key) const { return indexOf(key) < keys_.size() ? 1 : 0; }
  // The source's nodes in the order met, repeats kept (none once given
  // back). Raises std::out_of_range for a source the map lacks.
  ObjectSpan<LObject*> at(const Tag* key) const;
  ObjectSpan<LObject*> nodesAt(std::size_t index) const;
  // The positions of the nodes of nodesAt(index), one each.
  ObjectSpan<std::uint32_t> positionsAt(std::size_t index) const;
  // The nodes of every source, source after source, and their positions.
  const std::vector<LObject*>& nodes() const { return nodes_; }
  const std::vector<std::uint32_t>& positions() const { return positions_; }

  // Filling: the sources in ascending id, each followed by its nodes.
  void reserve(std::size_t keys, std::size_t nodes);
  void addSource(Tag* key);
  void addNode(LObject* node, std::uint32_t position) {
    nodes_.push_back(node);
    positions_.push_back(position);
  }
  // Gives back the nodes; the sources stay.
  void releaseNodes();
  void clear();

 private:
  // The source's position; size() when absent.
  std::size_t indexOf(const Tag* key) const;

  std::vector<Tag*> keys_;
  // Where each source's nodes start in nodes_; empty once they are given back.
  std::vector<std::uint32_t> starts_;
  std::vector<LObject*> nodes_;
  std::vector<std::uint32_t> positions_;
};

class TagInfo : public Object {
 public:
  using NodeList = std::vector<LObject*>;
  using SourceMap = DVIR::SourceMap;
  using NodeTags = IdSortedMap<LObject*, Tag*>;
  using SourceList = std::vector<Tag*>;
  using Sources = ObjectSpan<Tag*>;
  using SourcePredicate = bool (*)(const Tag*);
  // Which sources keep their final nodes after filtering.
  enum class KeptNodes {
    All,         // both maps
    Eliminated,  // only the eliminated sources' (the filtered ones keep none)
  };

  // The tags of the slice's root and of everything under it, a nop's
  // included where it has one (it stands for a value its block cannot
  // represent). Neither the slice nor the handler is owned or kept.
  TagInfo(const Slice* slice, TagHandler* handler, bool skipSignalTags);
  // The same for any root (a whole function body).
  TagInfo(LObject* root, TagHandler* handler, bool skipSignalTags);
  // The tags of the nodes, each looked up under its object key.
  TagInfo(const NodeSet& nodes, TagHandler* handler, bool skipSignalTags);

  // Builds the node sources and the source maps: the sources the predicate
  // accepts go to the eliminated map, the others to the filtered one. Run
  // once, before the source maps are read.
  void filter(SourcePredicate eliminates, KeptNodes kept = KeptNodes::All);

  // Each node with its tag; given back by releaseNodeTags.
  const NodeTags& nodeTags() const { return nodeTags_; }
  // The nodes with any leaf source, ascending, filled by filter: each with
  // every leaf source, eliminated ones included (ascending id, without
  // repeats), and its origins among them. The first filtered source in the
  // order of the tag's leaves (depth first) is where the value was made or
  // first assigned.
  std::size_t nodeCount() const { return nodes_.size(); }
  LObject* nodeAt(std::size_t index) const { return nodes_[index]; }
  Sources sourcesAt(std::size_t index) const { return runOf(sources_, sourceStarts_, index); }
  // The number of the node's sources, kept after releaseSourceTags.
  std::size_t sourceCountAt(std::size_t index) const { return sourceStarts_[index + 1] - sourceStarts_[index]; }
  // The places among the node's sources (as sourcesAt lists them) of its
  // origins, in the order of its tag's leaves: the filtered sources of each
  // class of object (block, signal, line) up to the first whose object
  // stands for a statement of the code (a root inport's block does not),
  // and the later ones made for the same node as that one.
  ObjectSpan<std::uint32_t> originPlacesAt(std::size_t index) const {
    return ObjectSpan<std::uint32_t>(origins_.data() + originStarts_[index],
                                     originStarts_[index + 1] - originStarts_[index]);
  }
  // The node's sources; empty when it has none.
  Sources sourcesOf(const LObject* node) const;
  // True when filter filed the source among the eliminated ones.
  bool isEliminated(const Tag* source) const { return isEliminated_ != nullptr && isEliminated_(source); }
  // The same for the node's k-th source as sourcesAt lists them.
  bool isEliminatedAt(std::size_t index, std::size_t k) const { return sourceEliminated_[sourceStarts_[index] + k]; }
  // For the node's k-th source, when filter did not eliminate it: whether it
  // was made for a node of the node's own kind (the computation the node is
  // a copy of), and whether for an assignment that writes through storage
  // (writesStorage). Both false for an eliminated source.
  bool isOwnKindAt(std::size_t index, std::size_t k) const { return sourceOwnKind_[sourceStarts_[index] + k]; }
  bool storesAt(std::size_t index, std::size_t k) const { return sourceStores_[sourceStarts_[index] + k]; }
  // What the node's k-th source names.
  SourceOrigin originAt(std::size_t index, std::size_t k) const { return sourceOrigins_[sourceStarts_[index] + k]; }
  const SourceMap& filteredSources() const { return filtered_; }
  const SourceMap& eliminatedSources() const { return eliminated_; }
  bool skipsSignalTags() const { return skipSignalTags_; }
  // Gives back the node tags, which only filter and the print read.
  void releaseNodeTags();
  // Gives back the node sources' tags: sourcesAt gives none from then on,
  // while the sources' count, answers and origins stay.
  void releaseSourceTags();
  // Gives back the nodes of the eliminated and filtered sources; the
  // sources stay.
  void releaseSourceNodes();
  // Gives back what only the status computation reads: the node tags, the
  // node sources and the nodes of each source. The sources stay, without
  // their nodes.
  void releaseNodeData();
  // Gives back everything the information holds, the sources too.
  void release();

  // Three tables in columns of 50: final node with its tag's origin and
  // value, then the filtered and the eliminated sources with their nodes.
  void print(std::ostream& out) const override;

 private:
  using Entered = std::vector<NodeTags::value_type>;
  // A distinct leaf source of a node met by filter, with its id (read once,
  // so that sorting and searching the node's leaves reads no tag) and its
  // answers.
  struct MarkedLeaf {
    Tag* leaf;
    std::uint64_t id;
    SourceOrigin origin;
    // The node the source was made for; null for none.
    const LObject* made;
    bool eliminated;
    bool ownKind;
    bool stores;
    // Whether the node's leaves have met it already.
    bool met;
  };
  static Sources runOf(const std::vector<Tag*>& list, const std::vector<std::uint32_t>& starts, std::size_t index) {
    if (list.empty()) return Sources();
    return Sources(list.data() + starts[index], starts[index + 1] - starts[index]);
  }
  void collect(LObject* root, TagHandler* handler, Entered& entered) const;
  // Enters the node with the tag unless the tag is a skipped signal tag; the
  // first tag entered for a node is the one it keeps.
  void enter(Entered& entered, LObject* node, Tag* tag) const;
  void reportUntagged(const LObject* node) const;
  void printSources(const SourceMap& sources, std::ostream& out) const;

  NodeTags nodeTags_;
  // The node sources: per node a run of sources_ and one of origins_ (places
  // in its run of sources_), the starts one longer than the nodes.
  std::vector<LObject*> nodes_;
  std::vector<std::uint32_t> sourceStarts_;
  std::vector<Tag*> sources_;
  // Beside sources_: whether the source is eliminated, and the answers of
  // isOwnKindAt and storesAt, found while filter's walk had the node the
  // source was made for at hand.
  std::vector<bool> sourceEliminated_;
  std::vector<bool> sourceOwnKind_;
  std::vector<bool> sourceStores_;
  std::vector<SourceOrigin> sourceOrigins_;
  std::vector<std::uint32_t> originStarts_;
  std::vector<std::uint32_t> origins_;
  SourceMap filtered_;
  SourceMap eliminated_;
  SourcePredicate isEliminated_ = nullptr;
  bool skipSignalTags_;
};

// True when the node the tag was made for only reads or reaches data: a
// subscript, dereference, cast, ranged variable, index triple, variable,
// member access or phi.
bool isEliminatedTagSource(const Tag* tag);
// The node the tag was made for; null for none.
const LObject* sourceNodeOf(const Tag* source);
// An assignment whose target is a member, an element or a pointee.
bool writesStorage(const LObject* node);

// For each source of the map: the sources (of `other`, eliminated ones
// included) of the nodes linked to the source's nodes join its entry in
// `out`; the entry is made even when nothing matched.
void matchTagSources(const TagInfo::SourceMap& sources, const TagInfo& other, const NodeLinks& links, TagLinks& out);

// Both directions over the filtered sources (left ones forward through the
// links, right ones backward through the inverted links), added to what the
// trace holds.
void traceTagSources(TagTrace& trace, const TagInfo& left, const TagInfo& right, const NodeLinks& links);
// The same over the eliminated sources.
void traceEliminatedTagSources(TagTrace& trace, const TagInfo& left, const TagInfo& right, const NodeLinks& links);
// Both, with the inversion of the links (invertLinkMap) made already.
void traceTagSources(TagTrace& trace, const TagInfo& left, const TagInfo& right, const NodeLinks& links,
                     const NodeLinks& inverted);
void traceEliminatedTagSources(TagTrace& trace, const TagInfo& left, const TagInfo& right, const NodeLinks& links,
                               const NodeLinks& inverted);

// Adds, for every pair (a, b) of the links, a to the set of b in `out`.
void invertLinkMap(const NodeLinks& links, NodeLinks& out);

// Per source: each id the source names gets the ids its matched sources
// name (an entry is made even when they name none).
void collectTraceIds(const TagLinks& links, TraceIdMap& out);

// Pairs of object ids, ascending, each once: the rows of a traceability table.
using TraceIdPairs = std::vector<std::pair<std::uint64_t, std::uint64_t>>;

// The pairs of the trace ids of the map: each id a source names with each
// id its matched sources name.
TraceIdPairs traceIdPairs(const TagLinks& links);
// The pairs that matchTagSources followed by traceIdPairs gives, without
// the matching's sets.
TraceIdPairs matchedTraceIdPairs(const TagInfo::SourceMap& sources, const TagInfo& other, const NodeLinks& links);
TraceIdPairs matchedTraceIdPairs(const TagInfo::SourceMap& sources, const TagInfo& other, const LinkPairs& links);
// One row ("ID1", "ID2") per pair.
void exportTraceIdPairs(const std::string& table, const TraceIdPairs& pairs);
// One row per pair of the trace ids of the map, ascending.
void exportTagTraceability(const std::string& table, const TagLinks& links);

}  // namespace DVIR

#endif  // DORVA_ENGINE_VERIFY_TAG_INFO_H
