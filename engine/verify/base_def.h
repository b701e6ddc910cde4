// The definitions that trace a link table's model-side nodes to its
// code-side nodes through their tags (tag_info.h): the base, and the
// interface definition of each verified function, made from the links that
// the model reader's interface checks record (engine/model/bz_model.h). The
// temporaries definition derives from the same base (temp_analysis.h). The
// report data (engine/report/report_data.h) asks each to compute its
// traceability, then to write its rows. Factory-owned.
#ifndef DORVA_ENGINE_VERIFY_BASE_DEF_H
#define DORVA_ENGINE_VERIFY_BASE_DEF_H

#include <cstddef>
#include <initializer_list>
#include <iosfwd>
#include <string>

#include "engine/ir/link_table.h"
#include "engine/ir/object.h"
#include "engine/verify/tag_info.h"

namespace DVIR {

class ReportRows;
class TagHandler;

class BaseDef : public Object {
 public:
  BaseDef(const BaseDef&) = delete;
  BaseDef& operator=(const BaseDef&) = delete;

  // Fills the traceability; once, when the report data computes statuses.
  virtual void compute() {}
  // Adds the traceability rows to the report's rows (report_rows.h); once,
  // when the report is prepared.
  virtual void exportRows(ReportRows&) const {}
  // The function, the table's linked pairs, then each side's tags with the
  // number of its traced sources.
  void print(std::ostream& out) const override;

  const std::string& getFunctionName() const { return functionName_; }
  const LinkTable& getTable() const { return table_; }
  const NodeSet& getModelNodes() const { return modelNodes_; }
  const NodeSet& getCodeNodes() const { return codeNodes_; }
  const TagInfo& getModelInfo() const { return modelInfo_; }
  const TagInfo& getCodeInfo() const { return codeInfo_; }
  // The traceability as the rows of its tables: each id a source names
  // with each id its matched sources name (traceIdPairs).
  const TraceIdPairs& getModelToCode() const { return modelToCode_; }
  const TraceIdPairs& getCodeToModel() const { return codeToModel_; }

 protected:
  // Copies the table (keeping its identifier) and collects the tags of each
  // node set with its side's handler now, signal tags left out. The
  // handlers are not kept.
  BaseDef(const LinkTable& table, std::string functionName, NodeSet modelNodes, NodeSet codeNodes,
          TagHandler* modelHandler, TagHandler* codeHandler);

  // Filters both tag informations, traces their sources (then their
  // eliminated sources) through each of the link maps into a fresh trace,
  // and makes its two directions the traceability. Without the verbose
  // switch, whose report prints them, the node data of both tag
  // informations are given back afterwards.
  void traceThrough(std::initializer_list<const NodeLinks*> links);

 private:
  NodeSet modelNodes_;
  NodeSet codeNodes_;
  TagInfo modelInfo_;
  TagInfo codeInfo_;
  TraceIdPairs modelToCode_;
  TraceIdPairs codeToModel_;
  // The number of sources of each direction of the trace.
  std::size_t modelSources_ = 0;
  std::size_t codeSources_ = 0;
  LinkTable table_;
  std::string functionName_;
};

// A verified function's interface: the function's name and each argument
// traced to the code function's name and parameters, through linked and
// unlinked pairs alike, so a mismatching argument still names its
// parameter's line.
class InterfaceDef : public BaseDef {
 public:
  // The model nodes are traced with the model tag handler, the code nodes
  // with the code tag handler.
  InterfaceDef(const LinkTable& table, std::string functionName, NodeSet modelNodes, NodeSet codeNodes);

  // Traces through the linked, unlinked and type-unlinked pairs.
  void compute() override;
  // "MODEL_TRACEABILITY" from the model side, "CODE_TRACEABILITY" from the
  // code side.
  void exportRows(ReportRows& rows) const override;
  // The report's banner and function line, then the base's print.
  void print(std::ostream& out) const override;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_VERIFY_BASE_DEF_H
