// The three fixed walks over statement and expression trees that passes,
// analyses and printers use to find their nodes: the nodes a predicate
// accepts (pre-order), the expression slots holding them (children before
// parents) and the statement slots (pre-order over statements only). A slot
// is the address of the pointer that holds a node; a pass replaces the node
// by writing through it. Results are appended to the caller's list. A walk
// reads a compound's cells as it comes to them and an expression's operand
// count as it enters it: a predicate must not change the statement lists or
// the operand lists of the tree it is offered.
#ifndef DORVA_ENGINE_IR_TREE_WALKS_H
#define DORVA_ENGINE_IR_TREE_WALKS_H

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/ir/expression_impl.h"
#include "engine/ir/language_object.h"

namespace DVIR {

class ExpressionImpl;
class LObject;
class StatementImpl;

using NodePredicate = std::function<bool(const LObject*)>;

// Pre-order: a node is offered before what lies below it. If statements
// walk condition, then branch, else branch (branches only when they hold
// statements); loops init, condition, body, step (absent parts skipped);
// expressions their operands (null ones skipped). Any other language object
// (a function, the code root) raises ERROR_UNSUPPORTED_STAT_EXPR after it
// was offered. A null root gives nothing.
void collectNodesIf(LObject* root, std::vector<LObject*>& nodes, const NodePredicate& accept);
// collectNodesIf without the repeats that shared subexpressions give: an
// expression reached along a second path is neither offered nor walked
// again, so the nodes come in the order of their first place and the walk
// takes time in proportion to the distinct nodes, not the paths.
void collectDistinctNodesIf(LObject* root, std::vector<LObject*>& nodes, const NodePredicate& accept);

// Slots of accepted expressions, children before parents: each operand
// cell after the walk below it, an expression statement's field after its
// expression. Statements are never offered; the root's own slot is never
// listed. A node that is neither a statement nor an expression (a function,
// the code root) raises ERROR_UNSUPPORTED_STAT_EXPR, as collectNodesIf does.
void collectExprSlotsIf(LObject* root, std::vector<ExpressionImpl**>& slots,
                        const NodePredicate& accept);

// Slots of accepted statements, pre-order over statements only: the
// condition, then and else fields of if statements, the init, condition,
// body and step fields of loops, the cells of compound lists. Expressions
// are never entered; the root itself is never listed.
void collectStatSlotsIf(LObject* root, std::vector<StatementImpl**>& slots,
                        const NodePredicate& accept);

// collectExprSlotsIf without the repeats that shared subexpressions give: an
// expression reached along a second path is not entered again, so each slot
// stands once, at its first place (children still before parents), and the
// walk takes time in proportion to the distinct nodes, not the paths.
void collectDistinctExprSlotsIf(LObject* root, std::vector<ExpressionImpl**>& slots,
                                const NodePredicate& accept);

// collectExprSlotsIf with the repeats kept only where they can matter: a
// shared expression reached along a further path is walked again (listing
// its slots once more) only when it, or a node below it, satisfies
// `revisit`; otherwise only the slot that holds it is listed, as
// collectDistinctExprSlotsIf does. For a rewrite that leaves every node
// `revisit` rejects alone, the list gives the same result as the full one.
void collectExprSlotsRepeatingIf(LObject* root, std::vector<ExpressionImpl**>& slots,
                                 const NodePredicate& accept, const NodePredicate& revisit);

// collectExprSlotsIf, collectDistinctExprSlotsIf and
// collectExprSlotsRepeatingIf accepting every expression, without calling a
// predicate per node.
void collectAllExprSlots(LObject* root, std::vector<ExpressionImpl**>& slots);
void collectAllDistinctExprSlots(LObject* root, std::vector<ExpressionImpl**>& slots);

// A set of node kinds held as one bit per kind code. Codes outside 0 to 62
// share the last bit, so the set may answer yes for a kind it never took,
// never no for one it took.
class NodeKindSet {
 public:
  // The set that may hold every kind: the answer when nothing was noted.
  static NodeKindSet everyKind() {
    NodeKindSet set;
    set.bits_ = ~std::uint64_t{0};
    return set;
  }
  void add(NodeKind kind) { bits_ |= bitOf(kind); }
  bool mayHold(NodeKind kind) const { return (bits_ & bitOf(kind)) != 0; }

 private:
  static std::uint64_t bitOf(NodeKind kind) {
    return std::uint64_t{1} << (kind >= 0 && kind < 63 ? kind : 63);
  }
  std::uint64_t bits_ = 0;
};

// collectAllExprSlots and collectAllDistinctExprSlots that also add to
// `kinds` the kind of each node a listed slot holds, read while the walk
// meets the node anyway.
void collectAllExprSlots(LObject* root, std::vector<ExpressionImpl**>& slots, NodeKindSet& kinds);
void collectAllDistinctExprSlots(LObject* root, std::vector<ExpressionImpl**>& slots, NodeKindSet& kinds);
void collectAllExprSlotsRepeating(LObject* root, std::vector<ExpressionImpl**>& slots,
                                  const NodePredicate& revisit);

// The statements of one kind under the root, the root itself included, in
// pre-order: what collectStatSlotsIf's slots hold, behind the root, which it
// never lists. `Statement` is the class of that kind.
template <class Statement>
std::vector<Statement*> collectStatementsOfKind(LObject* root, NodeKind kind) {
  std::vector<Statement*> statements;
  if (root != nullptr && root->getKind() == kind) statements.push_back(static_cast<Statement*>(root));
  std::vector<StatementImpl**> slots;
  collectStatSlotsIf(root, slots, [kind](const LObject* node) { return node->getKind() == kind; });
  for (StatementImpl** slot : slots) statements.push_back(static_cast<Statement*>(*slot));
  return statements;
}

// collectExprSlotsIf on the node a holder points to (its first field).
void collectExprSlotsIfForward(LObject* const* holder, std::vector<ExpressionImpl**>& slots,
                               const NodePredicate& accept);

// Offers each node of an expression tree to `visit`, in pre-order (a node
// before its operands, operands first to last, null ones skipped), with the
// caller's `pending` as the walk's stack so that a walk per statement
// allocates nothing. A null root gives nothing.
template <class Visit>
void visitExprPreOrder(ExpressionImpl* root, std::vector<ExpressionImpl*>& pending, Visit&& visit) {
  pending.assign(1, root);
  while (!pending.empty()) {
    ExpressionImpl* node = pending.back();
    pending.pop_back();
    if (node == nullptr) continue;
    visit(node);
    const OperandList& operands = node->getOperands();
    for (std::size_t i = operands.size(); i > 0; --i) pending.push_back(operands[i - 1]);
  }
}

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_TREE_WALKS_H
