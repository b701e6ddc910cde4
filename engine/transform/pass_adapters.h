// Adapters that turn a one-slot rewrite (a functor) into a pass. A functor is
// an Object with a non-virtual `void apply(ExpressionImpl** slot,
// TagHandler*)` that leaves the slot alone or stores another expression into
// it (or into the operand cells of the node it holds); it never frees nodes.
// The adapter decides which slots the functor sees and in which order:
//   NormDriver      every expression slot under a root, children first;
//   RootExprDriver  only the top expression of each expression statement;
//   GraphIterator   every expression slot of the IR graph's blocks, taken in
//                   topological order (ir_graph.h); a slot of a shared
//                   subexpression once per path, or only once for a functor
//                   that declares kOncePerSlot, or once per path only where
//                   the functor's `revisits` accepts a node at or below it.
// A functor with `beginRun()` and `endRun()` has them called around each
// run's applications (to keep what it learns for one run only).
// Each run collects the whole slot list before the first apply, so slots
// inside nodes a rewrite creates wait for a later run. (RootExprDriver hands
// a functor that keeps the shape each statement as its walk meets it: such
// a functor cannot change what the walk finds.)
// A tree adapter lists only the slots holding the kind of a functor that
// never stores that kind.
// The walk that makes a list notes the kinds of the nodes its slots hold,
// and whether one is a constant below zero; a functor of one kind that the
// walk did not find (or of the constants below zero, where it found none)
// is handed nothing, and the slots are not read again to find that out.
// A functor that keeps the shape is handed each slot of a list its step
// makes by the walk that makes it, as the walk goes, while the node the slot
// holds is still fresh from the walk's read; it sees the list's order.
// The list of a graph adapter whose applications changed nothing is kept
// for the next step of the same driver when that is a graph adapter over the
// same graph wanting the same list (or TagAllContainer): the walk would find
// the same slots again. What the walk noted goes with it: while the list is
// kept its slots hold the same nodes, and a node's kind and a constant's
// value are fixed at construction.
// Whether the applications changed anything is found by comparing the slots
// with a copy made before them, unless the functor counts its stores or
// writes only the slot it is handed.
// A tree adapter of one kind hands nothing over where the step before kept
// the kinds under the root (engine/transform/kept_for_next_step.h) and they
// rule that kind out; a statement-wise adapter of a functor that keeps the
// shape passes the kept kinds on.
// The traits, the narrowing, the kept list and kinds, what it notes and the
// handing over as walked are speed shortcuts (engine/ir/speed_shortcuts.h):
// with them off, every adapter hands every slot that holds a node to its
// functor, once per path, and keeps no list; RootExprDriver lists the
// statements before the first apply.
#ifndef DORVA_ENGINE_TRANSFORM_PASS_ADAPTERS_H
#define DORVA_ENGINE_TRANSFORM_PASS_ADAPTERS_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/ir/expr_leaf.h"
#include "engine/ir/factory.h"
#include "engine/ir/inspection_context.h"
#include "engine/ir/language_object.h"
#include "engine/ir/speed_shortcuts.h"
#include "engine/ir/statements.h"
#include "engine/ir/tree_walks.h"
#include "engine/transform/ir_graph.h"
#include "engine/transform/kept_for_next_step.h"
#include "engine/transform/prefetch_ahead.h"
#include "engine/transform/transform.h"
#include "engine/transform/transform_driver.h"

