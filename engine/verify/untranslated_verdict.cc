/*
 * Settles the verdict of a function whose code holds constructs that were not translated: its
 * model slices are recorded as failed, and each construct with a known location is recorded as an
 * unexpected code line. Both go to the definition recorder as unlinked definitions, the model side
 * first.
 */
#include "engine/verify/untranslated_verdict.h"

#include "engine/inspect/bz_code.h"
#include "engine/inspect/verification_status.h"
#include "engine/ir/cfunction.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/factory.h"
#include "engine/ir/untranslated_construct.h"
#include "engine/tags/tag_handler.h"
#include "engine/transform/slicer.h"
#include "engine/verify/definition_recorder.h"
#include "engine/verify/unlinked_def.h"

namespace DVIR {
namespace {

constexpr char kSliceName[] = "UNTRANSLATED";

void failModelSlice(Slice* slice, const std::string& kind) {
  definitionRecorder().addUnLinkedDef(
      Factory::instance()->createBlockUnLinkedDef(slice, StatusFailedToVerify, kind));
}

// A code slice of one node that names the construct's line.
void failConstructLine(const UntranslatedConstruct& construct, const std::string& kind) {
  const BZCode* place = construct.location;
  if (place == nullptr) return;
  ExprVarImpl* node = makeVar(construct.construct);
  // The tag must be set before the definition is created, because an unlinked definition collects
  // its slice's tags in its constructor; a later tag would leave it without a line to report.
  codeTagHandler()->tagObject(
      node, Factory::instance()->createBZCode(place->getLine(), place->getColumn(), place->getFileName()));
  Slice* slice = createSlice(node, kSliceName);
  definitionRecorder().addUnLinkedDef(Factory::instance()->createCodeUnLinkedDef(slice, StatusUnexpected, kind));
}

}  // namespace

void failUntranslatedFunction(const CFunction& code, const Slicer& modelSlicer, const std::vector<std::string>& names,
                              const std::string& kind) {
  if (code.getUntranslated().empty()) return;
  for (const std::string& name : names) {
    for (const auto& [path, slice] : modelSlicer.slicesForVariable(name)) failModelSlice(slice, kind);
    // The zeros the model leaves at start-up are verified against what the
    // code writes there as well.
    for (const auto& [path, slice] : modelSlicer.zeroSlicesForVariable(name)) failModelSlice(slice, kind);
  }
  for (Slice* slice : modelSlicer.callSlices()) failModelSlice(slice, kind);
  // With two names of one slice each, one zero slice, one call slice and two constructs, one
  // lacking a location, four model definitions and one code definition are recorded.
  for (const UntranslatedConstruct& construct : code.getUntranslated()) failConstructLine(construct, kind);
}

}  // namespace DVIR
