// The referenced-model block: another model whose code was generated into
// its own folder. The block finds that folder, reads the referenced model's
// five function interfaces from its code information (bz_model_interface.h)
// and contributes, to each function kind the referenced model has, one call
// of that model's generated function. The base is in bz_block.h.
#ifndef DORVA_ENGINE_BLOCKS_BZ_MODEL_REFERENCE_H
#define DORVA_ENGINE_BLOCKS_BZ_MODEL_REFERENCE_H

#include <string>

#include "engine/blocks/bz_block.h"

namespace DVIR {

class BZModelInterface;

class BZModelReference : public BZBlock {
 public:
  explicit BZModelReference(ModelServices* model) : BZBlock(model) {}

  // The block print, then the referenced model's output interface.
  void print(std::ostream& out) const override;

  bool hasOutputFunction() const override { return true; }
  // Whether the referenced model has the function of that kind.
  bool hasUpdateFunction() const override;
  bool hasRegistrationFunction() const override;
  bool hasStartFunction() const override;
  bool hasInitFunction() const override;

  // The fields; then, when the referenced model's function of the
  // interface's kind has work-variable or block I/O arguments, the one work
  // variable: the block's states member for the interface (not owned).
  void bindVariables(BZInterface* interface) override;

  // The input assignments, then the call of the output function.
  void buildOutput() override;
  // The same for the update function, so that an update function of its
  // own calls it with its inputs too.
  void buildUpdate() override;
  // The call of the init, initialize and start function.
  void buildInit() override;
  void buildRegistration() override;
  void buildStart() override;
  bool isModelReference() const override { return true; }

  // Also "ModelName", the code folder and the five interfaces. A model name
  // or target name that is not one plain path component, or an interface
  // that cannot be made, raises ERROR_BUILD_INTERFACE naming the block; code
  // information that cannot be read raises ERROR_CODE_INFO.
  bool readParameters() override;

  std::string getModelName() const { return modelName_; }
  // Ends in "/".
  const std::string& getCodeFolder() const { return codeFolder_; }
  // From the model root's code-information folder F: F../<model>/ when the
  // inspected model is not the top model, else F../bzprj/<target>/<model>/.
  void computeCodeFolder();

  // Appends to the block-stack top the call of the interface's function
  // (not owned), with one argument per interface argument: by its role the
  // inport, outport, "rtdw" or "rtb" member of a work variable, or
  // parameter it stands for, its address where the role asks it, and a nop
  // for an argument of no known role (verbose: a warning). Nothing for an
  // interface that is not defined.
  void buildInterfaceCall(BZInterface* interface);

  // The referenced model's interfaces (factory-owned); null before
  // readParameters.
  BZModelInterface* getOutputInterface() const { return outputInterface_; }
  BZModelInterface* getUpdateInterface() const { return updateInterface_; }
  BZModelInterface* getInitializeInterface() const { return initializeInterface_; }
  BZModelInterface* getStartInterface() const { return startInterface_; }
  BZModelInterface* getInitInterface() const { return initInterface_; }

 private:
  // The referenced model's interface of a code-information kind number;
  // null for another number.
  BZModelInterface* interfaceOfKind(int kind) const;
  [[noreturn]] void fail(const std::string& problem) const;

  std::string modelName_;
  std::string codeFolder_;
  BZModelInterface* outputInterface_ = nullptr;
  BZModelInterface* updateInterface_ = nullptr;
  BZModelInterface* initializeInterface_ = nullptr;
  BZModelInterface* startInterface_ = nullptr;
  BZModelInterface* initInterface_ = nullptr;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_BLOCKS_BZ_MODEL_REFERENCE_H
