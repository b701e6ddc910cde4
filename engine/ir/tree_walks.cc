#include "engine/ir/tree_walks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/ir/expression_impl.h"
#include "engine/ir/ir_error.h"
#include "engine/ir/object_id_table.h"
#include "engine/ir/statement_cursor.h"
#include "engine/ir/statements.h"

namespace DVIR {

namespace {

// The present parts of an if statement (condition, then, else branches when
// they hold statements) or of a loop (init, condition, body, step when set),
// in walk order; answers their count.
std::size_t presentParts(LObject* node, std::array<StatementImpl**, 4>& parts) {
  std::size_t count = 0;
  if (node->getKind() == Kind::StatIf) {
    auto* statement = static_cast<StatIfImpl*>(node);
    parts[count++] = statement->getConditionSlot();
    if (statement->hasThen()) parts[count++] = statement->getThenSlot();
    if (statement->hasElse()) parts[count++] = statement->getElseSlot();
  } else {
    auto* loop = static_cast<StatForImpl*>(node);
    for (StatementImpl** part :
         {loop->getInitSlot(), loop->getConditionSlot(), loop->getBodySlot(), loop->getStepSlot()}) {
      if (*part != nullptr) parts[count++] = part;
    }
  }
  return count;
}

// A stack that holds its first items in place (most walks cover one
// statement and stay shallow) and moves them to the heap, doubling, past
// them, so that a small walk allocates nothing for it.
template <class Item>
class SmallStack {
 public:
  SmallStack() = default;
  SmallStack(const SmallStack&) = delete;
  SmallStack& operator=(const SmallStack&) = delete;

  bool empty() const { return top_ == 0; }
  Item& back() { return items_[top_ - 1]; }
  [[gnu::always_inline]] void push(const Item& item) {
    if (top_ == capacity_) grow();
    items_[top_++] = item;
  }
  Item pop() { return items_[--top_]; }

 private:
  static constexpr std::size_t kInPlace = 32;

  [[gnu::noinline]] void grow() {
    std::vector<Item> larger(2 * capacity_);
    std::copy(items_, items_ + top_, larger.begin());
    onHeap_.swap(larger);
    items_ = onHeap_.data();
    capacity_ = onHeap_.size();
  }

  std::array<Item, kInPlace> inPlace_;
  std::vector<Item> onHeap_;
  Item* items_ = inPlace_.data();
  std::size_t capacity_ = kInPlace;
  std::size_t top_ = 0;
};

[[noreturn]] void unsupportedNode(const LObject* node) {
  std::ostringstream text;
  printObject(text, node);
  raiseIrMessage(IrMessage::UnsupportedStatExpr, text.str());
}

}  // namespace

// The walks keep their pending nodes on a stack of their own rather than
// recursing, so that no depth of nesting can exhaust the call stack. Where
// they know a node they will read a few steps later, they ask for it early:
// most of what a large function's walk reads is not in the cache.

namespace {

// Marks a place of a pending stack where the next cell of the innermost open
// compound comes. Never a node's or a slot's address; never dereferenced.
LObject* const kNextCellNode = reinterpret_cast<LObject*>(std::uintptr_t{1});
StatementImpl** const kNextCellSlot = reinterpret_cast<StatementImpl**>(std::uintptr_t{1});

}  // namespace

namespace {

// collectNodesIf's walk; an expression that `enter` refuses is neither
// offered nor walked below.
template <class Enter>
void walkNodesIf(LObject* root, std::vector<LObject*>& nodes, const NodePredicate& accept, Enter enter) {
  // Room for a statement's nodes from the start: most walks cover one.
  constexpr std::size_t kUsualNodes = 16;
  SmallStack<LObject*> pending;
  std::vector<StatementCursor> compounds;
  pending.push(root);
  if (nodes.empty()) nodes.reserve(kUsualNodes);
  std::array<StatementImpl**, 4> parts{};
  while (!pending.empty()) {
    LObject* node = pending.pop();
    if (node == kNextCellNode) {
      StatementCursor& cursor = compounds.back();
      if (cursor.done()) {
        compounds.pop_back();
        continue;
      }
      node = *cursor.take();
      // The compound's later cells come after the walk below this one.
      pending.push(kNextCellNode);
    }
    if (node == nullptr || !enter(node)) continue;
    if (accept(node)) nodes.push_back(node);
    // Children are pushed last first, so that the first is offered next.
    const NodeKind kind = node->getKind();
    if (kind == Kind::StatComp) {
      compounds.emplace_back(*static_cast<StatCompImpl*>(node)->getStatements());
      pending.push(kNextCellNode);
    } else if (kind == Kind::StatIf || kind == Kind::StatFor) {
      for (std::size_t i = presentParts(node, parts); i > 0; --i) pending.push(*parts[i - 1]);
    } else if (kind == Kind::StatExpr) {
      pending.push(static_cast<StatExprImpl*>(node)->getExpression());
    } else if (node->isExpression()) {
      auto* expression = static_cast<ExpressionImpl*>(node);
      if (!expression->keepsOperands()) continue;
      OperandList& operands = static_cast<ExprWithOperandsImpl*>(expression)->operands();
      for (std::size_t i = operands.size(); i > 0; --i) pending.push(operands[i - 1]);
    } else {
      unsupportedNode(node);
    }
  }
}

}  // namespace

void collectNodesIf(LObject* root, std::vector<LObject*>& nodes, const NodePredicate& accept) {
  walkNodesIf(root, nodes, accept, [](const LObject*) { return true; });
}

namespace {

// The record of the expressions a slot walk has met: while they are few,
// an open-addressing table from node address to a small state, so that
// marking a node costs no allocation of its own. The cells are kept from one
// walk to the next (a walk marks its cells with its own generation, so a new
// walk starts empty without clearing them). A walk that meets more nodes
// than the kept cells hold moves its states into a table indexed by node
// identifier, given back at its end: identifiers follow the order nodes were
// made in, which a walk's order mostly follows, so its reads stay near one
// another where a hash of the address would scatter them over a table far
// larger than the cache. A walk that starts while another one holds the kept
// cells makes cells of its own.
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

