#include "engine/verify/linked_def.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/blocks/bz_block.h"
#include "engine/inspect/bz_code.h"
#include "engine/inspect/result_tables.h"
#include "engine/inspect/verification_status.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/factory.h"
#include "engine/ir/id_order.h"
#include "engine/ir/language_object.h"
#include "engine/ir/utilities.h"
#include "engine/ir/verbose.h"
#include "engine/tags/tag_handler.h"
#include "engine/transform/slicer.h"
#include "engine/verify/report_rows.h"
#include "engine/verify/slice_def.h"

namespace DVIR {

namespace {

constexpr int kColumnWidth = 50;

std::string cellText(const std::ostringstream& text) { return text.str().empty() ? " " : text.str(); }

void printRow(std::ostream& out, const std::ostringstream& first, const std::ostringstream& second) {
  printColumns({cellText(first), cellText(second)}, out, kColumnWidth);
}

void printNode(std::ostream& out, const LObject* node, const char* separator) {
  out << nodeKindName(node) << separator << node->id() << std::endl;
}

// One row per model node: the node, then its code partners.
void printLinkRows(std::ostream& out, const LinkPairs& links) {
  for (std::size_t i = 0; i < links.size(); ++i) {
    std::ostringstream left, right;
    printNode(left, links.keys()[i], " ");
    for (const LObject* code : links.partnersAt(i)) printNode(right, code, "  ");
    printRow(out, left, right);
  }
}

// Sorts the pairs added to the trace after its first `sorted`, which are
// sorted by the ids of their objects without repeats, and merges them in,
// dropping repeats. The ids of the added pairs are read once each and sorted
// beside them: on a large function the objects are far apart in memory, and
// a sort that read them would miss the cache per comparison. The kept pairs
// are not sorted again: the merge runs from the back into the trace's own
// room, reading each kept pair's ids once. Both passes that read ids ask for
// the objects of the pair some places ahead, so that their loads overlap.
template <class Trace>
void compactTrace(Trace& trace, std::size_t sorted) {
  using Pair = typename Trace::value_type;
  struct Keyed {
    std::uint64_t first;
    std::uint64_t second;
    Pair pair;
  };
  const auto before = [](const Keyed& a, const Keyed& b) {
    return a.first != b.first ? a.first < b.first : a.second < b.second;
  };
  constexpr std::size_t kAhead = 8;
  const auto prefetchPair = [&trace](std::size_t at) {
    __builtin_prefetch(trace[at].first);
    __builtin_prefetch(trace[at].second);
  };
  std::vector<Keyed> added;
  added.reserve(trace.size() - sorted);
  for (std::size_t i = sorted; i < trace.size(); ++i) {
    if (i + kAhead < trace.size()) prefetchPair(i + kAhead);
    added.push_back(Keyed{trace[i].first->id(), trace[i].second->id(), trace[i]});
  }
  sortByTwoKeys(
      added.data(), added.data() + added.size(), [](const Keyed& keyed) { return keyed.first; },
      [](const Keyed& keyed) { return keyed.second; });
  added.erase(std::unique(added.begin(), added.end(), [](const Keyed& a, const Keyed& b) { return a.pair == b.pair; }),
              added.end());
  // At most as long as before: the added pairs lost their repeats only.
  trace.resize(sorted + added.size());
  std::size_t write = trace.size();
  std::size_t kept = sorted;
  std::size_t next = added.size();
  Keyed last{};
  if (kept > 0) last = Keyed{trace[kept - 1].first->id(), trace[kept - 1].second->id(), trace[kept - 1]};
  while (next > 0) {
    if (kept > 0 && before(added[next - 1], last)) {
      trace[--write] = trace[--kept];
      if (kept > kAhead) prefetchPair(kept - 1 - kAhead);
      if (kept > 0) last = Keyed{trace[kept - 1].first->id(), trace[kept - 1].second->id(), trace[kept - 1]};
    } else {
      trace[--write] = added[--next].pair;
    }
  }
  // A pair both kept and added is now twice in a row.
  trace.erase(std::unique(trace.begin(), trace.end()), trace.end());
}

// Adds every pair of an object of `from` with one of `to`. Linked nodes
// repeat the same pairs: once the pairs added since the last compaction
// outnumber those kept, they are sorted and merged in, so that the list
// stays near its final size.
template <class From, class To, class Trace>
void tracePairs(const From& from, const To& to, Trace& out, std::size_t& sortedSize) {
  for (const auto& object : from) {
    for (const auto& other : to) out.emplace_back(object, other);
  }
  if (out.size() > 2 * sortedSize + 1024) {
    compactTrace(out, sortedSize);
    sortedSize = out.size();
  }
}

// The objects that store the node's value: its own stores, or, for the
// value that the code slice's root assignment writes, the root's when the
// value has none: one statement of the code computes and stores what the
// model computes in one block and stores in another. The model side passes
// no slice.
template <class T>
ObjectSpan<T> storesOf(const LObject* node, const TraceRoles& roles, const Status<T>& status, const Slice* slice) {
  const ObjectSpan<T> own = status.objects(roles.store);
  if (!own.empty() || slice == nullptr || slice->getRoot() == nullptr) return own;
  const ExpressionImpl* root = slice->getRoot();
  if (root->getKind() != Kind::Assign || root->getOperand(1) != node) return own;
  const TraceRoles* rootRoles = status.traceRolesOf(root);
  return rootRoles != nullptr ? status.objects(rootRoles->store) : own;
}

// The trace roles of nodes asked in ascending id, found by a walk along the
// table, whose nodes ascend too: the partners of ascending nodes mostly
// ascend, and the walk reads the entries in order where a search per node
// would read a few entries far apart; a node among the next few entries is
// found by its address, without reading any. A node asked below the last
// one is searched for back from there, one far ahead of it from there on.
template <class T>
class RolesCursor {
 public:
  explicit RolesCursor(const Status<T>& status) : entries_(status.traceRoles()) {}
  const TraceRoles* rolesOf(const LObject* node) {
    const std::size_t near =
        placeNear(node, at_, entries_.size(), [this](std::size_t i) { return entries_[i].first; });
    if (near < entries_.size()) {
      at_ = near;
      return &entries_[near].second;
    }
    const std::uint64_t id = node->id();
    if (at_ > 0 && at_ <= entries_.size() && entries_[at_ - 1].first->id() >= id) {
      const std::size_t found =
          firstIdNotBelowBefore(at_, id, [this](std::size_t i) { return entries_[i].first->id(); });
      return entries_[found].first->id() == id ? &entries_[found].second : nullptr;
    }
    constexpr std::size_t kSteps = 8;
    for (std::size_t step = 0; at_ < entries_.size() && entries_[at_].first->id() < id; ++step, ++at_) {
      if (step == kSteps) {
        const auto found = std::lower_bound(
            entries_.begin() + static_cast<std::ptrdiff_t>(at_), entries_.end(), id,
            [](const auto& entry, std::uint64_t wanted) { return entry.first->id() < wanted; });
        at_ = static_cast<std::size_t>(found - entries_.begin());
        break;
      }
    }
    return at_ < entries_.size() && entries_[at_].first->id() == id ? &entries_[at_].second : nullptr;
  }

