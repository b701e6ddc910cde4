#include "engine/passes/prop_const.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include "engine/ir/constants.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/factory.h"
#include "engine/ir/ir_error.h"
#include "engine/ir/lvalue_paths.h"
#include "engine/ir/statement_cursor.h"
#include "engine/ir/statements.h"
#include "engine/ir/tree_walks.h"
#include "engine/ir/type.h"
#include "engine/passes/scalarize.h"
#include "engine/tags/tag_propagation.h"
#include "engine/transform/control_flow_graph.h"
#include "engine/transform/ir_graph.h"

namespace DVIR {

namespace {

// The roll threshold of the folding Scalarize: above every array length, so
// each element gets a statement of its own.
constexpr std::uint64_t kEveryElementApart = 4294967295u;

std::vector<LObject*> nodesOfKind(LObject* root, NodeKind kind) {
  std::vector<LObject*> nodes;
  collectNodesIf(root, nodes, [kind](const LObject* node) { return node->getKind() == kind; });
  return nodes;
}

// Calls visit on the expression statements of a block in order, the block
// itself when it is one, each as the walk meets it, while the walk's read of
// it is fresh. Expressions hold no statements, so they are not entered; a
// visit that rewrites expressions leaves the walk's statements as they are.
template <class Visit>
void forEachExpressionStatement(LObject* block, Visit visit) {
  if (block == nullptr) return;
  if (block->getKind() == Kind::StatExpr) {
    visit(static_cast<StatExprImpl*>(block));
    return;
  }
  std::vector<StatementImpl**> none;
  collectStatSlotsIf(block, none, [&visit](const LObject* node) {
    // The walk offers the block's statements as const; they are the body's,
    // which the pass rewrites.
    if (node->getKind() == Kind::StatExpr) visit(static_cast<StatExprImpl*>(const_cast<LObject*>(node)));
    return false;
  });
}

// What a write to the target changes: an lvalue's storage; nothing for the
// value a call writes through an argument or for a nop; anything for other
// forms.
StorageRef storageWrittenBy(const ExpressionImpl* target) {
  if (target != nullptr && (target->getKind() == Kind::FuncVar || target->getKind() == Kind::Nop)) {
    return StorageRef::none();
  }
  return StorageRef::of(target);
}

// Joins what reaches along one more predecessor into a path's state, the
// path known along both.
void joinPresent(DefState& current, const DefState& incoming) {
  if (current == incoming) return;
  switch (current.state) {
    case DefStatus::Undef:
      current = incoming;
      break;
    case DefStatus::NotConst:
      break;
    case DefStatus::Const:
      if (incoming.state != DefStatus::Undef) current.state = DefStatus::NotConst;
      break;
  }
}

const char* statusName(DefStatus status) {
  switch (status) {
    case DefStatus::Undef:
      return "undef";
    case DefStatus::Const:
      return "const";
    case DefStatus::NotConst:
      return "not a const";
  }
  return "";
}

}  // namespace

PropConst::PropConst(LObject* root, SymbolTable* table, TagHandler* handler, std::int32_t mode)
    : Transform("PropConst", handler), root_(root), table_(table), mode_(mode) {}

void PropConst::print(std::ostream& out) const { printObject(out, root_); }

void PropConst::releaseRunData() {
  addressTaken_.clear();
  forgetFootprints();
  paths_.clear();
  decltype(knownTargets_)().swap(knownTargets_);
  unnoted_ = nullptr;
  States().swap(before_);
  std::vector<std::uint32_t>().swap(stamps_);
  index_ = ConstIndex();
}

void PropConst::run() {
  IRGraph graph;
  ControlMap control;
  LoopSet loops;
  buildCFG(root_, &graph, &control, loops);
  if (graph.vertexCount() == 1 && root_ != nullptr && root_->getKind() == Kind::StatComp) {
    runStraightLine(graph.nodeAt(0));
  } else {
    runBlocks(graph);
  }
  index_ = ConstIndex();
  forgetFootprints();
  paths_.clear();
  knownTargets_.clear();
  unnoted_ = nullptr;
  before_.clear();
  stamps_.clear();
  releaseBlockStatements(graph);
}

void PropConst::runStraightLine(LObject* block) {
  // A body without branches or loops is one block holding its expression
  // statements in order, and one transfer over it settles. Each statement's
  // targets are noted just before its transfer, while its nodes are fetched
  // for that anyway, instead of in a walk of their own over the whole body.
  // Noting reads a statement as the transfers before it left it, which is
  // as it was: a transfer rewrites only its own statement. Only the
  // variables whose address is taken need the whole body before the end; the
  // first question about them notes the rest at once (addressTakenAnywhere).
  // A path not yet noted is absent from the states, which reads take as
  // "not a const", as they take the "not a const" it would start with.
  addressTaken_.clear();
  paths_.clear();
  knownTargets_.clear();
  forgetFootprints();
  StatementList& statements = *static_cast<StatCompImpl*>(block)->getStatements();
  paths_.reserve(statements.size());
  unnoted_ = &statements;
  notedCount_ = 0;
  States states;
  before_.clear();
  stamps_.clear();
  stamp_ = 0;
  nextKnown_ = 0;
  index_ = ConstIndex();
  std::vector<ExpressionImpl*> pending;
  for (StatementCursor cells(statements); !cells.done();) {
    StatementImpl* statement = *cells.take();
    if (unnoted_ != nullptr) {
      knownTargets_.clear();
      nextKnown_ = 0;
      noteTargetsOf(statement, pending);
      ++notedCount_;
    }
    if (statement == nullptr || statement->getKind() != Kind::StatExpr) continue;
    ++stamp_;
    visitSlot(static_cast<StatExprImpl*>(statement)->getExpressionSlot(), states);
  }
}

void PropConst::runBlocks(const IRGraph& graph) {
  numberTargets();
  // Every assignment target's path, "not a const".
  const States initial(paths_.size(), Held{DefState{DefStatus::NotConst, nullptr, nullptr}, true});
  before_.assign(initial.size(), Held());
  stamps_.assign(initial.size(), 0);
  stamp_ = 0;

  IRGraph::NodeList blocks;
  graph.nodes(blocks);
  LObject* entry = graph.entryNode();
  std::map<LObject*, States, ObjectIdLess> outStates;
  // The entry's out state is written whole by its transfer below.
  for (LObject* block : blocks) {
    States& out = outStates[block];
    if (block != entry) out = initial;
  }

  forgetFootprints();
  blocks.erase(std::remove(blocks.begin(), blocks.end(), entry), blocks.end());
  nextKnown_ = 0;
  if (entry != nullptr) {
    States& out = outStates[entry];
    out = initial;
    transferBlock(entry, out);
  }
  // Where the search for each block's assignments started in its first
  // transfer: every later one starts there again.
  constexpr std::size_t kNotTransferred = static_cast<std::size_t>(-1);
  std::vector<std::size_t> knownStarts(blocks.size(), kNotTransferred);

  // States only move from "not a const" towards "const"; the bound turns a
  // fault that broke this into an error instead of a hang.
  std::size_t rounds = 0;
  for (bool changed = !blocks.empty(); changed;) {
    changed = false;
    forgetFootprints();
    if (++rounds > 2 * (blocks.size() + 1)) {
      std::size_t largest = 0;
      for (const auto& entryStates : outStates) largest = std::max(largest, presentCount(entryStates.second));
      if (rounds > 2 * (blocks.size() + 1) * (largest + 1)) {
        raiseIrMessage(IrMessage::Internal, "constant propagation does not settle");
      }
    }
    for (std::size_t at = 0; at < blocks.size(); ++at) {
      LObject* block = blocks[at];
      if (knownStarts[at] == kNotTransferred) {
        knownStarts[at] = nextKnown_;
      } else {
        nextKnown_ = knownStarts[at];
      }
      IRGraph::NodeList predecessors;
      graph.predecessors(block, predecessors);
      States next;
      bool first = true;
      for (LObject* predecessor : predecessors) {
        if (first) {
          next = outStates[predecessor];
          first = false;
        } else {
          mergeNumbered(next, outStates[predecessor]);
        }
      }
      transferBlock(block, next);
      States& out = outStates[block];
      if (!sameStates(next, out)) {
        out = std::move(next);
        changed = true;
      }
    }
  }
}

std::int32_t PropConst::internPath(const ExpressionImpl* lvalue) {
  return static_cast<std::int32_t>(paths_.keyOf(lvalue));
}

void PropConst::numberTargets() {
  // Assignment targets are numbered as met. Which entries a write forgets
  // does not depend on the order they are tested in, so no path order is
  // kept. A body's statements are walked last to first, each in pre-order:
  // the analysis that follows walks them first to last, and so finds the
  // first ones still in the cache where a body outgrows it. The assignments
  // are listed in the order of a pre-order walk over the whole body.
  addressTaken_.clear();
  paths_.clear();
  knownTargets_.clear();
  if (root_ == nullptr) return;
  if (root_->getKind() != Kind::StatComp) {
    std::vector<ExpressionImpl*> pending;
    noteTargetsOf(root_, pending);
    return;
  }
  const StatementList& statements = static_cast<StatCompImpl*>(root_)->statements();
  // A body's statements mostly assign one target each: room for that many
  // from the start spares the growing tables their moves.
  knownTargets_.reserve(statements.size());
  paths_.reserve(statements.size());
  std::vector<ExpressionImpl*> pending;
  // The compounds being walked, each with the cells still to walk, last
  // first: a body nests its statements in compounds.
  using Cells = std::pair<StatementList::const_reverse_iterator, StatementList::const_reverse_iterator>;
  std::vector<Cells> compounds{Cells(statements.rbegin(), statements.rend())};
  while (!compounds.empty()) {
    Cells& cells = compounds.back();
    if (cells.first == cells.second) {
      compounds.pop_back();
      continue;
    }
    StatementImpl* statement = *cells.first;
    ++cells.first;
    if (statement != nullptr && statement->getKind() == Kind::StatComp) {
      const StatementList& inner = static_cast<StatCompImpl*>(statement)->statements();
      compounds.emplace_back(inner.rbegin(), inner.rend());
      continue;
    }
    // Each statement's assignments stand reversed, so that reversing the
    // whole list puts them all in walk order.
    const std::size_t first = knownTargets_.size();
    noteTargetsOf(statement, pending);
    if (knownTargets_.size() - first > 1) {
      std::reverse(knownTargets_.begin() + static_cast<std::ptrdiff_t>(first), knownTargets_.end());
    }
  }
  std::reverse(knownTargets_.begin(), knownTargets_.end());
}

void PropConst::noteTargetsOf(LObject* statement, std::vector<ExpressionImpl*>& pending) {
  // Each node is handled as the walk offers it (pre-order), so that an
  // assignment's target is read just before the walk reaches it.
  auto note = [this](const LObject* node) {
    if (node->getKind() == Kind::Assign) {
      const auto* assignment = static_cast<const ExpressionImpl*>(node);
      const ExpressionImpl* target = assignment->getOperand(0);
      const std::int32_t id = internPath(target);
      knownTargets_.push_back(KnownTarget{assignment, target, isVariableOrMemberPath(target) ? id : -1});
    } else if (node->getKind() == Kind::AddressOf) {
      const StorageRef taken = StorageRef::of(static_cast<const ExpressionImpl*>(node)->getOperand(0));
      if (taken.isKnown()) addressTaken_.insert(taken.root());
    }
  };
  if (statement == nullptr) return;
  if (statement->getKind() != Kind::StatExpr) {
    // Branches and loops, and a root that is not a compound: the general
    // walk.
    std::vector<LObject*> none;
    collectNodesIf(statement, none, [&note](const LObject* node) {
      note(node);
      return false;
    });
    return;
  }
  // An expression statement holds only expressions.
  visitExprPreOrder(static_cast<StatExprImpl*>(statement)->getExpression(), pending, note);
}

void PropConst::noteUnnotedTargets() {
  if (unnoted_ == nullptr) return;
  const StatementList& statements = *unnoted_;
  unnoted_ = nullptr;
  // As numberTargets does: last to first, each in pre-order, so that the
  // transfers that follow find the first ones still in the cache; the
  // assignments are appended in walk order, after those of the statement
  // being transferred.
  const std::size_t first = knownTargets_.size();
  std::vector<ExpressionImpl*> pending;
  auto at = statements.rbegin();
  for (std::size_t left = statements.size() - notedCount_; left > 0; --left, ++at) {
    const std::size_t statementFirst = knownTargets_.size();
    noteTargetsOf(*at, pending);
    if (knownTargets_.size() - statementFirst > 1) {
      std::reverse(knownTargets_.begin() + static_cast<std::ptrdiff_t>(statementFirst), knownTargets_.end());
    }
  }
  std::reverse(knownTargets_.begin() + static_cast<std::ptrdiff_t>(first), knownTargets_.end());
}

const std::set<std::string>& PropConst::addressTakenAnywhere() {
  noteUnnotedTargets();
  return addressTaken_;
}

std::int32_t PropConst::targetPathId(const ExpressionImpl* assignment) {
  const ExpressionImpl* target = assignment->getOperand(0);
  if (!speedShortcutsOn) return internPath(target);
  // A nested assignment is defined before the one that holds it, which the
  // walk met first.
  const KnownTarget* known = findNearAhead(
      knownTargets_, nextKnown_, [assignment](const KnownTarget& entry) { return entry.assignment == assignment; });
  return known != nullptr && known->target == target && known->id >= 0 ? known->id : internPath(target);
}

std::int32_t PropConst::pathIdOf(const ExpressionImpl* lvalue) {
  const PathKeyTable::Key key = paths_.find(lvalue);
  return key != PathKeyTable::kAbsent ? static_cast<std::int32_t>(key) : -1;
}

std::int32_t PropConst::pathIdOf(const std::string& path) {
  const PathKeyTable::Key key = paths_.findText(path);
  return key != PathKeyTable::kAbsent ? static_cast<std::int32_t>(key) : -1;
}

bool PropConst::sameStates(const States& a, const States& b) {
  const States& shorter = a.size() <= b.size() ? a : b;
  const States& longer = a.size() <= b.size() ? b : a;
  if (!std::equal(shorter.begin(), shorter.end(), longer.begin())) return false;
  return std::none_of(longer.begin() + static_cast<std::ptrdiff_t>(shorter.size()), longer.end(),
                      [](const Held& held) { return held.present; });
}

std::size_t PropConst::presentCount(const States& states) {
  return static_cast<std::size_t>(
      std::count_if(states.begin(), states.end(), [](const Held& held) { return held.present; }));
}

void PropConst::mergeStates(DefStateMap& in, const DefStateMap& predecessor) {
  for (auto& [path, current] : in) {
    if (predecessor.count(path) == 0) current.state = DefStatus::NotConst;
  }
  for (const auto& [path, incoming] : predecessor) {
    auto found = in.find(path);
    if (found == in.end()) {
      DefState unknown = incoming;
      unknown.state = DefStatus::NotConst;
      in.emplace(path, unknown);
      continue;
    }
    joinPresent(found->second, incoming);
  }
}

void PropConst::mergeNumbered(States& in, const States& predecessor) {
  if (in.size() < predecessor.size()) in.resize(predecessor.size());
  for (std::size_t id = 0; id < in.size(); ++id) {
    Held& current = in[id];
    const bool incomingPresent = id < predecessor.size() && predecessor[id].present;
    if (!incomingPresent) {
      if (current.present) current.def.state = DefStatus::NotConst;
      continue;
    }
    const DefState& incoming = predecessor[id].def;
    if (!current.present) {
      current.def = incoming;
      current.def.state = DefStatus::NotConst;
      current.present = true;
      continue;
    }
    joinPresent(current.def, incoming);
  }
}

void PropConst::transferBlock(LObject* block, States& states) {
  index_ = ConstIndex();
  forEachExpressionStatement(block, [this, &states](StatExprImpl* statement) {
    ++stamp_;
    visitSlot(statement->getExpressionSlot(), states);
  });
  index_ = ConstIndex();
}

const PropConst::Held* PropConst::readState(std::int32_t id, const States& states) const {
  if (id < 0) return nullptr;
  const auto at = static_cast<std::size_t>(id);
  const Held* held = nullptr;
  if (at < stamps_.size() && stamps_[at] == stamp_) {
    held = &before_[at];
  } else if (at < states.size()) {
    held = &states[at];
  }
  return held != nullptr && held->present ? held : nullptr;
}

PropConst::Held& PropConst::writeState(std::int32_t id, States& states) {
  const auto at = static_cast<std::size_t>(id);
  if (states.size() <= at) states.resize(at + 1);
  if (stamps_.size() <= at) {
    stamps_.resize(at + 1, 0);
    before_.resize(at + 1);
  }
  if (stamps_[at] != stamp_) {
    stamps_[at] = stamp_;
    before_[at] = states[at];
  }
  return states[at];
}

void PropConst::visitSlot(ExpressionImpl** slot, States& states) {
  ExpressionImpl* expression = *slot;
  if (expression == nullptr) return;
  if (expression->getKind() == Kind::Assign) {
    visitSlot(expression->getOperandSlot(1), states);
    ExpressionImpl* target = expression->getOperand(0);
    if (target != nullptr && target->getKind() == Kind::Subscript) visitSlot(target->getOperandSlot(1), states);
    defineTarget(expression, states);
  } else if (expression->getKind() == Kind::AddressOf || expression->getKind() == Kind::FuncVar) {
    // The operand names storage (what is addressed, what a call writes)
    // rather than reading it: only an element's index is read, as for an
    // assignment's target.
    ExpressionImpl* storage = expression->getOperand(0);
    if (storage != nullptr && storage->getKind() == Kind::Subscript) visitSlot(storage->getOperandSlot(1), states);
  } else {
    for (std::size_t i = 0; i < expression->getOperandCount(); ++i) visitSlot(expression->getOperandSlot(i), states);
    if (expression->getKind() == Kind::Func) forgetCallArguments(expression, states);
  }

  if (!isLValueKind(expression)) {
    if (mode_ == PropagateAndFold) replaceInSlot(slot, foldExpression(expression));
    return;
  }
  // An element of an array that was set to one number as a whole (a
  // `memset` to 0 read as `X = 0`) is that number.
  if (expression->getKind() == Kind::Subscript && isConstantExpr(expression->getOperand(0))) {
    replaceInSlot(slot, expression->getOperand(0)->clone());
    return;
  }
  if (readsFindNoConstants()) return;
  const Held* found = readState(pathIdOf(expression), states);
  if (found == nullptr || found->def.state != DefStatus::Const) return;
  const DefState reaching = found->def;
  // The use reads what its object holds: the constant converted to the
  // object's type, as the store converted it.
  ExpressionImpl* copy = storedConstant(reaching.constant, expression->getType());
  if (copy == nullptr) copy = reaching.constant->clone();
  copyTagsFromMany(copy, getTagHandler(), getName(), reaching.constant, reaching.definition->getOperand(0),
                   reaching.definition);
  replaceInSlot(slot, copy);
}

void PropConst::defineTarget(ExpressionImpl* assignment, States& states) {
  const std::int32_t id = targetPathId(assignment);
  if (!knownFreeOfConstants()) forgetOverlapping(storageWrittenBy(assignment->getOperand(0)), id, states);
  ExpressionImpl* value = assignment->getOperand(1);
  Held& held = writeState(id, states);
  if (!held.present) held = Held{DefState{}, true};
  if (analyzer_.isConstantOrConstVector(value)) {
    held.def = DefState{DefStatus::Const, value, assignment};
    if (index_.built) indexEntry(id, states);
  } else {
    held.def.state = DefStatus::NotConst;
  }
}

void PropConst::forgetOverlapping(const StorageRef& written, std::int32_t writtenId, States& states) {
  if (written.isNone()) return;
  auto forgetIfReached = [&](std::int32_t id) {
    Held& held = states[static_cast<std::size_t>(id)];
    if (!held.present || held.def.state != DefStatus::Const || id == writtenId) return;
    const Footprint& footprint = footprintOf(held.def);
    const bool readsWritten = !written.isKnown() || std::binary_search(footprint.readNames.begin(),
                                                                       footprint.readNames.end(), written.rootName());
    // The variables whose address is taken are asked about only where the
    // answer decides, so that a straight-line run notes the rest of its
    // body only then.
    const auto isAddressTaken = [this](const std::string& name) { return addressTakenAnywhere().count(name) != 0; };
    if (readsWritten || mayOverlap(written, footprint.storage, isAddressTaken)) {
      writeState(id, states).def.state = DefStatus::NotConst;
    }
  };
  if (!written.isKnown() || !speedShortcutsOn) {
    for (std::size_t id = 0; id < states.size(); ++id) forgetIfReached(static_cast<std::int32_t>(id));
    return;
  }

  ensureIndexed(states);
  std::vector<ConstIndex::Entry> candidates;
  const auto isConst = [&states](ConstIndex::Entry entry) {
    const Held& held = states[static_cast<std::size_t>(entry)];
    return held.present && held.def.state == DefStatus::Const;
  };
  // Drops the entries of one list that are no longer "const": a later
  // definition files them again.
  auto prune = [&isConst](std::vector<ConstIndex::Entry>& entries) {
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&isConst](ConstIndex::Entry entry) { return !isConst(entry); }),
                  entries.end());
  };
  // Takes the entries of one list that are still "const".
  auto take = [&candidates, &prune](std::vector<ConstIndex::Entry>& entries) {
    prune(entries);
    candidates.insert(candidates.end(), entries.begin(), entries.end());
  };
  // The same for the list of one key, pruned as it is read.
  auto takeKey = [this, &candidates, &isConst](const NameKeyedLists::Key& key) {
    index_.byName.takeKept(key, isConst, [&candidates](ConstIndex::Entry entry) { candidates.push_back(entry); });
  };

  using Key = NameKeyedLists::Key;
  using Kind = NameKeyedLists::Kind;
  const InternedName* root = written.rootName();
  const bool pointer = written.throughPointer();
  takeKey(Key{Kind::Read, root});
  takeKey(Key{Kind::Root, root});
  const std::vector<StorageRef::Step>& steps = written.steps();
  if (!pointer && !steps.empty() && steps.front().kind == StorageRef::Step::Kind::Member) {
    takeKey(Key{Kind::Member, root, steps.front().memberName});
  } else {
    takeKey(Key{Kind::AnyMember, root});
  }
  take(index_.unknown);
  if (pointer) {
    take(index_.throughPointer);
    fileUnaskedRoots(states);
    take(index_.addressTaken);
  } else {
    // Whether the written variable's address is taken decides only when an
    // entry lies through a pointer.
    prune(index_.throughPointer);
    if (!index_.throughPointer.empty() && addressTakenAnywhere().count(written.root()) != 0) {
      take(index_.throughPointer);
    }
  }

  // Each once.
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  for (ConstIndex::Entry entry : candidates) forgetIfReached(entry);
}

