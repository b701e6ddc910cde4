// The report data: the process-wide collector of what the verification of the
// five generated functions found. After the verification the entry asks it to
// compute the statuses, to emit the result rows and, with the verbose switch,
// to print the text report. The definitions it collects come from the
// traceability and verification layer; until that layer exists it holds none.
#ifndef DORVA_ENGINE_INSPECT_REPORT_DATA_H
#define DORVA_ENGINE_INSPECT_REPORT_DATA_H

#include <iosfwd>

#include "engine/ir/object.h"

namespace DVIR {

class BZModel;

class ReportData : public Object {
 public:
  // The process-wide instance, made through the factory on first use.
  static ReportData* instance();

  void computeStatuses();
  // Emits the rows of every definition and the description rows of the
  // model's blocks.
  void prepare(BZModel& model);
  // Forgets every definition, for the next inspection.
  void reset();

  // The text report: "NUMBER OF SLICES: " and the count, then the reports of
  // the linked and unlinked definitions.
  void print(std::ostream& out) const override;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_INSPECT_REPORT_DATA_H
