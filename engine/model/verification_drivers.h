// The transform drivers of one function kind's verification (bz_model.h): a
// code-side driver named "c_<kind>" over the code function's body and a
// model-side driver named "m_<kind>" over the model body of the kind, each
// the fixed pipeline of its side and kind (engine/pipelines/pipelines.h).
#ifndef DORVA_ENGINE_MODEL_VERIFICATION_DRIVERS_H
#define DORVA_ENGINE_MODEL_VERIFICATION_DRIVERS_H

#include <memory>
#include <string>

#include "engine/transform/transform_driver.h"

namespace DVIR {

class CFunction;
class ModelConfiguration;
class StatCompImpl;
class SymbolTable;

// Which pipeline a function kind runs.
enum class PipelineKind {
  Step,        // output and update
  Initialize,  // initialize and start: once at start-up, on zeroed memory
  Reset,       // init: the initial conditions, set again at every reset
};

// The code-side driver; without a function it has no root and no passes,
// so running it does nothing and its slicer stays empty. The function and
// the configuration are not owned. A pass that cannot be made raises
// ERROR_INTERNAL when the driver reaches it.
std::unique_ptr<TransformDriver> makeCodeDriver(PipelineKind pipeline, const std::string& name, CFunction* code,
                                                ModelConfiguration* configuration);

// The model-side driver over the body (not owned, like the symbol table and
// the configuration).
std::unique_ptr<TransformDriver> makeModelDriver(PipelineKind pipeline, const std::string& name, StatCompImpl& body,
                                                 SymbolTable* symbolTable, ModelConfiguration* configuration);

}  // namespace DVIR

#endif  // DORVA_ENGINE_MODEL_VERIFICATION_DRIVERS_H
