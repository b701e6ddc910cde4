// Fuzz target: the model file over a byte string. The bytes are loaded by the
// runner's model-file reader, which checks them and installs the model in the
// stand-in host, and the model reader then reads the model into its blocks
// (configuration set, interfaces, block lists, parameters, connections and
// the statements each block emits), all in process. No generated code is
// read: the code folder is empty, so the header tables are left out.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "engine/blocks/interface_registry.h"
#include "engine/inspect/host_evaluator.h"
#include "engine/model/bz_model.h"
#include "frontend/base/exceptions.h"
#include "fuzz/fuzz_input_file.h"
#include "host/include/host_exceptions.h"
#include "host/src/model_host.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The hooks the inspection's entry installs.
  DVIR::installHostEvaluator();
  DVIR::installInterfaceResultLookup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzzing::writeInputFile("model.json", data, size);
  std::shared_ptr<const standin::ModelDescription> model;
  try {
    model = standin::loadModel(path);
  } catch (const standin::ModelFileError&) {
    // A refused file is the reader's answer, not a fault.
    return 0;
  }
  const std::string folder = fuzzing::inputFolder() + "/";
  DVIR::resetInterfaceRegistry();
  try {
    DVIR::BZModel built(model->model, folder, folder, model->targetName, !model->topModel);
    built.buildModel();
  } catch (const zb::except::IUserException&) {
    // The model reader refused the model with a message: its answer.
  } catch (const std::exception&) {
    // The inspection's entry turns these into its internal error.
  } catch (const norba::xBase&) {
  }
  standin::uninstallModel();
  return 0;
}
