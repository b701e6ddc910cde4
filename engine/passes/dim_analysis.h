// DimAnalysis: aligns the slices of one output variable on the model side
// and the code side before verification pairs them by access path. When the
// two sides cut the variable's elements into different ranges (the model
// writes y[0..3] and y[4..7], the code y[0..7]), each side's slice map is
// rebuilt over the common refinement of both sides' ranges, the missing
// pieces extracted from the side's own assignments (extract_range.h). Slices
// come from the slicer (engine/transform/slicer.h); ranges and their
// refinement from range.h.
#ifndef DORVA_ENGINE_PASSES_DIM_ANALYSIS_H
#define DORVA_ENGINE_PASSES_DIM_ANALYSIS_H

#include <string>

#include "engine/ir/object.h"
#include "engine/transform/slicer.h"

namespace DVIR {

class RangeList;
class TagHandler;

class DimAnalysis : public Object {
 public:
  // The maps belong to the caller, which keeps them alive during run; run
  // may replace the contents of either.
  DimAnalysis(SliceMap* modelSlices, SliceMap* codeSlices);
  DimAnalysis(const DimAnalysis&) = delete;
  DimAnalysis& operator=(const DimAnalysis&) = delete;

  // Nothing when either map is empty or every model key is also a code key.
  // Otherwise both sides' constant element ranges are refined into common
  // bounds and each side is re-segmented over them (extractRanges): the
  // model side in modelTagHandler, the code side in codeTagHandler.
  void run();
  // The element range of each slice that assigns a subscript by a constant
  // index or a stride-1 triple, valued with the slice, sorted. Other
  // slices (whole variables, members, variable indexes) and empty ranges
  // contribute none.
  void collectRanges(const SliceMap& slices, RangeList& out) const;

  const std::string& getName() const { return name_; }
  // Writes nothing.
  void print(std::ostream& out) const override;

 private:
  std::string name_;
  SliceMap* modelSlices_;
  SliceMap* codeSlices_;
};

// Re-segments one side over the bounds. A side whose ranges already are the
// leading bounds, overlap, leave a gap or miss the bounds' span stays as it
// is. Otherwise each bound gets the side's slice of exactly that range, or
// a new slice extracted from the side's assignments (window counted from
// the start of the side's first range) and tagged under "DimAnalysis" in
// the handler; slices without a range keep their places, so every slice
// is still compared or reported. When an extraction fails, or two slices
// would share a key, the side stays as it is. New slices and nodes belong
// to the factory.
void extractRanges(const RangeList& side, const RangeList& bounds, SliceMap& slices, TagHandler* handler);

}  // namespace DVIR

#endif  // DORVA_ENGINE_PASSES_DIM_ANALYSIS_H
