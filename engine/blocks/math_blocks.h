// The blocks that turn the operator named by their "Operator" property into
// statements: elementary math functions, trigonometry, logical operators and
// comparisons. Each contributes to the output function only. The base is in
// bz_block.h; the arithmetic blocks are in arithmetic_blocks.h.
#ifndef DORVA_ENGINE_BLOCKS_MATH_BLOCKS_H
#define DORVA_ENGINE_BLOCKS_MATH_BLOCKS_H

#include <string>

#include "engine/blocks/bz_block.h"

namespace DVIR {

// exp, log, 10^u, log10, square, pow, reciprocal, hypot, rem and mod of
// its inputs, marked with the rounding method.
class BZMath : public BZBlock {
 public:
  explicit BZMath(ModelServices* model) : BZBlock(model) {}
  bool hasOutputFunction() const override { return true; }
  void buildOutput() override;
  // Also "RndMeth", "SaturateOnIntegerOverflow" and "Operator".
  bool readParameters() override;

  bool saturates() const { return saturate_; }
  const std::string& getOperator() const { return operator_; }
  const std::string& getRoundingMethod() const { return roundingMethod_; }

 private:
  // The statement of the operator on the first input u0, computed in type
  // `in`; false for an operator without one.
  bool buildOperation(TObject* in, TObject* out, const Expression& u0);

  bool saturate_ = false;
  std::string operator_;
  std::string roundingMethod_;
};

// y0 := the generated-code function of the operator's name over all inputs.
class BZTrigonometry : public BZBlock {
 public:
  explicit BZTrigonometry(ModelServices* model) : BZBlock(model) {}
  bool hasOutputFunction() const override { return true; }
  void buildOutput() override;
  // Also "Operator".
  bool readParameters() override;

  const std::string& getOperator() const { return operator_; }

 private:
  std::string operator_;
};

// NOT, AND, OR, NAND, NOR, XOR or NXOR of the inputs' truth values, each input
// taken at its own port's type (a non-boolean one compared with its zero).
class BZLogic : public BZBlock {
 public:
  explicit BZLogic(ModelServices* model) : BZBlock(model) {}
  bool hasOutputFunction() const override { return true; }
  void buildOutput() override;
  bool isLogic() const override { return true; }
  // Also "Operator".
  bool readParameters() override;

  const std::string& getOperator() const { return operator_; }

 private:
  std::string operator_;
};

// y0 := u0 <op> u1 for > >= < <= == ~=.
class BZRelationalOperator : public BZBlock {
 public:
  explicit BZRelationalOperator(ModelServices* model) : BZBlock(model) {}
  bool hasOutputFunction() const override { return true; }
  void buildOutput() override;
  bool isRelationalOperator() const override { return true; }
  // Also "Operator".
  bool readParameters() override;

  const std::string& getOperator() const { return operator_; }

 private:
  std::string operator_;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_BLOCKS_MATH_BLOCKS_H
