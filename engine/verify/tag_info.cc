#include "engine/verify/tag_info.h"

#include <algorithm>
#include <iostream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>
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

TagInfo::TagInfo(NodeSet nodes, TagHandler* handler, bool skipSignalTags) : skipSignalTags_(skipSignalTags) {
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
  // entered already; only the verbose report of untagged nodes repeats per
  // path, so only it needs the full walk.
  if (verboseFlag || !speedShortcutsOn) {
    collectAllExprSlots(root, slots);
  } else {
    collectAllDistinctExprSlots(root, slots);
  }
  entered.reserve(slots.size() + 1);
  for (ExpressionImpl** slot : slots) {
    ExpressionImpl* expression = *slot;
    if (expression == nullptr || isNop(expression)) continue;
    KeyObject* key = keyForSlot(slot);
    // A key may hold a null tag, which is entered as no tag but is no
    // untagged node.
    if (Tag* tag = handler->getTag(key)) {
      enter(entered, expression, tag);
    } else if (!handler->hasTag(key)) {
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

void TagInfo::filter(SourcePredicate eliminates) {
  // The sources are numbered in the order first met and their occurrences
  // listed, so that each source's node list is made at its size; then the
  // sources are filed in id order into one of the two maps. The nodes come
  // in id order, so each node's entry goes to the end of its map.
  isEliminated_ = eliminates;
  std::unordered_map<const Tag*, std::size_t> numbers;
  numbers.reserve(nodeTags_.size());
  std::vector<Tag*> sources;
  std::vector<std::size_t> counts;
  std::vector<std::pair<std::size_t, LObject*>> occurrences;
  occurrences.reserve(nodeTags_.size());
  nodeSources_.reserve(nodeTags_.size());
  nodeFilteredOrder_.reserve(nodeTags_.size());
  std::vector<Tag*> leaves;
  std::unordered_set<const Tag*> seen;
  for (const auto& [node, tag] : nodeTags_) {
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
    SourceList& ordered = nodeFilteredOrder_.emplace_back();
    // A few leaves are told apart by a look at those kept; many through a set.
    constexpr std::size_t kFewLeaves = 16;
    const bool few = leaves.size() <= kFewLeaves;
    if (!few) seen.clear();
    for (Tag* leaf : leaves) {
      if (eliminates != nullptr && eliminates(leaf)) continue;
      const bool first = few ? std::find(ordered.begin(), ordered.end(), leaf) == ordered.end() : seen.insert(leaf).second;
      if (first) ordered.push_back(leaf);
    }
    for (Tag* leaf : leaves) {
      const auto [number, made] = numbers.try_emplace(leaf, sources.size());
      if (made) {
        sources.push_back(leaf);
        counts.push_back(0);
      }
      ++counts[number->second];
      occurrences.emplace_back(number->second, node);
    }
    if (leaves.size() > 1) {
      std::sort(leaves.begin(), leaves.end(), ObjectIdLess());
      leaves.erase(std::unique(leaves.begin(), leaves.end()), leaves.end());
    }
    nodeSources_.emplace_back(node, SourceList(leaves.begin(), leaves.end()));
  }
  std::vector<NodeList> nodeLists(sources.size());
  for (std::size_t i = 0; i < sources.size(); ++i) nodeLists[i].reserve(counts[i]);
  for (const auto& [number, node] : occurrences) nodeLists[number].push_back(node);
  std::vector<std::pair<std::uint64_t, std::size_t>> order;
  order.reserve(sources.size());
  for (std::size_t i = 0; i < sources.size(); ++i) order.emplace_back(sources[i]->id(), i);
  sortIdPositions(order);
  for (const auto& entry : order) {
    Tag* source = sources[entry.second];
    SourceMap& filed = isEliminated(source) ? eliminated_ : filtered_;
    filed.append(source, std::move(nodeLists[entry.second]));
  }
}

const TagInfo::SourceList* TagInfo::sourcesOf(const LObject* node) const {
  const std::uint64_t id = node->id();
  const auto found = std::lower_bound(nodeSources_.begin(), nodeSources_.end(), id,
                                      [](const auto& entry, std::uint64_t key) { return entry.first->id() < key; });
  return found != nodeSources_.end() && found->first->id() == id ? &found->second : nullptr;
}

bool isEliminatedTagSource(const Tag* tag) {
  const LObject* node = tag != nullptr && tag->getValue() != nullptr ? tag->getValue()->getValue() : nullptr;
  if (node == nullptr) return false;
  switch (node->getKind()) {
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

// -- Print

void TagInfo::releaseNodeData() {
  NodeTags().swap(nodeTags_);
  NodeSources().swap(nodeSources_);
  std::vector<SourceList>().swap(nodeFilteredOrder_);
  filtered_.releaseValues();
  eliminated_.releaseValues();
}

void TagInfo::release() {
  releaseNodeData();
  SourceMap().swap(filtered_);
  SourceMap().swap(eliminated_);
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

// Calls visit(source, matched) for each source of the map in order, with
// the sources (of `other`, eliminated ones included) of the nodes linked to
// the source's nodes, repeats kept. A node is in the lists of each of its
// sources: the sources of its partners are gathered once per node.
template <class Visit>
void visitMatches(const TagInfo::SourceMap& sources, const TagInfo& other, const NodeLinks& links, Visit visit) {
  std::unordered_map<const LObject*, std::vector<Tag*>> partnerSourcesOf;
  std::vector<Tag*> matched;
  for (const auto& [source, nodes] : sources) {
    matched.clear();
    for (LObject* node : nodes) {
      const auto [gathered, made] = partnerSourcesOf.try_emplace(node);
      if (made) {
        const auto linked = links.find(node);
        if (linked == links.end()) continue;
        for (LObject* partner : linked->second) {
          const TagInfo::SourceList* partnerSources = other.sourcesOf(partner);
          if (partnerSources == nullptr) continue;
          gathered->second.insert(gathered->second.end(), partnerSources->begin(), partnerSources->end());
        }
      }
      matched.insert(matched.end(), gathered->second.begin(), gathered->second.end());
    }
    visit(source, matched);
  }
}

}  // namespace

void matchTagSources(const TagInfo::SourceMap& sources, const TagInfo& other, const NodeLinks& links, TagLinks& out) {
  visitMatches(sources, other, links, [&out](Tag* source, const std::vector<Tag*>& matched) {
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
    for (LObject* to : targets) out[to].insert(from);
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

// Adds the pairs of each id the source names with each id the matched tags
// name (repeats allowed in both). The scratch lists are reused.
template <class Tags>
void addTraceIdPairs(const Tag* source, const Tags& matched, TraceIdPairs& pairs,
                     std::vector<std::uint64_t>& sourceIds, std::vector<std::uint64_t>& matchedIds,
                     TagIdSet& scratch) {
  matchedIds.clear();
  for (const Tag* tag : matched) appendTagIds(tag, matchedIds, scratch);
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

void sortPairs(TraceIdPairs& pairs) {
  std::sort(pairs.begin(), pairs.end());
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

TraceIdPairs matchedTraceIdPairs(const TagInfo::SourceMap& sources, const TagInfo& other, const NodeLinks& links) {
  TraceIdPairs pairs;
  std::vector<std::uint64_t> sourceIds, matchedIds;
  TagIdSet scratch;
  visitMatches(sources, other, links, [&](Tag* source, std::vector<Tag*>& matched) {
    std::sort(matched.begin(), matched.end());
    matched.erase(std::unique(matched.begin(), matched.end()), matched.end());
    addTraceIdPairs(source, matched, pairs, sourceIds, matchedIds, scratch);
  });
  sortPairs(pairs);
  return pairs;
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
