// The record of one function kind's generated code that feeds no compared
// output: once every definition of the inspection is known, the code lines
// that only code outside the compared and unlinked code slices was made
// from are reported as unexpected. The report data
// (engine/inspect/report_data.h) computes it after every other status, from
// the code tags that the linked and code-side unlinked definitions use, and
// exports it after them. Factory-owned.
#ifndef DORVA_ENGINE_VERIFY_UNEXPECTED_OBJECTS_H
#define DORVA_ENGINE_VERIFY_UNEXPECTED_OBJECTS_H

#include "engine/ir/object.h"
#include "engine/tags/tag_handler.h"

namespace DVIR {

class UnexpectedObjects : public Object {
 public:
  UnexpectedObjects(const UnexpectedObjects&) = delete;
  UnexpectedObjects& operator=(const UnexpectedObjects&) = delete;

  // Records which code tags and lines of the function no used tag covers.
  virtual void computeUnused(const TagSet& usedCodeTags) = 0;
  // The "CODE_VERIFICATION_STATUS" and "CODE_SLICE" rows of the unused lines.
  virtual void exportResults() const = 0;

 protected:
  UnexpectedObjects() = default;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_VERIFY_UNEXPECTED_OBJECTS_H
