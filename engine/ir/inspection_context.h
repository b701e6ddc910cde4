// The working state of one inspection: what reading the code, building the
// model and running the passes keep from one call to the next (the
// statement-building stacks, the translator's place in the code, memos and
// lists kept between steps). The entry (engine/entry/entry.h) makes one
// context per inspection and drops it when the inspection ends, so no
// inspection sees what another left behind.
// Code that runs outside an inspection (unit tests, tools) works in a
// standing context that lasts for the whole load.
//
// The context knows nothing of what it holds: each layer keeps its state as
// a part, a class derived from InspectionContext::Part declared where it is
// used, made on first use and destroyed with the context.
#ifndef DORVA_ENGINE_IR_INSPECTION_CONTEXT_H
#define DORVA_ENGINE_IR_INSPECTION_CONTEXT_H

#include <cstddef>
#include <memory>
#include <vector>

namespace DVIR {

class InspectionContext {
 public:
  // Base of the parts. A part is default-constructible.
  class Part {
   public:
    virtual ~Part() = default;
  };

  // Becomes the current context while it lives; the one current before it
  // is current again once it is destroyed, before its parts are.
  InspectionContext();
  ~InspectionContext();
  InspectionContext(const InspectionContext&) = delete;
  InspectionContext& operator=(const InspectionContext&) = delete;

  // The part of type P, made on the first request. Owned by the context.
  template <class P>
  P& part() {
    static const std::size_t index = newPartIndex();
    if (index >= parts_.size()) parts_.resize(index + 1);
    std::unique_ptr<Part>& held = parts_[index];
    if (held == nullptr) {
      held = std::make_unique<P>();
      made_.push_back(index);
    }
    return static_cast<P&>(*held);
  }

 private:
  struct Standing {};
  explicit InspectionContext(Standing);
  friend InspectionContext& standingInspectionContext();

  static std::size_t newPartIndex();

  InspectionContext* previous_ = nullptr;
  bool current_ = false;  // made current by construction (false for the standing one)
  std::vector<std::unique_ptr<Part>> parts_;  // by part index
  std::vector<std::size_t> made_;  // part indices in the order the parts were made
};

// The context that lasts for the whole load; made on the first request.
InspectionContext& standingInspectionContext();

// The innermost context alive, null when none is.
extern InspectionContext* currentInspectionContext;

// The current context: the innermost one alive, else the standing one. Parts
// are looked up on hot paths, so the common case takes no call.
inline InspectionContext& inspectionContext() {
  InspectionContext* current = currentInspectionContext;
  return current != nullptr ? *current : standingInspectionContext();
}

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_INSPECTION_CONTEXT_H
