// The value a loop certainly leaves in its induction variable, which the
// control-flow graph (control_flow_graph.h) assigns in the loop's exit
// block. Only counted loops qualify: the loop's init gives the variable a
// constant, its step adds or subtracts a constant, its condition compares the
// bare variable with a constant (<, <=, >, >=, either side), nothing else in
// the loop writes the variable or takes its address, and every value it runs
// through fits its type. For anything else the exit value is unknown.
#ifndef DORVA_ENGINE_TRANSFORM_LOOP_EXIT_H
#define DORVA_ENGINE_TRANSFORM_LOOP_EXIT_H

namespace DVIR {

class ExpressionImpl;
class StatForImpl;

struct LoopExit {
  // The condition's variable node; null when the exit value is not certain.
  ExpressionImpl* variable = nullptr;
  // The condition's bound operand itself when the value equals it, else a
  // new constant typed like the variable. Factory-owned.
  ExpressionImpl* value = nullptr;
};

LoopExit certainLoopExit(const StatForImpl* loop);

}  // namespace DVIR

#endif  // DORVA_ENGINE_TRANSFORM_LOOP_EXIT_H
