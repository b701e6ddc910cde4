#include "engine/verify/unexpected_objects.h"

#include <algorithm>
#include <ostream>
#include <utility>
#include <vector>

#include "engine/inspect/bz_code.h"
#include "engine/inspect/result_tables.h"
#include "engine/inspect/verification_status.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/factory.h"
#include "engine/ir/id_order.h"
#include "engine/ir/language_object.h"
#include "engine/ir/object_id_table.h"
#include "engine/ir/speed_shortcuts.h"
#include "engine/ir/tree_walks.h"
#include "engine/ir/verbose.h"
#include "engine/tags/tag.h"
#include "engine/tags/tag_key.h"
#include "engine/tags/tag_stages.h"
#include "engine/verify/definition_recorder.h"

namespace DVIR {

namespace {

// The line a code tag names; null for a tag of another kind and for one
// whose line is unknown.
BZCode* knownLineOf(const Tag* tag) {
  if (tag == nullptr || tag->kind() != CodeLineTagKind) return nullptr;
  return static_cast<const CodeLineTag*>(tag)->getStoredLine();
}

// Adds the leaf sources of the tag that a node holds as code of the function
// itself. The code pipeline puts the recorded values of the globals a
// function reads in front of it ("NormConst"), so that constant propagation
// sees them; those values are defined elsewhere (the data file, the unit's
// globals) and are no code of the function, so their origins are not
// followed. A value that a compared slice uses is still covered there.
// Signal tags are no code: they are passed over.
void collectOwnSources(Tag* tag, std::int32_t definitionStage, TagMarks& visited, std::vector<Tag*>& own) {
  if (tag == nullptr || !visited.mark(tag)) return;
  // A tag met again has been dealt with: a leaf is in `own` already.
  if (tag->kind() != CompositeTagKind) {
    if (tag->kind() != SignalTagKind) own.push_back(tag);
  } else if (tag->getStage() != definitionStage) {
    const TagParents parents = static_cast<CompositeTag*>(tag)->getParents();
    // Asked for together, the parents' loads overlap.
    for (const Tag* parent : parents) __builtin_prefetch(parent);
    for (Tag* parent : parents) collectOwnSources(parent, definitionStage, visited, own);
  }
}

// The entries whose identifiers (ids, one per entry) are in the list more
// than once, told by bits over the identifiers' span; all entries when the
// bits would take more room than the list.
std::vector<std::pair<std::uint64_t, std::size_t>> entriesOfRepeatedIds(
    const std::vector<std::uint64_t>& ids, std::vector<std::pair<std::uint64_t, std::size_t>>& entries) {
  if (ids.size() < 2) return {};
  const auto [smallest, largest] = std::minmax_element(ids.begin(), ids.end());
  const std::uint64_t base = *smallest;
  const std::uint64_t words = (*largest - base) / 64 + 1;
  if (words > ids.size()) return std::move(entries);
  const auto wordOf = [base](std::uint64_t id) { return (id - base) / 64; };
  const auto bitOf = [base](std::uint64_t id) { return std::uint64_t{1} << ((id - base) % 64); };
  std::vector<std::uint64_t> seen(words, 0);
  std::vector<std::uint64_t> repeated(words, 0);
  bool any = false;
  for (const std::uint64_t id : ids) {
    if ((seen[wordOf(id)] & bitOf(id)) != 0) {
      repeated[wordOf(id)] |= bitOf(id);
      any = true;
    }
    seen[wordOf(id)] |= bitOf(id);
  }
  std::vector<std::pair<std::uint64_t, std::size_t>> kept;
  if (!any) return kept;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if ((repeated[wordOf(ids[i])] & bitOf(ids[i])) != 0) kept.push_back(entries[i]);
  }
  return kept;
}

// Calls own(tag) for the tag of every node under the root as the tag
// information of the root (tag_info.h) files them, signal tags left out,
// while the walk has the tag at hand; the root's own tag comes last. The
// information keeps a node's first tag only: a node that the walk lists in a
// second slot, under another tag, makes this return false, after own was
// called for that tag too. The pairs are told apart by the nodes' addresses,
// so no node is read again; only the pairs whose node's identifier, read as
// the walk meets the node, is met more than once are sorted (a node has one
// identifier, so every pair of a node listed twice is among them). A tag is
// read a few slots after it is found, and asked for when found: the tags lie
// far apart in the tag arena, and read at once each would wait for its own
// cache miss.
template <class Own>
bool forEachNodeTag(LObject* root, TagHandler* handler, Own own) {
  if (root == nullptr || handler == nullptr) return true;
  std::vector<std::pair<std::uint64_t, std::size_t>> entered;
  std::vector<std::uint64_t> ids;
  // The node's identifier is read where the walk reads the node.
  const auto enter = [&](const LObject* node, std::uint64_t id, Tag* tag) {
    if (tag->kind() == SignalTagKind) return;
    own(tag);
    ids.push_back(id);
    // Nodes are aligned to 8 bytes: the low bits make no digit of the sort.
    entered.emplace_back(reinterpret_cast<std::uintptr_t>(node) >> 3, reinterpret_cast<std::uintptr_t>(tag));
  };
  // The tags found and not read yet, oldest first from `first`.
  constexpr std::size_t kWaiting = 8;
  struct Found {
    const LObject* node;
    std::uint64_t id;
    Tag* tag;
  };
  Found waiting[kWaiting];
  std::size_t first = 0;
  std::size_t count = 0;
  const auto found = [&](const LObject* node, Tag* tag) {
    if (tag == nullptr) return;
    __builtin_prefetch(tag);
    if (count == kWaiting) {
      enter(waiting[first].node, waiting[first].id, waiting[first].tag);
      waiting[first] = {node, node->id(), tag};
      first = (first + 1) % kWaiting;
    } else {
      waiting[(first + count++) % kWaiting] = {node, node->id(), tag};
    }
  };
  {
    std::vector<ExpressionImpl**> slots;
    collectAllDistinctExprSlots(root, slots);
    entered.reserve(slots.size() + 1);
    ids.reserve(slots.size() + 1);
    for (std::size_t i = 0; i < slots.size(); ++i) {
      prefetchAheadOfSlot(slots, i);
      ExpressionImpl* expression = *slots[i];
      // A nop counts where it has a tag, as in the tag information.
      if (expression == nullptr) continue;
      found(expression, handler->getTag(keyForSlot(slots[i])));
    }
    for (; count > 0; --count, first = (first + 1) % kWaiting) {
      enter(waiting[first].node, waiting[first].id, waiting[first].tag);
    }
  }
  if (handler->hasTagFor(root)) {
    if (Tag* tag = handler->getTagFor(root)) enter(root, root->id(), tag);
  }
  entered = entriesOfRepeatedIds(ids, entered);
  std::vector<std::uint64_t>().swap(ids);
  sortIdPositions(entered);
  for (std::size_t i = 1; i < entered.size(); ++i) {
    if (entered[i].first == entered[i - 1].first && entered[i].second != entered[i - 1].second) return false;
  }
  return true;
}

}  // namespace

