// The generic tree walks over a large function body: a chain of N blocks
// shaped as the code reader builds a chain of Gain blocks, one compound per
// block holding `y = P.gainK * y;`. Between two blocks the builder makes
// nodes and heap cells that the walks never read (as reading a file makes
// declarations, names and tags), so that the walked nodes lie apart in
// memory as they do in an inspection. The argument is N.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ir/expr_access.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/statements.h"
#include "engine/ir/tree_walks.h"

namespace {

using namespace DVIR;

// The body of `count` blocks, made once per process.
StatCompImpl* chainBody(long count) {
  static std::map<long, StatCompImpl*> made;
  static std::vector<std::unique_ptr<char[]>> unread;
  auto found = made.find(count);
  if (found != made.end()) return found->second;
  StatCompImpl* body = makeStatComp();
  for (long k = 1; k <= count; ++k) {
    const std::string gain = "Gain" + std::to_string(k) + "_Gain";
    ExpressionImpl* product = makeMul(makeDot(makeVar("P"), gain), makeVar("y"));
    StatCompImpl* block = makeStatComp();
    block->append(makeStatExpr(makeAssign(makeVar("y"), product)));
    body->append(block);
    for (int i = 0; i < 3; ++i) makeVar(gain);
    unread.emplace_back(new char[96]);
  }
  return made.emplace(count, body).first->second;
}

// Times one walk over the chain body, which appends what it finds to a list.
template <class Item, class Walk>
void timeWalk(benchmark::State& state, Walk walk) {
  StatCompImpl* body = chainBody(state.range(0));
  std::vector<Item> found;
  for (auto _ : state) {
    found.clear();
    walk(body, found);
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["found"] = static_cast<double>(found.size());
}

void BM_CollectAllExprSlots(benchmark::State& state) {
  NodeKindSet kinds;
  timeWalk<ExpressionImpl**>(state, [&kinds](StatCompImpl* body, std::vector<ExpressionImpl**>& slots) {
    collectAllExprSlots(body, slots, kinds);
  });
}

void BM_CollectAllDistinctExprSlots(benchmark::State& state) {
  NodeKindSet kinds;
  timeWalk<ExpressionImpl**>(state, [&kinds](StatCompImpl* body, std::vector<ExpressionImpl**>& slots) {
    collectAllDistinctExprSlots(body, slots, kinds);
  });
}

void BM_CollectNodesIf(benchmark::State& state) {
  timeWalk<LObject*>(state, [](StatCompImpl* body, std::vector<LObject*>& nodes) {
    collectNodesIf(body, nodes, [](const LObject* node) { return node->getKind() == Kind::Assign; });
  });
}

void BM_CollectStatSlotsIf(benchmark::State& state) {
  timeWalk<StatementImpl**>(state, [](StatCompImpl* body, std::vector<StatementImpl**>& slots) {
    collectStatSlotsIf(body, slots, [](const LObject* node) { return node->getKind() == Kind::StatExpr; });
  });
}

BENCHMARK(BM_CollectAllExprSlots)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectAllDistinctExprSlots)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectNodesIf)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectStatSlotsIf)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
