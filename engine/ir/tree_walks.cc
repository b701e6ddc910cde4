#include "engine/ir/tree_walks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/ir/expression_impl.h"
#include "engine/ir/ir_error.h"
#include "engine/ir/statements.h"

namespace DVIR {

namespace {

// The parts of an if statement that the walks enter, in walk order.
void ifParts(StatIfImpl* statement, std::vector<StatementImpl**>& parts) {
  parts.push_back(statement->getConditionSlot());
  if (statement->hasThen()) parts.push_back(statement->getThenSlot());
  if (statement->hasElse()) parts.push_back(statement->getElseSlot());
}

// The set parts of a loop, in walk order.
void loopParts(StatForImpl* loop, std::vector<StatementImpl**>& parts) {
  for (StatementImpl** part :
       {loop->getInitSlot(), loop->getConditionSlot(), loop->getBodySlot(), loop->getStepSlot()}) {
    if (*part != nullptr) parts.push_back(part);
  }
}

// The statement fields and cells directly below a statement; false for a
// node that is not an if, loop or compound statement.
bool statementParts(LObject* node, std::vector<StatementImpl**>& parts) {
  switch (node->getKind()) {
    case Kind::StatIf:
      ifParts(static_cast<StatIfImpl*>(node), parts);
      return true;
    case Kind::StatFor:
      loopParts(static_cast<StatForImpl*>(node), parts);
      return true;
    case Kind::StatComp:
      for (StatementImpl*& cell : *static_cast<StatCompImpl*>(node)->getStatements()) {
        parts.push_back(&cell);
      }
      return true;
    default:
      return false;
  }
}

[[noreturn]] void unsupportedNode(const LObject* node) {
  std::ostringstream text;
  printObject(text, node);
  raiseIrMessage(IrMessage::UnsupportedStatExpr, text.str());
}

}  // namespace

// The walks keep their pending nodes on a heap-allocated stack rather than
// recursing, so that no depth of nesting can exhaust the call stack.

void collectNodesIf(LObject* root, std::vector<LObject*>& nodes, const NodePredicate& accept) {
  std::vector<LObject*> pending{root};
  std::vector<StatementImpl**> parts;
  while (!pending.empty()) {
    LObject* node = pending.back();
    pending.pop_back();
    if (node == nullptr) continue;
    if (accept(node)) nodes.push_back(node);
    // Children are pushed last first, so that the first is offered next.
    const NodeKind kind = node->getKind();
    if (kind == Kind::StatComp) {
      const std::size_t first = pending.size();
      for (StatementImpl* cell : *static_cast<StatCompImpl*>(node)->getStatements()) pending.push_back(cell);
      std::reverse(pending.begin() + static_cast<std::ptrdiff_t>(first), pending.end());
    } else if (kind == Kind::StatIf || kind == Kind::StatFor) {
      parts.clear();
      statementParts(node, parts);
      for (auto part = parts.rbegin(); part != parts.rend(); ++part) pending.push_back(**part);
    } else if (kind == Kind::StatExpr) {
      pending.push_back(static_cast<StatExprImpl*>(node)->getExpression());
    } else if (node->isExpression()) {
      auto* expression = static_cast<ExpressionImpl*>(node);
      for (std::size_t i = expression->getOperandCount(); i > 0; --i) {
        pending.push_back(expression->getOperand(i - 1));
      }
    } else {
      unsupportedNode(node);
    }
  }
}

namespace {

// The record of the expressions a slot walk has met: an open-addressing
// table from node address to a small state, so that marking a node costs no
// allocation of its own. The cells are kept from one walk to the next (a
// walk marks its cells with its own generation, so a new walk starts empty
// without clearing them); a walk that starts while another one holds them
// makes cells of its own.
class NodeStates {
 public:
  static constexpr std::uint8_t kAbsent = 0;

  NodeStates() {
    Cells& kept = keptCells();
    if (!kept.busy) {
      kept.busy = true;
      shared_ = &kept;
      cells_.swap(kept);
    }
    if (cells_.keys.empty()) cells_.resize(kInitialCapacity);
    if (++cells_.generation == 0) {
      // Wrapped: stamps of old walks could pass for this one's.
      std::fill(cells_.stamps.begin(), cells_.stamps.end(), 0u);
      cells_.generation = 1;
    }
  }
  ~NodeStates() {
    if (shared_ == nullptr) return;
    cells_.swap(*shared_);
    shared_->busy = false;
  }
  NodeStates(const NodeStates&) = delete;
  NodeStates& operator=(const NodeStates&) = delete;

