// A block parameter text evaluated by the host into numbers, and those
// numbers as the constant expression that a block keeps in its params
// (bz_block.h) and uses in its statements. The block classes
// (arithmetic_blocks.h, routing_blocks.h) make one on the stack while they
// read a parameter and keep only its expression.
#ifndef DORVA_ENGINE_MODEL_RUN_TIME_PARAM_H
#define DORVA_ENGINE_MODEL_RUN_TIME_PARAM_H

#include <string>
#include <vector>

#include "engine/ir/object.h"

namespace DVIR {

class BZBlock;
class ExpressionImpl;
class TObject;

class RunTimeParam : public Object {
 public:
  // Evaluates text at once for values of the element type. type and block
  // are not owned; block must outlive the call (its BID goes to the host).
  // Warnings go to standard output; a host error of the evaluation passes.
  RunTimeParam(const std::string& text, TObject* type, BZBlock* block);
  RunTimeParam(const RunTimeParam&) = delete;
  RunTimeParam& operator=(const RunTimeParam&) = delete;

  // A new factory-owned expression of the values: a nop for none, a
  // constant for one, a constant vector typed as an array of the element
  // type for several.
  ExpressionImpl* toConstantVector() const;

  const std::vector<double>& getValues() const { return values_; }
  // The element type; a structure type is replaced by boolean.
  TObject* getType() const { return type_; }

  // "(para <id>)".
  void print(std::ostream& out) const override;

 private:
  // Built-in types ask the host ("dorva.internal.getValue"); a structure
  // type gives the value 0 as boolean; any other type gives no values.
  void evaluate(const std::string& text);
  void askHost(const std::string& text, const std::string& typeName);

  TObject* type_;
  BZBlock* block_;
  std::vector<double> values_;
};

// The constant expression of the parameter text for the element type, as a
// block stores it in its params (see RunTimeParam::toConstantVector).
ExpressionImpl* evaluateParameter(const std::string& text, TObject* type, BZBlock* block);

}  // namespace DVIR

#endif  // DORVA_ENGINE_MODEL_RUN_TIME_PARAM_H