void PropConst::ensureIndexed(const States& states) {
  if (index_.built) return;
  index_ = ConstIndex();
  index_.built = true;
  index_.builtAt = stamp_;
  for (std::size_t id = 0; id < states.size(); ++id) indexEntry(static_cast<std::int32_t>(id), states);
}

void PropConst::indexEntry(std::int32_t id, const States& states) {
  const Held& held = states[static_cast<std::size_t>(id)];
  if (!held.present || held.def.state != DefStatus::Const) return;
  ++index_.offered;
  // Filing reads the footprint once: it is made here and kept only where a
  // write tests the entry (footprintOf), so that a body of many constants
  // fills no table.
  const Footprint footprint = footprintFor(held.def);
  using Key = NameKeyedLists::Key;
  using Kind = NameKeyedLists::Kind;
  for (const InternedName* read : footprint.readNames) index_.byName.file(Key{Kind::Read, read}, id);
  const StorageRef& storage = footprint.storage;
  if (storage.isNone()) return;
  if (!storage.isKnown()) {
    index_.unknown.push_back(id);
    return;
  }
  const std::vector<StorageRef::Step>& steps = storage.steps();
  const InternedName* root = storage.rootName();
  if (storage.throughPointer()) {
    index_.throughPointer.push_back(id);
    index_.byName.file(Key{Kind::Root, root}, id);
  } else if (!steps.empty() && steps.front().kind == StorageRef::Step::Kind::Member) {
    index_.byName.file(Key{Kind::Member, root, steps.front().memberName}, id);
    index_.byName.file(Key{Kind::AnyMember, root}, id);
  } else {
    index_.byName.file(Key{Kind::Root, root}, id);
  }
  if (addressTaken_.count(storage.root()) != 0) {
    index_.addressTaken.push_back(id);
  } else if (unnoted_ != nullptr) {
    // The address may be taken in a statement not yet noted: the question
    // waits for a write through a pointer, the one that reads the answer.
    index_.unaskedRoots.emplace_back(id, root);
  }
}

