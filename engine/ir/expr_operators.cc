#include "engine/ir/expr_operators.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/ir/builtin_type.h"
#include "engine/ir/constants.h"
#include "engine/ir/conversion_rank.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/factory.h"
#include "engine/ir/link_table.h"
#include "engine/ir/math_mode.h"
#include "engine/ir/speed_shortcuts.h"

namespace DVIR {

namespace {

TObject* builtIn(BuildInKind kind) { return builtInTypeFor(kind); }

void inferOperands(ExpressionImpl& node, SymbolTable* scope) {
  for (ExpressionImpl* operand : node.getOperands()) {
    if (operand != nullptr) inferOperandType(operand, scope);
  }
}

TObject* typeOf(const ExpressionImpl* node) { return node == nullptr ? nullptr : node->getType(); }

bool withinRange(const ExpressionImpl* value, const TObject* type) {
  if (!isConstantExpr(value)) return false;
  const double number = constantValue(value);
  return number >= minValueOf(type) && number <= maxValueOf(type);
}

// The folded value of a binary operator over two constants; false when the
// kind does not fold (shifts, bitwise kinds) or must not (division by zero).
bool foldBinary(NodeKind kind, double a, double b, bool integerOperands, double& result) {
  switch (kind) {
    case Kind::Add: result = a + b; return true;
    case Kind::Sub: result = a - b; return true;
    case Kind::Mul: result = a * b; return true;
    case Kind::Div:
      if (b == 0) return false;
      result = integerOperands ? std::trunc(a / b) : a / b;
      return true;
    case Kind::Equal: result = a == b ? 1 : 0; return true;
    case Kind::NotEqual: result = a == b ? 0 : 1; return true;
    case Kind::GreaterEqual: result = a >= b ? 1 : 0; return true;
    case Kind::Greater: result = a > b ? 1 : 0; return true;
    case Kind::LessEqual: result = a <= b ? 1 : 0; return true;
    case Kind::Less: result = a < b ? 1 : 0; return true;
    case Kind::LogicalAnd: result = (a == 0 || b == 0) ? 0 : 1; return true;
    case Kind::LogicalOr: result = (a == 0 && b == 0) ? 0 : 1; return true;
    default: return false;
  }
}

// The matching of a model tree with a code tree (ExpressionImpl::matchLinked,
// ExprBinaryImpl::isEquivalent) with the nested matches under operators on a
// work list instead of the call stack: the expression of a chain of blocks
// nests one operator per block, and a recursive match would go as deep. Each
// frame is one call of the recursive form, and the steps run in its order,
// so the tables get their pairs and identifiers as they would there. A node
// of another class with its own isEquivalent is matched by that function.
//
// A subexpression that the passes share between several uses (a signal read
// by two blocks, then combined) is met once per path to it, and each path
// compares it in a pairing record of its own: matched as a tree, a chain of
// such stages costs twice as much per stage. The comparison of two
// operators by their pairings is a function of the two nodes alone: the
// pairings start from empty records, and the record handed in is only
// written. So a pair of operators met a second time is compared into a
// record of its own, kept with its value, and merged where the pair stands;
// from the third time on the kept record is merged without comparing again
// (a speed shortcut). Pairs met once cost one entry. A kept record holds
// its pairs in shared sets (LinkTable::share): the record of a pair holds
// the records of the repeats below it, and a merge costs only the pairs the
// table does not share with the record already, so a chain of stages that
// each read the stage before twice costs about the same per stage however
// long the chain.
class OperatorTreeMatch {
 public:
  OperatorTreeMatch() : repeats_(active_ != nullptr ? *active_ : own_) {
    if (active_ == nullptr) active_ = &own_;
  }
  ~OperatorTreeMatch() {
    if (active_ == &own_) active_ = nullptr;
  }
  OperatorTreeMatch(const OperatorTreeMatch&) = delete;
  OperatorTreeMatch& operator=(const OperatorTreeMatch&) = delete;

