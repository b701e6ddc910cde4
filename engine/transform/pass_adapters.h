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
// inside nodes a rewrite creates wait for a later run.
#ifndef DORVA_ENGINE_TRANSFORM_PASS_ADAPTERS_H
#define DORVA_ENGINE_TRANSFORM_PASS_ADAPTERS_H

#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/ir/factory.h"
#include "engine/ir/language_object.h"
#include "engine/ir/statements.h"
#include "engine/ir/tree_walks.h"
#include "engine/transform/ir_graph.h"
#include "engine/transform/transform.h"

namespace DVIR {

class TagHandler;

namespace adapters {

// Every expression slot under root, in the order the functors see them.
inline std::vector<ExpressionImpl**> expressionSlotsUnder(LObject* root) {
  std::vector<ExpressionImpl**> slots;
  collectExprSlotsIf(root, slots, [](const LObject* node) { return node->isExpression(); });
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

template <class P>
void applyToSlots(P* functor, const std::vector<ExpressionImpl**>& slots, TagHandler* handler) {
  RunScope<P> run(functor);
  for (ExpressionImpl** slot : slots) functor->apply(slot, handler);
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
  collectDistinctExprSlotsIf(root, slots, [](const LObject* node) { return node->isExpression(); });
  return slots;
}

// A functor that acts only on some nodes, and whose applications can never
// put such a node where there was none, declares `static bool
// revisits(const LObject*)` accepting them: the repeats of a shared
// subexpression without such a node would all leave it alone.
template <class P, class = void>
struct RevisitsSome : std::false_type {};
template <class P>
struct RevisitsSome<P, std::void_t<decltype(P::revisits(static_cast<const LObject*>(nullptr)))>>
    : std::true_type {};

template <class P>
std::vector<ExpressionImpl**> graphSlotsFor(LObject* root) {
  if constexpr (OncePerSlot<P>::value) {
    return distinctExpressionSlotsUnder(root);
  } else if constexpr (RevisitsSome<P>::value) {
    std::vector<ExpressionImpl**> slots;
    collectExprSlotsRepeatingIf(root, slots, [](const LObject* node) { return node->isExpression(); },
                                [](const LObject* node) { return P::revisits(node); });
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
    std::vector<LObject*> statements;
    collectNodesIf(root_, statements,
                   [](const LObject* node) { return node->getKind() == Kind::StatExpr; });
    adapters::RunScope<P> scope(functor_);
    for (LObject* statement : statements)
      functor_->apply(static_cast<StatExprImpl*>(statement)->getExpressionSlot(), getTagHandler());
  }

 private:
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
    // A scoped compound that only lists the blocks; they stay untouched.
    StatCompImpl blocks;
    visitTopological(blocks, *graph_);
    // Expressions propagated into several uses share their nodes; a chain of
    // n such uses reaches a slot up to n times, which an idempotent functor
    // need not see more than once.
    const std::vector<ExpressionImpl**> slots = adapters::graphSlotsFor<P>(&blocks);
    adapters::applyToSlots(functor_, slots, getTagHandler());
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
