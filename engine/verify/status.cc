#include "engine/verify/status.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <unordered_map>

#include "engine/blocks/bz_block.h"
#include "engine/blocks/bz_port.h"
#include "engine/inspect/bz_code.h"
#include "engine/inspect/result_tables.h"
#include "engine/inspect/verification_status.h"
#include "engine/ir/constants.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/id_order.h"
#include "engine/ir/language_object.h"
#include "engine/ir/utilities.h"
#include "engine/tags/tag.h"
#include "engine/tags/tag_value.h"

namespace DVIR {

namespace {

constexpr int kColumnWidth = 50;

// How a status table shows its objects; false for signals, which it does
// not show.
bool printStatusObject(std::ostream& out, const BZBlock* block) {
  block->printPath(out);
  return true;
}
bool printStatusObject(std::ostream& out, const BZCode* line) {
  printObject(out, line);
  out << std::endl;
  return true;
}
bool printStatusObject(std::ostream&, const BZSignal*) { return false; }

}  // namespace

int worstStatus(StatusCodes codes) {
  int worst = StatusInvalid;
  for (int code = 0; (codes >> code) != 0; ++code) {
    if (((codes >> code) & 1u) != 0) worst = code;
  }
  return worst;
}

bool tagObjectOf(const Tag* tag, BZBlock*& object) {
  if (tag == nullptr || tag->kind() != BlockTagKind) return false;
  object = static_cast<const BlockTag*>(tag)->getBlock();
  return object != nullptr;
}

bool tagObjectOf(const Tag* tag, BZSignal*& object) {
  if (tag == nullptr || tag->kind() != SignalTagKind) return false;
  object = static_cast<const SignalTag*>(tag)->getSignal();
  return object != nullptr;
}

bool tagObjectOf(const Tag* tag, BZCode*& object) {
  if (tag == nullptr || tag->kind() != CodeLineTagKind) return false;
  object = static_cast<const CodeLineTag*>(tag)->getSourceLine();
  return object != nullptr;
}

namespace {

// tagObjectOf for the origin that filter read from the source's tag.
bool originObjectOf(SourceOrigin origin, BZBlock*& object) {
  if (origin.tagKind() != BlockTagKind) return false;
  object = origin.objectAs<BZBlock>();
  return object != nullptr;
}

bool originObjectOf(SourceOrigin origin, BZSignal*& object) {
  if (origin.tagKind() != SignalTagKind) return false;
  object = origin.objectAs<BZSignal>();
  return object != nullptr;
}

bool originObjectOf(SourceOrigin origin, BZCode*& object) {
  if (origin.tagKind() != CodeLineTagKind) return false;
  BZCode* line = origin.objectAs<BZCode>();
  object = line != nullptr ? line : missingCodeLocation();
  return object != nullptr;
}

// Sorts the objects by id and drops repeats. A node's list mostly names one
// object several times in a row: such repeats are dropped by address first,
// so that the ids, which lie in objects read nowhere else here, are read
// only to order distinct objects.
template <class T>
void sortUnique(std::vector<T>& objects) {
  objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
  if (objects.size() < 2) return;
  std::sort(objects.begin(), objects.end(), ObjectIdLess());
  objects.erase(std::unique(objects.begin(), objects.end()), objects.end());
}

// The node map turned around: each object with the nodes whose lists name
// it. The entries come in node order, so each object's nodes do too.
template <class T>
typename Status<T>::ObjectNodes groupByObject(const typename Status<T>::NodeObjects& nodeObjects) {
  // (object id, position in `pairs`): sorting these keeps the node order
  // within an object.
  std::vector<std::pair<T, LObject*>> pairs;
  std::vector<std::pair<std::uint64_t, std::size_t>> order;
  for (const auto& [node, objects] : nodeObjects) {
    for (T object : objects) {
      order.emplace_back(object->id(), pairs.size());
      pairs.emplace_back(object, node);
    }
  }
  sortIdPositions(order);
  typename Status<T>::ObjectNodes objectNodes;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const auto& [object, node] = pairs[order[i].second];
    if (i == 0 || order[i].first != order[i - 1].first) objectNodes.emplace_back(object, TagInfo::NodeList());
    objectNodes.back().second.push_back(node);
  }
  return objectNodes;
}

// Walks a list of nodes in ascending id alongside ascending ids, telling
// for each whether the list holds it.
class IdCursor {
 public:
  explicit IdCursor(const std::vector<LObject*>& nodes) : at_(nodes.begin()), end_(nodes.end()) {}
  // Asked with ids that never decrease.
  bool reaches(std::uint64_t id) {
    while (at_ != end_ && idOf(*at_) < id) ++at_;
    return at_ != end_ && idOf(*at_) == id;
  }