  bool matchLinked(ExpressionImpl* model, ExpressionImpl* code, LinkTable& table) {
    return settled(run(Frame(Step::Match, model, code, &table)), table);
  }
  bool equivalent(ExprBinaryImpl* model, ExpressionImpl* code, LinkTable& table) {
    return settled(run(Frame(Step::Binary, model, code, &table)), table);
  }

 private:
  using Pair = std::pair<const ExpressionImpl*, const ExpressionImpl*>;
  // A mix of the pair's addresses; never 0.
  static std::uint64_t mixOf(const Pair& pair) {
    const std::uint64_t mixed =
        mixPair(reinterpret_cast<std::uintptr_t>(pair.first), reinterpret_cast<std::uintptr_t>(pair.second));
    return mixed == 0 ? 1 : mixed;
  }
  struct PairHash {
    std::size_t operator()(const Pair& pair) const { return static_cast<std::size_t>(mixOf(pair)); }
  };

  // The pairs met, by their mixes: a set of 64-bit numbers, open-addressed
  // and at most half full, 16 bytes a pair. Two pairs of one mix pass for
  // one: the second is then taken for a repeat and compared in full into a
  // record of its own, which only costs that record.
  class MetPairs {
   public:
    // True when the pair's mix was not held.
    bool insert(const Pair& pair) {
      if (2 * (count_ + 1) > slots_.size()) grow();
      const std::uint64_t mix = mixOf(pair);
      std::size_t at = static_cast<std::size_t>(mix) & (slots_.size() - 1);
      while (slots_[at] != 0) {
        if (slots_[at] == mix) return false;
        at = (at + 1) & (slots_.size() - 1);
      }
      slots_[at] = mix;
      ++count_;
      return true;
    }

   private:
    void grow() {
      std::vector<std::uint64_t> old(std::max<std::size_t>(64, 2 * slots_.size()), 0);
      old.swap(slots_);
      for (const std::uint64_t mix : old) {
        if (mix == 0) continue;
        std::size_t at = static_cast<std::size_t>(mix) & (slots_.size() - 1);
        while (slots_[at] != 0) at = (at + 1) & (slots_.size() - 1);
        slots_[at] = mix;
      }
    }

    std::vector<std::uint64_t> slots_;
    std::size_t count_ = 0;
  };

  // A pair of operators met again in this comparison: its value and its own
  // record, once it was compared into one.
  struct Repeat {
    bool value = false;
    std::unique_ptr<LinkTable> record;
  };
  struct Repeats {
    MetPairs met;
    std::unordered_map<Pair, Repeat, PairHash> kept;
    // Where the kept records' shared sets are made.
    std::shared_ptr<PairArena> arena;
  };

  enum class Step : unsigned char {
    Match,         // matchLinked: compare the pair, then its operands
    MatchDone,     // the operator's operands compared
    MatchKept,     // the same, into a record of its own that is kept
    Operands,      // operand-wise equivalence (ExpressionImpl::isEquivalent)
    OperandDone,   // one operand pair compared
    Binary,        // ExprBinaryImpl::isEquivalent
    StraightLeft,  // the left pair compared straight; the right one next
    StraightDone,
    RetryLeft,     // after a failed straight pairing, the crossed one
    RetryDone,
    CrossedLeft,   // only the crossed pairing applies
    CrossedDone,
    AnyOperandsDone,  // neither pairing's kinds agree: operand-wise first
    AnyCrossedLeft,   // then crossed, into the same table
    AnyCrossedDone,
  };

  struct Frame {
    Frame(Step at, ExpressionImpl* m, ExpressionImpl* c, LinkTable* into)
        : step(at), model(m), code(c), table(into) {}
    Step step;
    // Match: the pair is alike; Operands: every pair so far matched; a
    // pairing: its left pair matched.
    bool flag = false;
    std::size_t index = 0;
    ExpressionImpl* model;
    ExpressionImpl* code;
    LinkTable* table;
    // A pairing's own record; on the heap, so that it stays where nested
    // frames point when the work list grows.
    std::unique_ptr<LinkTable> first;
    std::unique_ptr<LinkTable> second;
  };