  // Gives the node the state unless it has one; answers the state it had.
  std::uint8_t claim(const LObject* node, std::uint8_t state) {
    std::uint8_t& cell = cellOf(node);
    if (cell != kAbsent) return cell;
    cell = state;
    return kAbsent;
  }
  // Gives the node a state (never kAbsent); answers its previous one.
  std::uint8_t set(const LObject* node, std::uint8_t state) {
    std::uint8_t& cell = cellOf(node);
    const std::uint8_t previous = cell;
    cell = state;
    return previous;
  }

 private:
  static constexpr std::size_t kInitialCapacity = 256;
  // The most cells kept for the next walk (about 50 KB).
  static constexpr std::size_t kKeptCapacity = 4096;

  // The node's state cell (kAbsent when new), made when missing; valid
  // until the next call.
  std::uint8_t& cellOf(const LObject* node) {
    if (byId_) return byId_->at(node);
    std::size_t at = find(node);
    if (cells_.stamps[at] != cells_.generation) {
      if (2 * (count_ + 1) > cells_.keys.size()) {
        if (cells_.keys.size() >= kKeptCapacity) {
          moveToIdentifiers();
          return byId_->at(node);
        }
        grow();
        at = find(node);
      }
      cells_.keys[at] = node;
      cells_.stamps[at] = cells_.generation;
      cells_.states[at] = kAbsent;
      ++count_;
    }
    return cells_.states[at];
  }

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

  // Moves this walk's states into the table by identifier, which holds
  // every state from then on.
  void moveToIdentifiers() {
    byId_ = std::make_unique<ObjectIdTable<std::uint8_t>>(kAbsent);
    for (std::size_t i = 0; i < cells_.keys.size(); ++i) {
      if (cells_.stamps[i] == cells_.generation) byId_->set(cells_.keys[i], cells_.states[i]);
    }
  }

  Cells cells_;
  Cells* shared_ = nullptr;
  std::size_t count_ = 0;
  std::unique_ptr<ObjectIdTable<std::uint8_t>> byId_;
};

// The states of a met expression: entered and not yet walked to its end;
// walked to its end, with or without a node that `revisit` accepts in it.
constexpr std::uint8_t kEntered = 1;
constexpr std::uint8_t kWalkedHolding = 2;
constexpr std::uint8_t kWalkedClean = 3;

}  // namespace

