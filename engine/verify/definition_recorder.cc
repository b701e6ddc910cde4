/*
 * Keeps one program-wide recorder pointer: a later registration replaces the earlier one, and a
 * lookup while it is null raises an error instead.
 */
#include "engine/verify/definition_recorder.h"

#include "engine/inspect/errors.h"

namespace DVIR {

namespace {

DefinitionRecorder* registeredRecorder = nullptr;

}  // namespace

void registerDefinitionRecorder(DefinitionRecorder* recorder) { registeredRecorder = recorder; }

DefinitionRecorder& definitionRecorder() {
  if (registeredRecorder == nullptr) {
    throwMessage(Dorva::dorva::ERROR_INTERNAL("no report data records the verification's definitions"));
  }
  return *registeredRecorder;
}

}  // namespace DVIR