  bool run(Frame start) {
    frames_.push_back(std::move(start));
    bool result = false;
    while (!frames_.empty()) {
      const std::size_t at = frames_.size() - 1;
      if (advance(at, result)) frames_.pop_back();
    }
    return result;
  }

  // The frame at `at` calls the step `callee` on the pair and the table, and
  // resumes at `next` with its value.
  void call(std::size_t at, Step next, Step callee, ExpressionImpl* model, ExpressionImpl* code, LinkTable* table) {
    frames_[at].step = next;
    frames_.emplace_back(callee, model, code, table);
  }

  // Runs the frame's current step with the result of the frame it called;
  // true when the frame returns, its value in result.
  bool advance(std::size_t at, bool& result) {
    Frame& f = frames_[at];
    ExpressionImpl* l0 = f.model->getOperandCount() == 2 ? f.model->getOperand(0) : nullptr;
    ExpressionImpl* l1 = f.model->getOperandCount() == 2 ? f.model->getOperand(1) : nullptr;
    switch (f.step) {
      case Step::Match: {
        if (f.code == nullptr) return answer(result, false);
        if (f.table->isLinked(f.model, f.code)) return answer(result, true);
        f.flag = f.model->getKind() == f.code->getKind() && f.model->sameAttributes(f.code);
        f.table->addComparison(f.model, f.code, f.flag);
        if (!f.flag && !(f.model->isBinary() && f.code->isBinary())) return answer(result, false);
        if (f.model->isBinary()) {
          if (speedShortcutsOn && comparedByPairings(f.model, f.code) && !repeats_.met.insert({f.model, f.code})) {
            const auto kept = repeats_.kept.find({f.model, f.code});
            if (kept != repeats_.kept.end() && kept->second.record != nullptr) {
              mergeRecord(*f.table, *kept->second.record);
              return answer(result, kept->second.value && f.flag);
            }
            f.first = std::make_unique<LinkTable>();
            call(at, Step::MatchKept, Step::Binary, f.model, f.code, f.first.get());
            return false;
          }
          call(at, Step::MatchDone, Step::Binary, f.model, f.code, f.table);
          return false;
        }
        return answer(result, f.model->isEquivalent(f.code, *f.table) && f.flag);
      }
      case Step::MatchDone:
        return answer(result, result && f.flag);
      case Step::MatchKept: {
        Repeat& repeat = repeats_.kept[{f.model, f.code}];
        repeat.value = result;
        if (repeats_.arena == nullptr) repeats_.arena = SharedPairSet::newArena();
        f.first->share(repeats_.arena);
        mergeRecord(*f.table, *f.first);
        repeat.record = std::move(f.first);
        return answer(result, result && f.flag);
      }

      case Step::Operands:
        if (f.code == nullptr || f.model->getOperandCount() != f.code->getOperandCount()) {
          return answer(result, false);
        }
        f.flag = true;
        return nextOperand(at, result);
      case Step::OperandDone:
        if (!result) f.flag = false;
        return nextOperand(at, result);

      case Step::Binary: {
        ExpressionImpl* r0 =
            f.code == nullptr || f.code->getOperandCount() != 2 ? nullptr : f.code->getOperand(0);
        ExpressionImpl* r1 = r0 == nullptr ? nullptr : f.code->getOperand(1);
        if (l0 == nullptr || l1 == nullptr || r0 == nullptr || r1 == nullptr) {
          f.step = Step::Operands;
          return false;
        }
        f.first = std::make_unique<LinkTable>();
        if (straight(f)) {
          call(at, Step::StraightLeft, Step::Match, l0, r0, f.first.get());
        } else if (crossed(f) && bothCommutative(f)) {
          call(at, Step::CrossedLeft, Step::Match, l0, r1, f.first.get());
        } else {
          call(at, Step::AnyOperandsDone, Step::Operands, f.model, f.code, f.first.get());
        }
        return false;
      }
      case Step::StraightLeft:
        f.flag = result;
        call(at, Step::StraightDone, Step::Match, l1, f.code->getOperand(1), f.first.get());
        return false;
      case Step::StraightDone:
        if (f.flag && result) return absorbed(f, *f.first, result);
        if (bothCommutative(f) && crossed(f)) {
          f.second = std::make_unique<LinkTable>();
          call(at, Step::RetryLeft, Step::Match, l0, f.code->getOperand(1), f.second.get());
          return false;
        }
        f.table->mergeUnlinked(*f.first);
        f.table->mergeLinked(*f.first);
        return answer(result, false);
      case Step::RetryLeft:
        f.flag = result;
        call(at, Step::RetryDone, Step::Match, l1, f.code->getOperand(0), f.second.get());
        return false;
      case Step::RetryDone:
        if (f.flag && result) return absorbed(f, *f.second, result);
        f.table->mergeUnlinked(*f.first);
        f.table->mergeUnlinked(*f.second);
        return answer(result, false);
      case Step::CrossedLeft:
        f.flag = result;
        call(at, Step::CrossedDone, Step::Match, l1, f.code->getOperand(0), f.first.get());
        return false;
      case Step::CrossedDone:
        if (f.flag && result) return absorbed(f, *f.first, result);
        f.table->mergeUnlinked(*f.first);
        f.table->mergeLinked(*f.first);
        return answer(result, false);
      case Step::AnyOperandsDone:
        if (result) return absorbed(f, *f.first, result);
        if (bothCommutative(f)) {
          call(at, Step::AnyCrossedLeft, Step::Match, l0, f.code->getOperand(1), f.first.get());
          return false;
        }
        f.table->mergeUnlinked(*f.first);
        return answer(result, false);
      case Step::AnyCrossedLeft:
        f.flag = result;
        call(at, Step::AnyCrossedDone, Step::Match, l1, f.code->getOperand(0), f.first.get());
        return false;
      case Step::AnyCrossedDone:
        if (f.flag && result) return absorbed(f, *f.first, result);
        f.table->mergeUnlinked(*f.first);
        return answer(result, false);
    }
    return answer(result, false);
  }

