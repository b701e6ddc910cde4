/*
 * Gathers result rows from many definitions and writes them so that none repeats. The add methods
 * file what they get under a table, slice and function key, or under the table name alone for
 * traces. Statuses and traces are kept as pointers and merged only in write, so their owners must
 * leave them unchanged until then, while slice objects are copied and merged as they arrive. The
 * maps find a group by its key, and the two order vectors remember which key came first, which
 * sets the order of the status and slice rows.
 */
#include "engine/verify/report_rows.h"

#include <algorithm>
#include <utility>

#include "engine/blocks/bz_block.h"
#include "engine/inspect/bz_code.h"
#include "engine/inspect/result_tables.h"
#include "engine/inspect/verification_status.h"

namespace DVIR {

namespace {

// Keeps the direction of each pair, so one template serves both block-to-line and line-to-block
// traces. Both pointers of a pair are dereferenced and must not be null.
template <class Pairs>
void appendIdPairs(const Pairs& pairs, TraceIdPairs& out) {
  for (const auto& [from, to] : pairs) out.emplace_back(from->id(), to->id());
}

// The codes of every object of the tables, ascending id, each object once.
template <class T>
std::vector<std::pair<std::uint64_t, StatusCodes>> mergedCodes(const std::vector<const Status<T>*>& tables) {
  std::vector<std::pair<std::uint64_t, StatusCodes>> codes;
  for (const Status<T>* table : tables) {
    for (const auto& [object, objectCodes] : table->statuses()) codes.emplace_back(object->id(), objectCodes);
  }
  // Sorting brings entries of one object together, which the merge below relies on as it compares
  // only with the last kept entry. Ids 4, 9, 4 become 4, 4, 9 and shrink to two entries, the first
  // holding the codes of both 4s.
  std::sort(codes.begin(), codes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::size_t kept = 0;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (kept > 0 && codes[kept - 1].first == codes[i].first) {
      codes[kept - 1].second |= codes[i].second;
    } else {
      codes[kept++] = codes[i];
    }
  }
  codes.resize(kept);
  return codes;
}

}  // namespace

ReportRows::StatusGroup& ReportRows::statusGroup(const std::string& table, const std::string& slice,
                                                 const std::string& function) {
  // The key is copied into the map and moved into the order list only afterwards, so both hold it
  // whole. The returned reference outlasts later insertions because map nodes stay in place.
  SliceKey key(table, slice, function);
  const auto [found, added] = statuses_.try_emplace(key);
  if (added) statusOrder_.push_back(std::move(key));
  return found->second;
}

void ReportRows::addStatuses(const std::string& table, const std::string& slice, const std::string& function,
                             const BlockStatus& statuses) {
  statusGroup(table, slice, function).blocks.push_back(&statuses);
}

void ReportRows::addStatuses(const std::string& table, const std::string& slice, const std::string& function,
                             const CodeStatus& statuses) {
  statusGroup(table, slice, function).lines.push_back(&statuses);
}

void ReportRows::addSlice(const std::string& table, const std::string& slice, const std::string& function,
                          const TagIdSet& ids, std::int32_t status) {
  SliceKey key(table, slice, function);
  const auto [found, added] = slices_.try_emplace(key);
  if (added) sliceOrder_.push_back(std::move(key));
  // An empty id set still claims the slice's place in the order but yields no rows.
  for (std::uint64_t id : ids) {
    const auto [object, first] = found->second.try_emplace(id, status);
    // The larger number is the worse status: an object added with 0 and then 2 ends at 2, in
    // either order.
    if (!first) object->second = std::max(object->second, status);
  }
}

void ReportRows::addTrace(const std::string& table, const BlockCodeTrace& pairs) {
  traces_[table].push_back(TraceRun{&pairs, nullptr, nullptr});
}

void ReportRows::addTrace(const std::string& table, const CodeBlockTrace& pairs) {
  traces_[table].push_back(TraceRun{nullptr, &pairs, nullptr});
}

void ReportRows::addTrace(const std::string& table, const TraceIdPairs& pairs) {
  traces_[table].push_back(TraceRun{nullptr, nullptr, &pairs});
}

void ReportRows::writeStatuses(const SliceKey& key, const StatusGroup& group) const {
  const auto& [table, slice, function] = key;
  // A slice of one definition has its rows as they are.
  if (group.blocks.size() + group.lines.size() == 1) {
    if (!group.blocks.empty()) group.blocks.front()->exportRows(table, slice, function);
    if (!group.lines.empty()) group.lines.front()->exportRows(table, slice, function);
    return;
  }
  // A table holds the objects of one side, so one of the two lists is empty.
  for (const auto& [id, codes] : group.blocks.empty() ? mergedCodes(group.lines) : mergedCodes(group.blocks)) {
    appendResultRow(table, std::to_string(id), verificationStatusName(worstStatus(codes)), slice, function);
  }
}

void ReportRows::writeTrace(const std::string& table, const std::vector<TraceRun>& runs) {
  // A run ascends without repeats already.
  if (runs.size() == 1 && runs.front().ids != nullptr) {
    exportTraceIdPairs(table, *runs.front().ids);
    return;
  }
  TraceIdPairs pairs;
  for (const TraceRun& run : runs) {
    if (run.blockLines != nullptr) appendIdPairs(*run.blockLines, pairs);
    if (run.lineBlocks != nullptr) appendIdPairs(*run.lineBlocks, pairs);
    if (run.ids != nullptr) pairs.insert(pairs.end(), run.ids->begin(), run.ids->end());
  }
  if (runs.size() > 1) {
    // std::unique drops only adjacent repeats, so the sort must come first. Runs (1,5), (2,3) and
    // (1,4), (1,5) give (1,4), (1,5), (2,3).
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  }
  exportTraceIdPairs(table, pairs);
}

void ReportRows::write() const {
  for (const SliceKey& key : statusOrder_) writeStatuses(key, statuses_.at(key));
  for (const SliceKey& key : sliceOrder_) {
    const auto& [table, slice, function] = key;
    // Here the slice name comes before the object id, the reverse of the status rows.
    for (const auto& [id, status] : slices_.at(key)) {
      appendResultRow(table, slice, std::to_string(id), function, verificationStatusName(status));
    }
  }
  for (const auto& [table, runs] : traces_) writeTrace(table, runs);
}

}  // namespace DVIR
