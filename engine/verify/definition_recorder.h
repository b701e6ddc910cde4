// Where the verification records what it found: the definitions of compared
// slice pairs, of slices without a partner, of unexpected code, of function
// interfaces and temporaries, and the code locations that need a description
// row. The report data (engine/report/report_data.h) implements it and
// registers itself when it is made; the verifier and the per-function
// verification record through the one registered.
#ifndef DORVA_ENGINE_VERIFY_DEFINITION_RECORDER_H
#define DORVA_ENGINE_VERIFY_DEFINITION_RECORDER_H

namespace DVIR {

class BaseDef;
class BZCode;
class LinkedDef;
class UnLinkedDef;
class UnexpectedObjects;

class DefinitionRecorder {
 public:
  // Each keeps the definition (once). A null definition (a creation that
  // failed) raises ERROR_INTERNAL: nothing goes unrecorded.
  virtual void addLinkedDef(LinkedDef* definition) = 0;
  virtual void addUnLinkedDef(UnLinkedDef* definition) = 0;
  virtual void addUnexpectedObjects(UnexpectedObjects* record) = 0;
  virtual void addInterfaceDef(BaseDef* definition) = 0;
  virtual void addTempDef(BaseDef* definition) = 0;
  // Writes the location's "CODE_DESC" row unless this inspection has
  // written it already.
  virtual void appendCodeDescRow(BZCode* location) = 0;

 protected:
  DefinitionRecorder() = default;
  DefinitionRecorder(const DefinitionRecorder&) = default;
  DefinitionRecorder& operator=(const DefinitionRecorder&) = default;
  ~DefinitionRecorder() = default;
};

// Makes the recorder (not owned; it outlives every use) the one the
// verification records through.
void registerDefinitionRecorder(DefinitionRecorder* recorder);

// The registered recorder. Raises ERROR_INTERNAL when none is registered:
// a verdict whose definitions went nowhere would read as passed.
DefinitionRecorder& definitionRecorder();

}  // namespace DVIR

#endif  // DORVA_ENGINE_VERIFY_DEFINITION_RECORDER_H