namespace DVIR {

class TagHandler;

namespace adapters {

// Every expression slot under root, in the order the functors see them.
inline std::vector<ExpressionImpl**> expressionSlotsUnder(LObject* root) {
  std::vector<ExpressionImpl**> slots;
  collectAllExprSlots(root, slots);
  return slots;
}

template <class P, class = void>
struct HasRunHooks : std::false_type {};
template <class P>
struct HasRunHooks<P, std::void_t<decltype(std::declval<P&>().beginRun()), decltype(std::declval<P&>().endRun())>>
    : std::true_type {};

// Brackets one run of a functor with its hooks, if it has them; endRun also
// when an application raises.
template <class P>
class RunScope {
 public:
  explicit RunScope(P* functor) : functor_(functor) {
    if constexpr (HasRunHooks<P>::value) functor_->beginRun();
  }
  ~RunScope() {
    if constexpr (HasRunHooks<P>::value) functor_->endRun();
  }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  P* functor_;
};

// A functor that leaves every slot alone unless it holds a node of one kind
// declares `static constexpr NodeKind kRewrittenKind`: the adapters hand it
// only the slots that hold such a node.
template <class P, class = void>
struct RewritesOneKind : std::false_type {};
template <class P>
struct RewritesOneKind<P, std::void_t<decltype(P::kRewrittenKind)>> : std::true_type {};

// One that rewrites only some nodes of that kind declares as well `static
// bool rewrites(const ExpressionImpl*)`, accepting those among them.
template <class P, class = void>
struct NarrowsKind : std::false_type {};
template <class P>
struct NarrowsKind<P, std::void_t<decltype(P::rewrites(static_cast<const ExpressionImpl*>(nullptr)))>>
    : std::true_type {};

// One that never stores a node of that kind into the slot it is handed or an
// operand cell of the node there (the cells of nodes it makes aside)
// declares as well `static constexpr bool kStoresOtherKinds = true`: a slot
// that holds another kind when the walk meets it still does when its turn
// comes, so only the slots holding the kind need listing.
template <class P, class = void>
struct StoresOtherKinds : std::false_type {};
template <class P>
struct StoresOtherKinds<P, std::void_t<decltype(P::kStoresOtherKinds)>> : std::bool_constant<P::kStoresOtherKinds> {};

// Whether the functor is handed the slot: any slot, or only one holding a
// node it rewrites (any that holds a node, with the shortcuts off).
template <class P>
bool handsOver(ExpressionImpl* const* slot) {
  if constexpr (RewritesOneKind<P>::value) {
    if (*slot == nullptr) return false;
    if (!speedShortcutsOn) return true;
    if ((*slot)->getKind() != P::kRewrittenKind) return false;
    if constexpr (NarrowsKind<P>::value) return P::rewrites(*slot);
    return true;
  } else {
    return true;
  }
}

template <class P>
void applyToSlots(P* functor, const std::vector<ExpressionImpl**>& slots, TagHandler* handler) {
  RunScope<P> run(functor);
  for (std::size_t i = 0; i < slots.size(); ++i) {
    prefetchSlotsAhead(slots, i);
    if (handsOver<P>(slots[i])) functor->apply(slots[i], handler);
  }
}

// A functor whose second application to a slot it has already handled
// changes nothing declares `static constexpr bool kOncePerSlot = true`.
template <class P, class = void>
struct OncePerSlot : std::false_type {};
template <class P>
struct OncePerSlot<P, std::void_t<decltype(P::kOncePerSlot)>> : std::bool_constant<P::kOncePerSlot> {};

// The same without the repeats of shared subexpressions.
inline std::vector<ExpressionImpl**> distinctExpressionSlotsUnder(LObject* root) {
  std::vector<ExpressionImpl**> slots;
  collectAllDistinctExprSlots(root, slots);
  return slots;
}

// A functor whose applications never write a slot or an operand cell
// declares `static constexpr bool kKeepsShape = true`.
template <class P, class = void>
struct KeepsShape : std::false_type {};
template <class P>
struct KeepsShape<P, std::void_t<decltype(P::kKeepsShape)>> : std::bool_constant<P::kKeepsShape> {};

// A functor that acts only on some nodes, and whose applications can never
// put such a node where there was none, declares `static bool
// revisits(const LObject*)` accepting them: the repeats of a shared
// subexpression without such a node would all leave it alone.
template <class P, class = void>
struct RevisitsSome : std::false_type {};
template <class P>
struct RevisitsSome<P, std::void_t<decltype(P::revisits(static_cast<const LObject*>(nullptr)))>>
    : std::true_type {};

// The operand cells of a node and how many of them are empty.
struct CellCount {
  std::size_t cells = 0;
  std::size_t empty = 0;
  bool operator==(const CellCount& other) const { return cells == other.cells && empty == other.empty; }
};

inline CellCount cellCountOf(const ExpressionImpl* node) {
  CellCount count;
  if (node == nullptr) return count;
  for (const ExpressionImpl* operand : node->getOperands()) {
    ++count.cells;
    if (operand == nullptr) ++count.empty;
  }
  return count;
}

// The applications of applyNotingChanges; answers whether one replaced the
// node its slot holds, or added, removed or filled an empty operand cell of
// that node. (A write into a cell that held a node is a write into a listed
// slot, which applyNotingChanges finds.)
template <class P>
bool applyNotingOwnChanges(P* functor, const std::vector<ExpressionImpl**>& slots, TagHandler* handler) {
  RunScope<P> run(functor);
  bool changed = false;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    prefetchSlotsAhead(slots, i);
    ExpressionImpl** slot = slots[i];
    if (!handsOver<P>(slot)) continue;
    if (changed) {
      functor->apply(slot, handler);
      continue;
    }
    ExpressionImpl* const held = *slot;
    const CellCount before = cellCountOf(held);
    functor->apply(slot, handler);
    changed = *slot != held || !(cellCountOf(held) == before);
  }
  return changed;
}

// Applies the functor to each slot, as applyToSlots does; answers whether
// the applications changed what a walk would find: what a listed slot holds
// (a rewrite may write below the node it is handed), or the operand cells
// of the node a slot held (a null cell filled, a cell added or removed).
// A functor that writes a slot or an operand cell only to replace a node of
// one kind there declares `static constexpr NodeKind kReplacedKind`: where
// no slot holds such a node, its applications change nothing a walk finds.
template <class P, class = void>
struct ReplacesOneKind : std::false_type {};
template <class P>
struct ReplacesOneKind<P, std::void_t<decltype(P::kReplacedKind)>> : std::true_type {};

template <class P>
bool holdsReplacedKind(ExpressionImpl* const* slot) {
  return *slot != nullptr && (*slot)->getKind() == P::kReplacedKind;
}

// A distinct slot list of the graph's blocks, the kinds of the nodes its
// slots held when it was made (every kind when they were not noted), and
// whether one of them was a constant below zero (true when not noted). A
// node's kind and a constant's value are fixed at construction, so both
// hold while the slots hold the same nodes.
struct GraphSlots {
  std::vector<ExpressionImpl**> slots;
  NodeKindSet kinds = NodeKindSet::everyKind();
  bool constantBelowZero = true;
};

// A functor of constants whose `rewrites` accepts exactly the constants
// below zero declares `static constexpr bool kRewritesBelowZero = true`: a
// list that holds no such constant hands it nothing.
template <class P, class = void>
struct RewritesBelowZero : std::false_type {};
template <class P>
struct RewritesBelowZero<P, std::void_t<decltype(P::kRewritesBelowZero)>> : std::bool_constant<P::kRewritesBelowZero> {};

// Whether the list may hold a slot the functor of one kind is handed.
template <class P>
bool mayHandOver(const GraphSlots& list) {
  if (!list.kinds.mayHold(P::kRewrittenKind)) return false;
  if constexpr (RewritesBelowZero<P>::value) return list.constantBelowZero;
  return true;
}

// Whether a slot of the list holds a node of the kind: read from the kinds
// noted with the list where they rule it out, from the slots otherwise.
template <class Holds>
bool mayHoldKind(const GraphSlots& list, NodeKind kind, Holds holds) {
  if (!list.kinds.mayHold(kind)) return false;
  return std::any_of(list.slots.begin(), list.slots.end(), holds);
}

// Whether applying the functor to the slots may change what a walk finds:
// not for a functor that keeps the shape, nor for one handed none of them or
// finding nothing of the kind it replaces.
template <class P>
bool mayChangeShape(const GraphSlots& list) {
  if constexpr (KeepsShape<P>::value) {
    return false;
  } else if constexpr (RewritesOneKind<P>::value) {
    return mayHandOver<P>(list) && std::any_of(list.slots.begin(), list.slots.end(), handsOver<P>);
  } else if constexpr (ReplacesOneKind<P>::value) {
    return mayHoldKind(list, P::kReplacedKind, holdsReplacedKind<P>);
  } else {
    return true;
  }
}

// A functor that counts the nodes its applications store into slots and
// operand cells declares `std::uint64_t stores() const`, the count so far:
// a run that stored nothing changed nothing, so the slots need not be copied
// before it and compared after it.
template <class P, class = void>
struct CountsStores : std::false_type {};
template <class P>
struct CountsStores<P, std::void_t<decltype(std::declval<const P&>().stores())>> : std::true_type {};

// A functor whose application writes only the slot it is handed, never an
// operand cell, declares `static constexpr bool kWritesOwnSlot = true`: what
// each application stores is all a run can change.
template <class P, class = void>
struct WritesOwnSlot : std::false_type {};
template <class P>
struct WritesOwnSlot<P, std::void_t<decltype(P::kWritesOwnSlot)>> : std::bool_constant<P::kWritesOwnSlot> {};

// The list's slots hold the same nodes afterwards when it answers false.
template <class P>
bool applyNotingChanges(P* functor, const GraphSlots& list, TagHandler* handler) {
  const std::vector<ExpressionImpl**>& slots = list.slots;
  if constexpr (CountsStores<P>::value || WritesOwnSlot<P>::value) {
    // One pass over the slots, the one that applies the functor.
    if constexpr (RewritesOneKind<P>::value) {
      if (!mayHandOver<P>(list)) {
        RunScope<P> run(functor);
        return false;
      }
    }
    if constexpr (CountsStores<P>::value) {
      const std::uint64_t before = functor->stores();
      applyToSlots(functor, slots, handler);
      return functor->stores() != before;
    } else {
      return applyNotingOwnChanges(functor, slots, handler);
    }
  }
  if (!mayChangeShape<P>(list)) {
    if constexpr (RewritesOneKind<P>::value) {
      // Handed no slot: only told of the run.
      RunScope<P> run(functor);
    } else {
      applyToSlots(functor, slots, handler);
    }
    return false;
  }
  std::vector<ExpressionImpl*> held(slots.size());
  for (std::size_t i = 0; i < slots.size(); ++i) held[i] = *slots[i];
  bool changed = applyNotingOwnChanges(functor, slots, handler);
  for (std::size_t i = 0; i < slots.size() && !changed; ++i) changed = *slots[i] != held[i];
  return changed;
}

// The distinct slot list of the last graph adapter step of the inspection,
// and whether it still holds for the step after it.
struct KeptGraphSlots : InspectionContext::Part {
  KeptForNextStep<GraphSlots> list;
  // The length of the last list kept for `list.lastOwner()`: about that of
  // the next list a walk of that graph makes.
  std::size_t lastLength = 0;
};

inline KeptGraphSlots& keptGraphSlots() { return inspectionContext().part<KeptGraphSlots>(); }

// Gives back the kept list: no step reads it any more.
inline void dropKeptGraphSlots() { keptGraphSlots().list.drop(); }

// Moves the kept list into `list` when the step before this one left it
// for the same graph; false (and `list` untouched) otherwise, and always
// with the shortcuts off. The kept list is given back either way, before
// the step makes a list of its own.
inline bool takeKeptGraphSlots(const IRGraph& graph, GraphSlots& list) {
  KeptGraphSlots& kept = keptGraphSlots();
  if (kept.list.held()) kept.lastLength = kept.list.value().slots.size();
  return kept.list.take(&graph, list);
}

// Whether the node is a constant below zero (-0 and NaN are not).
inline bool isConstantBelowZero(const LObject* node) {
  return node->getKind() == Kind::Const && static_cast<const ExprConstImpl*>(node)->getValue() < 0;
}

// Hands no slot over.
struct NoListing {
  void operator()(ExpressionImpl**) const {}
};

// The distinct slot list of the blocks (listed in `blocks`) with what it
// holds noted, made by one walk that hands each slot to `listed` once it is
// listed, before the next one is: children before parents, in the list's
// order. `listed` may read the nodes but must change no slot or operand
// cell, as the walk goes on below the nodes it has not finished.
template <class Listed = NoListing>
GraphSlots walkDistinctSlots(StatCompImpl& blocks, Listed listed = Listed(), std::size_t capacity = 0) {
  GraphSlots list;
  std::vector<ExpressionImpl**>& slots = list.slots;
  slots.reserve(capacity);
  NodeKindSet kinds;
  bool belowZero = false;
  std::size_t handed = 0;
  // The walk offers each node just before it lists the slot that holds it:
  // the slot listed before it is handed over then, the last one after it.
  collectDistinctExprSlotsIf(&blocks, slots, [&](const LObject* node) {
    if constexpr (!std::is_same_v<Listed, NoListing>) {
      if (handed < slots.size()) listed(slots[handed++]);
    }
    kinds.add(node->getKind());
    belowZero = belowZero || isConstantBelowZero(node);
    return true;
  });
  if constexpr (!std::is_same_v<Listed, NoListing>) {
    while (handed < slots.size()) listed(slots[handed++]);
  }
  list.kinds = kinds;
  list.constantBelowZero = belowZero;
  return list;
}

// The distinct expression slots of the graph's blocks in topological order
// with the kinds they hold: the kept list if there is one, else a walk's;
// with the shortcuts off, a slot once per path and nothing noted.
inline GraphSlots distinctGraphSlotsWithKinds(const IRGraph& graph) {
  // The compound a walk lists the blocks in takes identifiers; made here
  // too, it keeps every later object's identifier as it was.
  StatCompImpl blocks;
  GraphSlots list;
  if (takeKeptGraphSlots(graph, list)) return list;
  // It only lists the blocks; they stay untouched.
  visitTopological(blocks, graph);
  if (speedShortcutsOn) return walkDistinctSlots(blocks);
  collectAllExprSlots(&blocks, list.slots);
  return list;
}

// The same, the slots only.
inline std::vector<ExpressionImpl**> distinctGraphSlots(const IRGraph& graph) {
  return std::move(distinctGraphSlotsWithKinds(graph).slots);
}

// Keeps the list for the next step. Its slots must hold the nodes they held
// when its kinds were noted.
inline void keepGraphSlots(const IRGraph& graph, GraphSlots list) { keptGraphSlots().list.keep(&graph, std::move(list)); }

// Whether a slot of the list holds a node the functor revisits. For a
// functor of one kind, not where no slot holds that kind: it is handed no
// slot of the list nor of one with the repeats, whose slots hold the same
// nodes.
template <class P>
bool holdsRevisited(const GraphSlots& list) {
  if constexpr (RewritesOneKind<P>::value) {
    if (!list.kinds.mayHold(P::kRewrittenKind)) return false;
  }
  for (ExpressionImpl** slot : list.slots) {
    if (*slot != nullptr && P::revisits(*slot)) return true;
  }
  return false;
}

template <class P>
std::vector<ExpressionImpl**> graphSlotsFor(LObject* root) {
  if constexpr (OncePerSlot<P>::value) {
    return distinctExpressionSlotsUnder(root);
  } else if constexpr (RevisitsSome<P>::value) {
    std::vector<ExpressionImpl**> slots;
    collectAllExprSlotsRepeating(root, slots, [](const LObject* node) { return P::revisits(node); });
    return slots;
  } else {
    return expressionSlotsUnder(root);
  }
}

}  // namespace adapters

