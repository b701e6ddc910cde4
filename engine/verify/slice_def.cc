/*
 * Turns the tag of a slice's root into report rows. exportRows asks the subclass's collect for
 * ids, which picks the tag handler and leaf kind and goes through collectFrom and sliceRootObjects
 * to flattenTags, the recursive walk over composite tags. Nothing is cached, so each export reads
 * the tags again.
 */
#include "engine/verify/slice_def.h"

#include <ostream>
#include <utility>

#include "engine/blocks/bz_block.h"
#include "engine/inspect/bz_code.h"
#include "engine/inspect/result_tables.h"
#include "engine/inspect/verification_status.h"
#include "engine/ir/expression_impl.h"
#include "engine/tags/tag_handler.h"
#include "engine/transform/slicer.h"
#include "engine/verify/report_rows.h"

namespace DVIR {

SliceDef::SliceDef(Slice* slice, std::int32_t status, std::string functionName)
    : slice_(slice), status_(status), functionName_(std::move(functionName)) {}

void SliceDef::exportRows(ReportRows& rows, const std::string& table) const {
  TagIdSet ids;
  collect(ids);
  // The name is read without a null check because a null slice yields no ids in either subclass; a
  // new collect must keep to that.
  if (!ids.empty()) rows.addSlice(table, slice_->getName(), functionName_, ids, status_);
}

void SliceDef::print(std::ostream& out) const {
  printObject(out, slice_ != nullptr ? slice_->getRoot() : nullptr);
  out << std::endl;
}

void SliceDef::collectFrom(TagHandler* handler, std::int32_t leafKind, TagIdSet& ids) const {
  for (const Object* object : sliceRootObjects(slice_, handler, leafKind)) ids.insert(object->id());
}

TagObjectSet sliceRootObjects(const Slice* slice, TagHandler* handler, std::int32_t leafKind) {
  TagObjectSet objects;
  if (slice != nullptr && handler != nullptr) flattenTags(handler->getTagFor(slice->getRoot()), leafKind, objects);
  return objects;
}

void BlockSliceDef::collect(TagIdSet& ids) const { collectFrom(modelTagHandler(), BlockTagKind, ids); }

void CodeSliceDef::collect(TagIdSet& ids) const { collectFrom(codeTagHandler(), CodeLineTagKind, ids); }

void flattenTags(const Tag* tag, std::int32_t leafKind, TagObjectSet& objects) {
  if (tag == nullptr) return;
  const std::int32_t kind = tag->kind();
  if (kind == CompositeTagKind) {
    // Parents may be composites themselves, and the shared set drops repeats: with BlockTagKind,
    // parents naming blocks 7 and 3 plus a nested composite naming 7 again give 3, 7.
    for (const Tag* parent : static_cast<const CompositeTag*>(tag)->getParents()) {
      flattenTags(parent, leafKind, objects);
    }
    return;
  }
  if (kind != leafKind) return;
  // Stays null for a leafKind other than these two, so such a request adds nothing.
  Object* object = nullptr;
  if (kind == BlockTagKind) object = static_cast<const BlockTag*>(tag)->getBlock();
  if (kind == CodeLineTagKind) object = static_cast<const CodeLineTag*>(tag)->getSourceLine();
  if (object != nullptr) objects.insert(object);
}

}  // namespace DVIR