void collectDistinctNodesIf(LObject* root, std::vector<LObject*>& nodes, const NodePredicate& accept) {
  NodeStates met;
  walkNodesIf(root, nodes, accept, [&met](const LObject* node) {
    return !node->isExpression() || met.claim(node, kEntered) == NodeStates::kAbsent;
  });
}

namespace {

// How a frame finds its node's children.
enum class FrameForm : std::uint8_t { Expression, StatExpr, Compound, IfOrLoop, Unsupported };

// One node of the children-first walk whose children are being walked: the
// node, where it is held (listed once its children are done, if accepted),
// the index of the next child and, for an expression, its operand count,
// read once as the walk enters it. A compound's cells are taken from a
// cursor the walk keeps beside its frames.
struct SlotFrame {
  LObject* node;
  ExpressionImpl** heldIn;  // null for statements and the root
  std::uint32_t next;
  std::uint32_t operandCount;
  FrameForm form;
  bool holds;  // see walkExprSlots
};

FrameForm formOf(LObject* node) {
  switch (node->getKind()) {
    case Kind::StatExpr:
      return FrameForm::StatExpr;
    case Kind::StatComp:
      return FrameForm::Compound;
    case Kind::StatIf:
    case Kind::StatFor:
      return FrameForm::IfOrLoop;
    default:
      return node->isExpression() ? FrameForm::Expression : FrameForm::Unsupported;
  }
}

SlotFrame slotFrame(LObject* node, ExpressionImpl** heldIn, FrameForm form, std::size_t operandCount) {
  return SlotFrame{node, heldIn, 0, static_cast<std::uint32_t>(operandCount), form, false};
}

using FrameStack = SmallStack<SlotFrame>;

// The next child of the frame's node and the slot that holds it (null for a
// statement part); false when every child was walked. `isExpression` tells
// whether the child is known to be an expression (an operand or a
// statement's expression) rather than a statement part. A compound frame
// takes its cells from `cells`, the cursor of the innermost open compound.
[[gnu::always_inline]] inline bool nextChild(SlotFrame& frame, std::vector<StatementCursor>& cells, LObject*& child,
                                             ExpressionImpl**& slot, bool& isExpression) {
  switch (frame.form) {
    case FrameForm::Expression: {
      if (frame.next >= frame.operandCount) return false;
      slot = &static_cast<ExprWithOperandsImpl*>(frame.node)->operands()[frame.next++];
      child = *slot;
      isExpression = true;
      return true;
    }
    case FrameForm::StatExpr: {
      if (frame.next++ > 0) return false;
      slot = static_cast<StatExprImpl*>(frame.node)->getExpressionSlot();
      child = *slot;
      isExpression = true;
      return true;
    }
    case FrameForm::Compound: {
      StatementCursor& cursor = cells.back();
      if (cursor.done()) return false;
      child = *cursor.take();
      slot = nullptr;
      isExpression = false;
      return true;
    }
    case FrameForm::IfOrLoop: {
      std::array<StatementImpl**, 4> parts{};
      if (frame.next >= presentParts(frame.node, parts)) return false;
      child = *parts[frame.next++];
      slot = nullptr;
      isExpression = false;
      return true;
    }
    case FrameForm::Unsupported:
      break;
  }
  unsupportedNode(frame.node);
}

// Asks for the operands after the first of an expression the walk enters:
// the first is read next, the others once the walk below it is done. Only
// the first three cells are read: most nodes have no more.
constexpr std::size_t kInlineOperands = 3;

inline void prefetchLaterOperands(LObject* node, std::size_t operandCount) {
  const OperandList& operands = static_cast<ExprWithOperandsImpl*>(node)->operands();
  const std::size_t count = std::min(operandCount, kInlineOperands);
  for (std::size_t i = 1; i < count; ++i) __builtin_prefetch(operands[i]);
}

// Accepts every node the slot walk offers: slots only ever hold expressions.
struct AcceptEvery {
  bool operator()(const LObject*) const { return true; }
};

// Which slots a walk lists, besides those its acceptor turns down.
enum class ListForm : std::uint8_t {
  Every,      // every slot, repeats included
  Distinct,   // an expression met again listed once
  Repeating,  // distinct, with the repeats a revisit predicate keeps
};

// What a walk lists: its form and the type of its acceptor (a predicate's
// own type, one per lambda that makes it). Lists made alike from the same
// code have about the same length; lists made otherwise may be much shorter.
struct ListKind {
  ListForm form;
  const std::type_info* accepts;
  bool operator==(const ListKind& other) const { return form == other.form && *accepts == *other.accepts; }
};

template <class Accept>
const std::type_info& acceptorType(const Accept&) {
  return typeid(Accept);
}
const std::type_info& acceptorType(const NodePredicate& accept) { return accept.target_type(); }

// The lengths of the last long lists the slot walks made from a compound (a
// function's body, the graph's blocks listed in one), noted per kind of list
// under the compound and under its first statement: the compound a step
// lists the graph's blocks in is its own, and starts with the same block as
// the last step's. The next walk of that kind of a compound known either
// way, handed an empty list, reserves room for an eighth more: step after
// step walks the same code, which the steps make a little longer, and a list
// of a few million slots that grows by doubling is copied at each doubling
// into fresh memory, and may end with nearly twice the room it needs. Only a
// hint: a longer list grows from there as before.
class LongListLengths {
 public:
  std::size_t likely(const ListKind& kind, const LObject* compound, const LObject* first) const {
    std::size_t length = 0;
    for (const Entry& entry : entries_) {
      if ((entry.code == compound || entry.code == first) && entry.kind == kind) {
        length = std::max(length, entry.length);
      }
    }
    return length;
  }
  void note(const ListKind& kind, const LObject* compound, const LObject* first, std::size_t length) {
    if (length < kLong) return;
    noteUnder(kind, compound, length);
    noteUnder(kind, first, length);
  }