void PropConst::fileUnaskedRoots(const States& states) {
  if (index_.unaskedRoots.empty()) return;
  for (const auto& [id, root] : index_.unaskedRoots) {
    const Held& held = states[static_cast<std::size_t>(id)];
    if (!held.present || held.def.state != DefStatus::Const) continue;
    if (addressTakenAnywhere().count(root->text()) != 0) index_.addressTaken.push_back(id);
  }
  index_.unaskedRoots.clear();
}

void PropConst::forgetCallArguments(ExpressionImpl* call, States& states) {
  for (std::size_t i = 0; i < call->getOperandCount(); ++i) forgetArgument(call->getOperand(i), states);
}

void PropConst::forgetArgument(ExpressionImpl* argument, States& states) {
  if (argument == nullptr) return;
  switch (argument->getKind()) {
    case Kind::AddressOf:
      forgetOverlapping(StorageRef::of(argument->getOperand(0)), pathIdOf(std::string()), states);
      return;
    case Kind::Const:
    case Kind::ConstVector:
    case Kind::Index:
    case Kind::Nop:
      return;
    default:
      break;
  }
  if (isLValueKind(argument)) {
    // A scalar or a struct passes its value; anything else (an array, a
    // pointer, an untyped lvalue) may let the callee write what it reaches.
    const TObject* type = argument->typeAfterInference(table_);
    const bool passesValue = type != nullptr && !type->isUnknown() && (type->isBuildIn() || type->isAggregate() ||
                                                                       type->isEnum());
    if (!passesValue) forgetOverlapping(StorageRef::of(argument).pointee(), pathIdOf(std::string()), states);
    return;
  }
  for (std::size_t i = 0; i < argument->getOperandCount(); ++i) forgetArgument(argument->getOperand(i), states);
}