  // The node's state; kAbsent when it has none.
  std::uint8_t get(const LObject* node) const {
    const std::size_t at = find(node);
    return cells_.stamps[at] == cells_.generation ? cells_.states[at] : kAbsent;
  }
  // Gives the node a state (never kAbsent); answers its previous one.
  std::uint8_t set(const LObject* node, std::uint8_t state) {
    std::size_t at = find(node);
    std::uint8_t previous = kAbsent;
    if (cells_.stamps[at] == cells_.generation) {
      previous = cells_.states[at];
    } else {
      if (2 * (count_ + 1) > cells_.keys.size()) {
        grow();
        at = find(node);
      }
      cells_.keys[at] = node;
      cells_.stamps[at] = cells_.generation;
      ++count_;
    }
    cells_.states[at] = state;
    return previous;
  }

 private:
  static constexpr std::size_t kInitialCapacity = 256;

  struct Cells {
    std::vector<const LObject*> keys;
    std::vector<std::uint32_t> stamps;  // the generation of the walk that filled the cell
    std::vector<std::uint8_t> states;
    std::uint32_t generation = 0;
    bool busy = false;

    void resize(std::size_t capacity) {
      keys.assign(capacity, nullptr);
      stamps.assign(capacity, 0u);
      states.assign(capacity, kAbsent);
    }
    void swap(Cells& other) {
      keys.swap(other.keys);
      stamps.swap(other.stamps);
      states.swap(other.states);
      std::swap(generation, other.generation);
    }
  };

  static Cells& keptCells() {
    thread_local Cells kept;
    return kept;
  }

  // The cell that holds the node, or the free cell where it would go.
  std::size_t find(const LObject* node) const {
    const std::size_t mask = cells_.keys.size() - 1;
    std::size_t at = static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(node) >> 4) *
                                              0x9E3779B97F4A7C15ull >> 20) & mask;
    while (cells_.stamps[at] == cells_.generation && cells_.keys[at] != node) at = (at + 1) & mask;
    return at;
  }

  void grow() {
    Cells old;
    old.resize(cells_.keys.size() * 2);
    old.generation = cells_.generation;
    old.swap(cells_);
    for (std::size_t i = 0; i < old.keys.size(); ++i) {
      if (old.stamps[i] != old.generation) continue;
      const std::size_t at = find(old.keys[i]);
      cells_.keys[at] = old.keys[i];
      cells_.stamps[at] = cells_.generation;
      cells_.states[at] = old.states[i];
    }
  }

  Cells cells_;
  Cells* shared_ = nullptr;
  std::size_t count_ = 0;
};

// The states of a met expression: entered and not yet walked to its end;
// walked to its end, with or without a node that `revisit` accepts in it.
constexpr std::uint8_t kEntered = 1;
constexpr std::uint8_t kWalkedHolding = 2;
constexpr std::uint8_t kWalkedClean = 3;

// One node of the children-first walk whose children are being walked: the
// node, where it is held (listed once its children are done, if accepted),
// the statement parts of an if statement or loop (as they were when the
// walk came to it), the next cell of a compound statement and the next
// child to walk.
struct SlotFrame {
  LObject* node;
  ExpressionImpl** heldIn;  // null for statements and the root
  std::array<StatementImpl**, 4> parts{};
  std::size_t partCount = 0;
  StatementList::iterator cell{};
  std::size_t next = 0;
  bool holds = false;  // see walkExprSlots
};

SlotFrame slotFrame(LObject* node, ExpressionImpl** heldIn) {
  SlotFrame frame{node, heldIn};
  switch (node->getKind()) {
    case Kind::StatIf: {
      auto* statement = static_cast<StatIfImpl*>(node);
      frame.parts[frame.partCount++] = statement->getConditionSlot();
      if (statement->hasThen()) frame.parts[frame.partCount++] = statement->getThenSlot();
      if (statement->hasElse()) frame.parts[frame.partCount++] = statement->getElseSlot();
      break;
    }
    case Kind::StatFor: {
      auto* loop = static_cast<StatForImpl*>(node);
      for (StatementImpl** part :
           {loop->getInitSlot(), loop->getConditionSlot(), loop->getBodySlot(), loop->getStepSlot()}) {
        if (*part != nullptr) frame.parts[frame.partCount++] = part;
      }
      break;
    }
    case Kind::StatComp:
      frame.cell = static_cast<StatCompImpl*>(node)->getStatements()->begin();
      break;
    default:
      break;
  }
  return frame;
}

// The next child of the frame's node and the slot that holds it (null for a
// statement part); false when every child was walked.
[[gnu::always_inline]] inline bool nextChild(SlotFrame& frame, LObject*& child, ExpressionImpl**& slot) {
  LObject* node = frame.node;
  switch (node->getKind()) {
    case Kind::StatIf:
    case Kind::StatFor:
      if (frame.next >= frame.partCount) return false;
      child = *frame.parts[frame.next++];
      slot = nullptr;
      return true;
    case Kind::StatComp:
      if (frame.cell == static_cast<StatCompImpl*>(node)->getStatements()->end()) return false;
      child = *frame.cell++;
      slot = nullptr;
      return true;
    case Kind::StatExpr: {
      if (frame.next++ > 0) return false;
      auto* statement = static_cast<StatExprImpl*>(node);
      child = statement->getExpression();
      slot = statement->getExpressionSlot();
      return true;
    }
    default:
      break;
  }
  if (!node->isExpression()) unsupportedNode(node);
  auto* expression = static_cast<ExpressionImpl*>(node);
  if (frame.next >= expression->getOperandCount()) return false;
  child = expression->getOperand(frame.next);
  slot = expression->getOperandSlot(frame.next);
  ++frame.next;
  return true;
}

