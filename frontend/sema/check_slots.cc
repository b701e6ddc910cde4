// The base bodies of the type checker's operations on the syntax-tree
// families (declared in frontend/ast/syntax_tree.nodes). A kind whose own
// check is not written yet reaches these and raises XUnimp with its name, so
// that nothing unchecked passes as checked.
#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/sema/const_value.h"

namespace norba {

namespace {

constexpr const char* kSource = "cc_tcheck";

// Names the caller's line in the exception.
[[noreturn]] void notChecked(const char* what, const char* kindName, int line = __builtin_LINE()) {
  throwUnimplemented(FeString(what) + " of " + kindName, kSource, line);
}

}  // namespace

void TopForm::tcheck(Env&) { notChecked("type check", kindText()); }
void PQName::tcheck(Env&, Scope*, LookupFlagSet) { notChecked("type check", kindText()); }
Type* TypeSpecifier::itcheck(Env&, DeclFlagSet) { notChecked("type check", kindText()); }
void Member::tcheck(Env&) { notChecked("type check", kindText()); }
void IDeclarator::tcheck(Env&, DeclaratorTcheck&) { notChecked("type check", kindText()); }
void Statement::itcheck(Env&) { notChecked("type check", kindText()); }
void Condition::itcheck(Env&) { notChecked("type check", kindText()); }
Type* Expression::itcheck(Env&, Expression*&) { notChecked("type check", kindText()); }
void Initializer::tcheck(Env&, Type*) { notChecked("type check", kindText()); }
void TemplateDeclaration::itcheck(Env&) { notChecked("type check", kindText()); }
void TemplateParameter::tcheck(Env&, int&) { notChecked("type check", kindText()); }
void TemplateArgument::tcheck(Env&, STemplateArgument&) { notChecked("type check", kindText()); }
void NamespaceDecl::tcheck(Env&) { notChecked("type check", kindText()); }
Type* ASTTypeof::itcheck(Env&, DeclFlagSet) { notChecked("type check", kindText()); }

ConstValue Expression::extConstEval(ConstEvalContext&) const {
  ConstValue value;
  value.setError(FeString(kindText()) + " is not constEval'able");
  return value;
}

bool Expression::extHasUnparenthesizedGT() { return false; }

ConstValue E_alignofType::extConstEval(ConstEvalContext&) const {
  ConstValue value;
  value.setUnsigned(ST_UNSIGNED_INT, static_cast<std::uint32_t>(alignment));
  return value;
}

}  // namespace norba
