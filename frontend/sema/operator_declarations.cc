// The declaration rules of operator functions: which operators may be
// non-members, how many parameters each takes (the receiver counted), the
// int of a postfix increment, and no default arguments.
#include <initializer_list>

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/sema/declaration_checks.h"
#include "frontend/sema/env.h"
#include "frontend/sema/variable.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "cc_tcheck";

enum OperatorDescriptor : unsigned {
  NONMEMBER = 0x1,  // may be a non-member
  ONEPARAM = 0x2,
  TWOPARAMS = 0x4,
  ANYPARAMS = 0x8,
  INCDEC = 0x10,  // a second parameter, when present, must be int
};

unsigned descriptorOf(OverloadableOp op) {
  switch (op) {
    case OP_NOT:
    case OP_BITNOT:
      return NONMEMBER | ONEPARAM;
    case OP_PLUSPLUS:
    case OP_MINUSMINUS:
      return NONMEMBER | ONEPARAM | TWOPARAMS | INCDEC;
    case OP_PLUS:
    case OP_MINUS:
    case OP_STAR:
    case OP_AMPERSAND:
    case OP_MINIMUM:
    case OP_MAXIMUM:
      return NONMEMBER | ONEPARAM | TWOPARAMS;
    case OP_ASSIGN:
    case OP_BRACKETS:
      return TWOPARAMS;
    case OP_ARROW:
      return ONEPARAM;
    case OP_PARENS:
      return ANYPARAMS;
    case OP_QUESTION:
      return 0;
    default:
      return NONMEMBER | TWOPARAMS;
  }
}

}  // namespace

void checkOperatorDecl(Env& env, DeclaratorTcheck& dt, SourceLocation loc, const PQName* name,
                       Scope* scope) {
  xassert(name->isPQ_operator());
  const OperatorName* on = name->asPQ_operatorC()->o;
  const FeString text = name->getName();
  if (!dt.type->isFunctionType()) {
    env.error(loc, "operators must be functions");
    return;
  }
  FunctionType* ft = dt.type->asFunctionType();
  if (scope->isClassScope() && (dt.dflags & DF_STATIC) && !on->isON_newDel()) {
    env.error(loc, "operator member functions (other than new/delete) cannot be static");
  }
  if (on->isON_newDel()) return;

  unsigned desc = ONEPARAM;
  if (on->isON_operator()) {
    const OverloadableOp op = on->asON_operatorC()->op;
    xassert(op >= 0 && op < NUM_OVERLOADABLE_OPS);
    desc = descriptorOf(op);
  }
  xassert(desc & (ONEPARAM | TWOPARAMS | ANYPARAMS));

  if (!scope->isClassScope() && !(desc & NONMEMBER)) {
    env.error(loc, text + " must be a member function");
  }
  const int params = ft->params.count();
  if (!(desc & ANYPARAMS)) {
    const bool one = (desc & ONEPARAM) != 0;
    const bool two = (desc & TWOPARAMS) != 0;
    if (!((one && params == 1) || (two && params == 2))) {
      const char* howMany = one && two ? "one or two parameters" : two ? "two parameters"
                                                                       : "one parameter";
      env.error(loc, text + " must have " + howMany +
                         (ft->isMethod() ? " (including receiver object)" : ""));
    }
  }
  if ((desc & INCDEC) && params == 2) {
    Type* second = static_cast<Variable*>(ft->params.nth(1))->type;
    if (!second->isSimple(ST_INT)) {
      env.error(loc, FeString(ft->isMethod() ? "" : "second ") + "parameter of " + text +
                         " must have type `int', not `" + second->toString() +
                         "', if it is present");
    }
  }
  for (PtrListIter it(ft->params); !it.isDone(); it.adv()) {
    Variable* param = static_cast<Variable*>(it.data());
    if (param->value) env.error(loc, text + " cannot have default arguments");
  }
}

}  // namespace norba
