#include "engine/verify/status.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <unordered_map>

#include "engine/inspect/bz_code.h"
#include "engine/inspect/result_tables.h"
#include "engine/inspect/verification_status.h"
#include "engine/ir/utilities.h"
#include "engine/model/bz_block.h"
#include "engine/model/bz_port.h"
#include "engine/tags/tag.h"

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

int worstStatus(const StatusCodes& codes) { return codes.empty() ? StatusInvalid : *codes.rbegin(); }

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

// A final node of a source naming an object, with both ids.
template <class T>
struct ObjectNode {
  std::uint64_t objectId;
  std::uint64_t nodeId;
  T object;
  LObject* node;
};

template <class T>
void appendObjectNodes(const TagInfo::SourceMap& sources, std::vector<ObjectNode<T>>& out) {
  for (const auto& [source, nodes] : sources) {
    T object = nullptr;
    if (!tagObjectOf(source, object)) continue;
    const std::uint64_t objectId = object->id();
    for (LObject* node : nodes) out.push_back({objectId, node->id(), object, node});
  }
}

// Groups the pairs both ways; they are sorted on the way and their repeats
// removed.
template <class T>
void groupBothWays(std::vector<ObjectNode<T>>& pairs, typename Status<T>::ObjectNodes& objectNodes,
                   typename Status<T>::NodeObjects& nodeObjects) {
  std::sort(pairs.begin(), pairs.end(), [](const ObjectNode<T>& left, const ObjectNode<T>& right) {
    return left.objectId != right.objectId ? left.objectId < right.objectId : left.nodeId < right.nodeId;
  });
  pairs.erase(std::unique(pairs.begin(), pairs.end(),
                          [](const ObjectNode<T>& left, const ObjectNode<T>& right) {
                            return left.objectId == right.objectId && left.nodeId == right.nodeId;
                          }),
              pairs.end());
  objectNodes.clear();
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (i == 0 || pairs[i].objectId != pairs[i - 1].objectId) {
      objectNodes.emplace_back(pairs[i].object, TagInfo::NodeList());
    }
    objectNodes.back().second.push_back(pairs[i].node);
  }
  std::sort(pairs.begin(), pairs.end(), [](const ObjectNode<T>& left, const ObjectNode<T>& right) {
    return left.nodeId != right.nodeId ? left.nodeId < right.nodeId : left.objectId < right.objectId;
  });
  nodeObjects.clear();
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (i == 0 || pairs[i].nodeId != pairs[i - 1].nodeId) nodeObjects.emplace_back(pairs[i].node, std::vector<T>());
    nodeObjects.back().second.push_back(pairs[i].object);
  }
}

// The list of the node in entries ordered by node id; null when absent.
template <class T>
const std::vector<T>* findNodeEntry(const std::vector<std::pair<LObject*, std::vector<T>>>& entries,
                                    const LObject* node) {
  const std::uint64_t id = node->id();
  const auto found = std::lower_bound(entries.begin(), entries.end(), id,
                                      [](const auto& entry, std::uint64_t key) { return entry.first->id() < key; });
  return found != entries.end() && found->first->id() == id ? &found->second : nullptr;
}

}  // namespace

template <class T>
void Status<T>::prepare(const TagInfo& info) {
  std::vector<ObjectNode<T>> pairs;
  appendObjectNodes(info.filteredSources(), pairs);
  groupBothWays<T>(pairs, objectNodes_, nodeObjects_);
  // The "all" pair: what the filtered sources gave and the eliminated ones.
  appendObjectNodes(info.eliminatedSources(), pairs);
  groupBothWays<T>(pairs, allObjectNodes_, allNodeObjects_);
}

template <class T>
const std::vector<T>* Status<T>::objectsOf(const LObject* node) const {
  const std::vector<T>* found = findNodeEntry(nodeObjects_, node);
  return found != nullptr ? found : findNodeEntry(allNodeObjects_, node);
}

template <class T>
void Status<T>::recordStatuses(const TagInfo::SourceMap& sources, const NodeLinks& linked,
                               const NodeLinks& unlinked, const NodeSet& untouched) {
  // A node is in the lists of each of its sources: its codes are looked up
  // once. Bit c stands for code c.
  std::unordered_map<const LObject*, unsigned> nodeCodes;
  const auto codesOf = [&](LObject* node) {
    const auto [entry, made] = nodeCodes.try_emplace(node, 0u);
    if (made) {
      unsigned bits = 0;
      if (linked.count(node) != 0) bits |= 1u << StatusPassed;
      if (unlinked.count(node) != 0) bits |= 1u << StatusFailedToVerify;
      if (untouched.count(node) != 0) bits |= 1u << StatusUpstream;
      entry->second = bits != 0 ? bits : 1u << StatusInvalid;
    }
    return entry->second;
  };
  for (const auto& [source, nodes] : sources) {
    T object = nullptr;
    if (!tagObjectOf(source, object)) continue;
    unsigned bits = 0;
    for (LObject* node : nodes) bits |= codesOf(node);
    StatusCodes& codes = statuses_[object];
    for (int code = 0; bits != 0; ++code, bits >>= 1) {
      if ((bits & 1u) != 0) codes.insert(code);
    }
  }
}

template <class T>
void Status<T>::computeFromLinks(const TagInfo& info, const NodeLinks& linked, const NodeLinks& unlinked,
                                 const NodeSet& untouched) {
  recordStatuses(info.filteredSources(), linked, unlinked, untouched);
  recordStatuses(info.eliminatedSources(), linked, unlinked, untouched);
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
    for (int code : codes) {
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
