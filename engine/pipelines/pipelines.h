// The four fixed pipelines that bring model and code to one normal form, each
// a TransformDriver (engine/transform/transform_driver.h) that builds its
// whole pass list in its constructor: a code-side and a model-side pipeline
// for the output and update functions, and one of each for the initialising
// functions (initialize, start, init). The passes they push live in
// engine/passes and engine/transform; the model reader's per-function
// verification makes one code-side and one model-side driver per function.
#ifndef DORVA_ENGINE_PIPELINES_PIPELINES_H
#define DORVA_ENGINE_PIPELINES_PIPELINES_H

#include <string>

#include "engine/transform/transform_driver.h"

namespace DVIR {

class CFunction;
class ModelConfiguration;
class StatCompImpl;
class SymbolTable;

// Code side of output and update: 30 steps over the code function's body,
// with the body's own scope as symbol table and the code tag handler. A null
// function (the code lacks the kind) gives no root and no passes, so running
// the driver does nothing and its slicer stays empty. Function and
// configuration are not owned.
class CodeTransformDriver : public TransformDriver {
 public:
  CodeTransformDriver(std::string name, CFunction* code, ModelConfiguration* configuration);
};

// Code side of the initialising kinds: 24 steps, the code constants of the
// function's translation unit put in front of the body first.
class CodeInitTransformDriver : public TransformDriver {
 public:
  CodeInitTransformDriver(std::string name, CFunction* code, ModelConfiguration* configuration);
};

// Model side of output and update: 29 steps over the model's body of the
// kind with the model's symbol table and the model tag handler. Root, table
// and configuration are not owned.
class ModelTransformDriver : public TransformDriver {
 public:
  ModelTransformDriver(std::string name, StatCompImpl* root, SymbolTable* table,
                       ModelConfiguration* configuration);
};

// Model side of the initialising kinds: 21 steps, ending with the removal
// of zero assignments from the slicer's assignment slices. They are removed
// only for a function that runs once at start-up on zeroed memory
// (initialize, start: `onZeroedMemory`); init runs again at a reset, when
// the state is not zero, so it keeps them.
class InitializeTransformDriver : public TransformDriver {
 public:
  InitializeTransformDriver(std::string name, StatCompImpl* root, SymbolTable* table,
                            ModelConfiguration* configuration, bool onZeroedMemory = true);
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_PIPELINES_PIPELINES_H
