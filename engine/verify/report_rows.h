// The status, slice and traceability rows of the report's definitions
// (linked_def.h, unlinked_def.h, base_def.h), gathered while the report is
// prepared and written once every definition has added its own. Several
// definitions can name one slice of one function (an unlinked definition
// that fails the model slices of a function with an untranslated construct
// beside the slices' linked definitions; two code slices that write parts
// of one path), and many trace the same block to the same line, so written
// one after the other their rows would repeat, or contradict one another.
// Written here, no row repeats:
// - a status table has one row per object, slice name and function, with
//   the worst code the object has in the definitions of that slice;
// - a slice table has one row per slice name, object and function, with the
//   worst status of the definitions of that slice that were made from the
//   object (two slices of one name, the calls of two instances of one
//   referenced model, keep their own statuses);
// - a traceability table has each pair once, in ascending identifiers.
// What is added is read when the rows are written: the definitions keep it
// until then.
#ifndef DORVA_ENGINE_VERIFY_REPORT_ROWS_H
#define DORVA_ENGINE_VERIFY_REPORT_ROWS_H

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/tags/tag.h"
#include "engine/verify/linked_def.h"
#include "engine/verify/status.h"
#include "engine/verify/tag_info.h"

namespace DVIR {

class ReportRows {
 public:
  // The statuses of the objects of one slice of a function.
  void addStatuses(const std::string& table, const std::string& slice, const std::string& function,
                   const BlockStatus& statuses);
  void addStatuses(const std::string& table, const std::string& slice, const std::string& function,
                   const CodeStatus& statuses);
  // The objects a slice of a function was made from, with its status.
  void addSlice(const std::string& table, const std::string& slice, const std::string& function, const TagIdSet& ids,
                std::int32_t status);
  // Pairs in ascending identifiers, each once.
  void addTrace(const std::string& table, const BlockCodeTrace& pairs);
  void addTrace(const std::string& table, const CodeBlockTrace& pairs);
  void addTrace(const std::string& table, const TraceIdPairs& pairs);

  // Writes the rows: the status and slice rows of each slice in the order
  // its first definition was added, each traceability table's pairs in
  // ascending identifiers.
  void write() const;

 private:
  using SliceKey = std::tuple<std::string, std::string, std::string>;  // table, slice, function
  struct StatusGroup {
    std::vector<const BlockStatus*> blocks;
    std::vector<const CodeStatus*> lines;
  };
  // The worst status of each object of the slices of one name.
  using SliceGroup = std::map<std::uint64_t, std::int32_t>;
  // One of the three forms of a trace.
  struct TraceRun {
    const BlockCodeTrace* blockLines = nullptr;
    const CodeBlockTrace* lineBlocks = nullptr;
    const TraceIdPairs* ids = nullptr;
  };

  StatusGroup& statusGroup(const std::string& table, const std::string& slice, const std::string& function);
  void writeStatuses(const SliceKey& key, const StatusGroup& group) const;
  static void writeTrace(const std::string& table, const std::vector<TraceRun>& runs);

  std::vector<SliceKey> statusOrder_;
  std::map<SliceKey, StatusGroup> statuses_;
  std::vector<SliceKey> sliceOrder_;
  std::map<SliceKey, SliceGroup> slices_;
  std::map<std::string, std::vector<TraceRun>> traces_;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_VERIFY_REPORT_ROWS_H
