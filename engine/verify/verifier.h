// The Verifier: compares the root of one model slice with the root of one
// code slice (engine/transform/slicer.h) node by node (the IR's structural
// match, ExpressionImpl::matchLinked) and, with the type check, type by type
// (engine/ir/link_table.h), records the nodes never reached, and hands the
// outcome to a new linked definition (linked_def.h), recorded for the
// report data (definition_recorder.h). Verbose callers also write Graphviz files
// of both slices' data flow and of their links (engine/transform/ir_graph.h).
#ifndef DORVA_ENGINE_VERIFY_VERIFIER_H
#define DORVA_ENGINE_VERIFY_VERIFIER_H

#include <cstdint>
#include <iosfwd>
#include <sstream>
#include <string>

#include "engine/ir/link_table.h"
#include "engine/ir/object.h"

namespace DVIR {

class ExpressionImpl;
class IRGraph;
class LObject;
class Slice;

class Verifier : public Object {
 public:
  // The slices are not owned. One verifier serves one slice pair.
  Verifier(Slice* modelSlice, Slice* codeSlice, bool checkTypes, std::string functionName);
  Verifier(const Verifier&) = delete;
  Verifier& operator=(const Verifier&) = delete;

  // True when both roots are absent, or both are expressions that match
  // structurally and (with the type check) every linked pair's types are
  // compatible. Fills the table; the unlinked and type reports are due in
  // the log.
  bool compare(LObject* modelRoot, LObject* codeRoot);
  // compare of the two slice roots, the untouched nodes of both, and a new
  // linked definition (status 0 on a match, 2 otherwise) added to the report
  // data. Raises ERROR_INTERNAL when the definition cannot be made.
  bool verify();

  // "m_", "c_" and "l_" files (function name and slice name, made safe) in
  // the current folder: the data flow of each root and both merged with the
  // link ("linked") and failure ("failed") edges of the table.
  void writeDotFiles(std::string functionName) const;
  // The edges from each operand of the expression (recursively) to its user;
  // an operand shared by several users is walked below once.
  void buildDataFlowGraph(ExpressionImpl* expression, IRGraph& graph) const;
  void buildLinkGraph(const IRGraph& modelGraph, const IRGraph& codeGraph, IRGraph& out) const;

  // The reports of the comparisons made so far. Written when first asked
  // for, from the table as the comparison left it: a run that never reads
  // them (the plain, not verbose, one) spends nothing on printing the nodes.
  std::string getLog() const;
  const LinkTable& getTable() const { return table_; }
  // Writes nothing.
  void print(std::ostream& out) const override;

 private:
  Slice* modelSlice_;
  Slice* codeSlice_;
  // The reports due from the last comparison, written into the log when
  // it is read or before the next comparison changes the table.
  enum class Reports : unsigned char { None, Structural, StructuralAndTypes };
  void writeDueReports() const;

  bool checkTypes_;
  mutable std::ostringstream log_;
  mutable Reports due_ = Reports::None;
  LinkTable table_;
  std::string functionName_;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_VERIFY_VERIFIER_H
