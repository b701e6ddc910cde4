#include "engine/ir/link_table.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "engine/ir/constants.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/conversion_rank.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/tree_walks.h"
#include "engine/ir/utilities.h"
#include "engine/ir/value_ranges.h"

namespace DVIR {

namespace {

void mergePairs(const LinkTable::NodeLinks& from, LinkTable::NodeLinks& into) {
  for (const auto& entry : from) into[entry.first].insert(entry.second.begin(), entry.second.end());
}

std::uint64_t idOf(const LObject* node) { return node != nullptr ? node->id() : 0; }

// The identifiers of the nodes of every pair of the maps, ascending, each once.
std::vector<std::uint64_t> pairedIds(std::initializer_list<const LinkTable::NodeLinks*> maps) {
  std::vector<std::uint64_t> ids;
  for (const LinkTable::NodeLinks* links : maps) {
    for (const auto& entry : *links) {
      ids.push_back(idOf(entry.first));
      for (const LObject* partner : entry.second) ids.push_back(idOf(partner));
    }
  }
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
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
}

bool LinkTable::isLinked(LObject* model, LObject* code) const {
  auto found = linked_.find(model);
  return found != linked_.end() && found->second.count(code) != 0;
}

void LinkTable::mergeLinked(const LinkTable& other) { mergePairs(other.linked_, linked_); }

void LinkTable::absorbLinked(LinkTable& other) {
  // When the other table holds no unlinked pairs (a nested match that held
  // throughout) and its linked map is the larger one, that map takes this
  // table's place and receives this table's pairs instead: the same union,
  // in time for the smaller side only.
  if (other.unlinked_.empty() && other.linked_.size() > linked_.size()) linked_.swap(other.linked_);
  mergePairs(other.linked_, linked_);
}

void LinkTable::mergeUnlinked(const LinkTable& other) { mergePairs(other.unlinked_, unlinked_); }

void LinkTable::clear() {
  linked_.clear();
  unlinked_.clear();
  typeUnlinked_.clear();
  untouched_.clear();
}

LinkTable::NodeSet LinkTable::getCompared() const {
  NodeSet nodes;
  for (const NodeLinks* links : {&linked_, &unlinked_}) {
    for (const auto& entry : *links) {
      nodes.insert(entry.first);
      nodes.insert(entry.second.begin(), entry.second.end());
    }
  }
  return nodes;
}

void LinkTable::collectUntouched(LObject* root) {
  std::vector<LObject*> expressions;
  collectNodesIf(root, expressions, isExpressionNode);
  if (expressions.empty()) return;
  const std::vector<std::uint64_t> compared = pairedIds({&linked_, &unlinked_});
  for (LObject* node : expressions) {
    if (!std::binary_search(compared.begin(), compared.end(), idOf(node))) untouched_.insert(node);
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
  ValueRanges ranges;
  for (const auto& entry : linked_) {
    for (LObject* code : entry.second) {
      const bool covered = isExpressionNode(entry.first) && isExpressionNode(code) &&
                           typesCovered(static_cast<const ExpressionImpl*>(entry.first),
                                        static_cast<const ExpressionImpl*>(code), ranges);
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

std::vector<const TObject*> valueChangingConversions(const ExpressionImpl* node, ValueRanges& ranges) {
  std::vector<const TObject*> steps;
  const ExpressionImpl::TypeList& types = node->getTypes();
  if (types.empty()) return steps;
  // A constant holds one value and an integer operation the values its
  // operands give, so only a conversion that changes one of those counts;
  // any other node holds every value of its type.
  const bool constant = node->getKind() == Kind::Const;
  double value = constant ? static_cast<const ExprConstImpl*>(node)->getValue() : 0;
  ValueRange range = ranges.computed(node);
  const TObject* holding = types.front();
  // What the last step converted from.
  const TObject* beforeLast = nullptr;
  for (std::size_t i = 1; i < types.size(); ++i) {
    const TObject* target = types[i];
    const bool keeps = constant      ? keepsValue(value, target)
                       : range.known ? keepsIntegers(range.low, range.high, target)
                                     : keepsEveryValue(holding, target);
    if (keeps) continue;
    if (constant) value = convertedValue(value, target);
    range.known = integerRangeOf(target, range.low, range.high);
    // An integer wrapped into one type and then into a type no wider is
    // wrapped into the second alone: (int8)(int16)x is (int8)x.
    if (!steps.empty() && isIntegerType(beforeLast) && isIntegerType(steps.back()) && isIntegerType(target) &&
        bitWidthOf(target) <= bitWidthOf(steps.back())) {
      steps.back() = target;
    } else {
      beforeLast = holding;
      steps.push_back(target);
    }
    holding = target;
  }
  return steps;
}

namespace {

// Whether the node computes its value in its type: an arithmetic operator,
// whose result differs with the type it is carried out in.
bool computesInItsType(const ExpressionImpl* node) {
  switch (node->getKind()) {
    case Kind::Add: case Kind::Sub: case Kind::Mul: case Kind::Div:
    case Kind::ShiftLeft: case Kind::ShiftRight:
    case Kind::BitAnd: case Kind::BitXor: case Kind::BitOr:
    case Kind::UnaryPlus: case Kind::Negate: case Kind::Abs:
      return true;
    default:
      return false;
  }
}

bool sameTypes(const TObject* a, const TObject* b) {
  return a == b || (a != nullptr && b != nullptr && a->equals(b));
}

// Whether the integer operation gives its exact result in its type (it
// cannot wrap), so that the type it is carried out in does not matter.
bool computesExactly(const ExpressionImpl* node, ValueRanges& ranges) {
  const ValueRange result = ranges.exact(node);
  return result.known && keepsIntegers(result.low, result.high, node->getType());
}

}  // namespace

bool typesCovered(const ExpressionImpl* model, const ExpressionImpl* code) {
  ValueRanges ranges;
  return typesCovered(model, code, ranges);
}

bool typesCovered(const ExpressionImpl* model, const ExpressionImpl* code, ValueRanges& ranges) {
  if (model->getTypes().empty() || code->getTypes().empty()) return code->getTypes().empty();
  const TObject* modelType = model->getTypes().front();
  const TObject* codeType = code->getTypes().front();
  // An operation carried out in another type computes another value, unless
  // neither side can leave the exact result (for one over constants alone
  // the two values tell); a value may be held in a type that holds more.
  if (!computesInItsType(model)) {
    if (!typesCompatible(modelType, codeType)) return false;
  } else if (isConstantExpr(model) && isConstantExpr(code)) {
    if (!nearlyEqualForType(constantValue(model), constantValue(code), constantComparisonType(modelType, codeType))) {
      return false;
    }
  } else if (!sameTypes(modelType, codeType) &&
             !(computesExactly(model, ranges) && computesExactly(code, ranges))) {
    return false;
  }
  const std::vector<const TObject*> modelSteps = valueChangingConversions(model, ranges);
  const std::vector<const TObject*> codeSteps = valueChangingConversions(code, ranges);
  return std::equal(modelSteps.begin(), modelSteps.end(), codeSteps.begin(), codeSteps.end(), sameTypes);
}

}  // namespace DVIR
