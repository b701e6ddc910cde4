#include "engine/ir/tree_walks.h"

#include <sstream>
#include <unordered_map>
#include <unordered_set>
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
    parts.clear();
    // Children are pushed last first, so that the first is offered next.
    if (statementParts(node, parts)) {
      for (auto part = parts.rbegin(); part != parts.rend(); ++part) pending.push_back(**part);
    } else if (node->getKind() == Kind::StatExpr) {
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

// One node of the children-first walk whose children are being walked: the
// node, where it is held (listed once its children are done, if accepted),
// the statement parts of a statement and the next child to walk.
struct SlotFrame {
  LObject* node;
  ExpressionImpl** heldIn;  // null for statements and the root
  std::vector<StatementImpl**> parts;
  std::size_t next = 0;
  bool holds = false;  // see walkExprSlots
};

SlotFrame slotFrame(LObject* node, ExpressionImpl** heldIn) {
  SlotFrame frame{node, heldIn, {}, 0, false};
  statementParts(node, frame.parts);
  return frame;
}

// The next child of the frame's node and the slot that holds it (null for a
// statement part); false when every child was walked.
bool nextChild(SlotFrame& frame, LObject*& child, ExpressionImpl**& slot) {
  LObject* node = frame.node;
  if (node->getKind() == Kind::StatIf || node->getKind() == Kind::StatFor || node->getKind() == Kind::StatComp) {
    if (frame.next >= frame.parts.size()) return false;
    child = *frame.parts[frame.next++];
    slot = nullptr;
    return true;
  }
  if (node->getKind() == Kind::StatExpr) {
    if (frame.next++ > 0) return false;
    auto* statement = static_cast<StatExprImpl*>(node);
    child = statement->getExpression();
    slot = statement->getExpressionSlot();
    return true;
  }
  if (!node->isExpression()) unsupportedNode(node);
  auto* expression = static_cast<ExpressionImpl*>(node);
  if (frame.next >= expression->getOperandCount()) return false;
  child = expression->getOperand(frame.next);
  slot = expression->getOperandSlot(frame.next);
  ++frame.next;
  return true;
}

}  // namespace

namespace {

// The slot walk; with `entered`, an expression met again is not walked
// again: only the slot that holds it this time is listed, where the walk
// below it would have ended. With `revisit` as well, an expression met again
// is walked again when it or something below it satisfies `revisit` (as the
// first walk found them), so that such slots keep their repeats.
void walkExprSlots(LObject* root, std::vector<ExpressionImpl**>& slots, const NodePredicate& accept,
                   std::unordered_set<const LObject*>* entered, const NodePredicate* revisit) {
  if (root == nullptr) return;
  // Whether the subtree of an expression walked to its end holds a node
  // that `revisit` accepts.
  std::unordered_map<const LObject*, bool> holds;
  std::vector<SlotFrame> open;
  open.push_back(slotFrame(root, nullptr));
  while (!open.empty()) {
    LObject* child = nullptr;
    ExpressionImpl** slot = nullptr;
    if (nextChild(open.back(), child, slot)) {
      if (child == nullptr) continue;
      if (entered != nullptr && child->isExpression() && !entered->insert(child).second) {
        if (revisit != nullptr) {
          const auto found = holds.find(child);
          if (found != holds.end() && found->second) {
            open.back().holds = true;
            open.push_back(slotFrame(child, slot));
            open.back().holds = true;
            continue;
          }
        }
        if (accept(child)) slots.push_back(slot);
        continue;
      }
      open.push_back(slotFrame(child, slot));
      if (revisit != nullptr && (*revisit)(child)) open.back().holds = true;
      continue;
    }
    const SlotFrame done = std::move(open.back());
    open.pop_back();
    if (revisit != nullptr) {
      if (done.node->isExpression()) holds[done.node] = done.holds;
      if (done.holds && !open.empty()) open.back().holds = true;
    }
    if (done.heldIn != nullptr && accept(done.node)) slots.push_back(done.heldIn);
  }
}

}  // namespace

void collectExprSlotsIf(LObject* root, std::vector<ExpressionImpl**>& slots,
                        const NodePredicate& accept) {
  walkExprSlots(root, slots, accept, nullptr, nullptr);
}

void collectDistinctExprSlotsIf(LObject* root, std::vector<ExpressionImpl**>& slots,
                                const NodePredicate& accept) {
  std::unordered_set<const LObject*> entered;
  walkExprSlots(root, slots, accept, &entered, nullptr);
}

void collectExprSlotsRepeatingIf(LObject* root, std::vector<ExpressionImpl**>& slots,
                                 const NodePredicate& accept, const NodePredicate& revisit) {
  std::unordered_set<const LObject*> entered;
  walkExprSlots(root, slots, accept, &entered, &revisit);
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
