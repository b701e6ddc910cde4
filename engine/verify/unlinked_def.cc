#include "engine/verify/unlinked_def.h"

#include <ostream>
#include <utility>

#include "engine/inspect/bz_code.h"
#include "engine/ir/factory.h"
#include "engine/model/bz_block.h"
#include "engine/tags/tag_handler.h"
#include "engine/transform/slicer.h"
#include "engine/verify/slice_def.h"

namespace DVIR {

namespace {

// The side's two banners around the tag information and the status table.
template <class T>
void printReport(std::ostream& out, const char* side, const char* direction, const TagInfo& info,
                 const Status<T>& table) {
  out << "***************** " << side << " IR OBJECTS  ***************** " << std::endl;
  info.print(out);
  out << "***************** " << direction << " VERIFICATION STATUS ***************** " << std::endl;
  table.print(out);
}

}  // namespace

UnLinkedDef::UnLinkedDef(Slice* slice, std::int32_t status, std::string name, TagHandler* handler)
    : slice_(slice), status_(status), name_(std::move(name)), tagInfo_(slice, handler, true) {}

template <class T>
void UnLinkedDef::recordStatuses(Status<T>& table) {
  tagInfo_.filter(isEliminatedTagSource);
  recordStatus(table, tagInfo_.filteredSources());
  recordStatus(table, tagInfo_.eliminatedSources());
}

template <class T>
void UnLinkedDef::recordStatus(Status<T>& table, const TagInfo::SourceMap& sources) const {
  for (const auto& entry : sources) {
    T object = nullptr;
    if (tagObjectOf(entry.first, object) && object != nullptr) table.addStatus(object, status_);
  }
}

std::string UnLinkedDef::sliceName() const { return slice_ != nullptr ? slice_->getName() : std::string(); }

// -- Model side

BlockUnLinkedDef::BlockUnLinkedDef(Slice* slice, std::int32_t status, std::string name)
    : UnLinkedDef(slice, status, std::move(name), modelTagHandler()) {}

BlockUnLinkedDef* Factory::createBlockUnLinkedDef(Slice* slice, std::int32_t status, const std::string& functionName) {
  return create<BlockUnLinkedDef>(slice, status, functionName);
}

void BlockUnLinkedDef::update() { recordStatuses(statusTable_); }

void BlockUnLinkedDef::exportStatus() const {
  statusTable_.exportRows("MODEL_VERIFICATION_STATUS", sliceName(), getName());
}

void BlockUnLinkedDef::exportSlice() const {
  BlockSliceDef(getSlice(), getStatus(), getName()).exportRows("MODEL_SLICE");
}

void BlockUnLinkedDef::print(std::ostream& out) const {
  printReport(out, "MODEL", "MODEL TO CODE", getTagInfo(), statusTable_);
}

// -- Code side

CodeUnLinkedDef::CodeUnLinkedDef(Slice* slice, std::int32_t status, std::string name)
    : UnLinkedDef(slice, status, std::move(name), codeTagHandler()) {}

CodeUnLinkedDef* Factory::createCodeUnLinkedDef(Slice* slice, std::int32_t status, const std::string& functionName) {
  return create<CodeUnLinkedDef>(slice, status, functionName);
}

void CodeUnLinkedDef::update() { recordStatuses(statusTable_); }

void CodeUnLinkedDef::exportStatus() const {
  statusTable_.exportRows("CODE_VERIFICATION_STATUS", sliceName(), getName());
}

void CodeUnLinkedDef::exportSlice() const { CodeSliceDef(getSlice(), getStatus(), getName()).exportRows("CODE_SLICE"); }

void CodeUnLinkedDef::print(std::ostream& out) const {
  printReport(out, "CODE", "CODE TO MODEL", getTagInfo(), statusTable_);
}

}  // namespace DVIR
