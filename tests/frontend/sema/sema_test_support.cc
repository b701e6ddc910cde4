#include "sema_test_support.h"

#include "frontend/ast/syntax_tree.h"

namespace norba {

// An integer literal prints as written, a variable reference as its name;
// nothing else is printed by these tests.
FeString exprToString(const Expression* e) {
  if (e->isE_intLit()) return e->asE_intLitC()->text;
  if (e->isE_variable()) return pqNameToString(e->asE_variableC()->name);
  return e->kindText();
}

// Qualifiers and the last name joined by "::"; template arguments left out.
FeString pqNameToString(const PQName* name) {
  FeStringBuilder sb;
  for (; name->isPQ_qualifier(); name = name->asPQ_qualifierC()->rest) {
    sb << name->asPQ_qualifierC()->qualifier << "::";
  }
  if (name->isPQ_name()) sb << name->asPQ_nameC()->name;
  if (name->isPQ_template()) sb << name->asPQ_templateC()->name;
  return sb.str();
}

TypeParam::TypeParam(KeepingTypeFactory& types, const char* name, int ordinal)
    : typeVar(new TypeVariable(name ? intern(name) : nullptr)) {
  type = types.typeOf(typeVar.get());
  var = new Variable(LOC_UNKNOWN, typeVar->name, type, DF_TYPEDEF | DF_TEMPL_PARAM);
  var->setParameterOrdinal(ordinal);
  typeVar->typedefVar = var;
}

}  // namespace norba
