// The blocks that select between inputs by a control input, and the
// constant block. The base is in bz_block.h; the state blocks are in
// state_blocks.h. Each contributes to the output function only.
#ifndef DORVA_ENGINE_BLOCKS_SELECTION_BLOCKS_H
#define DORVA_ENGINE_BLOCKS_SELECTION_BLOCKS_H

#include <string>

#include "engine/blocks/bz_block.h"

namespace DVIR {

// y0 := bz_switch(c, u0, u2), c the test of inport 1 that "Criteria" names.
class BZSwitch : public BZBlock {
 public:
  explicit BZSwitch(ModelServices* model) : BZBlock(model) {}
  bool hasOutputFunction() const override { return true; }
  void buildOutput() override;
  bool isSwitch() const override { return true; }
  // Also "Threshold", evaluated for inport 1's element type into params[0],
  // then "Criteria".
  bool readParameters() override;

  const std::string& getCriteria() const { return criteria_; }
  const std::string& getThreshold() const { return threshold_; }

 private:
  std::string criteria_;
  std::string threshold_;
};

// Data input n (inports 1 and up) chosen by the control value of inport 0:
// n, or n - 1 with the zero-based index; the last input for any other value.
class BZMultiPortSwitch : public BZBlock {
 public:
  explicit BZMultiPortSwitch(ModelServices* model) : BZBlock(model) {}
  bool hasOutputFunction() const override { return true; }
  void buildOutput() override;
  // Also "zeroidx".
  bool readParameters() override;

  bool isZeroBased() const { return zeroBased_; }

 private:
  bool zeroBased_ = false;
};

// y0 := its value.
class BZConstant : public BZBlock {
 public:
  explicit BZConstant(ModelServices* model) : BZBlock(model) {}
  bool hasOutputFunction() const override { return true; }
  void buildOutput() override;
  bool isConstant() const override { return true; }
  // Also "Value", evaluated for outport 0's element type into params[0].
  bool readParameters() override;

  const std::string& getValue() const { return value_; }

 private:
  std::string value_;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_BLOCKS_SELECTION_BLOCKS_H
