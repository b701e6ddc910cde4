// The blocks that move signals without computing on them: the root-level
// port blocks tied to the output function's arguments, the bus blocks that
// build, read and update structure-typed signals, and the signal copy. The
// base they share is in bz_block.h, the arithmetic blocks in
// arithmetic_blocks.h. Every one contributes to the output function; a root
// inport also to the update, start and init functions that read it through
// an argument of their own.
#ifndef DORVA_ENGINE_BLOCKS_ROUTING_BLOCKS_H
#define DORVA_ENGINE_BLOCKS_ROUTING_BLOCKS_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/blocks/bz_block.h"

namespace DVIR {

class FIELD;

// A root inport: its outport takes the argument of the block's BID
// (dereferenced when passed by reference) in the output function, and in
// each update, start or init function that is built with an interface of
// its own that carries the inport too, so that a block reading the input
// there reads that function's argument.
class BZInport : public BZBlock {
 public:
  explicit BZInport(ModelServices* model) : BZBlock(model) {}
  bool hasOutputFunction() const override { return true; }
  bool hasUpdateFunction() const override;
  bool hasStartFunction() const override;
  bool hasInitFunction() const override;
  // No input assignments; y0 := r or y0 := *r with the argument of the
  // function's interface, nothing when the argument is unknown.
  void buildOutput() override;
  void buildUpdate() override;
  void buildStart() override;
  void buildInit() override;
  bool isInport() const override { return true; }

 private:
  // Whether the interface the model builds the kind with is not the output
  // interface and has an argument for the block.
  bool bindsInKind(int kind) const;
  // y0 := the argument of the kind's interface.
  void bindArgument(int kind);
};

// A root outport: the output function's argument of the block's BID takes
// the input.
class BZOutport : public BZBlock {
 public:
  explicit BZOutport(ModelServices* model) : BZBlock(model) {}
  bool hasOutputFunction() const override { return true; }
  // Input assignments, then r := u0 or *r := u0 when the argument is known.
  void buildOutput() override;
  bool isOutport() const override { return true; }
};

// Fills the members of its structure-typed output from its inputs, matched
// by signal name against the element names of "Inputs".
class BZBusCreator : public BZBlock {
 public:
  explicit BZBusCreator(ModelServices* model) : BZBlock(model) {}
  bool hasOutputFunction() const override { return true; }
  // Input assignments, then y0.member := u_i for every matched input.
  void buildOutput() override;
  bool isBusCreator() const override { return true; }
  // Also "InputSignalNames" and "Inputs", without the characters ' < >.
  bool readParameters() override;

  const std::map<std::uint64_t, std::string>& getSignalNames() const { return signalNames_; }
  const std::map<std::string, std::uint64_t>& getElementPositions() const { return elementPositions_; }
  // Input index -> position of the bus member it fills; unmatched inputs
  // have no entry.
  const std::map<std::uint64_t, std::uint64_t>& getInputElements() const { return inputElements_; }

 private:
  std::map<std::uint64_t, std::string> signalNames_;
  std::map<std::string, std::uint64_t> elementPositions_;
  std::map<std::uint64_t, std::uint64_t> inputElements_;
};

// Selects one member path of its bus input per outport.
class BZBusSelector : public BZBlock {
 public:
  explicit BZBusSelector(ModelServices* model) : BZBlock(model) {}
  bool hasOutputFunction() const override { return true; }
  // Input assignments, then y_i := the member of u0 at output path i (an
  // outport without a path gets nothing).
  void buildOutput() override;
  bool isBusSelector() const override { return true; }
  // Also the bus tree of "InputSignals" and the paths of "OutputSignals".
  bool readParameters() override;

  // The records are factory-owned.
  const std::vector<FIELD*>& getInputBus() const { return inputBus_; }
  const std::vector<std::string>& getOutputSignals() const { return outputSignals_; }

 private:
  std::vector<FIELD*> inputBus_;
  std::vector<std::string> outputSignals_;
};

// Overwrites members of its bus input with its data inputs and passes the
// bus on.
class BZBusAssignment : public BZBlock {
 public:
  explicit BZBusAssignment(ModelServices* model) : BZBlock(model) {}
  bool hasOutputFunction() const override { return true; }
  // Input assignments, then u0.<path i-1> := u_i for each data inport i
  // with a path, then y0 := u0; only a verbose warning when the bus tree is
  // empty.
  void buildOutput() override;
  bool isBusAssignment() const override { return true; }
  // Also the bus tree of "InputSignals" and the paths of "AssignedSignals".
  bool readParameters() override;

  // The records are factory-owned.
  const std::vector<FIELD*>& getInputBus() const { return inputBus_; }
  const std::vector<std::string>& getAssignedSignals() const { return assignedSignals_; }

 private:
  std::vector<FIELD*> inputBus_;
  std::vector<std::string> assignedSignals_;
};

// A signal copy.
class BZSignalConversion : public BZBlock {
 public:
  explicit BZSignalConversion(ModelServices* model) : BZBlock(model) {}
  bool hasOutputFunction() const override { return true; }
  // Input assignments, then y0 := u0 when the conversion is "Signal copy".
  void buildOutput() override;
  bool isSignalConversion() const override { return true; }
  // Also "ConversionOutput" and "OutDataTypeStr" (kept, unused).
  bool readParameters() override;

  const std::string& getConversionOutput() const { return conversionOutput_; }
  const std::string& getOutDataType() const { return outDataType_; }

 private:
  std::string conversionOutput_;
  std::string outDataType_;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_BLOCKS_ROUTING_BLOCKS_H
