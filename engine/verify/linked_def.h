// Linked definitions: the lasting result of comparing one model slice with
// one code slice (verifier.h). A LinkedDef keeps the comparison's link maps
// and the tag information of both slices; when the report data
// (engine/report/report_data.h) computes the statuses it turns them into
// verdicts per model block and per code line (status.h) and traceability
// between them, and when the report is prepared it writes the status,
// traceability and slice rows (slice_def.h). Factory-owned; everything is
// ordered by object identifier.
#ifndef DORVA_ENGINE_VERIFY_LINKED_DEF_H
#define DORVA_ENGINE_VERIFY_LINKED_DEF_H

#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "engine/ir/link_table.h"
#include "engine/ir/object.h"
#include "engine/verify/status.h"
#include "engine/verify/tag_info.h"

namespace DVIR {

class BZBlock;
class BZCode;
class ReportRows;
class Slice;

// Objects of one side traced to objects of the other: pairs in ascending id
// of the first object, then of the second, each once.
using BlockCodeTrace = std::vector<std::pair<BZBlock*, BZCode*>>;
using CodeBlockTrace = std::vector<std::pair<BZCode*, BZBlock*>>;

class LinkedDef : public Object {
 public:
  // The slices are not owned. status: 0 when the pair matched, 2 when not.
  // Takes the table's linked pairs, its unlinked and type-unlinked pairs as
  // unlinked (with the computations that read differing data and the
  // controls of failed selections), their inversions and its untouched
  // nodes, and collects the tag information of both slices now (signal tags
  // left out).
  LinkedDef(Slice* modelSlice, Slice* codeSlice, std::int32_t status, std::string functionName,
            const LinkTable& table);
  LinkedDef(const LinkedDef&) = delete;
  LinkedDef& operator=(const LinkedDef&) = delete;
  ~LinkedDef() override;

  // Filters both tag informations, fills the three status tables (a failed
  // pair fails the objects of its slice rows besides its unlinked nodes'), the
  // block/line traceability of linked pairs and the trace of the eliminated
  // sources. Runs once. Without the verbose switch, whose report prints them,
  // the link maps, the node data of both tag informations and the node maps
  // of the status tables are given back afterwards: only the statuses, the
  // traces and the tag sources are read again.
  void computeStatus();
  // Fails the pair whatever its comparison gave: its model or code slice
  // was recorded as not verified after the comparison (the code wrote the
  // path again, called the function once more, or holds code without IR
  // form), so it must not show its blocks or lines passed. Before
  // computeStatus.
  void markFailed();
  // Adds the "MODEL_VERIFICATION_STATUS", "MODEL_TRACEABILITY",
  // "CODE_VERIFICATION_STATUS", "CODE_TRACEABILITY",
  // "MODEL_ELIM_TRACEABILITY" and "CODE_ELIM_TRACEABILITY" rows to the
  // report's rows, which read them until they are written.
  void exportResults(ReportRows& rows) const;
  // Gives back the statuses, the traces and the tag information once their
  // rows are written: nothing reads them afterwards but the verbose report.
  void releaseResults();
  // Adds the "MODEL_SLICE" and "CODE_SLICE" rows carrying the pair's status.
  void exportSlices(ReportRows& rows) const;
  // The pass, fail and upstream tables, both tag informations, the
  // traceability and status tables, each under its banner.
  void print(std::ostream& out) const override;

  Slice* getModelSlice() const { return modelSlice_; }
  Slice* getCodeSlice() const { return codeSlice_; }
  std::int32_t getStatus() const { return status_; }
  const std::string& getFunctionName() const { return functionName_; }
  const TagInfo& getModelInfo() const { return modelInfo_; }
  const TagInfo& getCodeInfo() const { return codeInfo_; }
  const BlockStatus& getBlockStatus() const { return blockStatus_; }
  const SignalStatus& getSignalStatus() const { return signalStatus_; }
  const CodeStatus& getCodeStatus() const { return codeStatus_; }
  const BlockCodeTrace& getModelToCode() const { return modelToCode_; }
  const CodeBlockTrace& getCodeToModel() const { return codeToModel_; }
  // The rows of "MODEL_ELIM_TRACEABILITY" and "CODE_ELIM_TRACEABILITY":
  // the eliminated sources of each side traced through the linked pairs.
  const TraceIdPairs& getModelElimPairs() const { return modelElimPairs_; }
  const TraceIdPairs& getCodeElimPairs() const { return codeElimPairs_; }

 private:
  // The code lines each block is traced to through linked pairs of nodes,
  // the objects of both nodes paired by their part in them (TraceRoles,
  // status.h), and the reverse; unlinked pairs give no traceability.
  void releaseWorkingData();
  // A failed pair fails the blocks and lines that its slice rows name, so
  // that no status row shows one of them passed in the slice it failed.
  void failSliceRootObjects();
  void traceModelToCode();
  void traceCodeToModel();
  void printPassTable(std::ostream& out) const;
  void printFailTable(std::ostream& out) const;
  void printUpstreamTable(std::ostream& out) const;
  void printModelToCode(std::ostream& out) const;
  void printCodeToModel(std::ostream& out) const;

  Slice* modelSlice_;
  Slice* codeSlice_;
  std::int32_t status_;
  std::string functionName_;
  LinkPairs linked_;
  LinkPairs unlinked_;
  LinkPairs codeLinked_;
  LinkPairs codeUnlinked_;
  // Ascending id.
  std::vector<LObject*> untouched_;
  TagInfo modelInfo_;
  TagInfo codeInfo_;
  BlockStatus blockStatus_;
  SignalStatus signalStatus_;
  CodeStatus codeStatus_;
  BlockCodeTrace modelToCode_;
  CodeBlockTrace codeToModel_;
  TraceIdPairs modelElimPairs_;
  TraceIdPairs codeElimPairs_;
};

// A new factory-owned definition; null when its construction fails.
LinkedDef* createLinkedDef(Slice* modelSlice, Slice* codeSlice, std::int32_t status, const std::string& functionName,
                           const LinkTable& table);

}  // namespace DVIR

#endif  // DORVA_ENGINE_VERIFY_LINKED_DEF_H
