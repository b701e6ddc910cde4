// The check of C casts: typed by their target, without checking that the
// operand converts to it.
#include "frontend/sema/ambiguity_resolution.h"
#include "frontend/sema/declaration_checks.h"
#include "frontend/sema/env.h"
#include "frontend/sema/expression_checks.h"

namespace norba {

Type* E_cast::itcheck(Env& env, Expression*&) {
  TypeSpecifier* spec = ctype->spec;
  if (spec->isTS_classSpec() || spec->isTS_enumSpec()) {
    return env.error(spec->loc, "cannot define types in a cast", EF_NONE);
  }
  TypeIdTcheck tc(DF_NONE, DC_E_CAST);
  ctype = tcheckTypeId(env, ctype, tc);
  expr->tcheck(env, expr);

  Type* target = ctype->getType();
  if (env.lang.castKeepsLvalue && expr->type->isReference() && !target->isReference()) {
    return lvalueType(env, target);
  }
  return target;
}

}  // namespace norba
