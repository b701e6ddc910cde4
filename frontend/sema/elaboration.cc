#include "frontend/sema/elaboration.h"

#include <ostream>

#include "frontend/base/exceptions.h"
#include "frontend/base/trace.h"
#include "frontend/sema/variable.h"
#include "frontend/types/compound_type.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "elaborate";

// Top-level forms visited by every elaboration of the process.
int topFormCount = 0;

// The index of the first parameter after the receiver.
int firstParameter(const FunctionType* ft) { return ft->isMethod() ? 1 : 0; }

// The constructors of `ct`, in declaration order.
std::vector<Variable*> constructorsOf(CompoundType* ct, StringRef ctorName) {
  std::vector<Variable*> ctors;
  Variable* found = ct->lookupLocal(ctorName, LF_INNER_ONLY);
  if (!found) return ctors;
  if (!found->overloadSet) {
    ctors.push_back(found);
    return ctors;
  }
  for (PtrListIter it(found->overloadSet->members()); !it.isDone(); it.adv()) {
    ctors.push_back(static_cast<Variable*>(it.data()));
  }
  return ctors;
}

// A constructor all of whose parameters have defaults.
Variable* defaultConstructor(CompoundType* ct, StringRef ctorName) {
  for (Variable* ctor : constructorsOf(ct, ctorName)) {
    const FunctionType* ft = ctor->type->asFunctionType();
    if (ft->paramsHaveDefaultsAfter(firstParameter(ft))) return ctor;
  }
  return nullptr;
}

// A constructor whose first parameter is a reference to the class and whose
// later parameters have defaults.
Variable* copyConstructor(CompoundType* ct, StringRef ctorName) {
  for (Variable* ctor : constructorsOf(ct, ctorName)) {
    const FunctionType* ft = ctor->type->asFunctionType();
    const int first = firstParameter(ft);
    if (ft->params.count() <= first) continue;
    const Variable* param = static_cast<const Variable*>(ft->params.nth(first));
    if (param->type->isReference() && param->type->getAtType()->ifCompoundType() == ct &&
        ft->paramsHaveDefaultsAfter(first + 1)) {
      return ctor;
    }
  }
  return nullptr;
}

}  // namespace

ElabVisitor::ElabVisitor(StringInternTable& strings, TypeFactory& types, TranslationUnit* unit)
    : loweredVisitor(this, 0),
      strings(strings),
      types(types),
      unit(unit),
      loc(LOC_UNKNOWN),
      receiverName(strings.add("__receiver")) {
  functionStack.reserve(10);
  fullExpressionAnnotStack.reserve(10);
}

ElabVisitor::~ElabVisitor() = default;

void ElabVisitor::elaborate() { unit->walk(loweredVisitor); }

// ---- Visits

bool ElabVisitor::visitTopForm(TopForm* form) {
  traceStream("elabtopform") << ++topFormCount << std::endl;
  if (doing(EA_DECLARATIONS) && form->isTF_decl()) {
    elaborateDeclaration(form->asTF_decl()->decl);
    return false;
  }
  return true;
}

bool ElabVisitor::visitFunction(Function* f) {
  // A function the type checker has not reached has nothing to elaborate.
  if (!f->funcType) return false;
  functionStack.push_back(f);
  return true;
}

void ElabVisitor::postvisitFunction(Function*) { functionStack.pop_back(); }

bool ElabVisitor::visitStatement(Statement* s) {
  loc = s->loc;
  if (doing(EA_DECLARATIONS) && s->isS_decl()) {
    elaborateDeclaration(s->asS_decl()->decl);
    return false;
  }
  return true;
}

bool ElabVisitor::visitCondition(Condition* c) {
  if (doing(EA_DECLARATIONS) && c->isCN_decl()) {
    ASTTypeId* typeId = c->asCN_decl()->typeId;
    elaborateDeclarator(typeId->decl, DF_NONE);
    return false;
  }
  return true;
}

bool ElabVisitor::visitFullExpression(FullExpression* e) {
  fullExpressionAnnotStack.push_back(&e->annot);
  return true;
}

void ElabVisitor::postvisitFullExpression(FullExpression*) { fullExpressionAnnotStack.pop_back(); }

bool ElabVisitor::visitInitializer(Initializer* init) {
  if (init->isIN_expr() || init->isIN_ctor()) fullExpressionAnnotStack.push_back(&init->annot);
  return true;
}

