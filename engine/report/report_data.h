// The report data: the process-wide collector of what the verification of the
// five generated functions found, as definitions of the verification layer
// (engine/verify): linked definitions of compared slice pairs, unlinked
// definitions of slices without a partner, the unexpected-code records, and
// the interface and temporaries definitions, which the verification records
// through the recorder this class implements (engine/verify/
// definition_recorder.h). After the verification the entry
// asks it to compute every definition's statuses, then to write their rows
// with the description rows of the blocks and code lines, and, with the
// verbose switch, to print the text report. Definitions are factory-owned;
// the sets order them by identifier. The status words are in
// engine/inspect/verification_status.h.
#ifndef DORVA_ENGINE_REPORT_REPORT_DATA_H
#define DORVA_ENGINE_REPORT_REPORT_DATA_H

#include <cstdint>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

#include "engine/ir/object.h"
#include "engine/ir/object_id_table.h"
#include "engine/verify/definition_recorder.h"

namespace DVIR {

class BaseDef;
class BZCode;
class BZModel;
class LinkedDef;
class UnLinkedDef;
class UnexpectedObjects;

class ReportData : public Object, public DefinitionRecorder {
 public:
  template <class Definition>
  using DefinitionSet = std::set<Definition*, ObjectIdLess>;

  // The process-wide instance, made through the factory on first use and
  // then registered as the verification's definition recorder.
  static ReportData* instance();

  // Each inserts the definition into its set (once). A null definition (a
  // creation that failed) raises ERROR_INTERNAL: nothing goes unrecorded.
  void addLinkedDef(LinkedDef* definition) override;
  void addUnLinkedDef(UnLinkedDef* definition) override;
  void addUnexpectedObjects(UnexpectedObjects* record) override;
  void addInterfaceDef(BaseDef* definition) override;
  void addTempDef(BaseDef* definition) override;

  // The linked (a pair whose slice an unlinked definition records as not
  // verified fails), then the unlinked definitions, the interface and temporaries
  // definitions, and last the unexpected-code records, which learn every code
  // tag source the linked and code-side unlinked definitions hold.
  void computeStatuses();
  // The rows of every definition (linked, unlinked, unexpected, interface,
  // temporaries), then "BLOCK_DESC" or "HIDDEN_BLOCK_DESC" per block of the
  // model and one "CODE_DESC" per code location the code tags name.
  void prepare(BZModel& model);
  // Writes the location's "CODE_DESC" row unless this inspection has
  // written it already.
  void appendCodeDescRow(BZCode* location) override;
  // Forgets every definition and written location, for the next inspection.
  void reset();

  const DefinitionSet<LinkedDef>& linkedDefs() const { return linked_; }
  const DefinitionSet<UnLinkedDef>& unlinkedDefs() const { return unlinked_; }
  const DefinitionSet<UnexpectedObjects>& unexpectedObjects() const { return unexpected_; }
  const DefinitionSet<BaseDef>& interfaceDefs() const { return interfaces_; }
  const DefinitionSet<BaseDef>& tempDefs() const { return temporaries_; }

  // "NUMBER OF SLICES: " and the count of linked definitions, then the
  // report of each linked and each unlinked definition after its slices.
  void print(std::ostream& out) const override;

 private:
  void writeBlockRows(const BZModel& model) const;
  void writeCodeRows();

  DefinitionSet<LinkedDef> linked_;
  DefinitionSet<UnLinkedDef> unlinked_;
  DefinitionSet<UnexpectedObjects> unexpected_;
  DefinitionSet<BaseDef> interfaces_;
  DefinitionSet<BaseDef> temporaries_;
  ObjectMarks describedLocations_;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_REPORT_REPORT_DATA_H
