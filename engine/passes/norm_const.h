// NormConst: puts in front of a function body the assignment of the initial
// value of every variable it uses that a global scope records a value for,
// so that constant propagation (prop_const.h) sees the values. The scope is
// the translation unit's own in the code initialise pipeline, and the code
// data file's in the constant scalarisation (scalarize_const.h).
#ifndef DORVA_ENGINE_PASSES_NORM_CONST_H
#define DORVA_ENGINE_PASSES_NORM_CONST_H

#include <iosfwd>
#include <set>

#include "engine/ir/object.h"
#include "engine/transform/transform.h"

namespace DVIR {

class ExpressionImpl;
class ModelConfiguration;
class StatementImpl;
class SymbolTable;

class NormConst : public Transform {
 public:
  // A pass named "NormConst" over the function body `root`, with the values
  // and declared types of `globals`. The configuration is kept, not
  // consulted. None is owned; all outlive the pass.
  NormConst(StatementImpl* root, SymbolTable* globals, ModelConfiguration* configuration, TagHandler* handler);

  // The root, then the global scope.
  void print(std::ostream& out) const override;
  // For every variable node under the root not handled by an earlier run, in
  // pre-order: when the global scope (or a parent) records a value for its
  // name and the function does not declare that name itself (a local or a
  // parameter of the name hides the global), prepends "variable = value" to the root, once per name in a run
  // (for the name's first node). The value is a copy of the recorded one,
  // typed with the name's declared type, so that what a later pass rewrites
  // in one function never reaches another. The last variable found stands
  // first.
  void run() override;

 private:
  StatementImpl* root_;
  SymbolTable* globals_;
  ModelConfiguration* configuration_;
  // Variable nodes already given their assignment.
  std::set<const ExpressionImpl*, ObjectIdLess> handled_;
};

// A new factory-owned pass (null when creation fails).
NormConst* makeNormConst(StatementImpl* root, SymbolTable* globals, ModelConfiguration* configuration,
                         TagHandler* handler);

}  // namespace DVIR

#endif  // DORVA_ENGINE_PASSES_NORM_CONST_H