 private:

  std::vector<LObject*>::const_iterator at_;
  std::vector<LObject*>::const_iterator end_;
};

// The list of the node in entries ordered by node id; null when absent.
template <class Value>
const Value* findNodeEntry(const std::vector<std::pair<LObject*, Value>>& entries, const LObject* node) {
  const std::uint64_t id = node->id();
  const auto found = std::lower_bound(entries.begin(), entries.end(), id,
                                      [](const auto& entry, std::uint64_t key) { return entry.first->id() < key; });
  return found != entries.end() && found->first->id() == id ? &found->second : nullptr;
}

}  // namespace

namespace {

// The objects of the node's origins (TagInfo::originPlacesAt), each once,
// in order.
template <class T>
void collectOrigins(const TagInfo& info, std::size_t index, std::vector<T>& out) {
  for (const std::uint32_t place : info.originPlacesAt(index)) {
    T object = nullptr;
    if (!originObjectOf(info.originAt(index, place), object)) continue;
    if (std::find(out.begin(), out.end(), object) == out.end()) out.push_back(object);
  }
}

}  // namespace

template <class T>
ObjectRun Status<T>::appendRun(const std::vector<T>& run) {
  const ObjectRun appended{static_cast<std::uint32_t>(objects_.size()), static_cast<std::uint32_t>(run.size())};
  objects_.insert(objects_.end(), run.begin(), run.end());
  return appended;
}

template <class T>
void Status<T>::prepare(const TagInfo& info) {
  fill(info, [](std::size_t, const std::vector<T>&) {});
}

namespace {

// A node's codes from the links, bit c standing for code c: the node list
// and the three tables are all in id order, so one walk along them finds
// them.
class CodeCursor {
 public:
  CodeCursor(const LinkPairs& linked, const LinkPairs& unlinked, const std::vector<LObject*>& untouched)
      : linked_(linked.keys()), unlinked_(unlinked.keys()), untouched_(untouched) {}
  // Asked with ids that never decrease.
  unsigned codesOf(std::uint64_t id) {
    unsigned bits = 0;
    if (linked_.reaches(id)) bits |= 1u << StatusPassed;
    if (unlinked_.reaches(id)) bits |= 1u << StatusFailedToVerify;
    if (untouched_.reaches(id)) bits |= 1u << StatusUpstream;
    return bits != 0 ? bits : 1u << StatusInvalid;
  }

 private:
  IdCursor linked_;
  IdCursor unlinked_;
  IdCursor untouched_;
};

}  // namespace

template <class T>
void Status<T>::prepareFromLinks(const TagInfo& info, const LinkPairs& linked, const LinkPairs& unlinked,
                                 const std::vector<LObject*>& untouched) {
  // The codes of a node go to every object of its sources, which the
  // filling has gathered: the sources' tags are read once for both.
  CodeCursor codes(linked, unlinked, untouched);
  std::unordered_map<T, unsigned> objectCodes;
  fill(info, [&](std::size_t i, const std::vector<T>& all) {
    const unsigned bits = codes.codesOf(info.nodeAt(i)->id());
    for (T object : all) objectCodes[object] |= bits;
  });
  std::vector<std::pair<T, StatusCodes>> added(objectCodes.begin(), objectCodes.end());
  mergeStatuses(added);
}

