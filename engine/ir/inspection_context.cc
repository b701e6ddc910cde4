#include "engine/ir/inspection_context.h"

namespace DVIR {

namespace {

InspectionContext* currentContext = nullptr;
std::size_t partCount = 0;

}  // namespace

InspectionContext::InspectionContext() : previous_(currentContext), current_(true) { currentContext = this; }

InspectionContext::InspectionContext(Standing) {}

InspectionContext::~InspectionContext() {
  if (current_) currentContext = previous_;
  // The last made goes first: a part may lean on one made before it.
  while (!made_.empty()) {
    parts_[made_.back()].reset();
    made_.pop_back();
  }
}

std::size_t InspectionContext::newPartIndex() { return partCount++; }

InspectionContext& inspectionContext() {
  if (currentContext != nullptr) return *currentContext;
  // Never destroyed: objects that the factory destroys at unload still reach it.
  static InspectionContext* const standing = new InspectionContext(InspectionContext::Standing{});
  return *standing;
}

}  // namespace DVIR
