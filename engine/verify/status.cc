#include "engine/verify/status.h"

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

template <class T>
void Status<T>::prepare(const TagInfo& info) {
  collectObjectNodes(info.filteredSources(), objectNodes_, nodeObjects_);
  // The "all" pair starts as a copy of what the filtered sources gave.
  allObjectNodes_ = objectNodes_;
  allNodeObjects_ = nodeObjects_;
  collectObjectNodes(info.eliminatedSources(), allObjectNodes_, allNodeObjects_);
}

template <class T>
void Status<T>::collectObjectNodes(const TagInfo::SourceMap& sources, ObjectNodes& objectNodes,
                                   NodeObjects& nodeObjects) const {
  std::unordered_map<const LObject*, ObjectSet*> entries;
  for (const auto& [source, nodes] : sources) {
    T object = nullptr;
    if (!tagObjectOf(source, object)) continue;
    NodeSet& objectSet = objectNodes[object];
    // A source's nodes come in id order.
    for (LObject* node : nodes) {
      objectSet.emplace_hint(objectSet.end(), node);
      // A node is in the lists of each of its sources: its entry is searched
      // for once.
      ObjectSet*& objects = entries[node];
      if (objects == nullptr) objects = &nodeObjects[node];
      objects->insert(object);
    }
  }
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
