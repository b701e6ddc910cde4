// Unlinked definitions: a slice that found no partner of the same name on
// the other side when a function's outputs and calls were paired
// (engine/model/bz_model.h, verifyBody and matchFunctions). This header
// holds the base that the report data (engine/inspect/report_data.h) works
// with: the slice, the status it gives every block or code line its tag
// sources name, the function kind, and the slice's tag information
// (tag_info.h), collected when the definition is made. The model-side and
// code-side definitions derive from it. Factory-owned.
#ifndef DORVA_ENGINE_VERIFY_UNLINKED_DEF_H
#define DORVA_ENGINE_VERIFY_UNLINKED_DEF_H

#include <cstdint>
#include <string>

#include "engine/ir/object.h"
#include "engine/verify/tag_info.h"

namespace DVIR {

class Slice;
class TagHandler;

class UnLinkedDef : public Object {
 public:
  UnLinkedDef(const UnLinkedDef&) = delete;
  UnLinkedDef& operator=(const UnLinkedDef&) = delete;

  // Computes the statuses; once, when the report data computes them.
  virtual void update() = 0;
  // The status rows, then (a second call) the slice rows of the slice.
  virtual void exportStatus() const = 0;
  virtual void exportSlice() const = 0;
  virtual bool isModel() const { return false; }
  virtual bool isCode() const { return false; }

  Slice* getSlice() const { return slice_; }
  std::int32_t getStatus() const { return status_; }
  const std::string& getName() const { return name_; }
  const TagInfo& getTagInfo() const { return tagInfo_; }

 protected:
  // The slice is not owned; its tag information is collected now with the
  // side's handler, signal tags left out.
  UnLinkedDef(Slice* slice, std::int32_t status, std::string name, TagHandler* handler);
  TagInfo& tagInfo() { return tagInfo_; }

 private:
  Slice* slice_;
  std::int32_t status_;
  std::string name_;
  TagInfo tagInfo_;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_VERIFY_UNLINKED_DEF_H
