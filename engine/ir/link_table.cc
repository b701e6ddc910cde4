#include "engine/ir/link_table.h"

#include <ostream>
#include <vector>

#include "engine/ir/constructed_types.h"
#include "engine/ir/conversion_rank.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/tree_walks.h"

namespace DVIR {

namespace {

void mergePairs(const LinkTable::NodeLinks& from, LinkTable::NodeLinks& into,
                LinkTable::NodeSet& compared) {
  for (const auto& entry : from) {
    into[entry.first].insert(entry.second.begin(), entry.second.end());
    compared.insert(entry.first);
    compared.insert(entry.second.begin(), entry.second.end());
  }
}

void printReport(std::ostream& out, const LinkTable::NodeLinks& links, const char* banner,
                 const char* valueLabel) {
  for (const auto& entry : links) {
    out << banner << std::endl;
    out << "Expected: ";
    printObject(out, entry.first) << std::endl;
    for (const LObject* code : entry.second) {
      out << valueLabel;
      printObject(out, code) << std::endl;
    }
  }
}

bool isExpressionNode(const LObject* node) { return node != nullptr && node->isExpression(); }

}  // namespace

LinkTable::LinkTable() = default;

void LinkTable::addComparison(LObject* model, LObject* code, bool matched) {
  (matched ? linked_ : unlinked_)[model].insert(code);
  compared_.insert(model);
  compared_.insert(code);
}

bool LinkTable::isLinked(LObject* model, LObject* code) const {
  auto found = linked_.find(model);
  return found != linked_.end() && found->second.count(code) != 0;
}

void LinkTable::mergeLinked(const LinkTable& other) { mergePairs(other.linked_, linked_, compared_); }

void LinkTable::absorbLinked(LinkTable& other) {
  // A table without unlinked pairs compared only the nodes of its linked
  // pairs, so when it is the larger one it can take this table's place and
  // receive this table's pairs and nodes instead: the same union, in time
  // for the smaller side only.
  if (other.unlinked_.empty() && other.linked_.size() > linked_.size()) {
    linked_.swap(other.linked_);
    compared_.swap(other.compared_);
    compared_.insert(other.compared_.begin(), other.compared_.end());
  }
  mergePairs(other.linked_, linked_, compared_);
}

void LinkTable::mergeUnlinked(const LinkTable& other) {
  mergePairs(other.unlinked_, unlinked_, compared_);
}

void LinkTable::clear() {
  linked_.clear();
  unlinked_.clear();
  typeUnlinked_.clear();
  untouched_.clear();
  compared_.clear();
}

void LinkTable::collectUntouched(LObject* root) {
  std::vector<LObject*> expressions;
  collectNodesIf(root, expressions, isExpressionNode);
  for (LObject* node : expressions) {
    if (compared_.count(node) == 0) untouched_.insert(node);
  }
}

void LinkTable::collectModelNodes(NodeSet& nodes) const {
  for (const NodeLinks* links : {&linked_, &unlinked_, &typeUnlinked_}) {
    for (const auto& entry : *links) nodes.insert(entry.first);
  }
}

void LinkTable::collectCodeNodes(NodeSet& nodes) const {
  for (const NodeLinks* links : {&linked_, &unlinked_, &typeUnlinked_}) {
    for (const auto& entry : *links) nodes.insert(entry.second.begin(), entry.second.end());
  }
}

bool LinkTable::checkTypeLinks() {
  for (const auto& entry : linked_) {
    for (LObject* code : entry.second) {
      const bool covered = isExpressionNode(entry.first) && isExpressionNode(code) &&
                           typesCovered(static_cast<const ExpressionImpl*>(entry.first),
                                        static_cast<const ExpressionImpl*>(code));
      if (!covered) typeUnlinked_[entry.first].insert(code);
    }
  }
  return typeUnlinked_.empty();
}

void LinkTable::printStructuralLinks(std::ostream& out) const {
  printReport(out, linked_, "=== STRUCTRUAL LINKED ===", "Matched: ");
}

void LinkTable::printStructuralUnlinks(std::ostream& out) const {
  printReport(out, unlinked_, "=== STRUCTRUAL UNLINKED ===", "Unknown: ");
}

void LinkTable::printTypeUnlinks(std::ostream& out) const {
  printReport(out, typeUnlinked_, "=== TYPE UNLINKED ===", "Unknown: ");
}

void LinkTable::print(std::ostream&) const {}

bool typesCompatible(const TObject* model, const TObject* code) {
  if (model == nullptr || code == nullptr) return model == code;
  if (model->equals(code)) return true;
  if (isFloatingType(model) && isFloatingType(code)) {
    return (model->isSingle() && (code->isDouble() || code->isLongDouble())) ||
           (model->isDouble() && code->isLongDouble());
  }
  if (isIntegerType(model) && isIntegerType(code)) {
    if (isSignedIntegerType(model) && isUnsignedIntegerType(code)) return false;
    ConversionRank modelRank(static_cast<const BuildInType*>(model));
    ConversionRank codeRank(static_cast<const BuildInType*>(code));
    return modelRank.isLower(codeRank);
  }
  if (model->isBoolean()) return true;
  if (isIntegerType(model) && isFloatingType(code)) return true;
  if (model->isPointer() && code->isPointer()) {
    return typesCompatible(static_cast<const PointerType*>(model)->getPointeeType(),
                           static_cast<const PointerType*>(code)->getPointeeType());
  }
  return false;
}

bool typesCovered(const ExpressionImpl* model, const ExpressionImpl* code) {
  for (const TObject* codeType : code->getTypes()) {
    bool compatible = false;
    for (const TObject* modelType : model->getTypes()) {
      if (typesCompatible(modelType, codeType)) {
        compatible = true;
        break;
      }
    }
    if (!compatible) return false;
  }
  return true;
}

}  // namespace DVIR
