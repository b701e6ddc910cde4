// Scalarize: the pass that rewrites every expression statement working on
// whole structs or arrays into statements over their leaf members and their
// elements, so that model and code compare element by element. Structs are
// always split; an array of n elements stays one statement over the index
// triple (0 : n : 1) when n > 1 and n reaches the roll threshold, and is
// unrolled into n element statements otherwise. Every pipeline runs it;
// ScalarizeExprFunc runs a local one over call arguments.
#ifndef DORVA_ENGINE_PASSES_SCALARIZE_H
#define DORVA_ENGINE_PASSES_SCALARIZE_H

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/transform/transform.h"

namespace DVIR {

class AggregateType;
class ArrayType;
class ExpressionImpl;
class LObject;
class StatementImpl;
class SymbolTable;

class Scalarize : public Transform {
 public:
  using ExpressionList = std::vector<ExpressionImpl*>;
  // One expansion step of an expression: appends what the expression
  // becomes and sets the flag when anything was expanded.
  using Expander = void (Scalarize::*)(ExpressionImpl* expression, ExpressionList& out, bool& changed);

  // root: the statement tree rewritten in place; scope: where lvalues are
  // typed. Neither is owned; both must outlive the pass. The threshold is
  // compared unsigned, so a negative option value widened to 64 bits rolls
  // nothing and 0 or 1 roll every array of two or more elements.
  Scalarize(LObject* root, SymbolTable* scope, std::uint64_t rollThreshold, TagHandler* handler);

  // Prints the root.
  void print(std::ostream& out) const override;
  // Every expression statement under the root that works on a struct or an
  // array becomes a compound of the expression statements it scalarises into
  // (none when all vanish); the others stay as they are.
  // Raises ERROR_UNSUPPORTED_STAT_EXPR for an array without a constant
  // dimension.
  void run() override;

  // One expression statement, sweeping struct and array expansion until a
  // sweep changes nothing.
  void scalarizeStatement(StatementImpl** slot);
  void scalarizeStructs(ExpressionImpl* expression, ExpressionList& out, bool& changed);
  void scalarizeArrays(ExpressionImpl* expression, ExpressionList& out, bool& changed);
  // Expands each operand, then, when any of them expanded, rebuilds the
  // expression element-wise: clone k takes element k of each operand list
  // (a shorter list repeats its last element). A node whose operands all
  // stay, or that has none (an index triple), is kept as it is.
  void combineOperands(ExpressionImpl* expression, ExpressionList& out, bool& changed, Expander expander);
  // The leaf member accesses of the lvalue, members in declaration order.
  void expandStructMembers(AggregateType* type, ExpressionImpl* lvalue, ExpressionList& out);
  // The leaf initialisers of a struct initialiser list, each typed as its
  // member.
  void flattenStructInit(ExpressionImpl* expression, ExpressionList& out);
  // The elements of an array initialiser list, or, rolled, the constant
  // vector of its constant elements subscripted by (0 : n : 1).
  void flattenArrayInit(ExpressionImpl* expression, ExpressionList& out);

  std::uint64_t getRollThreshold() const { return rollThreshold_; }

 private:
  bool staysRolled(std::uint64_t count) const { return count > 1 && count >= rollThreshold_; }
  // The count of elements of the array type; raises
  // ERROR_UNSUPPORTED_STAT_EXPR naming `shown` when the dimension is not a
  // constant.
  std::uint64_t constantDimension(const ArrayType* type, const ExpressionImpl* shown) const;
  // count elements of base from element start: one subscript over the
  // triple when they stay rolled, else one element each. New nodes are
  // tagged from origin.
  void appendElements(ExpressionImpl* base, std::uint64_t start, std::uint64_t count, ExpressionImpl* origin,
                      ExpressionList& out);
  // base[(start : count : 1)], subscript and triple tagged from origin.
  ExpressionImpl* subscriptOf(ExpressionImpl* base, std::uint64_t start, std::uint64_t count, ExpressionImpl* origin);
  // One element of base; a call-argument value is cloned with its written
  // expression subscripted instead.
  ExpressionImpl* elementOf(ExpressionImpl* base, std::uint64_t position, ExpressionImpl* origin);
  void tagFrom(ExpressionImpl* node, ExpressionImpl* source);

  LObject* root_;
  SymbolTable* scope_;
  std::uint64_t rollThreshold_;
  // The operand lists of combineOperands, one set per nesting depth, kept
  // from call to call so that their storage is reused; a deque, so that a
  // deeper set added never moves the sets of the calls still open.
  std::deque<std::vector<ExpressionList>> operandLists_;
  std::size_t combineDepth_ = 0;
};

// A new factory-owned pass (null when creation fails).
Scalarize* makeScalarize(LObject* root, SymbolTable* scope, std::uint64_t rollThreshold, TagHandler* handler);

}  // namespace DVIR

#endif  // DORVA_ENGINE_PASSES_SCALARIZE_H
