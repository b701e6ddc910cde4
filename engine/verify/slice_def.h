// Slice rows: the rows of "MODEL_SLICE" and "CODE_SLICE" that list the model
// blocks or the generated-code lines one slice (engine/transform/slicer.h)
// was made from, read from the tag of the slice's root alone. The writers
// are short-lived local objects of the definitions that export a slice: the
// linked definitions (linked_def.h) and the unlinked ones (unlinked_def.h).
#ifndef DORVA_ENGINE_VERIFY_SLICE_DEF_H
#define DORVA_ENGINE_VERIFY_SLICE_DEF_H

#include <cstdint>
#include <iosfwd>
#include <set>
#include <string>

#include "engine/ir/object.h"
#include "engine/tags/tag.h"

namespace DVIR {

class ReportRows;
class Slice;
class TagHandler;

// Blocks or code lines named by tags, in identifier order.
using TagObjectSet = std::set<Object*, ObjectIdLess>;

class SliceDef : public Object {
 public:
  SliceDef(const SliceDef&) = delete;
  SliceDef& operator=(const SliceDef&) = delete;

  // Adds one row per collected id to the report's rows (report_rows.h):
  // the slice's name, the id, the function name and the word of the status,
  // in the columns "SLICE_OP", "ID", "FUNC", "STATUS". No ids, no rows.
  void exportRows(ReportRows& rows, const std::string& table) const;
  // The ids of the objects that the tag of the slice's root names.
  virtual void collect(TagIdSet& ids) const = 0;
  // printObject of the slice's root, then a line end.
  void print(std::ostream& out) const override;

 protected:
  // The slice is not owned; status is the writing definition's code.
  SliceDef(Slice* slice, std::int32_t status, std::string functionName);
  // The ids of the objects of leafKind under the root's tag in the handler;
  // none when the root has no tag.
  void collectFrom(TagHandler* handler, std::int32_t leafKind, TagIdSet& ids) const;

 private:
  Slice* slice_;
  std::int32_t status_;
  std::string functionName_;
};

// A model slice: the ids of the blocks of its root's block tags.
class BlockSliceDef : public SliceDef {
 public:
  BlockSliceDef(Slice* slice, std::int32_t status, std::string functionName)
      : SliceDef(slice, status, std::move(functionName)) {}
  void collect(TagIdSet& ids) const override;
};

// A code slice: the ids of the lines of its root's code-line tags.
class CodeSliceDef : public SliceDef {
 public:
  CodeSliceDef(Slice* slice, std::int32_t status, std::string functionName)
      : SliceDef(slice, status, std::move(functionName)) {}
  void collect(TagIdSet& ids) const override;
};

// The objects of leafKind that the tag of the slice's root names in the
// handler: the objects the slice's rows list. None without a slice, a
// handler or a root tag.
TagObjectSet sliceRootObjects(const Slice* slice, TagHandler* handler, std::int32_t leafKind);

// Adds the object of the tag when it is of leafKind (the block of a block
// tag, the line of a code-line tag, the inspection's placeholder for a
// line-less one) and recurses into the parents of a composite; tags of any
// other kind add nothing.
void flattenTags(const Tag* tag, std::int32_t leafKind, TagObjectSet& objects);

}  // namespace DVIR

#endif  // DORVA_ENGINE_VERIFY_SLICE_DEF_H
