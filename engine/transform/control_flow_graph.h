// The control-flow graph of one function body: buildCFG appends the body's
// statements to new basic blocks (empty compound statements) linked in an
// IRGraph (ir_graph.h), records for every block the block and branch that
// control it (ControlMap) and one Loop record (loop.h) per loop statement.
// Dominators of the result are in dominators.h.
#ifndef DORVA_ENGINE_TRANSFORM_CONTROL_FLOW_GRAPH_H
#define DORVA_ENGINE_TRANSFORM_CONTROL_FLOW_GRAPH_H

#include <deque>
#include <map>
#include <utility>

#include "engine/ir/language_object.h"
#include "engine/transform/ir_graph.h"
#include "engine/transform/loop.h"

namespace DVIR {

class StatCompImpl;
class StatementImpl;
class StatForImpl;
class StatIfImpl;

// Block -> (controlling block, branch): (a, CtrlTrue) for a block reached
// when the condition ending block a holds, (a, CtrlFalse) when it fails, (b,
// Jump) for a block b that runs unconditionally at the top level.
using ControlEntry = std::pair<LObject*, DepType>;
using ControlMap = std::map<LObject*, ControlEntry, ObjectIdLess>;

// Builds the graph of a statement tree. The tree is not changed: its
// statements are appended to the blocks (shared, not copied); the only new
// statement is the assignment of its certain exit value (loop_exit.h) that a
// counted loop's exit block receives. Blocks, edges, map entries and loop records outlive the call and
// belong to the factory; the graph is not cleared first. The process-wide
// block stack has the same depth afterwards.
void buildCFG(LObject* tree, IRGraph* graph, ControlMap* controlMap, LoopSet& loops);

// Empties the statement lists of a graph's blocks once nothing reads them
// (the graph is about to be rebuilt, was a pass's own, or its driver's list
// has run). The blocks stay,
// empty, and so do the statements, which the tree shares. Only for graphs
// whose compound vertices buildCFG made: a tree's own compound must never be
// a vertex.
void releaseBlockStatements(const IRGraph& graph);

// The walker of buildCFG. Statements go to the block on top of the block
// stack; the context stack holds the if branches being walked, the loop
// stack the loops that are open (innermost at the back of each).
class GenCFG {
 public:
  // The pointers and the set must outlive the walker; none is owned.
  GenCFG(IRGraph* graph, ControlMap* controlMap, LoopSet& loops);
  GenCFG(const GenCFG&) = delete;
  GenCFG& operator=(const GenCFG&) = delete;
  virtual ~GenCFG();

  // Walks one statement or expression; null does nothing.
  void visit(LObject* node);

 private:
  void visitIf(StatIfImpl* statement);
  void visitLoop(StatForImpl* statement);
  // Appends to the exit block the assignment of the value the loop certainly
  // leaves in its induction variable (i = 0; i < 10; i = i + 1 gives i = 10),
  // when there is one.
  void visitExitAssignments(StatForImpl* statement);
  // Walks one branch of an if statement from block a into a new block;
  // returns the block current at the branch's end.
  LObject* visitBranch(LObject* a, StatementImpl* branch, bool holdsStatements, DepType kind);
  // The innermost if branch, or (block, Jump) outside every branch.
  ControlEntry contextOr(LObject* block) const;
  void addToInnermostLoop(LObject* block);

  IRGraph* graph_;
  ControlMap* controlMap_;
  std::deque<ControlEntry> contextStack_;
  LoopSet& loops_;
  std::deque<Loop*> loopStack_;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_TRANSFORM_CONTROL_FLOW_GRAPH_H