  // The outermost comparison's table takes the pairs it holds in shared sets
  // into its own maps once the comparison ends, so that the sets' arena goes
  // with the kept records.
  bool settled(bool value, const LinkTable& table) const {
    if (&repeats_ == &own_) table.settleShared();
    return value;
  }

  // Sets the frame's value; the frame returns.
  static bool answer(bool& result, bool value) {
    result = value;
    return true;
  }
  // A pairing matched: its record goes into the frame's table.
  static bool absorbed(Frame& f, LinkTable& pairing, bool& result) {
    f.table->absorbLinked(pairing);
    return answer(result, true);
  }

  // The next operand pair of an operand-wise comparison; absent operands are
  // alike only when both are absent, and record nothing.
  bool nextOperand(std::size_t at, bool& result) {
    Frame& f = frames_[at];
    while (f.index < f.model->getOperandCount()) {
      ExpressionImpl* mine = f.model->getOperand(f.index);
      ExpressionImpl* theirs = f.code->getOperand(f.index);
      ++f.index;
      if (mine == nullptr || theirs == nullptr) {
        f.flag = f.flag && mine == theirs;
        continue;
      }
      call(at, Step::OperandDone, Step::Match, mine, theirs, f.table);
      return false;
    }
    result = f.flag;
    return true;
  }