// Runs the functor over every expression slot under the root. Root and
// functor are not owned and must outlive the pass.
template <class P>
class NormDriver : public Transform {
 public:
  NormDriver(std::string name, LObject* root, P* functor, TagHandler* handler)
      : Transform(std::move(name), handler), root_(root), functor_(functor) {}

  void print(std::ostream& out) const override { printObject(out, root_); }
  void run() override {
    if constexpr (adapters::RewritesOneKind<P>::value) {
      // No node of the kind under the root, as the step before found: none
      // to hand over.
      if (keptKindsRuleOut(root_, P::kRewrittenKind)) {
        adapters::RunScope<P> run(functor_);
        return;
      }
    }
    if constexpr (adapters::RewritesOneKind<P>::value && adapters::StoresOtherKinds<P>::value) {
      if (speedShortcutsOn) {
        // The list of a large body holds only the few slots handed over, not
        // every slot, to be read again after the walk.
        std::vector<ExpressionImpl**> slots;
        collectExprSlotsIf(root_, slots, [](const LObject* node) { return node->getKind() == P::kRewrittenKind; });
        adapters::applyToSlots(functor_, slots, getTagHandler());
        return;
      }
    } else if constexpr (adapters::RewritesOneKind<P>::value) {
      if (speedShortcutsOn) {
        // Until a slot is handed over the slots hold what the walk found:
        // where it found no node of the kind, none is.
        std::vector<ExpressionImpl**> slots;
        NodeKindSet kinds;
        collectAllExprSlots(root_, slots, kinds);
        if (kinds.mayHold(P::kRewrittenKind)) {
          adapters::applyToSlots(functor_, slots, getTagHandler());
        } else {
          adapters::RunScope<P> run(functor_);
        }
        return;
      }
    }
    adapters::applyToSlots(functor_, adapters::expressionSlotsUnder(root_), getTagHandler());
  }

