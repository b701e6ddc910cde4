#include "engine/transform/transform_driver.h"

#include <fstream>
#include <ostream>
#include <utility>

#include "engine/inspect/dump_files.h"
#include "engine/inspect/errors.h"
#include "engine/inspect/profiler.h"
#include "engine/ir/inspection_context.h"
#include "engine/ir/verbose.h"
#include "engine/transform/ir_graph.h"
#include "engine/transform/slicer.h"
#include "engine/transform/transform.h"

namespace DVIR {

TransformDriver::TransformDriver(std::string name, TagHandler* handler)
    : name_(std::move(name)), graph_(makeIRGraph()), slicer_(nullptr), handler_(handler) {
  if (graph_ == nullptr) throwMessage(Dorva::dorva::ERROR_INTERNAL("no graph made for the driver " + name_));
  slicer_ = createSlicer(graph_, name_, handler_);
  if (slicer_ == nullptr) throwMessage(Dorva::dorva::ERROR_INTERNAL("no slicer made for the driver " + name_));
}

TransformDriver::~TransformDriver() = default;

void TransformDriver::push(Transform* pass) { passes_.push_back(pass); }

namespace {

struct StepSerial : InspectionContext::Part {
  std::uint64_t count = 0;
};

std::uint64_t& stepSerial() { return inspectionContext().part<StepSerial>().count; }

// Gives back a step's run data as the step ends.
struct RunDataRelease {
  Transform* pass;
  ~RunDataRelease() { pass->releaseRunData(); }
};

}  // namespace

std::uint64_t driverStepSerial() { return stepSerial(); }

void TransformDriver::run() {
  // What ran before this call is not the previous step of its first pass.
  ++stepSerial();
  const std::uint64_t first = cursor_;
  while (cursor_ < passes_.size()) {
    Transform* pass = passes_[cursor_];
    if (pass == nullptr) {
      throwMessage(Dorva::dorva::ERROR_INTERNAL("no pass at step " + std::to_string(cursor_) +
                                                " of the driver " + name_));
    }
    ++stepSerial();
    {
      // Also when the pass raises: what it kept for its run (a pin on the
      // names among it) must not outlive the inspection.
      RunDataRelease release{pass};
      pass->run();
      if (verboseFlag && root_ != nullptr) dumpStep(cursor_, pass);
    }
    ++cursor_;
  }
  graph_->releaseSlotOrigins();
  // What the passes left for one another is read no more.
  if (cursor_ == first) return;
  for (Transform* pass : passes_) pass->releaseListData();
}

std::string TransformDriver::stepName(std::uint64_t index, const Transform* pass) const {
  return name_ + "_" + std::to_string(index) + "_" + (pass == nullptr ? "" : pass->getName());
}

void TransformDriver::dumpStep(std::uint64_t index, Transform* pass) const {
  const std::string step = stepName(index, pass);
  const std::string stem = reserveDumpStem(step);
  std::ofstream text(stem + ".txt");
  printObject(text, root_);
  {
    std::ofstream graph(stem + ".dot");
    printObject(graph, graph_);
  }
  pass->dump(root_, text);
  text.close();
  Profiler mark(step);
}

void TransformDriver::print(std::ostream& out) const {
  for (std::uint64_t index = 0; index < passes_.size(); ++index) {
    out << stepName(index, passes_[index]) << std::endl;
  }
}

}  // namespace DVIR