 private:
  // Shorter lists grow in a few doublings that stay in the cache.
  static constexpr std::size_t kLong = std::size_t{1} << 14;

  void noteUnder(const ListKind& kind, const LObject* code, std::size_t length) {
    for (Entry& entry : entries_) {
      if (entry.code == code && entry.kind == kind) {
        entry.length = length;
        return;
      }
    }
    entries_[next_] = Entry{code, length, kind};
    next_ = (next_ + 1) % entries_.size();
  }

  struct Entry {
    const LObject* code = nullptr;
    std::size_t length = 0;
    ListKind kind{ListForm::Every, &typeid(void)};
  };
  std::array<Entry, 16> entries_{};
  std::size_t next_ = 0;
};

LongListLengths& longListLengths() {
  thread_local LongListLengths lengths;
  return lengths;
}

// The slot walk; with `distinct`, an expression met again is not walked
// again: only the slot that holds it this time is listed, where the walk
// below it would have ended. With `revisit` as well, an expression met again
// is walked again when it or something below it satisfies `revisit` (as the
// first walk found them), so that such slots keep their repeats. An
// expression without operands is listed as soon as it is met: walking it
// again would list the same slot, so it needs no record. With `kinds`, the
// kind of every expression met in a slot is added to it.
template <class Accept>
void walkExprSlots(LObject* root, std::vector<ExpressionImpl**>& slots, const Accept& accept, bool distinct,
                   const NodePredicate* revisit, NodeKindSet* kinds = nullptr) {
  if (root == nullptr) return;
  // Only a compound's list can be long: the walks of one statement or
  // expression, by far the most, look up no length.
  const StatementImpl* first = nullptr;
  if (root->getKind() == Kind::StatComp) {
    const StatementList& statements = static_cast<const StatCompImpl*>(root)->statements();
    if (!statements.empty()) first = statements.front();
  }
  const std::size_t listedBefore = slots.size();
  const ListKind listKind{!distinct ? ListForm::Every : revisit == nullptr ? ListForm::Distinct : ListForm::Repeating,
                          &acceptorType(accept)};
  if (first != nullptr && slots.empty()) {
    const std::size_t likely = longListLengths().likely(listKind, root, first);
    if (likely != 0) slots.reserve(likely + likely / 8);
  }
  std::optional<NodeStates> met;
  if (distinct) met.emplace();
  FrameStack open;
  // The cursors of the open compounds, innermost last.
  std::vector<StatementCursor> cells;
  const auto enter = [&open, &cells](LObject* node, ExpressionImpl** heldIn, FrameForm form,
                                     std::size_t operandCount) {
    open.push(slotFrame(node, heldIn, form, operandCount));
    if (form == FrameForm::Compound) cells.emplace_back(*static_cast<StatCompImpl*>(node)->getStatements());
  };
  const FrameForm rootForm = formOf(root);
  enter(root, nullptr, rootForm,
        rootForm == FrameForm::Expression ? static_cast<ExpressionImpl*>(root)->getOperandCount() : 0);
  while (!open.empty()) {
    LObject* child = nullptr;
    ExpressionImpl** slot = nullptr;
    bool isExpression = false;
    if (nextChild(open.back(), cells, child, slot, isExpression)) {
      if (child == nullptr) continue;
      const FrameForm form = isExpression ? FrameForm::Expression : formOf(child);
      std::size_t operandCount = 0;
      if (form == FrameForm::Expression) {
        if (kinds != nullptr && slot != nullptr) kinds->add(child->getKind());
        operandCount = static_cast<ExpressionImpl*>(child)->getOperandCount();
        if (operandCount == 0) {
          if (revisit != nullptr && (*revisit)(child)) open.back().holds = true;
          if (slot != nullptr && accept(child)) slots.push_back(slot);
          continue;
        }
        if (distinct) {
          const std::uint8_t state = met->claim(child, kEntered);
          if (state != NodeStates::kAbsent) {
            if (revisit != nullptr && state == kWalkedHolding) {
              open.back().holds = true;
              open.push(slotFrame(child, slot, form, operandCount));
              open.back().holds = true;
              continue;
            }
            if (slot != nullptr && accept(child)) slots.push_back(slot);
            continue;
          }
        }
      }
      enter(child, slot, form, operandCount);
      if (form == FrameForm::Expression) prefetchLaterOperands(child, operandCount);
      if (revisit != nullptr && (*revisit)(child)) open.back().holds = true;
      continue;
    }
    const SlotFrame done = open.pop();
    if (done.form == FrameForm::Compound) cells.pop_back();
    if (revisit != nullptr) {
      if (done.form == FrameForm::Expression) met->set(done.node, done.holds ? kWalkedHolding : kWalkedClean);
      if (done.holds && !open.empty()) open.back().holds = true;
    }
    if (done.heldIn != nullptr && accept(done.node)) slots.push_back(done.heldIn);
  }
  if (first != nullptr) longListLengths().note(listKind, root, first, slots.size() - listedBefore);
}

}  // namespace

