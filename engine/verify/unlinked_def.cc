/*
 * Turns a slice without a partner into report rows. The slice's tags are gathered on construction,
 * update() resolves their sources to blocks or code lines and files the definition's single status
 * for them, and the export methods write the rows. Both sides run the same template code, with
 * Side supplying the handler, slice writer, table names and banners. exportStatus() and print()
 * read the table that update() fills, so update() has to run first; exportSlice() does not read
 * it.
 */
#include "engine/verify/unlinked_def.h"

#include <ostream>
#include <utility>
#include <vector>

#include "engine/blocks/bz_block.h"
#include "engine/inspect/bz_code.h"
#include "engine/ir/factory.h"
#include "engine/tags/tag_handler.h"
#include "engine/transform/slicer.h"
#include "engine/verify/report_rows.h"
#include "engine/verify/slice_def.h"

namespace DVIR {

namespace {

// What differs between the two sides.
template <class T>
struct Side;

template <>
struct Side<BZBlock*> {
  using SliceWriter = BlockSliceDef;
  static TagHandler* handler() { return modelTagHandler(); }
  static constexpr const char* statusTable = "MODEL_VERIFICATION_STATUS";
  static constexpr const char* sliceTable = "MODEL_SLICE";
  static constexpr const char* objectsBanner = "***************** MODEL IR OBJECTS  ***************** ";
  static constexpr const char* statusBanner = "***************** MODEL TO CODE VERIFICATION STATUS ***************** ";
};

template <>
struct Side<BZCode*> {
  using SliceWriter = CodeSliceDef;
  static TagHandler* handler() { return codeTagHandler(); }
  static constexpr const char* statusTable = "CODE_VERIFICATION_STATUS";
  static constexpr const char* sliceTable = "CODE_SLICE";
  static constexpr const char* objectsBanner = "***************** CODE IR OBJECTS  ***************** ";
  static constexpr const char* statusBanner = "***************** CODE TO MODEL VERIFICATION STATUS ***************** ";
};

}  // namespace

UnLinkedDef::UnLinkedDef(Slice* slice, std::int32_t status, std::string name, TagHandler* handler)
    : slice_(slice), status_(status), name_(std::move(name)), tagInfo_(slice, handler, true) {}

template <class T>
void UnLinkedDef::recordStatus(Status<T>& table, const TagInfo::SourceMap& sources) const {
  std::vector<T> objects;
  for (const Tag* source : sources.keys()) {
    // The type of `object` selects what is looked up, and a source that yields no such object, or
    // a null one, is skipped. Repeats are kept here: two sources naming one line put it in the
    // list twice.
    T object = nullptr;
    if (tagObjectOf(source, object) && object != nullptr) objects.push_back(object);
  }
  table.addStatus(std::move(objects), status_);
}

std::string UnLinkedDef::sliceName() const { return slice_ != nullptr ? slice_->getName() : std::string(); }

// -- The sides

template <class T>
SideUnLinkedDef<T>::SideUnLinkedDef(Slice* slice, std::int32_t status, std::string name)
    : UnLinkedDef(slice, status, std::move(name), Side<T>::handler()) {}

template <class T>
void SideUnLinkedDef<T>::update() {
  // The split has to come first, as the two calls below read its two halves. Both get the same
  // status, so an eliminated source still marks its block or line.
  tagInfo().filter(isEliminatedTagSource);
  recordStatus(statusTable_, getTagInfo().filteredSources());
  recordStatus(statusTable_, getTagInfo().eliminatedSources());
}

template <class T>
void SideUnLinkedDef<T>::exportStatus(ReportRows& rows) const {
  rows.addStatuses(Side<T>::statusTable, sliceName(), getName(), statusTable_);
}

template <class T>
void SideUnLinkedDef<T>::exportSlice(ReportRows& rows) const {
  typename Side<T>::SliceWriter(getSlice(), getStatus(), getName()).exportRows(rows, Side<T>::sliceTable);
}

template <class T>
void SideUnLinkedDef<T>::print(std::ostream& out) const {
  out << Side<T>::objectsBanner << std::endl;
  getTagInfo().print(out);
  out << Side<T>::statusBanner << std::endl;
  statusTable_.print(out);
}

// The member templates are defined only in this file and the header declares these two instances
// extern, so other files link against the code generated here.
template class SideUnLinkedDef<BZBlock*>;
template class SideUnLinkedDef<BZCode*>;

BlockUnLinkedDef* Factory::createBlockUnLinkedDef(Slice* slice, std::int32_t status, const std::string& functionName) {
  return create<BlockUnLinkedDef>(slice, status, functionName);
}

CodeUnLinkedDef* Factory::createCodeUnLinkedDef(Slice* slice, std::int32_t status, const std::string& functionName) {
  return create<CodeUnLinkedDef>(slice, status, functionName);
}

}  // namespace DVIR