// The slot walk; with `distinct`, an expression met again is not walked
// again: only the slot that holds it this time is listed, where the walk
// below it would have ended. With `revisit` as well, an expression met again
// is walked again when it or something below it satisfies `revisit` (as the
// first walk found them), so that such slots keep their repeats.
template <class Accept>
void walkExprSlots(LObject* root, std::vector<ExpressionImpl**>& slots, const Accept& accept, bool distinct,
                   const NodePredicate* revisit) {
  if (root == nullptr) return;
  NodeStates met;
  std::vector<SlotFrame> open;
  open.push_back(slotFrame(root, nullptr));
  while (!open.empty()) {
    LObject* child = nullptr;
    ExpressionImpl** slot = nullptr;
    if (nextChild(open.back(), child, slot)) {
      if (child == nullptr) continue;
      if (distinct && child->isExpression()) {
        const std::uint8_t state = met.get(child);
        if (state != NodeStates::kAbsent) {
          if (revisit != nullptr && state == kWalkedHolding) {
            open.back().holds = true;
            open.push_back(slotFrame(child, slot));
            open.back().holds = true;
            continue;
          }
          if (accept(child)) slots.push_back(slot);
          continue;
        }
        met.set(child, kEntered);
      }
      open.push_back(slotFrame(child, slot));
      if (revisit != nullptr && (*revisit)(child)) open.back().holds = true;
      continue;
    }
    LObject* const node = open.back().node;
    ExpressionImpl** const heldIn = open.back().heldIn;
    const bool holds = open.back().holds;
    open.pop_back();
    if (revisit != nullptr) {
      if (node->isExpression()) met.set(node, holds ? kWalkedHolding : kWalkedClean);
      if (holds && !open.empty()) open.back().holds = true;
    }
    if (heldIn != nullptr && accept(node)) slots.push_back(heldIn);
  }
}

// Accepts every node the slot walk offers: slots only ever hold expressions.
struct AcceptEvery {
  bool operator()(const LObject*) const { return true; }
};

}  // namespace

void collectAllExprSlots(LObject* root, std::vector<ExpressionImpl**>& slots) {
  walkExprSlots(root, slots, AcceptEvery(), false, nullptr);
}

void collectAllDistinctExprSlots(LObject* root, std::vector<ExpressionImpl**>& slots) {
  walkExprSlots(root, slots, AcceptEvery(), true, nullptr);
}

void collectAllExprSlotsRepeating(LObject* root, std::vector<ExpressionImpl**>& slots,
                                  const NodePredicate& revisit) {
  walkExprSlots(root, slots, AcceptEvery(), true, &revisit);
}

void collectExprSlotsIf(LObject* root, std::vector<ExpressionImpl**>& slots,
                        const NodePredicate& accept) {
  walkExprSlots(root, slots, accept, false, nullptr);
}

void collectDistinctExprSlotsIf(LObject* root, std::vector<ExpressionImpl**>& slots,
                                const NodePredicate& accept) {
  walkExprSlots(root, slots, accept, true, nullptr);
}

void collectExprSlotsRepeatingIf(LObject* root, std::vector<ExpressionImpl**>& slots,
                                 const NodePredicate& accept, const NodePredicate& revisit) {
  walkExprSlots(root, slots, accept, true, &revisit);
}

void collectStatSlotsIf(LObject* root, std::vector<StatementImpl**>& slots,
                        const NodePredicate& accept) {
  if (root == nullptr) return;
  std::vector<StatementImpl**> pending;
  std::vector<StatementImpl**> parts;
  const auto pushParts = [&pending, &parts](LObject* node) {
    parts.clear();
    if (!statementParts(node, parts)) return;
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) pending.push_back(*part);
  };
  pushParts(root);
  while (!pending.empty()) {
    StatementImpl** slot = pending.back();
    pending.pop_back();
    if (*slot == nullptr) continue;
    if (accept(*slot)) slots.push_back(slot);
    pushParts(*slot);
  }
}

void collectExprSlotsIfForward(LObject* const* holder, std::vector<ExpressionImpl**>& slots,
                               const NodePredicate& accept) {
  if (holder != nullptr) collectExprSlotsIf(*holder, slots, accept);
}

}  // namespace DVIR
