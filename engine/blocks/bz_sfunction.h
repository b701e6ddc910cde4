// The S-Function block. Only the S-functions that wrap one legacy C function
// (mask type "Legacy Function") are modelled: the block reads the function's
// prototype from the host, builds its interface (bz_hcws_interface.h),
// evaluates its parameters with the types the prototype gives them, and its
// output calls the function. Any other S-Function block contributes only its
// input assignments. The base is in bz_block.h.
#ifndef DORVA_ENGINE_BLOCKS_BZ_SFUNCTION_H
#define DORVA_ENGINE_BLOCKS_BZ_SFUNCTION_H

#include <string>

#include "engine/blocks/bz_block.h"

namespace DVIR {

class BZHCWSInterface;

class BZSFunction : public BZBlock {
 public:
  explicit BZSFunction(ModelServices* model) : BZBlock(model) {}

  bool hasOutputFunction() const override { return true; }
  // The input assignments; for a legacy function then one statement calling
  // it with the argument of each prototype argument (p: params, u: inport
  // variable, w: dworks, y: outport variable, the address where the argument
  // is by reference), the call assigned to the result's outport when the
  // prototype has a result. A legacy function of several work variables
  // is recorded as a form the model side cannot represent, and the block
  // builds the unsupported output.
  void buildOutput() override;
  bool isSFunction() const override { return true; }
  // Also "MaskType"; for a legacy function "FunctionName", the prototype
  // ("dorva.internal.getHCWSFunSpec"), its interface, the parameters
  // "SParameter1" ... evaluated with the element types of p1 ..., and the
  // work variables. A prototype that is empty or malformed, or whose
  // arguments the block's ports, parameters and work variables cannot
  // serve, raises ERROR_BUILD_INTERFACE naming the block and the prototype.
  bool readParameters() override;

  // The 0-based index that an argument name designates: the number after
  // its role letter, minus 1 ("work" counts as "w": work2 gives 1). A name
  // that designates none gives 0 (verbose: "invalid sfun arg name : ").
  unsigned argumentIndex(const std::string& argumentName) const;

  bool isLegacyFunction() const { return maskType_ == "Legacy Function"; }
  const std::string& getFunctionName() const { return functionName_; }
  const std::string& getPrototype() const { return prototype_; }
  const std::string& getMaskType() const { return maskType_; }
  // Factory-owned; null unless the block is a legacy function.
  BZHCWSInterface* getHCWSInterface() const { return hcwsInterface_; }

 private:
  // The prototype that the host gives for the function name; a host error
  // passes.
  std::string readPrototype() const;
  // Raises ERROR_BUILD_INTERFACE for the problem, naming the block and the
  // prototype.
  [[noreturn]] void failPrototype(const std::string& problem) const;
  // Raises unless the interface is defined and every argument designates a
  // port, parameter or work variable that the block has.
  void checkInterface() const;

  std::string functionName_;
  std::string prototype_;
  std::string maskType_;
  BZHCWSInterface* hcwsInterface_ = nullptr;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_BLOCKS_BZ_SFUNCTION_H