  // The kinds of the operands agree pairwise straight (crossed).
  static bool straight(const Frame& f) {
    return f.model->getOperand(0)->getKind() == f.code->getOperand(0)->getKind() &&
           f.model->getOperand(1)->getKind() == f.code->getOperand(1)->getKind();
  }
  static bool crossed(const Frame& f) {
    return f.model->getOperand(0)->getKind() == f.code->getOperand(1)->getKind() &&
           f.model->getOperand(1)->getKind() == f.code->getOperand(0)->getKind();
  }
  static bool bothCommutative(const Frame& f) {
    return static_cast<ExprBinaryImpl*>(f.model)->isCommutative() && f.code->isBinary() &&
           static_cast<ExprBinaryImpl*>(f.code)->isCommutative();
  }

  // Whether the Binary step compares the pair by its pairings alone: both
  // operators have their two operands.
  static bool comparedByPairings(const ExpressionImpl* model, const ExpressionImpl* code) {
    return model->getOperandCount() == 2 && model->getOperand(0) != nullptr && model->getOperand(1) != nullptr &&
           code->isBinary() && code->getOperandCount() == 2 && code->getOperand(0) != nullptr &&
           code->getOperand(1) != nullptr;
  }
  // What the Binary step would have written into the table.
  static void mergeRecord(LinkTable& table, const LinkTable& record) {
    table.mergeLinked(record);
    table.mergeUnlinked(record);
  }