UnexpectedObjects::UnexpectedObjects(std::string functionName, LObject* root, TagHandler* handler)
    : name_(std::move(functionName)), root_(root) {
  // The function's sources are the leaves under its nodes' tags, signal
  // tags left out. The own leaves are among them (their walk is the same
  // walk, stopped at the definitions), so the own leaves that are no signal
  // tags are the sources to weigh, and neither the nodes nor a source map
  // need to be kept: each node's tag is followed as the walk meets it.
  TagMarks visited;
  const std::int32_t definitionStage = transformStageId("NormConst");
  const auto collectOwn = [&](Tag* tag) { collectOwnSources(tag, definitionStage, visited, ownSources_); };
  // Without the shortcuts, and for the verbose report of untagged nodes,
  // the tags come from the tag information, which reads the nodes in id
  // order; the walk's tags give the same sources unless a node holds two
  // tags, where the information's choice of the first is followed.
  const bool walked = !verboseFlag && speedShortcutsOn && forEachNodeTag(root, handler, collectOwn);
  if (walked) {
    // The information is an object, which takes an identifier: one is made
    // all the same, so that the objects made later are numbered alike both
    // ways.
    const TagInfo numbered(NodeSet(), nullptr, true);
  } else {
    visited.clear();
    ownSources_.clear();
    const TagInfo info(root, handler, true);
    for (const auto& entry : info.nodeTags()) collectOwn(entry.second);
  }
  ownSources_.shrink_to_fit();
}

UnexpectedObjects* Factory::createUnexpectedObjects(const std::string& functionName, LObject* codeRoot,
                                                    TagHandler* handler) {
  return create<UnexpectedObjects>(functionName, codeRoot, handler);
}

void UnexpectedObjects::computeUnused(const UsedTags& usedCodeTags) {
  for (Tag* source : ownSources_) {
    if (!usedCodeTags.contains(source)) unusedTags_.insert(source);
  }
  std::vector<Tag*>().swap(ownSources_);
  ObjectMarks usedLines;
  for (const Tag* tag : usedCodeTags.tags()) {
    if (BZCode* line = knownLineOf(tag)) usedLines.mark(line);
  }
  for (const Tag* tag : unusedTags_) {
    if (tag->kind() != CodeLineTagKind) continue;
    // An unknown line stands for a line of its own, which no used tag can
    // cover; the inspection's placeholder represents it.
    BZCode* line = knownLineOf(tag);
    if (line == nullptr) {
      if (BZCode* placeholder = missingCodeLocation()) unusedLines_.insert(placeholder);
    } else if (!usedLines.marked(line)) {
      unusedLines_.insert(line);
    }
  }
}

void UnexpectedObjects::exportResults() const {
  const std::string status = verificationStatusName(StatusUnexpected);
  for (const BZCode* line : unusedLines_) {
    appendResultRow("CODE_VERIFICATION_STATUS", std::to_string(line->id()), status, "NOT_AN_OUTPUT", name_);
  }
  if (unusedLines_.empty()) return;
  BZCode* placeholder = makeMissingCodeLocation();
  if (placeholder == nullptr) return;
  appendResultRow("CODE_SLICE", "NOT_AN_OUTPUT", std::to_string(placeholder->id()), name_, status);
  definitionRecorder().appendCodeDescRow(placeholder);
}

void UnexpectedObjects::print(std::ostream& out) const {
  out << "FUNCTION: " << name_ << std::endl;
  out << "***************** UNUSED IR TAGS  ***************** " << std::endl;
  for (const Tag* tag : unusedTags_) {
    tag->printDetail(out, 0);
    out << std::endl;
  }
  out << "***************** UNUSED CODE SOURCES  ***************** " << std::endl;
  for (const BZCode* line : unusedLines_) printObject(out, line) << std::endl;
}

}  // namespace DVIR