 private:
  LObject* root_;
  P* functor_;
};

// Runs the functor once per expression statement under the root, on the
// statement's expression field only (statements in pre-order).
template <class P>
class RootExprDriver : public Transform {
 public:
  RootExprDriver(std::string name, LObject* root, P* functor, TagHandler* handler)
      : Transform(std::move(name), handler), root_(root), functor_(functor) {}

  void print(std::ostream& out) const override { printObject(out, root_); }
  void run() override {
    if constexpr (adapters::KeepsShape<P>::value) {
      if (speedShortcutsOn) {
        // Writing no slot or cell, the functor leaves the kinds under the
        // root as the step before found them.
        NodeKindSet kinds;
        const bool known = takeKeptKinds(root_, kinds);
        applyAsWalked();
        if (known) keepKindsFor(root_, kinds);
        return;
      }
    }
    // Expressions hold no statements: only statements are walked.
    const std::vector<StatExprImpl*> statements = collectStatementsOfKind<StatExprImpl>(root_, Kind::StatExpr);
    adapters::RunScope<P> scope(functor_);
    for (std::size_t i = 0; i < statements.size(); ++i) {
      prefetchStatementsAhead(statements, i);
      functor_->apply(statements[i]->getExpressionSlot(), getTagHandler());
    }
  }