template <class T>
template <class Visit>
void Status<T>::fill(const TagInfo& info, Visit visit) {
  // A node's sources give its objects: those of its filtered sources, and
  // those of all of them for the "all" map; the filtered ones also by their
  // part in the node. The lists are gathered in scratch lists per node and
  // kept as runs of one list. The lists are gathered twice, first only to
  // size the tables: tables grown by doubling would hold their old and new
  // blocks at once, at the status computation's peak of memory (the two
  // tables of a linked definition are alive together).
  objects_.clear();
  allNodeObjects_.clear();
  traceRoles_.clear();
  std::vector<T> all, own, store, origin, filtered;
  // Gathers node i's lists; false when its sources name no object of T.
  const auto gather = [&](std::size_t i) {
    all.clear();
    own.clear();
    store.clear();
    origin.clear();
    filtered.clear();
    // What each source names was read by filter: the tags are not read.
    const std::size_t sources = info.sourceCountAt(i);
    for (std::size_t k = 0; k < sources; ++k) {
      T object = nullptr;
      if (!originObjectOf(info.originAt(i, k), object)) continue;
      all.push_back(object);
      if (info.isEliminatedAt(i, k)) continue;
      filtered.push_back(object);
      // The node the source was made for was read by filter, which kept
      // the answers.
      if (info.isOwnKindAt(i, k)) own.push_back(object);
      if (info.storesAt(i, k)) store.push_back(object);
    }
    if (all.empty()) return false;
    sortUnique(all);
    if (filtered.empty()) return true;
    sortUnique(filtered);
    sortUnique(own);
    sortUnique(store);
    collectOrigins(info, i, origin);
    return true;
  };
  // Equal lists share one run: a node's filtered objects are mostly all of
  // its objects, and its own, stored and origin objects mostly the filtered
  // ones. The part lists are compared with the filtered list only.
  const auto partSize = [&](const std::vector<T>& part) { return part == filtered ? 0 : part.size(); };
  std::size_t objectCount = 0, allCount = 0, rolesCount = 0;
  for (std::size_t i = 0; i < info.nodeCount(); ++i) {
    if (!gather(i)) continue;
    ++allCount;
    objectCount += all.size();
    if (filtered.empty()) continue;
    ++rolesCount;
    objectCount += (filtered == all ? 0 : filtered.size()) + partSize(own) + partSize(store) + partSize(origin);
  }
  objects_.reserve(objectCount);
  allNodeObjects_.reserve(allCount);
  traceRoles_.reserve(rolesCount);
  for (std::size_t i = 0; i < info.nodeCount(); ++i) {
    if (!gather(i)) continue;
    visit(i, all);
    LObject* node = info.nodeAt(i);
    const ObjectRun allRun = appendRun(all);
    allNodeObjects_.emplace_back(node, allRun);
    if (filtered.empty()) continue;
    TraceRoles roles;
    roles.filtered = filtered == all ? allRun : appendRun(filtered);
    roles.own = own == filtered ? roles.filtered : appendRun(own);
    roles.store = store == filtered ? roles.filtered : appendRun(store);
    roles.origin = origin == filtered ? roles.filtered : appendRun(origin);
    roles.constant = node->isExpression() && isConstantExpr(static_cast<const ExpressionImpl*>(node));
    traceRoles_.emplace_back(node, roles);
  }
}

template <class T>
void Status<T>::releaseNodeMaps() {
  std::vector<T>().swap(objects_);
  std::vector<std::pair<LObject*, ObjectRun>>().swap(allNodeObjects_);
  std::vector<std::pair<LObject*, TraceRoles>>().swap(traceRoles_);
}

template <class T>
typename Status<T>::NodeObjects Status<T>::nodeObjects() const {
  NodeObjects nodeObjects;
  nodeObjects.reserve(traceRoles_.size());
  for (const auto& [node, roles] : traceRoles_) {
    const ObjectSpan<T> filtered = objects(roles.filtered);
    nodeObjects.emplace_back(node, std::vector<T>(filtered.begin(), filtered.end()));
  }
  return nodeObjects;
}

template <class T>
typename Status<T>::NodeObjects Status<T>::allNodeObjects() const {
  NodeObjects nodeObjects;
  nodeObjects.reserve(allNodeObjects_.size());
  for (const auto& [node, run] : allNodeObjects_) {
    const ObjectSpan<T> all = objects(run);
    nodeObjects.emplace_back(node, std::vector<T>(all.begin(), all.end()));
  }
  return nodeObjects;
}

template <class T>
typename Status<T>::ObjectNodes Status<T>::objectNodes() const {
  return groupByObject<T>(nodeObjects());
}

