// ConstValue, the value that constant evaluation folds an expression into:
// a value of a built-in arithmetic simple type, an error with its message,
// or a mark that the value depends on a template parameter; and
// ConstEvalContext, what the evaluation needs to know of its surroundings.
// Folding follows this front end's arithmetic: integers are 32 bits wide,
// floating values single precision, and narrow types are clamped, not
// wrapped. Expression::constEval (const_eval.cc) folds a checked
// expression; the kinds it does not fold hand their own values out through
// Expression::extConstEval.
#ifndef NORBA_FRONTEND_SEMA_CONST_VALUE_H
#define NORBA_FRONTEND_SEMA_CONST_VALUE_H

#include <cstdint>
#include <memory>
#include <vector>

#include "frontend/ast/cc_flags.h"
#include "frontend/base/fe_string.h"

namespace norba {

class Variable;

class ConstValue {
 public:
  // The kind of a value, by its simple type.
  enum Kind {
    K_SIGNED,     // char, signed char, int, long, long long, short, wchar_t
    K_UNSIGNED,   // the unsigned integer types and bool
    K_FLOAT,      // float, double, long double
    K_ERROR,      // void, "...", /*cdtor*/, <error> and every id above <dependent>
    K_DEPENDENT,  // <dependent>
  };
  static Kind classifyType(SimpleTypeId type);

  // An error value without a message.
  ConstValue() : type(ST_ERROR) { payload.ui = 0; }

  Kind kind() const { return classifyType(type); }
  bool isSigned() const { return kind() == K_SIGNED; }
  bool isUnsigned() const { return kind() == K_UNSIGNED; }
  bool isFloat() const { return kind() == K_FLOAT; }
  bool isIntegral() const { return isSigned() || isUnsigned(); }
  bool isError() const { return kind() == K_ERROR; }
  bool isDependent() const { return kind() == K_DEPENDENT; }

  // Each setter asserts that `t` has the matching kind.
  void setSigned(SimpleTypeId t, std::int32_t value);
  void setUnsigned(SimpleTypeId t, std::uint32_t value);
  void setFloat(SimpleTypeId t, float value);
  void setBool(bool flag);
  // The value keeps a copy of `message`, shared by its copies and freed with
  // the last of them, so that an error value dropped on the way (the right
  // operand of an operator whose left one failed) takes its message along.
  void setError(const FeString& message);
  void setDependent();

  std::int32_t getIntegralValue() const;
  float getFloatValue() const { return payload.f; }
  // Null unless the value is an error made by setError; lives as long as the
  // value or a copy of it.
  const FeString* errorMessage() const { return isError() ? message.get() : nullptr; }
  // A float equal to 0.0; any other kind with a zero payload, so a dependent
  // value is zero and an error value is not.
  bool isZero() const;
  // "<type>: <value>", "error: <message>" or "dependent".
  FeString asString() const;

  // -- Arithmetic
  // Converts the value to the type `newType` names; neither kind may be an
  // error or dependent when the kinds differ.
  void convertTo(SimpleTypeId newType);
  void applyIntegralPromotions();
  // Converts both values to their common type.
  void applyUsualArithmeticConversions(ConstValue& other);
  // An error or dependent value stays as it is.
  void applyUnary(UnaryOp op);
  // An error or dependent value on the left stays; one on the right takes
  // the left's place.
  void applyBinary(BinaryOp op, ConstValue other);

  SimpleTypeId type;

 private:
  union {
    std::int32_t si;
    std::uint32_t ui;
    float f;
  } payload;
  std::shared_ptr<const FeString> message;
};

// The variable that counts as dependent when the evaluation meets it (the
// environment's "<dependentVar>"); not owned.
class ConstEvalContext {
 public:
  explicit ConstEvalContext(Variable* dependentVar) : dependentVar(dependentVar) {}

  Variable* dependentVar;
  // The constants whose values are being folded, innermost last; one met
  // again depends on itself.
  std::vector<const Variable*> evaluating;
};

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_CONST_VALUE_H
