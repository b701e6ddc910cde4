// SSA expression propagation: turns a function in SSA form
// (engine/transform/ssa.h) into expressions over its inputs. Every use of a
// variable whose definition was handled before it is replaced by a copy of
// the assigned expression; every use of array elements with constant
// indices becomes a segment list (engine/ir/expr_segment.h) of the
// expressions that last wrote those elements in the block or its chain of
// immediate dominators. Blocks are walked in topological order, so a use
// reached through a loop's back edge keeps its variable, and a phi keeps
// its operands. The slicer (engine/transform/slicer.h) then cuts the
// function along the assignments this leaves.
#ifndef DORVA_ENGINE_PASSES_PROP_SSA_EXPR_H
#define DORVA_ENGINE_PASSES_PROP_SSA_EXPR_H

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/ir/language_object.h"
#include "engine/ir/object_id_table.h"
#include "engine/transform/transform.h"

namespace DVIR {

class ExpressionImpl;
class IRGraph;
class TagHandler;

class PropSSAExpr : public Transform {
 public:
  // A pass named "PropSSAExpr" over the driver's graph (not owned; it must
  // outlive the pass and hold the dominator tree of the last SSA run).
  PropSSAExpr(IRGraph* graph, TagHandler* handler);

  // The graph's Graphviz text.
  void print(std::ostream& out) const override;
  // Rewrites the statements of the graph's blocks in place; tags carry the
  // stage "PropSSAExpr". The tables grow and are never cleared: the pass is
  // meant for one run.
  void run() override;
  void releaseRunData() override;

 private:
  // An assignment's value after propagation, and the statement cell that
  // holds the assignment.
  struct Definition {
    ExpressionImpl* value;
    ExpressionImpl** statementCell;
  };
  // Array text (identifierPath) -> subscripts written, in statement order.
  using ElementWrites = std::unordered_map<std::string, std::vector<ExpressionImpl*>>;
  using Pieces = std::vector<LObject*>;

  void handleStatement(ExpressionImpl** cell, LObject* block);
  void propagate(ExpressionImpl** cell, LObject* block);
  // True the first time for the node's operand cell, marking it.
  bool firstVisit(ExpressionImpl* node, std::size_t operand);
  void substituteScalar(ExpressionImpl** cell);
  // A substitution may leave a dereference under an address-of (&x, x
  // defined as *p): the cell takes a copy of the pointer, the one form of
  // that location (engine/ir/location_forms.h), tagged from all three.
  void foldAddressOf(ExpressionImpl** cell);
  // The read that SSA replaced in the cell, when it is not the cell's node.
  ExpressionImpl* replacedRead(ExpressionImpl** cell) const;
  void resolveElements(ExpressionImpl** cell, LObject* block);
  // Appends the pieces for elements [start, start + count) of the array,
  // walking the block's writes from position `before` down, then those of
  // its immediate dominators. False, with nothing appended, when no write
  // reaches any of the elements.
  bool collectPieces(LObject* block, const std::string& array, std::uint64_t start, std::uint64_t count,
                     std::size_t before, Pieces& pieces);
  // A piece over `count` elements of the source from `start`, tagged from
  // the written subscript, the source and the assignment.
  void appendPiece(ExpressionImpl* source, std::uint64_t start, std::uint64_t count, ExpressionImpl* written,
                   Pieces& pieces);
  // A piece of `count` elements that no write reached.
  void appendNopPiece(std::uint64_t count, Pieces& pieces);
  // Null for the entry block.
  LObject* immediateDominator(LObject* block) const;
  // The block's writes of the array; empty when there are none.
  const std::vector<ExpressionImpl*>& writesOf(LObject* block, const std::string& array) const;

  IRGraph* graph_;
  // Defined node -> its definition (a null value where it has none). The
  // defined nodes are the last renaming's versions, whose identifiers lie
  // close together, so a table by identifier fills few pages.
  ObjectIdTable<Definition> definitions_{Definition{nullptr, nullptr}};
  std::unordered_map<const LObject*, ElementWrites> elementWrites_;
  // The operand cells propagated into, each once: the first eight cells of
  // a node as bits under its identifier, so that marking reads a byte near
  // the marks of the nodes made with it instead of a hash bucket at
  // random; the cells past them by address.
  ObjectIdTable<std::uint8_t> visitedCells_;
  std::unordered_set<ExpressionImpl**> visitedFarCells_;
  // Phi assignment -> its phi operands' values before propagation.
  std::map<ExpressionImpl*, std::vector<LObject*>, ObjectIdLess> phiValues_;
  // Phi assignment -> the copies of its phi (and their casts) substituted
  // for its uses. A phi assignment is tagged only after the walk, so these
  // copies take its tags then; a mismatch inside a nested conditional is
  // thus still blamed on the block that made the conditional.
  std::map<ExpressionImpl*, std::vector<LObject*>, ObjectIdLess> phiCopies_;
};

// A new factory-owned pass (null when creation fails).
PropSSAExpr* makePropSSAExpr(IRGraph* graph, TagHandler* handler);

}  // namespace DVIR

#endif  // DORVA_ENGINE_PASSES_PROP_SSA_EXPR_H
