// The blocks that compute arithmetic on their inputs: gain, sum, product,
// absolute value, minimum/maximum, saturation and data type conversion.
// Each contributes to the output function only and marks its statements
// with its overflow and rounding behaviour (engine/ir/math_mode.h) for the
// math-mode lowering. The base they share is in bz_block.h, the signal
// routing blocks in routing_blocks.h.
#ifndef DORVA_ENGINE_BLOCKS_ARITHMETIC_BLOCKS_H
#define DORVA_ENGINE_BLOCKS_ARITHMETIC_BLOCKS_H

#include <string>

#include "engine/blocks/bz_block.h"

namespace DVIR {

// y0 := p0 * u0 (p0 && u0 on a boolean input); saturating when asked.
class BZGain : public BZBlock {
 public:
  explicit BZGain(ModelServices* model) : BZBlock(model) {}
  bool hasOutputFunction() const override { return true; }
  void buildOutput() override;
  bool isGain() const override { return true; }
  // Also "Gain", evaluated for inport 0's element type into params[0], and
  // "SaturateOnIntegerOverflow".
  bool readParameters() override;

  bool saturates() const { return saturate_; }

 private:
  bool saturate_ = false;
};

// The sum or difference of exactly two inputs by the signs of "Inputs"
// ("|+-", "2", ...); a block with another number of inports appends nothing.
class BZSum : public BZBlock {
 public:
  explicit BZSum(ModelServices* model) : BZBlock(model) {}
  bool hasOutputFunction() const override { return true; }
  void buildOutput() override;
  bool isSum() const override { return true; }
  // Also "Inputs" and "SaturateOnIntegerOverflow".
  bool readParameters() override;

  const std::string& getInputs() const { return inputs_; }
  bool saturates() const { return saturate_; }

 private:
  std::string inputs_;
  bool saturate_ = false;
};

// The product or quotient of at most two inputs by the operators of
// "Inputs" ("**", "*/", "2", "/", ...), marked with the rounding method.
class BZProduct : public BZBlock {
 public:
  explicit BZProduct(ModelServices* model) : BZBlock(model) {}
  bool hasOutputFunction() const override { return true; }
  void buildOutput() override;
  bool isProduct() const override { return true; }
  // Also "Inputs", "RndMeth" and "SaturateOnIntegerOverflow".
  bool readParameters() override;

  const std::string& getInputs() const { return inputs_; }
  bool saturates() const { return saturate_; }
  const std::string& getRoundingMethod() const { return roundingMethod_; }

 private:
  std::string inputs_;
  bool saturate_ = false;
  std::string roundingMethod_;
};

// The absolute value of inport 0, by its element type.
class BZAbs : public BZBlock {
 public:
  explicit BZAbs(ModelServices* model) : BZBlock(model) {}
  bool hasOutputFunction() const override { return true; }
  void buildOutput() override;
  // Also "SaturateOnIntegerOverflow".
  bool readParameters() override;

  bool saturates() const { return saturate_; }

 private:
  // The saturating int32 form through a temporary; two statements.
  void buildSaturatingInt32(const Expression& u0, Expression& y0, TObject* type);

  bool saturate_ = false;
};

// bz_min or bz_max of all inputs, nested to the left; of one vector input,
// of its elements.
class BZMinMax : public BZBlock {
 public:
  explicit BZMinMax(ModelServices* model) : BZBlock(model) {}
  bool hasOutputFunction() const override { return true; }
  void buildOutput() override;
  // Also "RndMeth", "SaturateOnIntegerOverflow" and "Function".
  bool readParameters() override;

  const std::string& getRoundingMethod() const { return roundingMethod_; }
  bool saturates() const { return saturate_; }
  const std::string& getFunction() const { return function_; }

 private:
  std::string roundingMethod_;
  bool saturate_ = false;
  std::string function_;
};

// y0 := bz_saturate(u0, upper, lower).
class BZSaturate : public BZBlock {
 public:
  explicit BZSaturate(ModelServices* model) : BZBlock(model) {}
  bool hasOutputFunction() const override { return true; }
  void buildOutput() override;
  // Also "UpperLimit" and "LowerLimit", evaluated into params[0] and
  // params[1] for inport 0's element type (int32 for any signed integer).
  bool readParameters() override;

  const std::string& getUpperLimit() const { return upperLimit_; }
  const std::string& getLowerLimit() const { return lowerLimit_; }

 private:
  std::string upperLimit_;
  std::string lowerLimit_;
};

// The input cast to the output's element type, rounded as "RndMeth" says.
class BZDataTypeConversion : public BZBlock {
 public:
  explicit BZDataTypeConversion(ModelServices* model) : BZBlock(model) {}
  bool hasOutputFunction() const override { return true; }
  void buildOutput() override;
  bool isDataTypeConversion() const override { return true; }
  // Also "RndMeth" and "SaturateOnIntegerOverflow".
  bool readParameters() override;

  bool saturates() const { return saturate_; }
  const std::string& getRoundingMethod() const { return roundingMethod_; }

 private:
  bool saturate_ = false;
  std::string roundingMethod_;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_BLOCKS_ARITHMETIC_BLOCKS_H
