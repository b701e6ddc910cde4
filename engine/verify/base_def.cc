/*
 * Traces tags between the model-side and code-side nodes of a link table. Construction collects
 * the tags of both sides, compute() follows them through the table's link maps into one trace, and
 * exportRows() writes the id pairs kept from it, so rows exported before compute() has run carry
 * no pairs.
 */
#include "engine/verify/base_def.h"

#include <ostream>
#include <utility>

#include "engine/ir/factory.h"
#include "engine/ir/verbose.h"
#include "engine/tags/tag_handler.h"
#include "engine/verify/report_rows.h"

namespace DVIR {

// The tag informations read the member node sets, because the parameters have been moved from by
// then; the sets must stay declared before them.
BaseDef::BaseDef(const LinkTable& table, std::string functionName, NodeSet modelNodes, NodeSet codeNodes,
                 TagHandler* modelHandler, TagHandler* codeHandler)
    : modelNodes_(std::move(modelNodes)),
      codeNodes_(std::move(codeNodes)),
      modelInfo_(modelNodes_, modelHandler, true),
      codeInfo_(codeNodes_, codeHandler, true),
      table_(table),
      functionName_(std::move(functionName)) {}

void BaseDef::traceThrough(std::initializer_list<const NodeLinks*> links) {
  modelInfo_.filter(isEliminatedTagSource);
  codeInfo_.filter(isEliminatedTagSource);
  TagTrace trace;
  for (const NodeLinks* map : links) {
    // Built anew for each map, leading from its code nodes back to its model nodes, while the one
    // trace gathers over all the maps.
    NodeLinks inverted;
    invertLinkMap(*map, inverted);
    traceTagSources(trace, modelInfo_, codeInfo_, *map, inverted);
    traceEliminatedTagSources(trace, modelInfo_, codeInfo_, *map, inverted);
  }
  // The trace is local, so print() needs its sizes saved here. They count sources, not id pairs,
  // of which one source can give several.
  modelSources_ = trace.forward.size();
  codeSources_ = trace.backward.size();
  modelToCode_ = traceIdPairs(trace.forward);
  codeToModel_ = traceIdPairs(trace.backward);
  if (!verboseFlag) {
    modelInfo_.releaseNodeData();
    codeInfo_.releaseNodeData();
  }
}

void BaseDef::print(std::ostream& out) const {
  out << "For Function " << functionName_ << std::endl;
  out << "*********** LINK TABLE ******** " << std::endl;
  table_.printStructuralLinks(out);
  out << std::endl;
  out << "********* TAGS *********" << std::endl;
  modelInfo_.print(out);
  out << "********* TAG TRACEABILITY *********" << std::endl << modelSources_ << std::endl;
  out << "********* TAGS *********" << std::endl;
  codeInfo_.print(out);
  out << "********* TAG TRACEABILITY *********" << std::endl << codeSources_ << std::endl;
}

// -- Interfaces

InterfaceDef::InterfaceDef(const LinkTable& table, std::string functionName, NodeSet modelNodes, NodeSet codeNodes)
    : BaseDef(table, std::move(functionName), std::move(modelNodes), std::move(codeNodes), modelTagHandler(),
              codeTagHandler()) {}

InterfaceDef* Factory::createInterfaceDef(const LinkTable& table, const std::string& functionName, NodeSet modelNodes,
                                          NodeSet codeNodes) {
  return create<InterfaceDef>(table, functionName, std::move(modelNodes), std::move(codeNodes));
}

void InterfaceDef::compute() {
  // The addresses point into this definition's own copy of the table, which outlives the call.
  traceThrough({&getTable().getLinked(), &getTable().getUnlinked(), &getTable().getTypeUnlinked()});
}

void InterfaceDef::exportRows(ReportRows& rows) const {
  rows.addTrace("MODEL_TRACEABILITY", getModelToCode());
  rows.addTrace("CODE_TRACEABILITY", getCodeToModel());
}

void InterfaceDef::print(std::ostream& out) const {
  // The base's print writes the function line again, so it appears twice in the report.
  out << "********* INTERFACE REPORT *********" << std::endl << "For Function " << getFunctionName() << std::endl;
  BaseDef::print(out);
}

}  // namespace DVIR
