#include "engine/ir/inspection_context.h"

namespace DVIR {

namespace {

std::size_t partCount = 0;

}  // namespace

InspectionContext* currentInspectionContext = nullptr;

InspectionContext::InspectionContext() : previous_(currentInspectionContext), current_(true) {
  currentInspectionContext = this;
}

InspectionContext::InspectionContext(Standing) {}

InspectionContext::~InspectionContext() {
  if (current_) currentInspectionContext = previous_;
  // The last made goes first: a part may lean on one made before it.
  while (!made_.empty()) {
    parts_[made_.back()].reset();
    made_.pop_back();
  }
}

std::size_t InspectionContext::newPartIndex() { return partCount++; }

InspectionContext& standingInspectionContext() {
  // Never destroyed: objects that the factory destroys at unload still reach it.
  static InspectionContext* const standing = new InspectionContext(InspectionContext::Standing{});
  return *standing;
}

}  // namespace DVIR
