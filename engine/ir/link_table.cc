#include "engine/ir/link_table.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

#include "engine/ir/constants.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/conversion_rank.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/id_set.h"
#include "engine/ir/tree_walks.h"
#include "engine/ir/utilities.h"
#include "engine/ir/value_ranges.h"

namespace DVIR {

namespace {

// The identifiers of the nodes of every pair of the maps.
IdSet pairedIds(std::initializer_list<const LinkTable::NodeLinks*> maps) {
  std::vector<std::uint64_t> ids;
  for (const LinkTable::NodeLinks* links : maps) {
    for (const auto& entry : *links) {
      ids.push_back(idOf(entry.first));
      for (const LObject* partner : entry.second) ids.push_back(idOf(partner));
    }
  }
  return IdSet(std::move(ids));
}

// Adds the nodes to the set as it would take them one by one: in ascending
// identifier, the first given of each identifier, each after the last, so
// that the set finds its place without a search.
void insertAscending(std::vector<LObject*>& nodes, LinkTable::NodeSet& into) {
  struct Keyed {
    std::uint64_t id;
    LObject* node;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(nodes.size());
  for (LObject* node : nodes) keyed.push_back(Keyed{idOf(node), node});
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.id < b.id; });
  for (std::size_t i = 0; i < keyed.size(); ++i) {
    if (i == 0 || keyed[i].id != keyed[i - 1].id) into.insert(into.end(), keyed[i].node);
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

std::size_t LinkTable::PairIndex::hash(std::uint64_t key, std::uint64_t partner) const {
  if (!mixed_) return static_cast<std::size_t>((key << 1) + (partner & 1));
  return static_cast<std::size_t>(mixPair(key, partner));
}

bool LinkTable::PairIndex::insert(std::uint64_t key, std::uint64_t partner) {
  if (2 * (count_ + 1) > slots_.size()) grow(2 * slots_.size());
  const std::size_t mask = slots_.size() - 1;
  std::size_t probes = 0;
  for (std::size_t at = hash(key, partner) & mask;; at = (at + 1) & mask, ++probes) {
    Slot& slot = slots_[at];
    if (slot.first == kFree) {
      slot = Slot(key, partner);
      ++count_;
      if (probes > kLongRun && !mixed_) {
        // The identifiers crowd together: mixed slots from now on.
        mixed_ = true;
        grow(slots_.size());
      }
      return true;
    }
    if (slot.first == key && slot.second == partner) return false;
  }
}

bool LinkTable::PairIndex::contains(std::uint64_t key, std::uint64_t partner) const {
  if (count_ == 0) return false;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t at = hash(key, partner) & mask;; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.first == kFree) return false;
    if (slot.first == key && slot.second == partner) return true;
  }
}

void LinkTable::PairIndex::insertAll(const PairIndex& other) {
  if (&other == this) return;
  for (const Slot& slot : other.slots_) {
    if (slot.first != kFree) insert(slot.first, slot.second);
  }
}

void LinkTable::PairIndex::grow(std::size_t size) {
  std::vector<Slot> old(std::max<std::size_t>(size, 8), Slot(kFree, 0));
  old.swap(slots_);
  count_ = 0;
  for (const Slot& slot : old) {
    if (slot.first != kFree) insert(slot.first, slot.second);
  }
}

void LinkTable::PairIndex::clear() {
  std::vector<Slot>().swap(slots_);
  count_ = 0;
  mixed_ = false;
}

void LinkTable::PairIndex::swap(PairIndex& other) noexcept {
  slots_.swap(other.slots_);
  std::swap(count_, other.count_);
  std::swap(mixed_, other.mixed_);
}

LinkTable::LinkTable() = default;

void LinkTable::addComparison(LObject* model, LObject* code, bool matched) {
  if (!matched) {
    unlinked_.add(model, code);
  } else if (linkedIds_.insert(idOf(model), idOf(code))) {
    linked_.add(model, code);
  }
}

bool LinkTable::isLinked(LObject* model, LObject* code) const {
  return linkedIds_.contains(idOf(model), idOf(code)) || (shared_ != nullptr && shared_->linked.contains(model, code));
}

void LinkTable::mergeLinked(const LinkTable& other) {
  linked_.addAll(other.linked_);
  linkedIds_.insertAll(other.linkedIds_);
  mergeSharedLinked(other);
}

void LinkTable::mergeSharedLinked(const LinkTable& other) {
  if (other.shared_ == nullptr || other.shared_->linked.empty()) return;
  SharedPairSet linked = shared_ != nullptr ? shared_->linked : SharedPairSet();
  if (linked.unite(other.shared_->linked)) {
    setShared(std::move(linked), shared_ != nullptr ? shared_->unlinked : SharedPairSet());
    return;
  }
  // Sets of another arena: their pairs are copied in.
  for (const SharedPairSet::Pair& pair : other.shared_->linked.pairs()) {
    if (linkedIds_.insert(idOf(pair.key), idOf(pair.partner))) linked_.add(pair.key, pair.partner);
  }
}

void LinkTable::mergeSharedUnlinked(const LinkTable& other) {
  if (other.shared_ == nullptr || other.shared_->unlinked.empty()) return;
  SharedPairSet unlinked = shared_ != nullptr ? shared_->unlinked : SharedPairSet();
  if (unlinked.unite(other.shared_->unlinked)) {
    setShared(shared_ != nullptr ? shared_->linked : SharedPairSet(), std::move(unlinked));
    return;
  }
  for (const SharedPairSet::Pair& pair : other.shared_->unlinked.pairs()) unlinked_.add(pair.key, pair.partner);
}

void LinkTable::setShared(SharedPairSet linked, SharedPairSet unlinked) {
  if (linked.empty() && unlinked.empty()) {
    shared_.reset();
    return;
  }
  shared_ = std::make_shared<const SharedPart>(SharedPart{std::move(linked), std::move(unlinked)});
}

void LinkTable::absorbLinked(LinkTable& other) {
  // When the other table holds no unlinked pairs (a nested match that held
  // throughout) and its linked map is the larger one, that map takes this
  // table's place and receives this table's pairs instead: the same union,
  // in time for the smaller side only.
  if (other.unlinked_.empty() && other.linked_.addedCount() > linked_.addedCount()) {
    linked_.swap(other.linked_);
    linkedIds_.swap(other.linkedIds_);
  }
  mergeLinked(other);
}

void LinkTable::mergeUnlinked(const LinkTable& other) {
  unlinked_.addAll(other.unlinked_);
  mergeSharedUnlinked(other);
}

void LinkTable::clear() {
  linked_.clear();
  unlinked_.clear();
  typeUnlinked_.clear();
  untouched_.clear();
  linkedIds_.clear();
  shared_.reset();
}

namespace {

// The pairs of the map; false when it holds a key without nodes.
bool pairsOf(const LinkTable::NodeLinks& links, std::vector<SharedPairSet::Pair>& pairs) {
  for (const auto& entry : links) {
    if (entry.second.empty()) return false;
    for (LObject* partner : entry.second) pairs.push_back(SharedPairSet::Pair{entry.first, partner});
  }
  return true;
}

}  // namespace

void LinkTable::share(const std::shared_ptr<PairArena>& arena) {
  std::vector<SharedPairSet::Pair> linked;
  std::vector<SharedPairSet::Pair> unlinked;
  if (!pairsOf(linked_, linked) || !pairsOf(unlinked_, unlinked)) return;
  // The sets held already are united with the new ones, not the other way
  // round, so that the results remember being made from them.
  SharedPairSet linkedSet = shared_ != nullptr ? shared_->linked : SharedPairSet();
  SharedPairSet unlinkedSet = shared_ != nullptr ? shared_->unlinked : SharedPairSet();
  if (!linkedSet.unite(SharedPairSet::of(linked, arena)) || !unlinkedSet.unite(SharedPairSet::of(unlinked, arena))) {
    return;
  }
  setShared(std::move(linkedSet), std::move(unlinkedSet));
  linked_.clear();
  unlinked_.clear();
  linkedIds_.clear();
}

std::array<const LinkTable::NodeLinks*, 3> LinkTable::threeMaps() const {
  settleShared();
  return {&linked_, &unlinked_, &typeUnlinked_};
}

void LinkTable::settleSharedPairs() const {
  for (const SharedPairSet::Pair& pair : shared_->linked.pairs()) {
    if (linkedIds_.insert(idOf(pair.key), idOf(pair.partner))) linked_.add(pair.key, pair.partner);
  }
  for (const SharedPairSet::Pair& pair : shared_->unlinked.pairs()) unlinked_.add(pair.key, pair.partner);
  shared_.reset();
}

LinkTable::NodeSet LinkTable::getCompared() const {
  settleShared();
  std::vector<LObject*> nodes;
  for (const NodeLinks* links : {&linked_, &unlinked_}) {
    for (const auto& entry : *links) {
      nodes.push_back(entry.first);
      nodes.insert(nodes.end(), entry.second.begin(), entry.second.end());
    }
  }
  NodeSet compared;
  insertAscending(nodes, compared);
  return compared;
}

void LinkTable::collectUntouched(LObject* root) {
  std::vector<LObject*> expressions;
  // Each node once: a shared subexpression adds nothing the second time.
  collectDistinctNodesIf(root, expressions, isExpressionNode);
  if (expressions.empty()) return;
  settleShared();
  const IdSet compared = pairedIds({&linked_, &unlinked_});
  std::vector<LObject*> untouched;
  for (LObject* node : expressions) {
    if (!compared.contains(idOf(node))) untouched.push_back(node);
  }
  // Those already held come first: the set keeps the first of an identifier.
  untouched.insert(untouched.begin(), untouched_.begin(), untouched_.end());
  untouched_.clear();
  insertAscending(untouched, untouched_);
}

void LinkTable::collectModelNodes(NodeSet& nodes) const {
  std::vector<LObject*> models(nodes.begin(), nodes.end());
  for (const NodeLinks* links : threeMaps()) {
    for (const auto& entry : *links) models.push_back(entry.first);
  }
  nodes.clear();
  insertAscending(models, nodes);
}

void LinkTable::collectCodeNodes(NodeSet& nodes) const {
  std::vector<LObject*> codes(nodes.begin(), nodes.end());
  for (const NodeLinks* links : threeMaps()) {
    for (const auto& entry : *links) codes.insert(codes.end(), entry.second.begin(), entry.second.end());
  }
  nodes.clear();
  insertAscending(codes, nodes);
}

bool LinkTable::checkTypeLinks() {
  settleShared();
  ValueRanges ranges;
  for (const auto& entry : linked_) {
    for (LObject* code : entry.second) {
      const bool covered = isExpressionNode(entry.first) && isExpressionNode(code) &&
                           typesCovered(static_cast<const ExpressionImpl*>(entry.first),
                                        static_cast<const ExpressionImpl*>(code), ranges);
      if (!covered) typeUnlinked_.add(entry.first, code);
    }
  }
  return typeUnlinked_.empty();
}

void LinkTable::printStructuralLinks(std::ostream& out) const {
  settleShared();
  printReport(out, linked_, "=== STRUCTRUAL LINKED ===", "Matched: ");
}

void LinkTable::printStructuralUnlinks(std::ostream& out) const {
  settleShared();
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