  std::vector<Frame> frames_;
  // The repeats of the outermost comparison running, which the comparisons
  // nested in it (through other classes' isEquivalent) share.
  Repeats own_;
  Repeats& repeats_;
  static thread_local Repeats* active_;
};

thread_local OperatorTreeMatch::Repeats* OperatorTreeMatch::active_ = nullptr;

}  // namespace

// -- ExprBinaryImpl

ExprBinaryImpl::ExprBinaryImpl(ExpressionImpl* left, ExpressionImpl* right, NodeKind kind)
    : ExprWithOperandsImpl(kind, 2) {
  setOperand(0, left);
  setOperand(1, right);
}

bool ExprBinaryImpl::isEquality() const {
  return getKind() == Kind::Equal || getKind() == Kind::NotEqual;
}
bool ExprBinaryImpl::isOrdering() const {
  return getKind() >= Kind::GreaterEqual && getKind() <= Kind::Less;
}
bool ExprBinaryImpl::isCommutative() const {
  return getKind() == Kind::Add || getKind() == Kind::Mul;
}
bool ExprBinaryImpl::isBitwise() const {
  return getKind() >= Kind::BitAnd && getKind() <= Kind::BitOr;
}
bool ExprBinaryImpl::isLogical() const {
  return getKind() == Kind::LogicalAnd || getKind() == Kind::LogicalOr;
}

void ExprBinaryImpl::print(std::ostream& out) const {
  printOperands(out);
  printLineHead(out);
  out << id() << " := ";
  printTypePrefix(out);
  out << "(";
  printOperandRef(out, getOperand(0));
  out << " " << nodeKindName(this) << " ";
  printOperandRef(out, getOperand(1));
  out << ")";
}

void ExprBinaryImpl::inferType(SymbolTable* scope) {
  inferOperands(*this, scope);
  TObject* left = typeOf(getOperand(0));
  TObject* right = typeOf(getOperand(1));
  const bool booleanOperand =
      (left != nullptr && left->isBoolean()) || (right != nullptr && right->isBoolean());
  if (isLogical() || isOrdering() || isEquality() || (isBitwise() && booleanOperand)) {
    setType(builtIn(BuiltIn::Boolean));
  } else if (getKind() == Kind::ShiftLeft || getKind() == Kind::ShiftRight) {
    // A shift has the promoted type of the shifted operand alone.
    setType(promotedType(left));
  } else {
    setType(commonType(left, right));
  }
}

ExpressionImpl* ExprBinaryImpl::simplify() {
  ExpressionImpl* left = getOperand(0);
  ExpressionImpl* right = getOperand(1);
  if (!isConstantExpr(left) || !isConstantExpr(right)) return this;
  const double a = constantValue(left);
  const double b = constantValue(right);
  const bool integerOperands = isIntegerType(left->getType()) && isIntegerType(right->getType());
  double result = 0;
  if (!foldBinary(getKind(), a, b, integerOperands, result)) return this;
  TObject* resultType = left->getType();
  if (getKind() == Kind::Add || getKind() == Kind::Sub || getKind() == Kind::Mul) {
    // The sum, difference or product has the operation's (promoted) type;
    // a saturating one is clamped to its operands' type, where the block
    // that saturates stores it.
    if (isIntegerType(getType()) || isFloatingType(getType())) resultType = getType();
    result = isSaturationOn(this) ? saturateToType(result, left->getType()) : fitToType(result, getType(), false);
  }
  return makeConst(result, resultType);
}

ExpressionImpl* ExprBinaryImpl::clone() const {
  return withTypesCopied(makeBinary(getOperand(0), getOperand(1), getKind()));
}

bool ExprBinaryImpl::isEquivalent(ExpressionImpl* other, LinkTable& table) {
  return OperatorTreeMatch().equivalent(this, other, table);
}

bool matchTrees(ExpressionImpl* model, ExpressionImpl* code, LinkTable& table) {
  return OperatorTreeMatch().matchLinked(model, code, table);
}

// -- ExprUnaryImpl

ExprUnaryImpl::ExprUnaryImpl(ExpressionImpl* operand, NodeKind kind) : ExprWithOperandsImpl(kind, 1) {
  setOperand(0, operand);
}

void ExprUnaryImpl::print(std::ostream& out) const {
  printOperands(out);
  printLineHead(out);
  out << id() << " := ";
  printTypePrefix(out);
  out << "( " << nodeKindName(this) << " ";
  printOperandRef(out, getOperand(0));
  out << ")";
}

void ExprUnaryImpl::inferType(SymbolTable* scope) {
  inferOperands(*this, scope);
  setType(getKind() == Kind::Not ? builtIn(BuiltIn::Boolean) : promotedType(typeOf(getOperand(0))));
}

ExpressionImpl* ExprUnaryImpl::simplify() {
  ExpressionImpl* operand = getOperand(0);
  if (getKind() != Kind::Not || !isConstantExpr(operand)) return this;
  return makeConst(constantValue(operand) == 0 ? 1 : 0, operand->getType());
}

ExpressionImpl* ExprUnaryImpl::clone() const {
  return withTypesCopied(Factory::instance()->createExprUnaryImpl(getOperand(0), getKind()));
}

// -- ExprAssignImpl

ExprAssignImpl::ExprAssignImpl(ExpressionImpl* target, ExpressionImpl* value)
    : ExprWithOperandsImpl(Kind::Assign, 2) {
  setOperand(0, target);
  setOperand(1, value);
}

void ExprAssignImpl::print(std::ostream& out) const {
  printOperands(out);
  printLineHead(out);
  printOperandRef(out, getOperand(0));
  out << " " << nodeKindName(this) << "." << id() << " ";
  printOperandRef(out, getOperand(1));
}

void ExprAssignImpl::inferType(SymbolTable* scope) {
  inferOperands(*this, scope);
  setType(typeOf(getOperand(0)));
}

ExpressionImpl* ExprAssignImpl::clone() const {
  return withTypesCopied(makeAssign(getOperand(0), getOperand(1)));
}

// -- ExprCastImpl

ExprCastImpl::ExprCastImpl(ExpressionImpl* operand, TObject* target)
    : ExprWithOperandsImpl(Kind::Cast, 1) {
  setOperand(0, operand);
  setType(target);
}

void ExprCastImpl::print(std::ostream& out) const {
  printOperands(out);
  printLineHead(out);
  out << id() << " := " << nodeKindName(this) << "(";
  printObject(out, getType());
  out << ", ";
  printOperandRef(out, getOperand(0));
  out << ")";
}

void ExprCastImpl::inferType(SymbolTable* scope) { inferOperands(*this, scope); }

ExpressionImpl* ExprCastImpl::simplify() {
  ExpressionImpl* operand = getOperand(0);
  if (!isConstantExpr(operand)) return this;
  const double value = constantValue(operand);
  const double fitted = fitToType(value, getType(), isSaturationOn(this));
  if (fitted == value) return this;
  return makeConst(fitted, getType());
}

ExpressionImpl* ExprCastImpl::clone() const {
  return withTypesCopied(makeCast(getOperand(0), getType()));
}

// -- ExprCondImpl

ExprCondImpl::ExprCondImpl(ExpressionImpl* condition, ExpressionImpl* thenValue,
                           ExpressionImpl* elseValue)
    : ExprWithOperandsImpl(Kind::Cond, 3) {
  setOperand(0, condition);
  setOperand(1, thenValue);
  setOperand(2, elseValue);
}

void ExprCondImpl::print(std::ostream& out) const {
  printOperands(out);
  printLineHead(out);
  out << id() << " := ";
  printOperandRef(out, getOperand(0));
  out << "? ";
  printOperandRef(out, getOperand(1));
  out << " : ";
  printOperandRef(out, getOperand(2));
}

void ExprCondImpl::inferType(SymbolTable* scope) {
  inferOperands(*this, scope);
  setType(choiceOfValueTypes(getOperand(1), getOperand(2)));
}

ExpressionImpl* ExprCondImpl::clone() const {
  return withTypesCopied(makeCond(getOperand(0), getOperand(1), getOperand(2)));
}

TObject* choiceOfValueTypes(const ExpressionImpl* a, const ExpressionImpl* b) {
  TObject* typeA = typeOf(a);
  TObject* typeB = typeOf(b);
  if (typeA == typeB && typeA != nullptr) return typeA;
  const bool sameSignedness = (isSignedIntegerType(typeA) && isSignedIntegerType(typeB)) ||
                              (isUnsignedIntegerType(typeA) && isUnsignedIntegerType(typeB));
  if (!sameSignedness) return builtIn(BuiltIn::Unknown);
  ConversionRank rankA(static_cast<const BuildInType*>(typeA));
  ConversionRank rankB(static_cast<const BuildInType*>(typeB));
  if (rankA.isLower(rankB)) return withinRange(b, typeA) ? typeA : typeB;
  return withinRange(a, typeB) ? typeB : typeA;
}

// -- Creation

ExprBinaryImpl* Factory::createExprBinaryImpl(ExpressionImpl* left, ExpressionImpl* right,
                                              NodeKind kind) {
  return create<ExprBinaryImpl>(left, right, kind);
}
ExprUnaryImpl* Factory::createExprUnaryImpl(ExpressionImpl* operand, NodeKind kind) {
  return create<ExprUnaryImpl>(operand, kind);
}
ExprAssignImpl* Factory::createExprAssignImpl(ExpressionImpl* target, ExpressionImpl* value) {
  return create<ExprAssignImpl>(target, value);
}
ExprCastImpl* Factory::createExprCastImpl(ExpressionImpl* operand, TObject* target) {
  return create<ExprCastImpl>(operand, target);
}
ExprCondImpl* Factory::createExprCondImpl(ExpressionImpl* condition, ExpressionImpl* thenValue,
                                          ExpressionImpl* elseValue) {
  return create<ExprCondImpl>(condition, thenValue, elseValue);
}

ExprBinaryImpl* makeBinary(ExpressionImpl* left, ExpressionImpl* right, NodeKind kind) {
  return Factory::instance()->createExprBinaryImpl(left, right, kind);
}
ExprBinaryImpl* makeEqual(ExpressionImpl* l, ExpressionImpl* r) { return makeBinary(l, r, Kind::Equal); }
ExprBinaryImpl* makeNotEqual(ExpressionImpl* l, ExpressionImpl* r) { return makeBinary(l, r, Kind::NotEqual); }
ExprBinaryImpl* makeGreaterEqual(ExpressionImpl* l, ExpressionImpl* r) { return makeBinary(l, r, Kind::GreaterEqual); }
ExprBinaryImpl* makeGreater(ExpressionImpl* l, ExpressionImpl* r) { return makeBinary(l, r, Kind::Greater); }
ExprBinaryImpl* makeLessEqual(ExpressionImpl* l, ExpressionImpl* r) { return makeBinary(l, r, Kind::LessEqual); }
ExprBinaryImpl* makeLess(ExpressionImpl* l, ExpressionImpl* r) { return makeBinary(l, r, Kind::Less); }
ExprBinaryImpl* makeAdd(ExpressionImpl* l, ExpressionImpl* r) { return makeBinary(l, r, Kind::Add); }
ExprBinaryImpl* makeSub(ExpressionImpl* l, ExpressionImpl* r) { return makeBinary(l, r, Kind::Sub); }
ExprBinaryImpl* makeMul(ExpressionImpl* l, ExpressionImpl* r) { return makeBinary(l, r, Kind::Mul); }
ExprBinaryImpl* makeDiv(ExpressionImpl* l, ExpressionImpl* r) { return makeBinary(l, r, Kind::Div); }
ExprBinaryImpl* makeShiftLeft(ExpressionImpl* l, ExpressionImpl* r) { return makeBinary(l, r, Kind::ShiftLeft); }
ExprBinaryImpl* makeShiftRight(ExpressionImpl* l, ExpressionImpl* r) { return makeBinary(l, r, Kind::ShiftRight); }
ExprBinaryImpl* makeBitAnd(ExpressionImpl* l, ExpressionImpl* r) { return makeBinary(l, r, Kind::BitAnd); }
ExprBinaryImpl* makeBitXor(ExpressionImpl* l, ExpressionImpl* r) { return makeBinary(l, r, Kind::BitXor); }
ExprBinaryImpl* makeBitOr(ExpressionImpl* l, ExpressionImpl* r) { return makeBinary(l, r, Kind::BitOr); }
ExprBinaryImpl* makeLogicalAnd(ExpressionImpl* l, ExpressionImpl* r) { return makeBinary(l, r, Kind::LogicalAnd); }
ExprBinaryImpl* makeLogicalOr(ExpressionImpl* l, ExpressionImpl* r) { return makeBinary(l, r, Kind::LogicalOr); }

ExprUnaryImpl* makeUnaryPlus(ExpressionImpl* operand) {
  return Factory::instance()->createExprUnaryImpl(operand, Kind::UnaryPlus);
}
ExprUnaryImpl* makeNegate(ExpressionImpl* operand) {
  return Factory::instance()->createExprUnaryImpl(operand, Kind::Negate);
}
ExprUnaryImpl* makeNot(ExpressionImpl* operand) {
  return Factory::instance()->createExprUnaryImpl(operand, Kind::Not);
}
ExprUnaryImpl* makeAbs(ExpressionImpl* operand) {
  return Factory::instance()->createExprUnaryImpl(operand, Kind::Abs);
}

ExprAssignImpl* makeAssign(ExpressionImpl* target, ExpressionImpl* value) {
  return Factory::instance()->createExprAssignImpl(target, value);
}
ExpressionImpl* withoutCasts(ExpressionImpl* expression) {
  while (expression != nullptr && expression->getKind() == Kind::Cast) expression = expression->getOperand(0);
  return expression;
}

ExprCastImpl* makeCast(ExpressionImpl* operand, TObject* target) {
  return Factory::instance()->createExprCastImpl(operand, target);
}
ExprCondImpl* makeCond(ExpressionImpl* condition, ExpressionImpl* thenValue,
                       ExpressionImpl* elseValue) {
  return Factory::instance()->createExprCondImpl(condition, thenValue, elseValue);
}

}  // namespace DVIR