PropConst::Footprint PropConst::footprintFor(const DefState& state) {
  Footprint footprint{storageWrittenBy(state.definition->getOperand(0)), {}};
  for (LObject* variable : nodesOfKind(state.constant, Kind::Var)) {
    footprint.readNames.push_back(&static_cast<ExprVarImpl*>(variable)->getNameRef().entry());
  }
  const std::vector<const InternedName*>& indexReadNames = footprint.storage.readVariableNames();
  std::vector<const InternedName*>& names = footprint.readNames;
  names.insert(names.end(), indexReadNames.begin(), indexReadNames.end());
  // Each name once, sorted for the search in forgetOverlapping.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return footprint;
}

const PropConst::Footprint& PropConst::footprintOf(const DefState& state) {
  const auto key = std::make_pair(state.definition->id(), state.constant->id());
  auto found = footprints_.find(key);
  if (found != footprints_.end()) return found->second;
  // A kept footprint outlives the nodes it was read from: the names' entries
  // keep their addresses while it is kept.
  if (footprintsPin_ == nullptr) footprintsPin_ = std::make_unique<NameAddressPin>();
  return footprints_.emplace(key, footprintFor(state)).first->second;
}

void PropConst::forgetFootprints() {
  footprints_.clear();
  footprintsPin_.reset();
}

