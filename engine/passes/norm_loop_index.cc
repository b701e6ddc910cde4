#include "engine/passes/norm_loop_index.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <utility>

#include "engine/inspect/bz_code.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/cfunction.h"
#include "engine/ir/checked_convert.h"
#include "engine/ir/constants.h"
#include "engine/ir/conversion_rank.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/expr_ssa.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/factory.h"
#include "engine/ir/statements.h"
#include "engine/ir/tree_walks.h"
#include "engine/ir/lvalue_paths.h"
#include "engine/ir/untranslated_construct.h"
#include "engine/passes/loop_replacement.h"
#include "engine/tags/tag.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/tag_propagation.h"
#include "engine/transform/ir_graph.h"

namespace DVIR {

namespace {

const char* const kStage = "NormLoopIndex";

// A constant's value as a whole 64-bit number; false for a fraction. A NaN
// or a value beyond 64 bits raises ERROR_INTERNAL.
bool wholeValue(const ExpressionImpl* constant, const char* what, std::int64_t& value) {
  const double exact = constantValue(constant);
  value = checkedToInt64(exact, what);
  return static_cast<double>(value) == exact;
}

const char* const kOutsideObject = "element access outside its object";

// A typedef name followed to what it names; the bound only guards against a
// name that names itself through others.
const TObject* namedTypeResolved(const TObject* type) {
  for (int step = 0; type != nullptr && type->isNamed() && step < 32; ++step) {
    type = static_cast<const NamedType*>(type)->getUnderlyingType();
  }
  return type;
}

// The first generated-code line the node's tags name; null when none does.
const BZCode* firstCodeLine(const TagHandler& handler, LObject* node) {
  Tag* tag = node == nullptr ? nullptr : handler.getTagFor(node);
  if (tag == nullptr) return nullptr;
  std::vector<Tag*> leaves;
  if (tag->kind() == CompositeTagKind) {
    static_cast<CompositeTag*>(tag)->collectLeafTags(leaves);
  } else {
    leaves.push_back(tag);
  }
  for (Tag* leaf : leaves) {
    if (leaf->kind() != CodeLineTagKind) continue;
    if (const BZCode* line = static_cast<CodeLineTag*>(leaf)->getStoredLine()) return line;
  }
  return nullptr;
}

// "a[<first>:<last>]": the elements an access reaches over a loop.
std::string elementsText(const ExpressionImpl* array, std::int64_t first, std::uint64_t count) {
  std::int64_t last = 0;
  const bool fits = count - 1 <= static_cast<std::uint64_t>(INT64_MAX) &&
                    !__builtin_add_overflow(first, static_cast<std::int64_t>(count - 1), &last);
  return identifierPathOf(array) + "[" + std::to_string(first) + ":" + (fits ? std::to_string(last) : "") + "]";
}

// Records the construct in the function, unless the same record is there
// already (a function verified for two kinds runs the pass twice).
void recordOnce(CFunction& code, const char* construct, const std::string& text, const BZCode* line) {
  UntranslatedConstruct record{construct, text, line == nullptr ? "" : line->getFileName(),
                               line == nullptr ? -1 : line->getLine(), line};
  for (const UntranslatedConstruct& held : code.getUntranslated()) {
    if (held.construct == record.construct && held.text == record.text && held.location == line) return;
  }
  code.addUntranslated(std::move(record));
}

std::vector<LObject*> expressionsUnder(LObject* root) {
  std::vector<LObject*> nodes;
  collectNodesIf(root, nodes, [](const LObject* node) { return node->isExpression(); });
  return nodes;
}

}  // namespace

NormLoopIndex::NormLoopIndex(LObject* root, IRGraph* graph, const LoopSet* loops, TagHandler* handler,
                             CFunction* code)
    : Transform(kStage, handler), root_(root), graph_(graph), loops_(loops), code_(code) {}

void NormLoopIndex::print(std::ostream& out) const { printObject(out, graph_); }

void NormLoopIndex::run() {
  // The loops first: the definitions and the enclosing loops are read for
  // loops only, and gathering them changes nothing, so a body without a
  // loop needs neither.
  std::vector<StatementImpl**> cells;
  collectStatSlotsIf(root_, cells, [](const LObject* node) { return node->getKind() == Kind::StatFor; });
  if (cells.empty()) return;
  collectDefinitions();
  collapseCopyChains(definitions_);
  markEnclosingLoops();
  for (StatementImpl** cell : cells) normaliseLoop(cell);
}

void NormLoopIndex::releaseRunData() {
  definitions_.clear();
  enclosing_.clear();
}

void NormLoopIndex::collectDefinitions() {
  // A scoped compound that only lists the blocks; they stay untouched.
  StatCompImpl blocks;
  visitTopological(blocks, *graph_);
  for (StatementImpl* block : blocks.statements()) {
    for (StatementImpl* statement : static_cast<StatCompImpl*>(block)->statements()) {
      if (statement->getKind() != Kind::StatExpr) continue;
      ExpressionImpl* expression = static_cast<StatExprImpl*>(statement)->getExpression();
      if (expression == nullptr || expression->getKind() != Kind::Assign) continue;
      // The defined nodes are the renaming's versions, mostly made in this
      // order: a node above the last one goes in at the end without a search
      // down the tree, which would read a node at random per level.
      const auto entry = definitions_.emplace_hint(definitions_.end(), definedNode(expression), nullptr);
      entry->second = expression->getOperand(1);
    }
  }
}

void NormLoopIndex::markEnclosingLoops() {
  for (Loop* loop : *loops_) {
    if (enclosing_.count(loop->getStatement()) != 0) continue;
    const Loop::BlockSet blocks = loop->getNodes();
    bool encloses = false;
    for (Loop* other : *loops_) {
      encloses = encloses || (other != loop && blocks.count(other->getHeader()) != 0);
    }
    enclosing_[loop->getStatement()] = encloses;
  }
}

Loop* NormLoopIndex::recordOf(const StatementImpl* loop) const {
  for (Loop* record : *loops_) {
    if (record->getStatement() == loop) return record;
  }
  return nullptr;
}

bool NormLoopIndex::findCountedLoop(const Loop& record, CountedLoop& loop) const {
  for (StatementImpl* statement : static_cast<StatCompImpl*>(record.getHeader())->statements()) {
    if (statement->getKind() != Kind::StatExpr) continue;
    ExpressionImpl* assignment = static_cast<StatExprImpl*>(statement)->getExpression();
    if (assignment == nullptr || assignment->getKind() != Kind::Assign) continue;
    ExpressionImpl* value = assignment->getOperand(1);
    if (value == nullptr || value->getKind() != Kind::Phi) continue;
    loop.variable = assignment->getOperand(0);
    loop.phiStatement = statement;
    if (deriveCountedLoop(static_cast<ExprPhiImpl*>(value), loop)) return true;
  }
  return false;
}

namespace {

// The relation "v op bound" read with the variable on the left: the kind
// of a comparison written with it on the right, mirrored.
NodeKind mirrored(NodeKind relation) {
  switch (relation) {
    case Kind::Less: return Kind::Greater;
    case Kind::LessEqual: return Kind::GreaterEqual;
    case Kind::Greater: return Kind::Less;
    case Kind::GreaterEqual: return Kind::LessEqual;
    default: return relation;
  }
}

// The values a loop's variable takes, lowest first, and the one it leaves
// with.
struct InductionRange {
  std::int64_t lowest = 0;
  std::uint64_t count = 0;
  std::int64_t exit = 0;
};

// The values "for (v = start; v op bound; v += step)" runs through, for a
// step of +1 or -1 and a loop that ends without running past its bound;
// false for any other loop (one that would run until its variable wraps).
bool rangeOf(std::int64_t start, NodeKind relation, std::int64_t bound, std::int64_t step, InductionRange& range) {
  const bool up = step == 1;
  // The first value that fails the test, in the direction of the step.
  std::int64_t stop = 0;
  switch (relation) {
    case Kind::Less: stop = bound; break;
    case Kind::LessEqual: stop = bound + 1; break;
    case Kind::Greater: stop = bound; break;
    case Kind::GreaterEqual: stop = bound - 1; break;
    case Kind::NotEqual: stop = bound; break;
    default: return false;
  }
  const bool towardsStop = up ? (relation == Kind::Less || relation == Kind::LessEqual)
                              : (relation == Kind::Greater || relation == Kind::GreaterEqual);
  if (relation == Kind::NotEqual) {
    // Runs until it meets the bound, which must lie ahead of it.
    if (up ? start > bound : start < bound) return false;
  } else if (!towardsStop) {
    return false;
  }
  if (up) {
    range.lowest = start;
    range.count = stop > start ? static_cast<std::uint64_t>(stop - start) : 0;
    range.exit = range.count == 0 ? start : stop;
  } else {
    range.lowest = stop + 1;
    range.count = start > stop ? static_cast<std::uint64_t>(start - stop) : 0;
    range.exit = range.count == 0 ? start : stop;
  }
  return true;
}

}  // namespace

bool NormLoopIndex::deriveCountedLoop(ExprPhiImpl* phi, CountedLoop& loop) const {
  if (phi->getOperandCount() != 2) return false;
  for (ExpressionImpl* operand : phi->getOperands()) {
    if (operand == nullptr || operand->getKind() != Kind::PhiOpnd) return false;
  }
  const auto resolve = [this](ExpressionImpl* node) { return resolveDefinition(definitions_, node); };
  auto* first = static_cast<ExprPhiOpndImpl*>(phi->getOperand(0));
  auto* second = static_cast<ExprPhiOpndImpl*>(phi->getOperand(1));
  ExprPhiOpndImpl* entry = isConstantExpr(resolve(first->getValue())) ? first : second;
  ExprPhiOpndImpl* back = entry == first ? second : first;
  if (!isConstantExpr(resolve(entry->getValue()))) return false;

  // The back operand: taken while "v op bound" holds, bringing v + 1 or v - 1.
  ExpressionImpl* control = back->getControl();
  if (control == nullptr || control->getKind() != Kind::Ctrl ||
      static_cast<ExprCtrlImpl*>(control)->getBranchCode() != Branch::True) {
    return false;
  }
  ExpressionImpl* condition = resolve(static_cast<ExprCtrlImpl*>(control)->getCondition());
  if (condition == nullptr || !condition->isBinary()) return false;
  ExpressionImpl* bound = nullptr;
  NodeKind relation = condition->getKind();
  if (resolve(condition->getOperand(0)) == phi) {
    bound = resolve(condition->getOperand(1));
  } else if (resolve(condition->getOperand(1)) == phi) {
    bound = resolve(condition->getOperand(0));
    relation = mirrored(relation);
  }
  if (!isConstantExpr(bound)) return false;
  ExpressionImpl* next = resolve(back->getValue());
  if (next == nullptr || (next->getKind() != Kind::Add && next->getKind() != Kind::Sub)) return false;
  ExpressionImpl* step = nullptr;
  if (next->getKind() == Kind::Add && isConstantExpr(resolve(next->getOperand(0))) &&
      resolve(next->getOperand(1)) == phi) {
    step = resolve(next->getOperand(0));
  } else if (isConstantExpr(resolve(next->getOperand(1))) && resolve(next->getOperand(0)) == phi) {
    step = resolve(next->getOperand(1));
  }
  if (step == nullptr) return false;
  // Exactly one either way: a step of 1.5 or 2 would not visit every element.
  const double stepValue = next->getKind() == Kind::Sub ? -constantValue(step) : constantValue(step);
  if (stepValue != 1.0 && stepValue != -1.0) return false;

  std::int64_t start = 0;
  std::int64_t end = 0;
  if (!wholeValue(resolve(entry->getValue()), "loop start", start) || !wholeValue(bound, "loop bound", end)) {
    return false;
  }
  // Far from the ends of 64 bits, so that the range below cannot overflow.
  constexpr std::int64_t kLimit = std::int64_t{1} << 62;
  if (start < -kLimit || start > kLimit || end < -kLimit || end > kLimit) return false;
  InductionRange range;
  if (!rangeOf(start, relation, end, stepValue > 0 ? 1 : -1, range)) return false;
  // Compared in an unsigned type (or one not known), a value below 0 is a
  // large one: the test reads as written only while no value is negative.
  TObject* computing = commonType(condition->getOperand(0)->getType(), condition->getOperand(1)->getType());
  if (!isSignedIntegerType(computing) && !isFloatingType(computing) && (end < 0 || range.exit < 0)) return false;
  // The variable must hold every value it takes, the one it leaves with
  // included, or the loop would wrap instead of ending.
  const TObject* type = loop.variable->getType();
  if (isIntegerType(type)) {
    const double highest = static_cast<double>(std::max(start, range.exit));
    const double lowest = static_cast<double>(std::min(start, range.exit));
    if (highest > maxValueOf(type) || lowest < minValueOf(type)) return false;
  }
  loop.phi = phi;
  loop.start = range.lowest;
  loop.count = range.count;
  return true;
}

bool NormLoopIndex::loopIndexOf(ExpressionImpl* subscript, const CountedLoop& loop, LoopIndex& found) const {
  ExpressionImpl* index = subscript->getOperand(1);
  if (index == nullptr || isConstantExpr(index) || index->getKind() == Kind::Index) return false;
  ExpressionImpl* induction = index;
  std::int64_t offset = 0;
  if (index->getKind() == Kind::Add || index->getKind() == Kind::Sub) {
    const bool leftConstant = isConstantExpr(index->getOperand(0));
    const bool rightConstant = isConstantExpr(index->getOperand(1));
    // A constant minus the variable runs backwards.
    if (leftConstant == rightConstant || (index->getKind() == Kind::Sub && leftConstant)) return false;
    induction = index->getOperand(leftConstant ? 1 : 0);
    if (!wholeValue(index->getOperand(leftConstant ? 0 : 1), "loop index offset", offset)) return false;
    if (index->getKind() == Kind::Sub) {
      if (offset == INT64_MIN) return false;
      offset = -offset;
    }
  }
  induction = withoutCasts(induction);
  if (withoutCasts(resolveDefinition(definitions_, induction)) != loop.phi) return false;
  found.induction = induction;
  return !__builtin_add_overflow(loop.start, offset, &found.start);
}

ExprIndexImpl* NormLoopIndex::tripleFor(ExpressionImpl* subscript, const CountedLoop& loop) const {
  LoopIndex index;
  if (!loopIndexOf(subscript, loop, index) || index.start < 0) return nullptr;
  const std::int64_t start = index.start;
  ExprIndexImpl* triple = makeIndex(static_cast<std::uint64_t>(start), loop.count, 1);
  // The triple names elements: whatever integer type the variable has, the
  // same elements are those of an int index (as the model's are typed)
  // wherever every one of them is an int.
  const double last = static_cast<double>(start) + static_cast<double>(loop.count) - 1;
  if (!isIntegerType(index.induction->getType()) || last > maxValueOf(builtInTypeFor(BuiltIn::Int32))) {
    triple->setType(index.induction->getType());
  }
  return triple;
}

void NormLoopIndex::recordAccessesOutside(StatementImpl* body, const CountedLoop& loop) const {
  if (code_ == nullptr || loop.count == 0) return;
  std::vector<LObject*> subscripts;
  collectNodesIf(body, subscripts, [](const LObject* node) { return node->getKind() == Kind::Subscript; });
  std::set<const LObject*, ObjectIdLess> seen;
  for (LObject* node : subscripts) {
    auto* subscript = static_cast<ExpressionImpl*>(node);
    LoopIndex index;
    if (!seen.insert(subscript).second || !loopIndexOf(subscript, loop, index)) continue;
    const std::uint64_t length = arrayLength(namedTypeResolved(subscript->getOperand(0)->getType()));
    if (length == 0) continue;
    const bool inside = index.start >= 0 && static_cast<std::uint64_t>(index.start) < length &&
                        loop.count <= length - static_cast<std::uint64_t>(index.start);
    if (inside) continue;
    // The access's own line, or the loop's.
    const BZCode* line = firstCodeLine(*getTagHandler(), subscript);
    if (line == nullptr) line = firstCodeLine(*getTagHandler(), loop.phiStatement);
    recordOnce(*code_, kOutsideObject, elementsText(subscript->getOperand(0), index.start, loop.count), line);
  }
}

std::vector<IndexRewrite> NormLoopIndex::rewriteSubscripts(StatementImpl* body, const CountedLoop& loop) const {
  std::vector<LObject*> subscripts;
  collectNodesIf(body, subscripts, [](const LObject* node) { return node->getKind() == Kind::Subscript; });
  std::set<const LObject*, ObjectIdLess> seen;
  std::vector<IndexRewrite> rewrites;
  for (LObject* node : subscripts) {
    auto* subscript = static_cast<ExpressionImpl*>(node);
    if (!seen.insert(subscript).second) continue;
    ExprIndexImpl* triple = tripleFor(subscript, loop);
    if (triple == nullptr) continue;
    rewrites.push_back({subscript, subscript->getOperand(1), triple});
    subscript->setOperand(1, triple);
  }
  return rewrites;
}

void NormLoopIndex::tagRewrites(const std::vector<IndexRewrite>& rewrites, const CountedLoop& loop) const {
  const std::vector<LObject*> phiNodes = expressionsUnder(loop.phi);
  for (const IndexRewrite& rewrite : rewrites) {
    copyTagsFromVector(rewrite.triple, getTagHandler(), kStage, phiNodes);
    copyTags(rewrite.subscript, getTagHandler(), kStage, rewrite.triple);
    if (ExpressionImpl* origin = graph_->slotOrigin(rewrite.subscript->getOperandSlot(1))) {
      copyTags(rewrite.triple, getTagHandler(), kStage, origin);
    }
  }
}

void NormLoopIndex::normaliseLoop(StatementImpl** cell) {
  auto* loop = static_cast<StatForImpl*>(*cell);
  Loop* record = recordOf(loop);
  CountedLoop counted;
  if (record == nullptr || !findCountedLoop(*record, counted)) return;
  // Every counted loop, an enclosing one included, shows where its
  // accesses lead.
  recordAccessesOutside(loop->getBody(), counted);
  // A loop over values below 0 stays as it is.
  if (counted.start < 0 || enclosing_.emplace(loop, false).first->second) return;
  const LoopReplacement replacement(root_, *graph_, loop, *record, counted);
  if (counted.count == 0) {
    if (replacement.mayVanish()) *cell = makeStatComp();
    return;
  }
  const std::vector<IndexRewrite> rewrites = rewriteSubscripts(loop->getBody(), counted);
  if (!replacement.bodyMayReplace(rewrites)) {
    for (auto rewrite = rewrites.rbegin(); rewrite != rewrites.rend(); ++rewrite) {
      rewrite->subscript->setOperand(1, rewrite->formerIndex);
    }
    return;
  }
  tagRewrites(rewrites, counted);
  *cell = loop->getBody() != nullptr ? loop->getBody() : makeStatComp();
}

NormLoopIndex* makeNormLoopIndex(LObject* root, IRGraph* graph, const LoopSet* loops, TagHandler* handler,
                                 CFunction* code) {
  return Factory::instance()->create<NormLoopIndex>(root, graph, loops, handler, code);
}

}  // namespace DVIR
