#include "engine/verify/verifier.h"

#include <fstream>
#include <utility>
#include <vector>

#include "engine/inspect/dump_files.h"
#include "engine/ir/expr_ssa.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/factory.h"
#include "engine/ir/object_id_table.h"
#include "engine/transform/ir_graph.h"
#include "engine/transform/slicer.h"
#include "engine/verify/definition_recorder.h"
#include "engine/verify/linked_def.h"

namespace DVIR {

namespace {

LObject* rootOf(const Slice* slice) { return slice != nullptr ? slice->getRoot() : nullptr; }

std::string nameOf(const Slice* slice) { return slice != nullptr ? slice->getName() : std::string(); }

void writeGraph(const std::string& fileText, const IRGraph& graph) {
  std::ofstream file(reserveDumpStem(fileText) + ".dot", std::ios::out | std::ios::trunc);
  if (file) graph.print(file);
}

}  // namespace

Verifier::Verifier(Slice* modelSlice, Slice* codeSlice, bool checkTypes, std::string functionName)
    : modelSlice_(modelSlice), codeSlice_(codeSlice), checkTypes_(checkTypes), functionName_(std::move(functionName)) {}

Verifier* Factory::createVerifier(Slice* modelSlice, Slice* codeSlice, bool checkTypes,
                                  const std::string& functionName) {
  return create<Verifier>(modelSlice, codeSlice, checkTypes, functionName);
}

void Verifier::print(std::ostream&) const {}

bool Verifier::compare(LObject* modelRoot, LObject* codeRoot) {
  writeDueReports();
  if (modelRoot == nullptr) return codeRoot == nullptr;
  if (codeRoot == nullptr || !modelRoot->isExpression() || !codeRoot->isExpression()) return false;
  const bool structural =
      static_cast<ExpressionImpl*>(modelRoot)->matchLinked(static_cast<ExpressionImpl*>(codeRoot), table_);
  due_ = Reports::Structural;
  if (!checkTypes_) return structural;
  // The type check adds to the type-unlinked map only: the structural
  // report, written later, reads what it would have read now.
  const bool types = table_.checkTypeLinks();
  due_ = Reports::StructuralAndTypes;
  return structural && types;
}

void Verifier::writeDueReports() const {
  if (due_ == Reports::None) return;
  table_.printStructuralUnlinks(log_);
  if (due_ == Reports::StructuralAndTypes) table_.printTypeUnlinks(log_);
  due_ = Reports::None;
}

std::string Verifier::getLog() const {
  writeDueReports();
  return log_.str();
}

bool Verifier::verify() {
  const bool match = compare(rootOf(modelSlice_), rootOf(codeSlice_));
  table_.collectUntouched(rootOf(modelSlice_));
  table_.collectUntouched(rootOf(codeSlice_));
  LinkedDef* definition =
      createLinkedDef(modelSlice_, codeSlice_, match ? 0 : 2, functionName_, table_);
  definitionRecorder().addLinkedDef(definition);
  return match;
}

void Verifier::buildDataFlowGraph(ExpressionImpl* expression, IRGraph& graph) const {
  // A work list in place of recursion (a chain of blocks nests one operator
  // per block), taken in the order the recursive walk would add the edges.
  // An entry with a user adds the edge from its node to that user and then
  // walks the node; one without only walks it. A node shared by several
  // users is walked once: the edges below it would be the same each time.
  struct Entry {
    ExpressionImpl* node;
    ExpressionImpl* user;
  };
  std::vector<Entry> pending{{expression, nullptr}};
  ObjectMarks walked;
  while (!pending.empty()) {
    const Entry entry = pending.back();
    pending.pop_back();
    ExpressionImpl* node = entry.node;
    if (entry.user != nullptr) {
      graph.addEdge(node, entry.user, DepType::Data);
      if (node->getKind() == Kind::PhiOpnd) {
        // A phi operand is not walked: its value flows into it, under the
        // branch code of its control condition.
        ExpressionImpl* value = node->getOperand(0);
        ExpressionImpl* control = node->getOperandCount() > 1 ? node->getOperand(1) : nullptr;
        if (value != nullptr) graph.addEdge(value, node, DepType::Data);
        if (control != nullptr && value != nullptr) {
          graph.addEdge(control, value, static_cast<DepType>(static_cast<ExprCtrlImpl*>(control)->getBranchCode()));
        }
        pending.push_back({control, nullptr});
        pending.push_back({value, nullptr});
        continue;
      }
    }
    if (node == nullptr || !walked.mark(node)) continue;
    for (std::size_t i = node->getOperandCount(); i-- > 0;) {
      if (ExpressionImpl* operand = node->getOperand(i)) pending.push_back({operand, node});
    }
  }
}

void Verifier::buildLinkGraph(const IRGraph& modelGraph, const IRGraph& codeGraph, IRGraph& out) const {
  out.copyEdgesFrom(modelGraph);
  out.copyEdgesFrom(codeGraph);
  for (const auto& [model, codes] : table_.getLinked()) {
    for (LObject* code : codes) out.addEdge(model, code, DepType::Linked);
  }
  for (const auto& [model, codes] : table_.getUnlinked()) {
    for (LObject* code : codes) out.addEdge(model, code, DepType::Failed);
  }
}

void Verifier::writeDotFiles(std::string functionName) const {
  IRGraph modelGraph, codeGraph, linkGraph;
  LObject* modelRoot = rootOf(modelSlice_);
  LObject* codeRoot = rootOf(codeSlice_);
  if (modelRoot != nullptr && modelRoot->isExpression()) {
    buildDataFlowGraph(static_cast<ExpressionImpl*>(modelRoot), modelGraph);
  }
  if (codeRoot != nullptr && codeRoot->isExpression()) {
    buildDataFlowGraph(static_cast<ExpressionImpl*>(codeRoot), codeGraph);
  }
  writeGraph("m_" + functionName + nameOf(modelSlice_), modelGraph);
  writeGraph("c_" + functionName + nameOf(codeSlice_), codeGraph);
  buildLinkGraph(modelGraph, codeGraph, linkGraph);
  writeGraph("l_" + functionName + nameOf(modelSlice_), linkGraph);
}

}  // namespace DVIR