 private:
  // A functor that writes no slot or operand cell leaves the statements the
  // walk finds as they are: it is handed each as the walk meets it, in the
  // same order, while the walk's read of it is fresh, and no list is made.
  void applyAsWalked() {
    adapters::RunScope<P> scope(functor_);
    TagHandler* handler = getTagHandler();
    if (root_ != nullptr && root_->getKind() == Kind::StatExpr) {
      functor_->apply(static_cast<StatExprImpl*>(root_)->getExpressionSlot(), handler);
    }
    std::vector<StatementImpl**> none;
    collectStatSlotsIf(root_, none, [this, handler](const LObject* node) {
      // The walk offers the statements as const; they are the root's, whose
      // expressions the functor is handed.
      if (node->getKind() == Kind::StatExpr) {
        functor_->apply(static_cast<StatExprImpl*>(const_cast<LObject*>(node))->getExpressionSlot(), handler);
      }
      return false;
    });
  }

  LObject* root_;
  P* functor_;
};

// Runs the functor over every expression slot of the graph's blocks, blocks
// in topological order. The graph is empty until an SSA step has built it,
// so a graph adapter placed earlier visits nothing; a cycle in the graph
// raises boost::not_a_dag.
template <class P>
class GraphIterator : public Transform {
 public:
  GraphIterator(std::string name, IRGraph* graph, P* functor, TagHandler* handler)
      : Transform(std::move(name), handler), graph_(graph), functor_(functor) {}

