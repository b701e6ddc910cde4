/*
 * Chooses the concrete transform driver for one side of a verification from the pipeline kind.
 */
#include "engine/model/verification_drivers.h"

#include "engine/pipelines/pipelines.h"

namespace DVIR {

std::unique_ptr<TransformDriver> makeCodeDriver(PipelineKind pipeline, const std::string& name, CFunction* code,
                                                ModelConfiguration* configuration) {
  // Initialize and Reset share one driver class here, built with the same arguments, so the code
  // side does not tell them apart.
  if (pipeline != PipelineKind::Step) return std::make_unique<CodeInitTransformDriver>(name, code, configuration);
  return std::make_unique<CodeTransformDriver>(name, code, configuration);
}

std::unique_ptr<TransformDriver> makeModelDriver(PipelineKind pipeline, const std::string& name, StatCompImpl& body,
                                                 SymbolTable* symbolTable, ModelConfiguration* configuration) {
  // On the model side the two kinds also share a class, but the last argument separates them: true
  // for Initialize, false for Reset.
  if (pipeline != PipelineKind::Step) {
    return std::make_unique<InitializeTransformDriver>(name, &body, symbolTable, configuration,
                                                       pipeline == PipelineKind::Initialize);
  }
  return std::make_unique<ModelTransformDriver>(name, &body, symbolTable, configuration);
}

}  // namespace DVIR
