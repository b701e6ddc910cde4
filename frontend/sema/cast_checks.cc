// The checks of casts (C casts and the four keyword casts), typed by their
// target without checking that the operand converts to it; of sizeof, which
// records the size of its operand's type; and of new, delete, throw and
// typeid, whose types are fixed by their forms.
#include <ostream>

#include "frontend/base/trace.h"
#include "frontend/sema/ambiguity_resolution.h"
#include "frontend/sema/call_checks.h"
#include "frontend/sema/declaration_checks.h"
#include "frontend/sema/env.h"
#include "frontend/sema/expression_checks.h"

namespace norba {

namespace {

// The type of sizeof applied to `type` (named `text` in the trace), with
// its size stored in `size`.
Type* sizeofType(Env& env, Type* type, int& size, const FeString& text) {
  Type* t = type->asRval();
  env.requireCompleteType("compute size of", t);
  try {
    size = t->reprSize();
    traceStream("sizeof") << "sizeof(" << text << ") is " << size << std::endl;
  } catch (const XReprSize& failure) {
    if (t->isArrayType() && t->asArrayType()->size == ArrayType::DYN_SIZE) {
      size = 0;
      env.warning("taking the sizeof a dynamically-sized array");
      traceStream("sizeof") << "sizeof(" << text << ") is dynamic.." << std::endl;
    } else if (t->isArrayType() && t->asArrayType()->size == ArrayType::NO_SIZE &&
               env.lang.arrayWithoutSizeIsComplete) {
      return sizeofType(env, t->asArrayType()->eltType, size, text);
    } else {
      return env.error(failure.msg, EF_NONE);
    }
  }
  return t->isError() ? t : env.getSimpleType(ST_UNSIGNED_INT);
}

bool definesAType(const ASTTypeId* typeId) {
  return typeId->spec->isTS_classSpec() || typeId->spec->isTS_enumSpec();
}

}  // namespace

Type* E_cast::itcheck(Env& env, Expression*&) {
  if (definesAType(ctype)) return env.error(ctype->spec->loc, "cannot define types in a cast");
  TypeIdTcheck tc(DF_NONE, DC_E_CAST);
  ctype = tcheckTypeId(env, ctype, tc);
  expr->tcheck(env, expr);

  Type* target = ctype->getType();
  if (env.lang.castKeepsLvalue && expr->type->isReference() && !target->isReference()) {
    return lvalueType(env, target);
  }
  return target;
}

Type* E_keywordCast::itcheck(Env& env, Expression*&) {
  if (definesAType(ctype)) {
    return env.error(ctype->spec->loc, FeString("cannot define types in a ") + castKeywordName(key));
  }
  TypeIdTcheck tc(DF_NONE, DC_E_KEYWORDCAST);
  ctype = tcheckTypeId(env, ctype, tc);
  expr->tcheck(env, expr);
  return ctype->getType();
}

Type* E_sizeof::itcheck(Env& env, Expression*&) {
  expr->tcheck(env, expr);
  return sizeofType(env, expr->type, size, expr->exprToString());
}

Type* E_sizeofType::itcheck(Env& env, Expression*&) {
  if (definesAType(atype)) return env.error("cannot define types in a 'sizeof' expression");
  TypeIdTcheck tc(DF_NONE, DC_E_SIZEOFTYPE);
  atype = tcheckTypeId(env, atype, tc);
  return sizeofType(env, atype->getType(), size, atype->getType()->toString());
}

// ---------------------------------------------------------------- new, delete, throw, typeid

Type* E_new::itcheck(Env& env, Expression*&) {
  ArgumentInfoArray placementInfo(countArguments(placementArgs) + 1);
  placementArgs = checkArgumentList(placementArgs, env, placementInfo, nullptr);

  TypeIdTcheck tc(DF_NONE, DC_E_NEW, &arraySize);
  atype = tcheckTypeId(env, atype, tc);
  Type* t = atype->getType();

  // A class is constructed also when no parentheses were written.
  if (t->isCompoundType() && !ctorArgs) ctorArgs = new ArgExpressionListOpt(nullptr);
  if (ctorArgs) {
    ArgumentInfoArray argInfo(countArguments(ctorArgs->list) + 1);
    ctorArgs->list = checkArgumentList(ctorArgs->list, env, argInfo, nullptr);
    ctorVar = checkConstructorCall(env, atype->spec->loc, t, ctorArgs->list, argInfo);
  }
  return t->isError() ? t : env.makePointerType(CV_NONE, t);
}

Type* E_delete::itcheck(Env& env, Expression*&) {
  expr->tcheck(env, expr);
  Type* t = expr->type->asRval();
  if (!t->isPointerType() && !t->isGeneralDependent()) {
    env.errorForType(t, FeString("can only delete pointers, not `") + t->toString() + "'");
  }
  return env.getSimpleType(ST_VOID);
}

Type* E_throw::itcheck(Env& env, Expression*&) {
  if (expr) expr->tcheck(env, expr);
  return env.getSimpleType(ST_VOID);
}

Type* E_typeidExpr::itcheck(Env& env, Expression*&) {
  expr->tcheck(env, expr);
  return env.typeInfoReference();
}

Type* E_typeidType::itcheck(Env& env, Expression*&) {
  TypeIdTcheck tc(DF_NONE, DC_E_TYPEIDTYPE);
  ttype = tcheckTypeId(env, ttype, tc);
  return env.typeInfoReference();
}

}  // namespace norba