  void print(std::ostream& out) const override { printObject(out, graph_); }
  void run() override {
    if (!speedShortcutsOn) {
      // The plain walk: every slot once per path, each handed over.
      adapters::dropKeptGraphSlots();
      StatCompImpl blocks;
      visitTopological(blocks, *graph_);
      adapters::applyToSlots(functor_, adapters::expressionSlotsUnder(&blocks), getTagHandler());
      return;
    }
    // Expressions propagated into several uses share their nodes; a chain of
    // n such uses reaches a slot up to n times, which an idempotent functor
    // need not see more than once.
    if constexpr (adapters::OncePerSlot<P>::value && adapters::KeepsShape<P>::value) {
      // A functor that keeps the shape changes nothing the walk finds: where
      // no list is kept, the walk that makes one hands it each slot as it
      // lists it, in the list's order, and the list is kept after it.
      StatCompImpl blocks;
      adapters::GraphSlots list;
      if (!adapters::takeKeptGraphSlots(*graph_, list)) {
        visitTopological(blocks, *graph_);
        // The list grows while the functor's run allocates: made at its
        // likely length at once, it is not copied into a larger block among
        // the run's allocations, which would leave the smaller one a hole.
        const adapters::KeptGraphSlots& kept = adapters::keptGraphSlots();
        const std::size_t likely = kept.list.lastOwner() == graph_ ? kept.lastLength + kept.lastLength / 4 : 0;
        adapters::RunScope<P> run(functor_);
        TagHandler* handler = getTagHandler();
        list = adapters::walkDistinctSlots(
            blocks, [this, handler](ExpressionImpl** slot) {
              if (adapters::handsOver<P>(slot)) functor_->apply(slot, handler);
            },
            likely);
      } else {
        adapters::applyToSlots(functor_, list.slots, getTagHandler());
      }
      adapters::keepGraphSlots(*graph_, std::move(list));
    } else if constexpr (adapters::OncePerSlot<P>::value) {
      adapters::GraphSlots list = adapters::distinctGraphSlotsWithKinds(*graph_);
      if (!adapters::applyNotingChanges(functor_, list, getTagHandler())) {
        adapters::keepGraphSlots(*graph_, std::move(list));
      }
    } else if constexpr (adapters::RevisitsSome<P>::value) {
      // Where no node is one the functor revisits, its list is the distinct
      // one: a kept list serves, and stays kept when nothing changed.
      StatCompImpl blocks;
      adapters::GraphSlots list;
      if (adapters::takeKeptGraphSlots(*graph_, list) && !adapters::holdsRevisited<P>(list)) {
        if (!adapters::applyNotingChanges(functor_, list, getTagHandler())) {
          adapters::keepGraphSlots(*graph_, std::move(list));
        }
        return;
      }
      visitTopological(blocks, *graph_);
      const std::vector<ExpressionImpl**> slots = adapters::graphSlotsFor<P>(&blocks);
      adapters::applyToSlots(functor_, slots, getTagHandler());
    } else {
      adapters::dropKeptGraphSlots();
      // A scoped compound that only lists the blocks; they stay untouched.
      StatCompImpl blocks;
      visitTopological(blocks, *graph_);
      const std::vector<ExpressionImpl**> slots = adapters::graphSlotsFor<P>(&blocks);
      adapters::applyToSlots(functor_, slots, getTagHandler());
    }
  }

 private:
  IRGraph* graph_;
  P* functor_;
};

// Factory-owned adapters over the functor (null when construction fails).
template <class P>
NormDriver<P>* makeNormDriver(std::string name, LObject* root, P* functor, TagHandler* handler) {
  return Factory::instance()->create<NormDriver<P>>(std::move(name), root, functor, handler);
}

template <class P>
RootExprDriver<P>* makeRootExprDriver(std::string name, LObject* root, P* functor,
                                      TagHandler* handler) {
  return Factory::instance()->create<RootExprDriver<P>>(std::move(name), root, functor, handler);
}

template <class P>
GraphIterator<P>* makeGraphIterator(std::string name, IRGraph* graph, P* functor,
                                    TagHandler* handler) {
  return Factory::instance()->create<GraphIterator<P>>(std::move(name), graph, functor, handler);
}

}  // namespace DVIR

#endif  // DORVA_ENGINE_TRANSFORM_PASS_ADAPTERS_H
