// The declaration rules of overloaded operators: an operator is a function,
// a member unless the operator may be a non-member, with the number of
// parameters its operator takes (the receiver counted), an int as the
// optional second parameter of ++ and --, and no default arguments.
#include "frontend/base/exceptions.h"
#include "frontend/sema/declaration_checks.h"
#include "frontend/sema/env.h"
#include "frontend/sema/variable.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "cc_tcheck";

// What each overloadable operator allows.
enum OperatorShape : unsigned {
  NONMEMBER = 0x1,  // may be a non-member
  ONEPARAM = 0x2,
  TWOPARAMS = 0x4,
  ANYPARAMS = 0x8,
  INCDEC = 0x10,  // a second parameter, when present, must be int
};

constexpr unsigned kUnaryOrBinary = NONMEMBER | ONEPARAM | TWOPARAMS;
constexpr unsigned kBinary = NONMEMBER | TWOPARAMS;

// Indexed by OverloadableOp.
constexpr unsigned kOperatorShapes[NUM_OVERLOADABLE_OPS] = {
    NONMEMBER | ONEPARAM,           // !
    NONMEMBER | ONEPARAM,           // ~
    kUnaryOrBinary | INCDEC,        // ++
    kUnaryOrBinary | INCDEC,        // --
    kUnaryOrBinary,                 // +
    kUnaryOrBinary,                 // -
    kUnaryOrBinary,                 // *
    kUnaryOrBinary,                 // &
    kBinary,                        // /
    kBinary,                        // %
    kBinary,                        // <<
    kBinary,                        // >>
    kBinary,                        // ^
    kBinary,                        // |
    TWOPARAMS,                      // =
    kBinary, kBinary, kBinary,      // += -= *=
    kBinary, kBinary, kBinary,      // /= %= <<=
    kBinary, kBinary, kBinary,      // >>= &= ^=
    kBinary,                        // |=
    kBinary, kBinary, kBinary,      // == != <
    kBinary, kBinary, kBinary,      // > <= >=
    kBinary, kBinary,               // && ||
    ONEPARAM,                       // ->
    kBinary,                        // ->*
    TWOPARAMS,                      // []
    ANYPARAMS,                      // ()
    kBinary,                        // ,
    0,                              // ?: cannot be declared
    kUnaryOrBinary,                 // <?
    kUnaryOrBinary,                 // >?
};

const char* parameterCountText(unsigned shape) {
  if ((shape & ONEPARAM) && (shape & TWOPARAMS)) return "one or two parameters";
  return (shape & TWOPARAMS) ? "two parameters" : "one parameter";
}

bool parameterCountFits(unsigned shape, int count) {
  return ((shape & ONEPARAM) && count == 1) || ((shape & TWOPARAMS) && count == 2);
}

bool isPlainInt(const Type* t) { return t->isSimple(ST_INT) && t->getCVFlags() == CV_NONE; }

}  // namespace

void checkOperatorDecl(Env& env, DeclaratorTcheck& dt, SourceLocation loc, const PQName* name,
                       Scope* scope) {
  const FeString text = name->toString();
  if (!dt.type->isFunctionType()) {
    env.error(loc, "operators must be functions");
    return;
  }
  const OperatorName* op = name->asPQ_operatorC()->o;
  if (scope->isClassScope() && (dt.dflags & DF_STATIC) && !op->isON_newDel()) {
    env.error(loc, "operator member functions (other than new/delete) cannot be static");
    return;
  }
  if (op->isON_newDel()) return;

  unsigned shape = ONEPARAM;
  if (op->isON_operator()) {
    const OverloadableOp code = op->asON_operatorC()->op;
    if (static_cast<unsigned>(code) >= NUM_OVERLOADABLE_OPS) xfailure("validCode(o->op)");
    shape = kOperatorShapes[code];
  }
  if (!(shape & (ONEPARAM | TWOPARAMS | ANYPARAMS))) {
    xfailure("desc & (ONEPARAM | TWOPARAMS | ANYPARAMS)");
  }

  if (!scope->isClassScope() && !(shape & NONMEMBER)) {
    env.error(loc, text + " must be a member function");
  }

  FunctionType* ft = dt.type->asFunctionType();
  const int count = ft->params.count();
  if (!(shape & ANYPARAMS) && !parameterCountFits(shape, count)) {
    env.error(loc, text + " must have " + parameterCountText(shape) +
                       (ft->isMethod() ? " (including receiver object)" : ""));
  }
  if ((shape & INCDEC) && count == 2) {
    Type* second = static_cast<Variable*>(ft->params.nth(1))->type;
    if (!isPlainInt(second)) {
      env.error(loc, FeString(ft->isMethod() ? "" : "second ") + "parameter of " + text +
                         " must have type `int', not `" + second->toString() +
                         "', if it is present");
    }
  }
  // Inside a class the defaults are checked after the members, so the
  // mark of a written initialiser tells.
  for (PtrListIter it(ft->params); !it.isDone(); it.adv()) {
    const Variable* param = static_cast<Variable*>(it.data());
    if (param->value || param->hasFlag(DF_INITIALIZED)) {
      env.error(loc, text + " cannot have default arguments");
    }
  }
}

}  // namespace norba