 private:
  const std::vector<std::pair<LObject*, TraceRoles>>& entries_;
  std::size_t at_ = 0;
};

// For each node with filtered sources and each node linked to it: the
// objects of both, paired part by part (status.h), or every filtered one
// with every other when either node is a constant. A partner whose
// sources are all eliminated gives all its objects. Pairing every object
// of a node with every object of its partner would tie a block to the line
// that only computes its input or carries its output on, and a line to the
// blocks it only passes a value to.
template <class Source, class Destination, class Trace>
void traceLinkedObjects(const Status<Source>& source, const Slice* sourceSlice, const Status<Destination>& destination,
                        const Slice* destinationSlice, const LinkPairs& links, Trace& out) {
  std::size_t sortedSize = 0;
  PartnerCursor partners(links);
  RolesCursor<Destination> destinationRoles(destination);
  for (const auto& [node, roles] : source.traceRoles()) {
    for (LObject* partner : partners.partnersOf(node)) {
      const TraceRoles* partnerRoles = destinationRoles.rolesOf(partner);
      if (partnerRoles == nullptr) {
        tracePairs(source.objects(roles.filtered), destination.allObjectsOf(partner), out, sortedSize);
      } else if (roles.constant || partnerRoles->constant) {
        tracePairs(source.objects(roles.filtered), destination.objects(partnerRoles->filtered), out, sortedSize);
      } else {
        tracePairs(source.objects(roles.own), destination.objects(partnerRoles->own), out, sortedSize);
        tracePairs(storesOf(node, roles, source, sourceSlice),
                   storesOf(partner, *partnerRoles, destination, destinationSlice), out, sortedSize);
        tracePairs(source.objects(roles.origin), destination.objects(partnerRoles->origin), out, sortedSize);
      }
    }
  }
  compactTrace(out, sortedSize);
  out.shrink_to_fit();
}

// A read of data: a leaf (variable, constant, access) or the index triple
// that selects the elements a subscript reads.
bool isDataRead(const LObject* node) {
  return node != nullptr && node->isExpression() &&
         (isLeafKind(node->getKind()) || node->getKind() == Kind::Index);
}

// The nodes of a data read: the read itself and the reads it is made of
// (the pointer of a dereference, the base of an access).
void collectReadNodes(LObject* node, std::vector<LObject*>& out) {
  if (!isDataRead(node)) return;
  out.push_back(node);
  const auto* read = static_cast<const ExpressionImpl*>(node);
  for (std::size_t i = 0; i < read->getOperandCount(); ++i) collectReadNodes(read->getOperand(i), out);
}

bool readsDiffer(LObject* model, LObject* code, const NodeLinks& unlinked) {
  std::vector<LObject*> modelNodes, codeNodes;
  collectReadNodes(model, modelNodes);
  collectReadNodes(code, codeNodes);
  for (LObject* node : modelNodes) {
    const auto found = unlinked.find(node);
    if (found == unlinked.end()) continue;
    for (LObject* partner : codeNodes) {
      if (found->second.count(partner) != 0) return true;
    }
  }
  return false;
}

// Linked nodes that read different data: an operand pair of data reads
// (variables, constants, accesses) holds an unlinked pair. Such a pair
// matched only by kind; it computes from, or is, other data than the
// model's, so it fails like the reads themselves. This covers a computation
// over the reads and an access or dereference whose base differs (a copy
// that routes the wrong input). Mismatches deeper down are blamed on the
// computations that read them, not on every enclosing node.
void addOperandMismatches(const NodeLinks& linked, const NodeLinks& unlinked, NodeLinks& out) {
  for (const auto& [model, codes] : linked) {
    if (!model->isExpression()) continue;
    const auto* modelExpression = static_cast<const ExpressionImpl*>(model);
    for (LObject* code : codes) {
      if (!code->isExpression() || code->getKind() != model->getKind()) continue;
      const auto* codeExpression = static_cast<const ExpressionImpl*>(code);
      bool differs = false;
      for (std::size_t i = 0; i < modelExpression->getOperandCount(); ++i) {
        for (std::size_t j = 0; j < codeExpression->getOperandCount(); ++j) {
          differs = differs || readsDiffer(modelExpression->getOperand(i), codeExpression->getOperand(j), unlinked);
        }
      }
      if (differs) out.add(model, code);
    }
  }
}

// The controls of a phi or a phi operand: the conditions that select its
// values.
void collectControls(const ExpressionImpl* node, std::vector<LObject*>& out) {
  if (node->getKind() == Kind::Phi) {
    for (std::size_t i = 0; i < node->getOperandCount(); ++i) {
      const ExpressionImpl* operand = node->getOperand(i);
      if (operand != nullptr && operand->getKind() == Kind::PhiOpnd) collectControls(operand, out);
    }
  } else if (node->getKind() == Kind::PhiOpnd && node->getOperandCount() > 1 && node->getOperand(1) != nullptr) {
    out.push_back(node->getOperand(1));
  }
}

// Failed selections: a phi or phi operand that failed (a branch missing, a
// wrong value selected) fails with its controls. SSA construction gives phis
// and their operands no tag of their own, so without this the failure names
// no block; the controls carry the tag of the block whose conditions select.
void addSelectionFailures(NodeLinks& unlinked) {
  NodeLinks controlFailures;
  for (const auto& [model, codes] : unlinked) {
    if (!model->isExpression()) continue;
    std::vector<LObject*> controls;
    collectControls(static_cast<const ExpressionImpl*>(model), controls);
    for (LObject* control : controls) controlFailures.insert(control, codes.begin(), codes.end());
  }
  for (const auto& [control, codes] : controlFailures) unlinked.insert(control, codes.begin(), codes.end());
}

}  // namespace

LinkedDef::LinkedDef(Slice* modelSlice, Slice* codeSlice, std::int32_t status, std::string functionName,
                     const LinkTable& table)
    : modelSlice_(modelSlice),
      codeSlice_(codeSlice),
      status_(status),
      functionName_(std::move(functionName)),
      linked_(table.getLinked()),
      untouched_(table.getUntouched().begin(), table.getUntouched().end()),
      modelInfo_(modelSlice, modelTagHandler(), true),
      codeInfo_(codeSlice, codeTagHandler(), true) {
  NodeLinks unlinked = table.getUnlinked();
  for (const auto& [model, codes] : table.getTypeUnlinked()) unlinked.insert(model, codes.begin(), codes.end());
  addOperandMismatches(table.getLinked(), table.getUnlinked(), unlinked);
  addSelectionFailures(unlinked);
  unlinked_ = LinkPairs(unlinked);
  codeLinked_ = linked_.inverted();
  codeUnlinked_ = unlinked_.inverted();
}

LinkedDef::~LinkedDef() = default;

LinkedDef* Factory::createLinkedDef(Slice* modelSlice, Slice* codeSlice, std::int32_t status,
                                    const std::string& functionName, const LinkTable& table) {
  return create<LinkedDef>(modelSlice, codeSlice, status, functionName, table);
}

LinkedDef* createLinkedDef(Slice* modelSlice, Slice* codeSlice, std::int32_t status, const std::string& functionName,
                           const LinkTable& table) {
  return Factory::instance()->createLinkedDef(modelSlice, codeSlice, status, functionName, table);
}

void LinkedDef::markFailed() { status_ = StatusFailedToVerify; }

void LinkedDef::computeStatus() {
  // Each part is given back, without the verbose switch, as soon as its
  // last reader has run, so that the working data of both sides is not
  // alive at once: the node tags once both sides are filtered, the
  // eliminated sources' nodes once their trace is made (the filtered
  // sources keep none), each side's node sources once its statuses are
  // made (the model side's sources too); the tracing of linked pairs reads
  // only the status tables and the links.
  const bool release = !verboseFlag;
  const TagInfo::KeptNodes kept = release ? TagInfo::KeptNodes::Eliminated : TagInfo::KeptNodes::All;
  // The matched ids and the statuses read the sources' origins, not their
  // tags: those go with the node tags.
  for (TagInfo* info : {&modelInfo_, &codeInfo_}) {
    info->filter(isEliminatedTagSource, kept);
    if (release) {
      info->releaseNodeTags();
      info->releaseSourceTags();
    }
  }
  modelElimPairs_ = matchedTraceIdPairs(modelInfo_.eliminatedSources(), codeInfo_, linked_);
  codeElimPairs_ = matchedTraceIdPairs(codeInfo_.eliminatedSources(), modelInfo_, codeLinked_);
  if (release) {
    modelInfo_.releaseSourceNodes();
    codeInfo_.releaseSourceNodes();
  }
  blockStatus_.prepareFromLinks(modelInfo_, linked_, unlinked_, untouched_);
  signalStatus_.prepareFromLinks(modelInfo_, linked_, unlinked_, untouched_);
  if (release) {
    // Only the code side's sources are read again (the used code tags).
    modelInfo_.release();
    signalStatus_ = SignalStatus();
    unlinked_.clear();
  }
  codeStatus_.prepareFromLinks(codeInfo_, codeLinked_, codeUnlinked_, untouched_);
  if (status_ != StatusPassed) failSliceRootObjects();
  if (release) {
    codeInfo_.releaseNodeData();
    codeUnlinked_.clear();
    std::vector<LObject*>().swap(untouched_);
  }
  traceModelToCode();
  traceCodeToModel();
  if (release) releaseWorkingData();
}

namespace {

template <class T>
std::vector<T> typedObjects(const TagObjectSet& objects) {
  std::vector<T> typed;
  for (Object* object : objects) typed.push_back(static_cast<T>(object));
  return typed;
}

}  // namespace

void LinkedDef::failSliceRootObjects() {
  blockStatus_.addStatus(typedObjects<BZBlock*>(sliceRootObjects(modelSlice_, modelTagHandler(), BlockTagKind)),
                         StatusFailedToVerify);
  codeStatus_.addStatus(typedObjects<BZCode*>(sliceRootObjects(codeSlice_, codeTagHandler(), CodeLineTagKind)),
                        StatusFailedToVerify);
}

void LinkedDef::releaseWorkingData() {
  for (LinkPairs* links : {&linked_, &unlinked_, &codeLinked_, &codeUnlinked_}) links->clear();
  std::vector<LObject*>().swap(untouched_);
  modelInfo_.releaseNodeData();
  codeInfo_.releaseNodeData();
  blockStatus_.releaseNodeMaps();
  codeStatus_.releaseNodeMaps();
  signalStatus_ = SignalStatus();
}

void LinkedDef::traceModelToCode() {
  traceLinkedObjects(blockStatus_, nullptr, codeStatus_, codeSlice_, linked_, modelToCode_);
}

void LinkedDef::traceCodeToModel() {
  traceLinkedObjects(codeStatus_, codeSlice_, blockStatus_, nullptr, codeLinked_, codeToModel_);
}

void LinkedDef::exportResults(ReportRows& rows) const {
  const std::string modelName = modelSlice_ != nullptr ? modelSlice_->getName() : std::string();
  const std::string codeName = codeSlice_ != nullptr ? codeSlice_->getName() : std::string();
  rows.addStatuses("MODEL_VERIFICATION_STATUS", modelName, functionName_, blockStatus_);
  rows.addTrace("MODEL_TRACEABILITY", modelToCode_);
  rows.addStatuses("CODE_VERIFICATION_STATUS", codeName, functionName_, codeStatus_);
  rows.addTrace("CODE_TRACEABILITY", codeToModel_);
  rows.addTrace("MODEL_ELIM_TRACEABILITY", modelElimPairs_);
  rows.addTrace("CODE_ELIM_TRACEABILITY", codeElimPairs_);
}

void LinkedDef::releaseResults() {
  releaseWorkingData();
  modelInfo_.release();
  codeInfo_.release();
  blockStatus_ = BlockStatus();
  codeStatus_ = CodeStatus();
  BlockCodeTrace().swap(modelToCode_);
  CodeBlockTrace().swap(codeToModel_);
  TraceIdPairs().swap(modelElimPairs_);
  TraceIdPairs().swap(codeElimPairs_);
}

void LinkedDef::exportSlices(ReportRows& rows) const {
  BlockSliceDef(modelSlice_, status_, functionName_).exportRows(rows, "MODEL_SLICE");
  CodeSliceDef(codeSlice_, status_, functionName_).exportRows(rows, "CODE_SLICE");
}

// -- Print

void LinkedDef::print(std::ostream& out) const {
  out << "***************** VERIFICATION PASS TABLE ***************** " << std::endl;
  printPassTable(out);
  out << "***************** VERIFICATION FAIL TABLE ***************** " << std::endl;
  printFailTable(out);
  out << "***************** VERIFICATION UPSTREAM TABLE ***************** " << std::endl;
  printUpstreamTable(out);
  out << "***************** MODEL IR OBJECTS  ***************** " << std::endl;
  modelInfo_.print(out);
  out << "***************** CODE IR OBJECTS  ***************** " << std::endl;
  codeInfo_.print(out);
  out << "***************** MODEL TO CODE TRACEABILITY ***************** " << std::endl;
  printModelToCode(out);
  out << "***************** MODEL TO CODE VERIFICATION STATUS  ********* " << std::endl;
  blockStatus_.print(out);
  out << "***************** CODE TO MODEL TRACEABILITY***************** " << std::endl;
  printCodeToModel(out);
  out << "***************** CODE TO MODEL VERIFICATION STATUS  ********** " << std::endl;
  codeStatus_.print(out);
  out << "***************** MODEL ELIM TRACEABILITY  ********** " << std::endl;
}

void LinkedDef::printPassTable(std::ostream& out) const { printLinkRows(out, linked_); }

void LinkedDef::printFailTable(std::ostream& out) const {
  for (const LObject* model : unlinked_.keys()) {
    std::ostringstream left, right;
    printNode(left, model, " ");
    printRow(out, left, right);
  }
}

void LinkedDef::printUpstreamTable(std::ostream& out) const {
  for (const LObject* node : untouched_) {
    std::ostringstream cell;
    printNode(cell, node, " ");
    printColumns({cell.str()}, out, kColumnWidth);
  }
}

void LinkedDef::printModelToCode(std::ostream& out) const {
  for (std::size_t i = 0; i < modelToCode_.size();) {
    const BZBlock* block = modelToCode_[i].first;
    std::ostringstream left, right;
    block->printPath(left);
    for (; i < modelToCode_.size() && modelToCode_[i].first == block; ++i) {
      printObject(right, modelToCode_[i].second);
      right << std::endl;
    }
    printRow(out, left, right);
  }
}

void LinkedDef::printCodeToModel(std::ostream& out) const {
  for (std::size_t i = 0; i < codeToModel_.size();) {
    const BZCode* line = codeToModel_[i].first;
    std::ostringstream left, right;
    printObject(left, line);
    left << std::endl;
    for (; i < codeToModel_.size() && codeToModel_[i].first == line; ++i) codeToModel_[i].second->printPath(right);
    printRow(out, left, right);
  }
}

}  // namespace DVIR