void ElabVisitor::postvisitInitializer(Initializer* init) {
  if (init->isIN_expr() || init->isIN_ctor()) fullExpressionAnnotStack.pop_back();
}

// ---- Declarations

void ElabVisitor::elaborateDeclaration(Declaration* declaration) {
  for (Declarator* d = declaration->decllist; d; d = d->next) {
    elaborateDeclarator(d, declaration->dflags);
  }
  if (declaration->spec) declaration->spec->walk(loweredVisitor);
}

void ElabVisitor::elaborateDeclarator(Declarator* d, DeclFlagSet dflags) {
  Variable* var = d->var;
  if (!var || !var->type) return;
  if (var->type->isFunctionType() || var->hasFlag(DF_TYPEDEF) || var->hasFlag(DF_PARAMETER)) return;
  if (var->hasFlag(DF_EXTERN) && !(dflags & DF_EXTERN)) xfailure("isExtern");

  CompoundType* ct = var->type->ifCompoundType();
  if (!ct) {
    if (d->init) d->init->walk(loweredVisitor);
    return;
  }
  if (d->init) {
    xassert(!var->hasFlag(DF_TEMPORARY));
    xassert(!d->ctorStatement);
    fullExpressionAnnotStack.push_back(&d->init->annot);
    d->ctorStatement = makeCtorStatement(var, ct, d->init);
    fullExpressionAnnotStack.pop_back();
  } else if (!var->hasFlag(DF_MEMBER) && !(dflags & DF_EXTERN)) {
    xfailure("should not be reachable");
  }
  // An abstract declarator names nothing to destroy.
  if (!(dflags & DF_EXTERN) && var->name && !var->hasFlag(DF_MEMBER)) {
    xassert(!d->dtorStatement);
    d->dtorStatement = makeDtorStatement(var, ct);
  }
}

Statement* ElabVisitor::makeCtorStatement(Variable* var, CompoundType* ct, Initializer* init) {
  const StringRef ctorName = strings.add("constructor-special");
  Variable* ctor = nullptr;
  ArgExpression* args = nullptr;
  switch (init->kind()) {
    case Initializer::IN_EXPR: {
      IN_expr* in = init->asIN_expr();
      ctor = copyConstructor(ct, ctorName);
      args = new ArgExpression(cloneDefunctChildren ? in->e->deepCopy() : in->e);
      if (!cloneDefunctChildren) in->e = nullptr;
      break;
    }
    case Initializer::IN_COMPOUND:
      ctor = defaultConstructor(ct, ctorName);
      break;
    case Initializer::IN_CTOR: {
      IN_ctor* in = init->asIN_ctor();
      ctor = in->ctorVar;
      if (cloneDefunctChildren) {
        ArgExpression** tail = &args;
        for (ArgExpression* a = in->args; a; a = a->next) {
          *tail = new ArgExpression(a->expr->deepCopy());
          tail = &(*tail)->next;
        }
      } else {
        args = in->args;
        in->args = nullptr;
      }
      break;
    }
    default:
      return nullptr;
  }
  E_constructor* construction = new E_constructor(new TS_type(loc, var->type), args);
  construction->type = var->type;
  construction->ctorVar = ctor;
  construction->retObj = makeVariableRef(var);
  return new S_expr(loc, new FullExpression(construction));
}

Statement* ElabVisitor::makeDtorStatement(Variable* var, CompoundType* ct) {
  FeString dtorText = FeString("~") + (ct->name ? ct->name : "");
  Variable* dtor = ct->lookupLocal(strings.add(dtorText.c_str()), LF_INNER_ONLY);
  if (!dtor) return nullptr;
  E_fieldAcc* access = new E_fieldAcc(makeVariableRef(var), new PQ_variable(loc, dtor));
  access->field = dtor;
  access->type = dtor->type;
  E_funCall* call = new E_funCall(access, nullptr);
  call->type = dtor->type->asFunctionType()->retType;
  return new S_expr(loc, new FullExpression(call));
}

Expression* ElabVisitor::makeVariableRef(Variable* var) {
  E_variable* ref = new E_variable(new PQ_variable(loc, var));
  ref->var = var;
  ref->type = var->type->isReference() ? var->type : types.makeReferenceType(var->type);
  return ref;
}

}  // namespace norba
