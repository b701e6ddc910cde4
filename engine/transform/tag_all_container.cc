#include "engine/transform/tag_all_container.h"

#include <ostream>
#include <string>
#include <vector>

#include "engine/ir/expression_impl.h"
#include "engine/ir/factory.h"
#include "engine/ir/statements.h"
#include "engine/ir/tree_walks.h"
#include "engine/transform/ir_graph.h"
#include "engine/transform/pass_adapters.h"
#include "engine/tags/tag_dump.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/tag_key.h"
#include "engine/tags/tag_propagation.h"

namespace DVIR {

namespace {

bool isExpressionNode(const LObject* node) { return node != nullptr && node->isExpression(); }

// SSA makes phis and their operands untagged, so a mismatch found at a
// merge would name no block and no code line. A merge belongs to the
// decision that picks its value: a phi operand takes the tag of its control
// (of its value when the control has none, as on an unconditional edge), a
// phi the tags of its operands. Slots come children first, so nested merges
// are tagged inner first.
void tagMergeFromOperands(ExpressionImpl* node, TagHandler* handler, const std::string& stage) {
  const NodeKind kind = node->getKind();
  if ((kind != Kind::Phi && kind != Kind::PhiOpnd) || handler->hasTagFor(node)) return;
  std::vector<LObject*> sources;
  if (kind == Kind::PhiOpnd) {
    ExpressionImpl* control = node->getOperand(1);
    sources.push_back(control != nullptr && handler->hasTagFor(control) ? control : node->getOperand(0));
  } else {
    for (std::size_t i = 0; i < node->getOperandCount(); ++i) sources.push_back(node->getOperand(i));
  }
  copyTagsFromVector(node, handler, stage, sources);
}

}  // namespace

TagAllContainer::TagAllContainer(IRGraph* graph, TagHandler* handler)
    : Transform("TagAllContainer", handler), graph_(graph) {}

void TagAllContainer::print(std::ostream& out) const { printObject(out, graph_); }

void TagAllContainer::run() {
  if (graph_ == nullptr || getTagHandler() == nullptr) return;
  // Tagging a slot twice changes nothing, so shared subexpressions are
  // walked once (the graph adapter step before this one may have left the
  // list).
  const std::vector<ExpressionImpl**> slots = adapters::distinctGraphSlots(*graph_);
  const std::string stage = getName();
  // Most slots get their first key here.
  reserveSlotKeys(slots.size());
  for (std::size_t i = 0; i < slots.size(); ++i) {
    prefetchAheadOfSlot(slots, i);
    tagMergeFromOperands(*slots[i], getTagHandler(), stage);
    tagSlot(slots[i]);
  }
}

void TagAllContainer::tagSlot(ExpressionImpl** slot) {
  TagHandler* handler = getTagHandler();
  Tag* tag = handler->getTagFor(*slot);
  if (tag == nullptr) return;
  KeyObject* slotKey = keyForSlot(slot);
  handler->setTagIfAbsent(slotKey, tag);
}

void TagAllContainer::dump(LObject* root, std::ostream& out) const {
  TagHandler* handler = getTagHandler();
  if (handler == nullptr) return;
  TagSet described;
  writeDumpTitle(out);
  for (StatExprImpl* statement : expressionStatementsUnder(root)) {
    ExpressionImpl* expression = statement->getExpression();
    writeStatementHeading(out, expression, "Expr-TagID");
    handler->printObjectRow(expression, out, described);
    for (const char* column : {"ExprAddr", "ExprAddr-TagID", "ExprID", "Expr-TagID"}) writeField(out, column);
    out << std::endl;
    std::vector<ExpressionImpl**> slots;
    // Each slot once, at its first place: a subexpression shared by several
    // users is walked below once; the slot holding it in each user is listed.
    collectDistinctExprSlotsIf(expression, slots, isExpressionNode);
    for (ExpressionImpl** slot : slots) {
      if ((*slot)->getKind() == Kind::Nop) continue;
      handler->printSlotRow(slot, out, described);
    }
  }
  handler->printTagDescriptions(described, out);
}

TagAllContainer* Factory::createTagAllContainer(IRGraph* graph, TagHandler* handler) {
  return create<TagAllContainer>(graph, handler);
}

TagAllContainer* createTagAllContainer(IRGraph* graph, TagHandler* handler) {
  return Factory::instance()->createTagAllContainer(graph, handler);
}

}  // namespace DVIR
