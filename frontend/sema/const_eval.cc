// Folding checked expressions into constant values (const_value.h): the
// literals, enumerators and const variables with a value, sizes, and the
// operators over them. Folding reports nothing itself: a problem becomes an
// error value whose message the caller reports.
#include <algorithm>

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/sema/const_value.h"
#include "frontend/sema/variable.h"
#include "frontend/types/type.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "const_eval";

ConstValue errorValue(const FeString& message) {
  ConstValue value;
  value.setError(message);
  return value;
}

ConstValue dependentValue() {
  ConstValue value;
  value.setDependent();
  return value;
}

// Gives ST_ERROR for a type that is not simple. classifyType maps that to K_ERROR, so the literal
// cases run into their assertion instead of folding a value under an unsuitable type.
SimpleTypeId simpleIdOf(const Type* t) {
  const Type* r = t->asRval();
  return r->isCVSimpleType() ? r->asSimpleTypeC()->type : ST_ERROR;
}

// A literal's value under its checked type, which must be integral.
ConstValue integralLiteral(const Type* type, std::uint32_t bits, const char* badType) {
  // The 32 bits are reinterpreted, not range-checked: 0xFFFFFFFF becomes -1 under ST_INT and stays
  // 4294967295 under ST_UNSIGNED_INT.
  ConstValue value;
  const SimpleTypeId id = simpleIdOf(type);
  switch (ConstValue::classifyType(id)) {
    case ConstValue::K_SIGNED:
      value.setSigned(id, static_cast<std::int32_t>(bits));
      break;
    case ConstValue::K_UNSIGNED:
      value.setUnsigned(id, bits);
      break;
    default:
      failAssertion(badType, kAssertSource, __LINE__);
  }
  return value;
}

// The order of the tests matters. An enumerator answers from its stored number before constness is
// looked at, and a const atomic variable with a value is folded before the dependent tests are
// reached.
ConstValue variableValue(const E_variable* e, ConstEvalContext& ctx) {
  const Variable* var = e->var;
  const FeString notConst = FeString("can't const-eval non-const variable `") +
                            (var && var->name ? var->name : "") + "'";
  if (!var || !var->type) return errorValue(notConst);
  if (var->hasFlag(DF_ENUMERATOR)) {
    ConstValue value;
    value.setSigned(ST_INT, var->enumeratorValue());
    return value;
  }
  const Type* t = var->type;
  if (t->isCVAtomicType() && (t->getCVFlags() & CV_CONST) && var->value) {
    // A constant whose value refers to itself has none.
    if (std::find(ctx.evaluating.begin(), ctx.evaluating.end(), var) != ctx.evaluating.end()) {
      return errorValue(FeString("the value of `") + (var->name ? var->name : "") +
                        "' depends on itself");
    }
    // Pushed before the initializer is folded and popped after it, so the list holds just the
    // chain in progress. For const int a = a + 1, the inner a is found in the list and its error
    // passes out through the addition. Using a constant twice, as in b + b, is no cycle, because
    // the first use has been popped by then.
    ctx.evaluating.push_back(var);
    ConstValue value = var->value->constEval(ctx);
    ctx.evaluating.pop_back();
    return value;
  }
  if (t->isGeneralDependent() && var->value) return dependentValue();
  // A null dependentVar matches nothing, since var is known to be set here.
  if (var->hasFlag(DF_TEMPL_PARAM) || var == ctx.dependentVar) return dependentValue();
  return errorValue(notConst);
}

ConstValue castValue(const E_cast* cast, ConstEvalContext& ctx) {
  ConstValue value = cast->expr->constEval(ctx);
  // convertTo asserts when an error or dependent value has to change its kind, so such values
  // leave first, message included.
  if (value.isError() || value.isDependent()) return value;
  const Type* target = cast->ctype->getType();
  if (target->isCVSimpleType()) {
    const SimpleTypeId id = target->asSimpleTypeC()->type;
    const ConstValue::Kind kind = ConstValue::classifyType(id);
    // void classifies as K_ERROR, so a cast to it falls through to the message at the end.
    if (kind != ConstValue::K_ERROR && kind != ConstValue::K_DEPENDENT) {
      value.convertTo(id);
      return value;
    }
  } else if (target->isEnumType() || target->isPointerType()) {
    // Enum and pointer values are carried as 32-bit ints: (char*)8 becomes the int 8, and 2.7 cast
    // to an enum becomes 2.
    value.convertTo(ST_INT);
    return value;
  }
  return errorValue(
      FeString("in constant expression, can only cast to arithmetic or pointer types, not `") +
      target->toString() + "'");
}

}  // namespace

