/*
 * Collects the definitions that verification records and turns them into result rows and a text
 * report. Recording fills five sets held by one process-wide object; computeStatuses then settles
 * the statuses, prepare writes the rows, and print walks the linked and unlinked sets. Statuses
 * have to be computed before prepare exports them, and reset empties the object before another
 * inspection records into it. Rows for code locations come from walking the code tag handler's
 * entries down to their line tags, with marks that keep a tag or location from being handled
 * twice.
 */
#include "engine/report/report_data.h"

#include <cstdint>
#include <ostream>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/blocks/bz_block.h"
#include "engine/blocks/bz_interface.h"
#include "engine/inspect/bz_code.h"
#include "engine/inspect/errors.h"
#include "engine/inspect/result_tables.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/factory.h"
#include "engine/ir/verbose.h"
#include "engine/model/bz_model.h"
#include "engine/tags/tag.h"
#include "engine/tags/tag_handler.h"
#include "engine/transform/slicer.h"
#include "engine/verify/base_def.h"
#include "engine/verify/linked_def.h"
#include "engine/verify/report_rows.h"
#include "engine/verify/unexpected_objects.h"
#include "engine/verify/unlinked_def.h"

namespace DVIR {

namespace {

// The null check stands before the insertion, so a failed creation never enters a set. `what`
// completes the message, as in "the linked definition could not be made".
template <class Definition>
void insertDefinition(ReportData::DefinitionSet<Definition>& set, Definition* definition, const char* what) {
  if (definition == nullptr) {
    throwMessage(Dorva::dorva::ERROR_INTERNAL(std::string("the ") + what + " could not be made"));
  }
  set.insert(definition);
}

// Eliminated sources count as used along with the filtered ones: a tag that a definition
// eliminated is still accounted for by that definition.
void addUsedTags(const TagInfo& info, UnexpectedObjects::UsedTags& tags) {
  for (const SourceMap* sources : {&info.filteredSources(), &info.eliminatedSources()}) {
    for (Tag* tag : sources->keys()) tags.add(tag);
  }
}

// Appends the code locations a code tag names: its line, or the lines of the
// leaves of a composite, depth first in parent order. A tag in `visited` is
// passed over, since its lines were appended when it was first met (tags
// form no cycles); the tags met join `visited`.
// `pending` is scratch space, left empty.
void collectNewTagLocations(Tag* tag, TagMarks& visited, std::vector<Tag*>& pending,
                            std::vector<BZCode*>& locations) {
  pending.push_back(tag);
  while (!pending.empty()) {
    Tag* next = pending.back();
    pending.pop_back();
    // Marking happens when a tag is popped, not when it is pushed, so a parent shared by two
    // composites may be pending twice; the second pop ends here.
    if (next == nullptr || !visited.mark(next)) continue;
    if (next->kind() == CodeLineTagKind) {
      locations.push_back(static_cast<CodeLineTag*>(next)->getSourceLine());
    } else if (next->kind() == CompositeTagKind) {
      const TagParents parents = static_cast<CompositeTag*>(next)->getParents();
      // Pushed last to first because the stack reverses them: parents A, B, C go on as C, B, A, so
      // A is popped first and its whole subtree is finished before B. The test precedes the
      // decrement, so an empty list ends at once without the unsigned index wrapping.
      for (std::size_t i = parents.size(); i-- > 0;) pending.push_back(parents[i]);
    }
  }
}

void printSliceHeading(std::ostream& out, const char* heading, const Slice* slice) {
  out << heading;
  printObject(out, slice != nullptr ? slice->getRoot() : nullptr);
  out << "*************" << std::endl;
}

}  // namespace

ReportData* Factory::createReportData() { return create<ReportData>(); }

ReportData* ReportData::instance() {
  // The initialiser runs on the first call only, so the recorder is registered once and later
  // calls return the same pointer.
  static ReportData* data = [] {
    ReportData* made = Factory::instance()->createReportData();
    if (made != nullptr) registerDefinitionRecorder(made);
    return made;
  }();
  return data;
}

void ReportData::addLinkedDef(LinkedDef* definition) { insertDefinition(linked_, definition, "linked definition"); }
void ReportData::addUnLinkedDef(UnLinkedDef* definition) {
  insertDefinition(unlinked_, definition, "unlinked definition");
}
void ReportData::addUnexpectedObjects(UnexpectedObjects* record) {
  insertDefinition(unexpected_, record, "unexpected-code record");
}
void ReportData::addInterfaceDef(BaseDef* definition) {
  insertDefinition(interfaces_, definition, "interface definition");
}
void ReportData::addTempDef(BaseDef* definition) {
  insertDefinition(temporaries_, definition, "temporaries definition");
}

void ReportData::computeStatuses() {
  // A slice recorded as not verified after its comparison fails its pair.
  std::unordered_set<const Slice*> failedSlices;
  // Slices are matched by address, so a pair fails when either of its sides is the very slice
  // object an unlinked definition holds. The marks are set on all pairs before the first status is
  // computed.
  for (const UnLinkedDef* definition : unlinked_) failedSlices.insert(definition->getSlice());
  for (LinkedDef* definition : linked_) {
    if (failedSlices.count(definition->getModelSlice()) != 0 || failedSlices.count(definition->getCodeSlice()) != 0) {
      definition->markFailed();
    }
  }
  for (LinkedDef* definition : linked_) definition->computeStatus();
  for (UnLinkedDef* definition : unlinked_) definition->update();
  for (BaseDef* definition : interfaces_) definition->compute();
  for (BaseDef* definition : temporaries_) definition->compute();
  // The used tags are gathered from all definitions before the first record is computed, so a
  // record's result doesn't depend on its place in the set. Model-side unlinked definitions are
  // left out, since only code tags matter here.
  UnexpectedObjects::UsedTags usedCodeTags;
  for (const LinkedDef* definition : linked_) addUsedTags(definition->getCodeInfo(), usedCodeTags);
  for (const UnLinkedDef* definition : unlinked_) {
    if (definition->isCode()) addUsedTags(definition->getTagInfo(), usedCodeTags);
  }
  for (UnexpectedObjects* record : unexpected_) record->computeUnused(usedCodeTags);
}

void ReportData::prepare(BZModel& model) {
  // The definitions' rows are written together, so that none repeats.
  ReportRows rows;
  for (const LinkedDef* definition : linked_) {
    definition->exportResults(rows);
    definition->exportSlices(rows);
  }
  for (const UnLinkedDef* definition : unlinked_) {
    definition->exportStatus(rows);
    definition->exportSlice(rows);
  }
  for (const BaseDef* definition : interfaces_) definition->exportRows(rows);
  for (const BaseDef* definition : temporaries_) definition->exportRows(rows);
  rows.write();
  // Without the verbose report, which prints them, a linked definition's
  // results go as soon as their rows are written.
  if (!verboseFlag) {
    for (LinkedDef* definition : linked_) definition->releaseResults();
  }
  // These rows don't go through `rows`, so they follow the interface and temporaries rows written
  // just above.
  for (const UnexpectedObjects* record : unexpected_) record->exportResults();
  writeBlockRows(model);
  writeCodeRows();
}

void ReportData::writeBlockRows(const BZModel& model) const {
  for (const BZBlock* block : model.getBlocks()) {
    const std::string id = std::to_string(block->id());
    // A hidden block's row also carries its name, its type and the identifier of its actual
    // destination; other blocks need only their own identifiers.
    if (isHiddenBlock(block)) {
      const std::string destination = block->getActualDst()->getBid();
      appendResultRow("HIDDEN_BLOCK_DESC", id, block->getName(), block->getBlockType(), block->getBid(), destination);
    } else {
      appendResultRow("BLOCK_DESC", id, block->getBid());
    }
  }
}

void ReportData::writeCodeRows() {
  // Many keys share a tag, and composites share their parents: each tag is
  // walked once.
  TagMarks visited;
  std::vector<Tag*> pending;
  std::vector<BZCode*> locations;
  // `locations` starts afresh for each entry while `visited` lasts for the whole walk. If one key
  // has line tag T and a later key a composite of T and U, the first entry yields T's line and the
  // second only U's.
  codeTagHandler()->forEachEntry([&](KeyObject*, Tag* tag) {
    locations.clear();
    collectNewTagLocations(tag, visited, pending, locations);
    for (BZCode* location : locations) appendCodeDescRow(location);
  });
}

void ReportData::appendCodeDescRow(BZCode* location) {
  // Tag marks alone don't prevent repeated rows, since two line tags can name one location and
  // other callers reach this method through the recorder. mark both tests and records the
  // location, and null is turned away before it.
  if (location == nullptr || !describedLocations_.mark(location)) return;
  appendResultRow("CODE_DESC", std::to_string(location->id()), std::to_string(location->getLine()),
                  std::to_string(location->getColumn()), location->getFileName());
}

// Only the sets and marks are emptied; the definitions themselves belong to the factory. Were the
// location marks kept, the next inspection would lack the "CODE_DESC" row of each location already
// written.
void ReportData::reset() {
  linked_.clear();
  unlinked_.clear();
  unexpected_.clear();
  interfaces_.clear();
  temporaries_.clear();
  describedLocations_.clear();
}

void ReportData::print(std::ostream& out) const {
  // Unlinked slices aren't counted: two linked and three unlinked definitions print 2, followed by
  // five reports. The linked results are still there to print only when the verbose switch kept
  // prepare from releasing them.
  out << "NUMBER OF SLICES: " << linked_.size() << std::endl;
  for (const LinkedDef* definition : linked_) {
    printSliceHeading(out, "************* REPORT FOR M SLICE ", definition->getModelSlice());
    printSliceHeading(out, "************* REPORT FOR C SLICE ", definition->getCodeSlice());
    printObject(out, definition);
  }
  for (const UnLinkedDef* definition : unlinked_) {
    printSliceHeading(out, "************* REPORT FOR UNLINKED SLICE ", definition->getSlice());
    printObject(out, definition);
  }
}

}  // namespace DVIR