template <class T>
typename Status<T>::ObjectNodes Status<T>::allObjectNodes() const {
  return groupByObject<T>(allNodeObjects());
}

template <class T>
ObjectSpan<T> Status<T>::allObjectsOf(const LObject* node) const {
  const ObjectRun* run = findNodeEntry(allNodeObjects_, node);
  return run != nullptr ? objects(*run) : ObjectSpan<T>();
}

template <class T>
const TraceRoles* Status<T>::traceRolesOf(const LObject* node) const {
  return findNodeEntry(traceRoles_, node);
}

template <class T>
void Status<T>::computeFromLinks(const TagInfo& info, const LinkPairs& linked, const LinkPairs& unlinked,
                                 const std::vector<LObject*>& untouched) {
  // Every source of a node hands the node's codes to its object.
  CodeCursor codes(linked, unlinked, untouched);
  std::unordered_map<T, unsigned> objectCodes;
  for (std::size_t i = 0; i < info.nodeCount(); ++i) {
    const unsigned bits = codes.codesOf(info.nodeAt(i)->id());
    const std::size_t sources = info.sourceCountAt(i);
    for (std::size_t k = 0; k < sources; ++k) {
      T object = nullptr;
      if (originObjectOf(info.originAt(i, k), object)) objectCodes[object] |= bits;
    }
  }
  std::vector<std::pair<T, StatusCodes>> added(objectCodes.begin(), objectCodes.end());
  mergeStatuses(added);
}

template <class T>
void Status<T>::addStatus(std::vector<T> objects, int code) {
  std::vector<std::pair<T, StatusCodes>> added;
  added.reserve(objects.size());
  for (T object : objects) added.emplace_back(object, 1u << code);
  mergeStatuses(added);
}

template <class T>
void Status<T>::mergeStatuses(std::vector<std::pair<T, StatusCodes>>& added) {
  // Sorted by object id, the added codes join those held in one merge. The
  // ids are read once each and sorted beside the entries' positions: a sort
  // that compared the objects would read them per comparison, far apart in
  // memory on a large function.
  std::vector<std::pair<std::uint64_t, std::size_t>> order;
  order.reserve(added.size());
  for (std::size_t i = 0; i < added.size(); ++i) order.emplace_back(added[i].first->id(), i);
  sortIdPositions(order);
  ObjectStatuses merged;
  merged.reserve(statuses_.size() + added.size());
  auto held = statuses_.begin();
  std::uint64_t heldId = held != statuses_.end() ? held->first->id() : 0;
  for (auto next = order.begin(); next != order.end() || held != statuses_.end();) {
    const bool takeHeld = next == order.end() || (held != statuses_.end() && !(next->first < heldId));
    std::pair<T, StatusCodes> entry;
    if (takeHeld) {
      entry = *held++;
      if (held != statuses_.end()) heldId = held->first->id();
    } else {
      entry = added[next++->second];
    }
    if (!merged.empty() && merged.back().first == entry.first) {
      merged.back().second |= entry.second;
    } else {
      merged.push_back(entry);
    }
  }
  merged.shrink_to_fit();
  statuses_.swap(merged);
}

template <class T>
void Status<T>::exportRows(const std::string& table, const std::string& sliceName,
                           const std::string& functionName) const {
  for (const auto& [object, codes] : statuses_) {
    appendResultRow(table, std::to_string(object->id()), verificationStatusName(worstStatus(codes)), sliceName,
                    functionName);
  }
}

template <class T>
void Status<T>::print(std::ostream& out) const {
  for (const auto& [object, codes] : statuses_) {
    std::ostringstream shown, words;
    if (!printStatusObject(shown, object)) continue;
    for (int code = 0; (codes >> code) != 0; ++code) {
      if (((codes >> code) & 1u) == 0) continue;
      printVerificationStatus(code, words);
      words << "\n";
    }
    printColumns({shown.str().empty() ? " " : shown.str(), words.str().empty() ? " " : words.str()}, out,
                 kColumnWidth);
  }
}

template class Status<BZBlock*>;
template class Status<BZSignal*>;
template class Status<BZCode*>;

}  // namespace DVIR