// Works bottom-up: each operand is folded by a recursive call, and ConstValue's arithmetic
// combines the results. The same context goes down every path, which lets variableValue notice a
// cycle at any depth. Ambiguous nodes must have been resolved before the call.
ConstValue Expression::constEval(ConstEvalContext& ctx) const {
  xassert(!ambiguity);
  // A node without a type was never checked.
  if (!type || type->isError()) return errorValue("failed to tcheck");

  switch (kind()) {
    case E_BOOLLIT: {
      ConstValue value;
      value.setBool(asE_boolLitC()->b);
      return value;
    }
    case E_INTLIT:
      return integralLiteral(type, asE_intLitC()->i, "unexpected intlit type");
    case E_CHARLIT:
      return integralLiteral(type, asE_charLitC()->c, "unexpected charlit type");
    case E_FLOATLIT: {
      ConstValue value;
      const SimpleTypeId id = simpleIdOf(type);
      xassert(ConstValue::classifyType(id) == ConstValue::K_FLOAT);
      value.setFloat(id, static_cast<float>(asE_floatLitC()->f));
      return value;
    }
    case E_VARIABLE:
      return variableValue(asE_variableC(), ctx);
    case E_CONSTRUCTOR: {
      const E_constructor* ctor = asE_constructorC();
      // Covers forms such as int(5), where the first argument's value is the result. int() has no
      // argument and yields the error.
      if (type && type->asRval()->isIntegerType() && ctor->args) {
        return ctor->args->expr->constEval(ctx);
      }
      return errorValue("can only const-eval E_constructors for integer types");
    }
    case E_SIZEOF: {
      ConstValue value;
      value.setUnsigned(ST_UNSIGNED_INT, static_cast<std::uint32_t>(asE_sizeofC()->size));
      return value;
    }
    case E_UNARY: {
      ConstValue value = asE_unaryC()->expr->constEval(ctx);
      value.applyUnary(asE_unaryC()->op);
      return value;
    }
    case E_BINARY: {
      const E_binary* e = asE_binaryC();
      // Just the right operand is folded, so a left side without a constant value does not spoil
      // the result.
      if (e->op == BIN_COMMA) return e->e2->constEval(ctx);
      ConstValue left = e->e1->constEval(ctx);
      // A zero on the left settles the result before the right operand is folded: 0 && 1 / 0 is
      // false, not a division error.
      if (e->op == BIN_AND && left.isZero()) {
        left.setBool(false);
        return left;
      }
      if (e->op == BIN_OR && !left.isZero()) {
        left.setBool(true);
        return left;
      }
      left.applyBinary(e->op, e->e2->constEval(ctx));
      return left;
    }
    case E_ADDROF:
      return asE_addrOfC()->expr->constEvalAddr(ctx);
    case E_CAST:
      return castValue(asE_castC(), ctx);
    case E_COND: {
      const E_cond* e = asE_condC();
      const ConstValue condition = e->cond->constEval(ctx);
      // Has to come before isZero, which counts a dependent value as zero and an error as nonzero
      // and would pick a branch for either.
      if (condition.isError() || condition.isDependent()) return condition;
      // The branch not taken is never folded, so 1 ? 2 : 1 / 0 gives 2.
      return condition.isZero() ? e->el->constEval(ctx) : e->th->constEval(ctx);
    }
    case E_SIZEOFTYPE: {
      const E_sizeofType* e = asE_sizeofTypeC();
      // The size of a dependent type is not settled yet, so the stored number is not read.
      if (e->atype->getType()->isGeneralDependent()) return dependentValue();
      ConstValue value;
      value.setUnsigned(ST_UNSIGNED_INT, static_cast<std::uint32_t>(e->size));
      return value;
    }
    case E_GROUPING:
      return asE_groupingC()->expr->constEval(ctx);
    default:
      return extConstEval(ctx);
  }
}

// Follows an lvalue inward until it meets a pointer expression, whose value is then folded by
// constEval. In &*p the two operators cancel and p itself is folded. A plain variable ends in the
// default case, so &x yields an error.
ConstValue Expression::constEvalAddr(ConstEvalContext& ctx) const {
  switch (kind()) {
    case E_FIELDACC:
      return asE_fieldAccC()->obj->constEvalAddr(ctx);
    case E_DEREF:
      return asE_derefC()->ptr->constEval(ctx);
    case E_CAST:
      return asE_castC()->expr->constEvalAddr(ctx);
    case E_GROUPING:
      return asE_groupingC()->expr->constEvalAddr(ctx);
    case E_KEYWORDCAST:
      switch (asE_keywordCastC()->key) {
        case CK_DYNAMIC:
          return errorValue("can't const-eval dynamic_cast");
        case CK_STATIC:
        case CK_REINTERPRET:
        case CK_CONST:
          return asE_keywordCastC()->expr->constEvalAddr(ctx);
        default:
          // This must not return, or control would run on into the E_ARROW case.
          xfailure("bad CastKeyword");
      }
    case E_ARROW:
      // The left side of an arrow is already a pointer, so its value is wanted here and not its
      // address.
      return asE_arrowC()->obj->constEval(ctx);
    default:
      return errorValue("unhandled case in constEvalAddr");
  }
}

}  // namespace norba
