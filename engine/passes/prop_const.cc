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

// The expression statements of a block in order, the block itself when it
// is one. Expressions hold no statements, so they are not entered.
std::vector<StatExprImpl*> expressionStatements(LObject* block) {
  std::vector<StatExprImpl*> statements;
  if (block == nullptr) return statements;
  if (block->getKind() == Kind::StatExpr) {
    statements.push_back(static_cast<StatExprImpl*>(block));
    return statements;
  }
  std::vector<StatementImpl**> slots;
  collectStatSlotsIf(block, slots, [](const LObject* node) { return node->getKind() == Kind::StatExpr; });
  for (StatementImpl** slot : slots) statements.push_back(static_cast<StatExprImpl*>(*slot));
  return statements;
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

std::set<std::string> variablesRead(ExpressionImpl* expression) {
  std::set<std::string> names;
  for (LObject* variable : nodesOfKind(expression, Kind::Var)) {
    names.insert(static_cast<ExprVarImpl*>(variable)->getName());
  }
  return names;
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

void PropConst::run() {
  IRGraph graph;
  ControlMap control;
  LoopSet loops;
  buildCFG(root_, &graph, &control, loops);

  // Addresses taken and assignments, in one walk.
  std::vector<LObject*> nodes;
  collectNodesIf(root_, nodes, [](const LObject* node) {
    return node->getKind() == Kind::AddressOf || node->getKind() == Kind::Assign;
  });
  std::vector<LObject*> assignments;
  addressTaken_.clear();
  for (LObject* node : nodes) {
    if (node->getKind() == Kind::Assign) {
      assignments.push_back(node);
      continue;
    }
    const StorageRef taken = StorageRef::of(static_cast<ExpressionImpl*>(node)->getOperand(0));
    if (taken.isKnown()) addressTaken_.insert(taken.root());
  }

  IRGraph::NodeList blocks;
  graph.nodes(blocks);
  DefStateMap initial = initialStates(assignments);
  LObject* entry = graph.entryNode();
  std::map<LObject*, DefStateMap, ObjectIdLess> outStates;
  // The entry's out state is written whole by its transfer below.
  for (LObject* block : blocks) {
    DefStateMap& out = outStates[block];
    if (block != entry) out = initial;
  }

  footprints_.clear();
  blocks.erase(std::remove(blocks.begin(), blocks.end(), entry), blocks.end());
  if (entry != nullptr) {
    DefStateMap in = std::move(initial);
    transferBlock(entry, in, outStates[entry]);
  }

  // States only move from "not a const" towards "const"; the bound turns a
  // fault that broke this into an error instead of a hang.
  std::size_t rounds = 0;
  for (bool changed = !blocks.empty(); changed;) {
    changed = false;
    footprints_.clear();
    std::size_t largest = 0;
    for (const auto& entryStates : outStates) largest = std::max(largest, entryStates.second.size());
    if (++rounds > 2 * (blocks.size() + 1) * (largest + 1)) {
      raiseIrMessage(IrMessage::Internal, "constant propagation does not settle");
    }
    for (LObject* block : blocks) {
      IRGraph::NodeList predecessors;
      graph.predecessors(block, predecessors);
      DefStateMap in;
      bool first = true;
      for (LObject* predecessor : predecessors) {
        if (first) {
          in = outStates[predecessor];
          first = false;
        } else {
          mergeStates(in, outStates[predecessor]);
        }
      }
      DefStateMap next;
      transferBlock(block, in, next);
      DefStateMap& out = outStates[block];
      if (next != out) {
        out = std::move(next);
        changed = true;
      }
    }
  }
  index_ = ConstIndex();
  footprints_.clear();
}

DefStateMap PropConst::initialStates(const std::vector<LObject*>& assignments) {
  DefStateMap states;
  for (LObject* assignment : assignments) {
    states[identifierPathOf(static_cast<ExpressionImpl*>(assignment)->getOperand(0))] =
        DefState{DefStatus::NotConst, nullptr, nullptr};
  }
  return states;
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
    DefState& current = found->second;
    if (current == incoming) continue;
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
}

void PropConst::transferBlock(LObject* block, DefStateMap& in, DefStateMap& out) {
  const bool separate = &in != &out;
  if (separate) out = in;
  index_ = ConstIndex();
  for (StatExprImpl* statement : expressionStatements(block)) {
    touched_.clear();
    visitSlot(statement->getExpressionSlot(), in, out);
    if (!separate) continue;
    for (const DefStateMap::value_type* entry : touched_) in[entry->first] = entry->second;
  }
  touched_.clear();
  index_ = ConstIndex();
}

void PropConst::visitSlot(ExpressionImpl** slot, DefStateMap& in, DefStateMap& out) {
  ExpressionImpl* expression = *slot;
  if (expression == nullptr) return;
  if (expression->getKind() == Kind::Assign) {
    visitSlot(expression->getOperandSlot(1), in, out);
    ExpressionImpl* target = expression->getOperand(0);
    if (target != nullptr && target->getKind() == Kind::Subscript) visitSlot(target->getOperandSlot(1), in, out);
    defineTarget(expression, out);
  } else if (expression->getKind() == Kind::AddressOf || expression->getKind() == Kind::FuncVar) {
    // The operand names storage (what is addressed, what a call writes)
    // rather than reading it: only an element's index is read, as for an
    // assignment's target.
    ExpressionImpl* storage = expression->getOperand(0);
    if (storage != nullptr && storage->getKind() == Kind::Subscript) visitSlot(storage->getOperandSlot(1), in, out);
  } else {
    for (std::size_t i = 0; i < expression->getOperandCount(); ++i) visitSlot(expression->getOperandSlot(i), in, out);
    if (expression->getKind() == Kind::Func) forgetCallArguments(expression, out);
  }

  if (!isLValueKind(expression)) {
    if (mode_ == PropagateAndFold) replaceInSlot(slot, foldExpression(expression));
    return;
  }
  const auto found = in.find(identifierPathOf(expression));
  if (found == in.end() || found->second.state != DefStatus::Const) return;
  const DefState& reaching = found->second;
  ExpressionImpl* copy = reaching.constant->clone();
  copyTagsFromMany(copy, getTagHandler(), getName(), reaching.constant, reaching.definition->getOperand(0),
                   reaching.definition);
  replaceInSlot(slot, copy);
}

void PropConst::defineTarget(ExpressionImpl* assignment, DefStateMap& out) {
  const std::string path = identifierPathOf(assignment->getOperand(0));
  forgetOverlapping(storageWrittenBy(assignment->getOperand(0)), path, out);
  ExpressionImpl* value = assignment->getOperand(1);
  auto& entry = *out.try_emplace(path).first;
  DefState& state = entry.second;
  if (analyzer_.isConstantOrConstVector(value)) {
    state = DefState{DefStatus::Const, value, assignment};
    if (index_.map == &out) indexEntry(entry);
  } else {
    state.state = DefStatus::NotConst;
  }
  touched_.push_back(&entry);
}

void PropConst::forgetOverlapping(const StorageRef& written, const std::string& writtenPath, DefStateMap& out) {
  if (written.isNone()) return;
  auto forgetIfReached = [&](DefStateMap::value_type& entry) {
    DefState& state = entry.second;
    if (state.state != DefStatus::Const || entry.first == writtenPath) return;
    const Footprint& held = footprintOf(state);
    const bool readsWritten = !written.isKnown() || held.reads.count(written.root()) != 0;
    if (readsWritten || mayOverlap(written, held.storage, addressTaken_)) {
      state.state = DefStatus::NotConst;
      touched_.push_back(&entry);
    }
  };
  if (!written.isKnown()) {
    for (auto& entry : out) forgetIfReached(entry);
    return;
  }

  ensureIndexed(out);
  std::vector<ConstIndex::Entry> candidates;
  // Takes the entries of one list, dropping those no longer "const": a
  // later definition files them again.
  auto take = [&candidates](std::vector<ConstIndex::Entry>& entries) {
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](ConstIndex::Entry entry) { return entry->second.state != DefStatus::Const; }),
                  entries.end());
    candidates.insert(candidates.end(), entries.begin(), entries.end());
  };
  auto takeKey = [&take](std::unordered_map<std::string, std::vector<ConstIndex::Entry>>& lists,
                         const std::string& key) {
    auto found = lists.find(key);
    if (found != lists.end()) take(found->second);
  };

  const std::string& root = written.root();
  const bool pointer = written.throughPointer();
  takeKey(index_.byRead, root);
  takeKey(index_.byRootOther, root);
  auto members = index_.byMember.find(root);
  if (members != index_.byMember.end()) {
    const std::vector<StorageRef::Step>& steps = written.steps();
    if (!pointer && !steps.empty() && steps.front().kind == StorageRef::Step::Kind::Member) {
      takeKey(members->second, steps.front().member);
    } else {
      for (auto& member : members->second) take(member.second);
    }
  }
  take(index_.unknown);
  if (pointer) {
    take(index_.throughPointer);
    take(index_.addressTaken);
  } else if (addressTaken_.count(root) != 0) {
    take(index_.throughPointer);
  }

  // In path order, each once.
  std::sort(candidates.begin(), candidates.end(),
            [](ConstIndex::Entry a, ConstIndex::Entry b) { return a->first < b->first; });
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  for (ConstIndex::Entry entry : candidates) forgetIfReached(*entry);
}