void collectAllExprSlots(LObject* root, std::vector<ExpressionImpl**>& slots) {
  walkExprSlots(root, slots, AcceptEvery(), false, nullptr);
}

void collectAllDistinctExprSlots(LObject* root, std::vector<ExpressionImpl**>& slots) {
  walkExprSlots(root, slots, AcceptEvery(), true, nullptr);
}

void collectAllExprSlots(LObject* root, std::vector<ExpressionImpl**>& slots, NodeKindSet& kinds) {
  walkExprSlots(root, slots, AcceptEvery(), false, nullptr, &kinds);
}

void collectAllDistinctExprSlots(LObject* root, std::vector<ExpressionImpl**>& slots, NodeKindSet& kinds) {
  walkExprSlots(root, slots, AcceptEvery(), true, nullptr, &kinds);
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
  SmallStack<StatementImpl**> pending;
  std::vector<StatementCursor> compounds;
  // The statement fields and cells directly below a node, so that the first
  // is taken next: a compound's cells one at a time from a cursor, the
  // fields of an if or a loop last first. A node that is not an if, loop or
  // compound statement has none.
  const auto pushParts = [&pending, &compounds](LObject* node) {
    const NodeKind kind = node->getKind();
    if (kind == Kind::StatComp) {
      compounds.emplace_back(*static_cast<StatCompImpl*>(node)->getStatements());
      pending.push(kNextCellSlot);
    } else if (kind == Kind::StatIf || kind == Kind::StatFor) {
      std::array<StatementImpl**, 4> parts{};
      for (std::size_t i = presentParts(node, parts); i > 0; --i) pending.push(parts[i - 1]);
    }
  };
  pushParts(root);
  while (!pending.empty()) {
    StatementImpl** slot = pending.pop();
    if (slot == kNextCellSlot) {
      StatementCursor& cursor = compounds.back();
      if (cursor.done()) {
        compounds.pop_back();
        continue;
      }
      slot = cursor.take();
      // The compound's later cells come after the walk below this one.
      pending.push(kNextCellSlot);
    }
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
