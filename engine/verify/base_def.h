// The base of the definitions that trace a link table's model-side nodes to
// its code-side nodes through their tags: the interface definition of each
// verified function and the definition of its temporaries. The report data
// (engine/inspect/report_data.h) asks each to compute its traceability and
// later to write its rows. Factory-owned.
#ifndef DORVA_ENGINE_VERIFY_BASE_DEF_H
#define DORVA_ENGINE_VERIFY_BASE_DEF_H

#include "engine/ir/object.h"

namespace DVIR {

class BaseDef : public Object {
 public:
  BaseDef(const BaseDef&) = delete;
  BaseDef& operator=(const BaseDef&) = delete;

  // Fills the traceability; once, when the report data computes statuses.
  virtual void compute() {}
  // Writes the traceability rows; once, when the report is prepared.
  virtual void exportRows() const {}

 protected:
  BaseDef() = default;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_VERIFY_BASE_DEF_H