void PropConst::ensureIndexed(DefStateMap& out) {
  if (index_.map == &out) return;
  index_ = ConstIndex();
  index_.map = &out;
  for (auto& entry : out) indexEntry(entry);
}

void PropConst::indexEntry(DefStateMap::value_type& entry) {
  if (entry.second.state != DefStatus::Const) return;
  const Footprint& held = footprintOf(entry.second);
  for (const std::string& read : held.reads) index_.byRead[read].push_back(&entry);
  const StorageRef& storage = held.storage;
  if (storage.isNone()) return;
  if (!storage.isKnown()) {
    index_.unknown.push_back(&entry);
    return;
  }
  const std::vector<StorageRef::Step>& steps = storage.steps();
  if (storage.throughPointer()) {
    index_.throughPointer.push_back(&entry);
    index_.byRootOther[storage.root()].push_back(&entry);
  } else if (!steps.empty() && steps.front().kind == StorageRef::Step::Kind::Member) {
    index_.byMember[storage.root()][steps.front().member].push_back(&entry);
  } else {
    index_.byRootOther[storage.root()].push_back(&entry);
  }
  if (addressTaken_.count(storage.root()) != 0) index_.addressTaken.push_back(&entry);
}

void PropConst::forgetCallArguments(ExpressionImpl* call, DefStateMap& out) {
  for (std::size_t i = 0; i < call->getOperandCount(); ++i) forgetArgument(call->getOperand(i), out);
}

void PropConst::forgetArgument(ExpressionImpl* argument, DefStateMap& out) {
  if (argument == nullptr) return;
  switch (argument->getKind()) {
    case Kind::AddressOf:
      forgetOverlapping(StorageRef::of(argument->getOperand(0)), std::string(), out);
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
    if (!passesValue) forgetOverlapping(StorageRef::of(argument).pointee(), std::string(), out);
    return;
  }
  for (std::size_t i = 0; i < argument->getOperandCount(); ++i) forgetArgument(argument->getOperand(i), out);
}

const PropConst::Footprint& PropConst::footprintOf(const DefState& state) {
  const auto key = std::make_pair(state.definition->id(), state.constant->id());
  auto found = footprints_.find(key);
  if (found != footprints_.end()) return found->second;
  Footprint footprint{storageWrittenBy(state.definition->getOperand(0)), variablesRead(state.constant)};
  const std::set<std::string>& indexReads = footprint.storage.readVariables();
  footprint.reads.insert(indexReads.begin(), indexReads.end());
  return footprints_.emplace(key, std::move(footprint)).first->second;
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
