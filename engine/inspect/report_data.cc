/*
 * The report object comes from the factory on first use, and each later call gets that same
 * pointer; its text is the slice-count line with 0.
 */
#include "engine/inspect/report_data.h"

#include <ostream>

#include "engine/ir/factory.h"

namespace DVIR {

ReportData* Factory::createReportData() { return create<ReportData>(); }

ReportData* ReportData::instance() {
  static ReportData* data = Factory::instance()->createReportData();
  return data;
}

void ReportData::computeStatuses() {}

void ReportData::prepare(BZModel&) {}

void ReportData::reset() {}

void ReportData::print(std::ostream& out) const { out << "NUMBER OF SLICES: " << 0 << "\n"; }

}  // namespace DVIR
