#include "engine/model/verification_drivers.h"

#include "engine/inspect/errors.h"
#include "engine/ir/cfunction.h"
#include "engine/ir/statements.h"
#include "engine/passes/norm_loop.h"
#include "engine/tags/tag_handler.h"
#include "engine/transform/slicer.h"
#include "engine/transform/ssa.h"
#include "engine/transform/tag_all_container.h"
#include "engine/transform/transform.h"

namespace DVIR {

namespace {

void pushPass(TransformDriver& driver, Transform* pass, const char* name) {
  if (pass == nullptr) {
    throwMessage(Dorva::dorva::ERROR_INTERNAL("the pass " + std::string(name) + " of " + driver.getName() +
                                              " could not be made"));
  }
  driver.push(pass);
}

// SSA form, loops cut, slot tags completed, then the driver's own slicer.
void pushPasses(TransformDriver& driver, LObject* root) {
  driver.setRoot(root);
  TagHandler* handler = driver.getTagHandler();
  pushPass(driver, makeSSA(root, driver.getGraph(), &driver.getLoops(), handler), "SSA");
  pushPass(driver, makeNormLoop(driver.getGraph(), &driver.getLoops(), handler), "NormLoop");
  pushPass(driver, createTagAllContainer(driver.getGraph(), handler), "TagAllContainer");
  pushPass(driver, driver.getSlicer(), "Slicer");
}

}  // namespace

std::unique_ptr<TransformDriver> makeCodeDriver(PipelineKind, const std::string& name, CFunction* code,
                                                ModelConfiguration*) {
  auto driver = std::make_unique<TransformDriver>(name, codeTagHandler());
  if (code != nullptr) pushPasses(*driver, &code->getBody());
  return driver;
}

std::unique_ptr<TransformDriver> makeModelDriver(PipelineKind, const std::string& name, StatCompImpl& body,
                                                 SymbolTable*, ModelConfiguration*) {
  auto driver = std::make_unique<TransformDriver>(name, modelTagHandler());
  pushPasses(*driver, &body);
  return driver;
}

}  // namespace DVIR
