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
#include <cstdint>
#include <iosfwd>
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
using TagLinks = std::map<Tag*, TagSet, ObjectIdLess>;

// Both directions of a matching: left source -> right sources (forward) and
// right source -> left sources (backward). Entries may hold empty sets.
struct TagTrace {
  TagLinks forward;
  TagLinks backward;
};

// Object id -> object ids, both ascending.
using TraceIdMap = std::map<std::uint64_t, std::set<std::uint64_t>>;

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
    map.entries_.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      if (i == 0 || order[i].first != order[i - 1].first) map.entries_.push_back(entries[order[i].second]);
    }
    return map;
  }

  void swap(IdSortedMap& other) { entries_.swap(other.entries_); }
  // The key's id is above every id the map holds.
  void append(Key key, Value value) { entries_.emplace_back(key, std::move(value)); }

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
  // Gives every value's memory back, keeping the keys (each value empty).
  void releaseValues() {
    for (value_type& entry : entries_) Value().swap(entry.second);
  }
  // Raises std::out_of_range for a key the map lacks.
  const Value& at(const Object* key) const {
    const auto found = find(key);
    if (found == end()) throw std::out_of_range("no entry for the object");
    return found->second;
  }

 private:
  std::vector<value_type> entries_;
};

class TagInfo : public Object {
 public:
  using NodeList = std::vector<LObject*>;
  // A leaf tag source -> its final nodes in the order met (repeats kept).
  using SourceMap = IdSortedMap<Tag*, NodeList>;
  using NodeTags = IdSortedMap<LObject*, Tag*>;
  // Node -> its leaf sources: entries in ascending node id, sources in
  // ascending id without repeats.
  using SourceList = std::vector<Tag*>;
  using NodeSources = std::vector<std::pair<LObject*, SourceList>>;
  using SourcePredicate = bool (*)(const Tag*);

  // The tags of the slice's root and of everything under it. Neither the
  // slice nor the handler is owned or kept.
  TagInfo(const Slice* slice, TagHandler* handler, bool skipSignalTags);
  // The same for any root (a whole function body).
  TagInfo(LObject* root, TagHandler* handler, bool skipSignalTags);
  // The tags of the nodes, each looked up under its object key.
  TagInfo(NodeSet nodes, TagHandler* handler, bool skipSignalTags);

  // Builds the source maps: the sources the predicate accepts go to the
  // eliminated map, the others to the filtered one. Run once, before the
  // source maps are read.
  void filter(SourcePredicate eliminates);

  const NodeTags& nodeTags() const { return nodeTags_; }
  // Every leaf source of a node, eliminated ones included; filled by filter.
  const NodeSources& nodeSources() const { return nodeSources_; }
  // The node's entry of nodeSources; null when it has none.
  const SourceList* sourcesOf(const LObject* node) const;
  // Per entry of nodeSources, at the same position: the node's filtered
  // sources in the order of its tag's leaves (depth first), each once. The
  // first is where the value was made or first assigned.
  const std::vector<SourceList>& nodeFilteredOrder() const { return nodeFilteredOrder_; }
  // True when filter filed the source among the eliminated ones.
  bool isEliminated(const Tag* source) const { return isEliminated_ != nullptr && isEliminated_(source); }
  const SourceMap& filteredSources() const { return filtered_; }
  const SourceMap& eliminatedSources() const { return eliminated_; }
  bool skipsSignalTags() const { return skipSignalTags_; }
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

  void collect(LObject* root, TagHandler* handler, Entered& entered) const;
  // Enters the node with the tag unless the tag is a skipped signal tag; the
  // first tag entered for a node is the one it keeps.
  void enter(Entered& entered, LObject* node, Tag* tag) const;
  void reportUntagged(const LObject* node) const;
  void printSources(const SourceMap& sources, std::ostream& out) const;

  NodeTags nodeTags_;
  NodeSources nodeSources_;
  std::vector<SourceList> nodeFilteredOrder_;
  SourceMap filtered_;
  SourceMap eliminated_;
  SourcePredicate isEliminated_ = nullptr;
  bool skipSignalTags_;
};

// True when the node the tag was made for only reads or reaches data: a
// subscript, dereference, cast, ranged variable, index triple, variable,
// member access or phi.
bool isEliminatedTagSource(const Tag* tag);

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
// One row ("ID1", "ID2") per pair.
void exportTraceIdPairs(const std::string& table, const TraceIdPairs& pairs);
// One row per pair of the trace ids of the map, ascending.
void exportTagTraceability(const std::string& table, const TagLinks& links);

}  // namespace DVIR

#endif  // DORVA_ENGINE_VERIFY_TAG_INFO_H