void PropConst::replaceInSlot(ExpressionImpl** slot, ExpressionImpl* node) {
  if (node == nullptr || node == *slot) return;
  std::vector<LObject*> replaced;
  collectNodesIf(*slot, replaced, [](const LObject* candidate) { return candidate->isExpression(); });
  copyTagsFromVector(node, getTagHandler(), getName(), replaced);
  *slot = node;
}

ExpressionImpl* PropConst::foldExpression(ExpressionImpl* expression) {
  ExpressionImpl* bare = cloneWithBareVectors(expression);
  if (bare == nullptr) return expression->simplify();
  ExpressionImpl* folded = foldElementWise(expression, bare);
  return folded != nullptr ? folded : expression;
}

ExpressionImpl* PropConst::cloneWithBareVectors(ExpressionImpl* expression) {
  std::vector<std::size_t> positions;
  std::size_t length = 0;
  for (std::size_t i = 0; i < expression->getOperandCount(); ++i) {
    const ExpressionImpl* operand = expression->getOperand(i);
    if (operand == nullptr || operand->getKind() != Kind::Subscript) continue;
    const ExpressionImpl* base = operand->getOperand(0);
    if (base == nullptr || base->getKind() != Kind::ConstVector) continue;
    // Only a subscript over the whole vector stands for the vector; an
    // element or a part keeps its subscript.
    const std::size_t count = static_cast<const ExprConstVectorImpl*>(base)->getValues().size();
    const IndexRange range = constantIndexRange(operand->getOperand(1));
    if (!range.valid || range.start != 0 || range.count != count) continue;
    if (!positions.empty() && count != length) return nullptr;
    length = count;
    positions.push_back(i);
  }
  if (positions.empty()) return nullptr;

  ExpressionImpl* copy = expression->clone();
  copyTags(copy, getTagHandler(), getName(), expression);
  copyMathMode(expression, copy);
  for (std::size_t position : positions) {
    ExpressionImpl* subscript = expression->getOperand(position);
    ExpressionImpl* vector = subscript->getOperand(0);
    copyTags(vector, getTagHandler(), getName(), subscript->getOperand(1));
    copy->setOperand(position, vector);
  }
  return copy;
}

