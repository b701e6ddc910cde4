// A block parameter text evaluated by the host into numbers, and those
// numbers as the constant expression that a block keeps in its params
// (bz_block.h) and uses in its statements. The block classes
// (arithmetic_blocks.h, routing_blocks.h) make one on the stack while they
// read a parameter and keep only its expression. Each number is read at the
// element type (heldValue); a text that gives no number the type holds
// stands for no value, and the block fails where it uses it. A parameter of
// a structure type (a state's initial value, a constant bus) is evaluated
// member by member (StructParam).
#ifndef DORVA_ENGINE_BLOCKS_RUN_TIME_PARAM_H
#define DORVA_ENGINE_BLOCKS_RUN_TIME_PARAM_H

#include <optional>
#include <string>
#include <vector>

#include "engine/ir/object.h"

namespace DVIR {

class AggregateType;
class BZBlock;
class Expression;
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

  // The values as the element type holds them; none after a failure.
  const std::vector<double>& getValues() const { return values_; }
  // The element type; a structure type is replaced by boolean.
  TObject* getType() const { return type_; }
  // Why the text stands for no value of the type: it gives no number or a
  // complex one, the type has no numbers, or the type cannot hold a number
  // it gives ("\"3.5\" gives 3.5, which int8 cannot hold"); "" when it
  // gives values.
  const std::string& getFailure() const { return failure_; }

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
  std::string failure_;
};

// The value that a parameter of the built-in type holds for a number the
// host gives: the number itself where the type holds it exactly (an integer
// type's -0 as 0), for single the nearest single, as the generated
// parameter data holds it. None where the type cannot hold it: a fraction,
// a number beyond the range, a NaN or an infinity in an integer type,
// anything but 0 and 1 in boolean, a finite number beyond single's range,
// any number in a type without numbers (void).
std::optional<double> heldValue(double value, const TObject* type);

// The constant expression of the parameter text for the element type, as
// the block stores it in its params (see RunTimeParam::toConstantVector).
// Where the text stands for no value, the expression is a nop that the
// block keeps with the reason "<what>: <failure>" (BZBlock::keepValueFailure),
// so that each function whose statements use it fails the block.
ExpressionImpl* evaluateParameter(BZBlock& block, const std::string& what, const std::string& text, TObject* type);

// The structure type that a type stands for, through typedef names; null
// for any other type.
AggregateType* structureTypeOf(TObject* type);

// A parameter text for a structure type (a bus). The host sets a structure
// from one number by giving that number to every scalar member; so does
// this class: it evaluates the text at each member's own type (RunTimeParam;
// nested structures member by member, array members as their element type)
// and keeps one constant per member.
class StructParam {
 public:
  // Evaluates at once, one host call per member. type and block are not
  // owned; block must outlive the call.
  StructParam(const std::string& text, AggregateType* type, BZBlock* block);

  // Why the text cannot set the structure (it gives no number or several
  // for a member, or no number the member's type holds); "" when it sets
  // every member.
  const std::string& getFailure() const { return failure_; }
  // Appends target.<member> := <its constant> for every member, in
  // declaration order, to the block-stack top; each access is made on a new
  // copy of the target's node. Appends nothing after a failure.
  void assignEveryMember(const Expression& target) const;

 private:
  struct Member {
    std::vector<std::string> path;  // member names from the structure down
    ExpressionImpl* value;          // factory-owned constant
  };
  void evaluateMembers(const std::string& text, AggregateType* type, std::vector<std::string>& path,
                       BZBlock* block);

  std::vector<Member> members_;
  std::string failure_;
};

// target := the value of a parameter for a target of type `type`: `value`
// itself for any type but a structure (a value of one element sets every
// element; a value of another count than the target's is an unsupported
// form); a structure takes the text member by member (StructParam). Where
// the text cannot set it (no single number for a member, or a vector of
// structures), the block records the unsupported form "<what>: <why>" and
// target := nop. The statements go to the block-stack top.
void assignParameterValue(BZBlock& block, const std::string& what, const std::string& text, TObject* type,
                          Expression target, const Expression& value);

}  // namespace DVIR

#endif  // DORVA_ENGINE_BLOCKS_RUN_TIME_PARAM_H
