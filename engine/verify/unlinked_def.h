// Unlinked definitions: a slice that found no partner of the same name on
// the other side when a function's outputs and calls were paired
// (engine/model/bz_model.h, verifyBody and matchFunctions). The base holds
// what the report data (engine/report/report_data.h) works with: the slice,
// the status it gives every block or code line its tag sources name, the
// function kind, and the slice's tag information (tag_info.h), collected
// when the definition is made. A model slice without partner fails to
// verify (status 2) every block it names, a code slice without partner
// makes every code line it names unexpected (status 3); each writes those
// statuses (status.h) and its slice rows (slice_def.h). Factory-owned.
#ifndef DORVA_ENGINE_VERIFY_UNLINKED_DEF_H
#define DORVA_ENGINE_VERIFY_UNLINKED_DEF_H

#include <cstdint>
#include <string>
#include <utility>

#include "engine/ir/object.h"
#include "engine/verify/status.h"
#include "engine/verify/tag_info.h"

namespace DVIR {

class ReportRows;
class Slice;
class TagHandler;

class UnLinkedDef : public Object {
 public:
  UnLinkedDef(const UnLinkedDef&) = delete;
  UnLinkedDef& operator=(const UnLinkedDef&) = delete;

  // Computes the statuses; once, when the report data computes them.
  virtual void update() = 0;
  // Adds the status rows, then (a second call) the slice rows of the slice
  // to the report's rows (report_rows.h).
  virtual void exportStatus(ReportRows& rows) const = 0;
  virtual void exportSlice(ReportRows& rows) const = 0;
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
  // Adds the status to every object of T that a source of the map names;
  // the sources' final nodes play no part.
  template <class T>
  void recordStatus(Status<T>& table, const TagInfo::SourceMap& sources) const;
  // The slice's name; empty without a slice.
  std::string sliceName() const;

 private:
  Slice* slice_;
  std::int32_t status_;
  std::string name_;
  TagInfo tagInfo_;
};

// The definition of one side, T being BZBlock* (model) or BZCode* (code):
// the objects its slice's sources name and their status, written to the
// side's status and slice tables.
template <class T>
class SideUnLinkedDef : public UnLinkedDef {
 public:
  // Records the status for every object a filtered or eliminated source
  // names.
  void update() override;
  // One status row per object: "MODEL_VERIFICATION_STATUS" or
  // "CODE_VERIFICATION_STATUS".
  void exportStatus(ReportRows& rows) const override;
  // "MODEL_SLICE" or "CODE_SLICE" rows of the objects the slice's root
  // names.
  void exportSlice(ReportRows& rows) const override;
  // The tag information, then the objects' statuses, each under its banner.
  void print(std::ostream& out) const override;

  const Status<T>& getStatusTable() const { return statusTable_; }

 protected:
  // The slice is not owned; tags come from the side's tag handler.
  SideUnLinkedDef(Slice* slice, std::int32_t status, std::string name);

 private:
  Status<T> statusTable_;
};

extern template class SideUnLinkedDef<BZBlock*>;
extern template class SideUnLinkedDef<BZCode*>;

// A model slice without a code partner: its blocks fail to verify.
class BlockUnLinkedDef : public SideUnLinkedDef<BZBlock*> {
 public:
  BlockUnLinkedDef(Slice* slice, std::int32_t status, std::string name)
      : SideUnLinkedDef(slice, status, std::move(name)) {}
  bool isModel() const override { return true; }
};

// A code slice without a model partner: its code lines are unexpected.
class CodeUnLinkedDef : public SideUnLinkedDef<BZCode*> {
 public:
  CodeUnLinkedDef(Slice* slice, std::int32_t status, std::string name)
      : SideUnLinkedDef(slice, status, std::move(name)) {}
  bool isCode() const override { return true; }
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_VERIFY_UNLINKED_DEF_H