ExpressionImpl* PropConst::foldElementWise(ExpressionImpl* expression, ExpressionImpl* bareClone) {
  StatCompImpl elements;
  elements.append(makeStatExpr(bareClone));
  Scalarize scalarize(&elements, table_, kEveryElementApart, getTagHandler());
  scalarize.run();

  std::vector<LObject*> folded;
  for (LObject* statement : nodesOfKind(&elements, Kind::StatExpr)) {
    ExpressionImpl* element = static_cast<StatExprImpl*>(statement)->getExpression();
    ExpressionImpl* simple = element->simplify();
    if (simple == element) return nullptr;
    copyTags(simple, getTagHandler(), getName(), element);
    folded.push_back(simple);
  }
  if (folded.empty()) return nullptr;
  if (folded.size() == 1) return static_cast<ExpressionImpl*>(folded.front());

  std::vector<double> values;
  for (LObject* node : folded) {
    const auto* element = static_cast<ExpressionImpl*>(node);
    if (!isConstantExpr(element)) return nullptr;
    values.push_back(constantValue(element));
  }
  ExprConstVectorImpl* vector =
      makeConstVector(values, makeArrayTypeOfSize(expression->getType(), static_cast<double>(values.size())));
  copyTagsFromVector(vector, getTagHandler(), getName(), folded);
  ExprIndexImpl* whole = makeIndex(0, values.size(), 1);
  copyTags(whole, getTagHandler(), getName(), vector);
  return makeSubscript(vector, whole);
}

PropConst* makePropConst(LObject* root, SymbolTable* table, TagHandler* handler, std::int32_t mode) {
  return Factory::instance()->create<PropConst>(root, table, handler, mode);
}

void dumpDefStates(const DefStateMap& states, std::ostream& out) {
  for (const auto& [path, state] : states) {
    out << "def: " << path << "  state: " << statusName(state.state) << std::endl;
  }
}

}  // namespace DVIR
