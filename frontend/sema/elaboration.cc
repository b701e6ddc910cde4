/*
 * Rewrites a type-checked translation unit so that the construction, copying and destruction of
 * class objects stand in the tree as nodes of their own. elaborate() starts the walk, the visit
 * methods ask doing() which activities are on, and the make and build helpers create the nodes.
 * Two stacks give the helpers their context: the enclosing functions, and the annotations that
 * collect the declarations of temporaries. A visit that pushes has a postvisit that pops, and the
 * two must stay balanced. New nodes take their position from `loc`, which follows the statements
 * of the walk.
 */
#include "frontend/sema/elaboration.h"

#include <ostream>
#include <string>

#include "frontend/base/exceptions.h"
#include "frontend/base/trace.h"
#include "frontend/sema/variable.h"
#include "frontend/types/compound_type.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "elaborate";

// Top-level forms visited by every elaboration of the process.
int topFormCount = 0;
// Shared by the names of throw and catch variables, process-wide.
int clauseSerialNumber = 0;

// The index of the first parameter after the receiver.
int firstParameter(const FunctionType* ft) { return ft->isMethod() ? 1 : 0; }

// The members of `ct` named `name` (all overloads), in declaration order.
std::vector<Variable*> membersNamed(CompoundType* ct, StringRef name) {
  // A name that the class does not declare gives an empty vector, so the callers' loops find
  // nothing. A member without an overload set is returned alone. elaborateDeclarator also uses the
  // empty result to recognise a class without constructors.
  std::vector<Variable*> members;
  Variable* found = ct->lookupLocal(name, LF_INNER_ONLY);
  if (!found) return members;
  if (!found->overloadSet) {
    members.push_back(found);
    return members;
  }
  for (PtrListIter it(found->overloadSet->members()); !it.isDone(); it.adv()) {
    members.push_back(static_cast<Variable*>(it.data()));
  }
  return members;
}

// A constructor all of whose parameters have defaults.
Variable* defaultConstructor(CompoundType* ct, StringRef ctorName) {
  for (Variable* ctor : membersNamed(ct, ctorName)) {
    // The first match in declaration order wins. The receiver, where the constructor has one, is
    // left out of the test because it is no written parameter.
    const FunctionType* ft = ctor->type->asFunctionType();
    if (ft->paramsHaveDefaultsAfter(firstParameter(ft))) return ctor;
  }
  return nullptr;
}

// A constructor whose first parameter is a reference to the class and whose
// later parameters have defaults.
Variable* copyConstructor(CompoundType* ct, StringRef ctorName) {
  for (Variable* ctor : membersNamed(ct, ctorName)) {
    const FunctionType* ft = ctor->type->asFunctionType();
    const int first = firstParameter(ft);
    // This test must come before nth(first), which needs a parameter at that index. For C(const
    // C&, int = 0) with a receiver, first is 1 and the count is 3: parameter 1 is the reference to
    // C, and the defaults are required from index 2 on.
    if (ft->params.count() <= first) continue;
    const Variable* param = static_cast<const Variable*>(ft->params.nth(first));
    if (param->type->isReference() && param->type->getAtType()->ifCompoundType() == ct &&
        ft->paramsHaveDefaultsAfter(first + 1)) {
      return ctor;
    }
  }
  return nullptr;
}

// A copy assignment of `ct`: an "operator=" method whose first parameter
// after the receiver is a reference to the class and whose later parameters
// have defaults.
Variable* copyAssignment(CompoundType* ct, StringRef assignName) {
  for (Variable* op : membersNamed(ct, assignName)) {
    const FunctionType* ft = op->type->asFunctionType();
    // Index 0 is the receiver, so a usable operator= has at least two parameters. Assignments from
    // other types pass this test and are turned down by the class comparison below.
    if (!ft || !ft->isMethod() || ft->params.count() < 2) continue;
    const Variable* param = static_cast<const Variable*>(ft->params.nth(1));
    if (param->type->isReference() && param->type->getAtType()->ifCompoundType() == ct &&
        ft->paramsHaveDefaultsAfter(2)) {
      return op;
    }
  }
  return nullptr;
}

// The destructor of `ct`, or null.
Variable* destructorOf(CompoundType* ct, StringInternTable& strings) {
  // A nameless class is looked up under the bare "~". The name is interned first because members
  // are looked up by StringRef.
  const FeString name = FeString("~") + (ct->name ? ct->name : "");
  return ct->lookupLocal(strings.add(name.c_str()), LF_INNER_ONLY);
}

// An implicit member still without a definition.
bool needsDefinition(const Variable* v) {
  // Null is accepted, so the result of a lookup can be passed straight in. The funcDefn test keeps
  // a member from being defined twice, since makeMemberDefinition sets that field.
  return v && v->hasFlag(DF_IMPLICIT) && !v->hasFlag(DF_TYPEDEF) && !v->funcDefn &&
         v->type->isFunctionType();
}

}  // namespace

ElabVisitor::ElabVisitor(StringInternTable& strings, TypeFactory& types, TranslationUnit* unit)
    : loweredVisitor(this, 0),
      strings(strings),
      types(types),
      unit(unit),
      loc(LOC_UNKNOWN),
      receiverName(strings.add("__receiver")) {
  // Ten is only the initial room; deeper nesting makes the vectors grow.
  functionStack.reserve(10);
  fullExpressionAnnotStack.reserve(10);
}

ElabVisitor::~ElabVisitor() = default;

void ElabVisitor::elaborate() { unit->walk(loweredVisitor); }

// ---- Visits

bool ElabVisitor::visitTopForm(TopForm* form) {
  traceStream("elabtopform") << ++topFormCount << std::endl;
  // elaborateDeclaration walks the specifier and the initialisers of non-class variables itself.
  // Returning false keeps the walk from going through the same declaration a second time.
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
  // "<retVar>" is a reference to the returned class, and the return statements of the body
  // construct their value through it. It has to exist before the walk enters the body, because
  // buildReturnCopy asserts it.
  if (doing(EA_RETURN_VALUES) && returnedClass(f) && !f->retVar) {
    Type* retType = f->funcType->retType;
    f->retVar = types.makeVariable(f->nameAndParams->getLoc(), strings.add("<retVar>"),
                                   types.makeReferenceType(retType), DF_PARAMETER, nullptr);
  }
  CompoundType* ct = classOf(f);
  if (ct && doing(EA_DESTRUCTOR_MEMBERS) && f->funcType->hasFlag(FF_DTOR)) {
    buildMemberDtorStatements(f, ct);
  }
  // The list is completed before the walk goes on into the function, so visitMemberInit also meets
  // the initialisers added here and builds their constructor statements like those of written
  // ones.
  if (ct && doing(EA_COMPLETE_CTOR_INITS) && f->funcType->isConstructor()) {
    completeConstructorInits(f, ct);
  }
  return true;
}

void ElabVisitor::postvisitFunction(Function*) { functionStack.pop_back(); }

bool ElabVisitor::visitMemberInit(MemberInit* mi) {
  // Pushed whether or not the activity is on, because postvisitMemberInit pops without a test.
  // Temporaries needed by the initialiser's arguments are declared in this annotation.
  fullExpressionAnnotStack.push_back(&mi->annot);
  if (doing(EA_MEMBER_INIT_CTORS)) buildMemberInitCtorStatement(mi);
  return true;
}

void ElabVisitor::postvisitMemberInit(MemberInit*) { fullExpressionAnnotStack.pop_back(); }

bool ElabVisitor::visitTypeSpecifier(TypeSpecifier* specifier) {
  if (doing(EA_IMPLICIT_MEMBERS) && specifier->isTS_classSpec()) {
    TS_classSpec* classSpec = specifier->asTS_classSpec();
    if (classSpec->ctype && classSpec->members) {
      addImplicitMemberDefinitions(classSpec, classSpec->ctype);
    }
  }
  return true;
}

bool ElabVisitor::visitMember(Member*) { return true; }

bool ElabVisitor::visitStatement(Statement* s) {
  // Expressions carry no position into the helpers, so the nodes built for them take that of the
  // statement visited last.
  loc = s->loc;
  // This runs before the walk reaches the returned expression. The order matters: buildReturnCopy
  // asserts that the expression's annotation is still empty, and walking it first could have put
  // temporaries there.
  if (doing(EA_RETURN_VALUES) && s->isS_return() && s->asS_return()->expr &&
      !functionStack.empty()) {
    Function* f = functionStack.back();
    if (CompoundType* ct = returnedClass(f)) buildReturnCopy(s->asS_return(), f, ct);
  }
  if (doing(EA_DECLARATIONS) && s->isS_decl()) {
    elaborateDeclaration(s->asS_decl()->decl);
    return false;
  }
  return true;
}

bool ElabVisitor::visitCondition(Condition* c) {
  if (doing(EA_DECLARATIONS) && c->isCN_decl()) {
    // A condition has no declaration node around its variable, so the declarator is handled
    // directly and without declaration flags.
    ASTTypeId* typeId = c->asCN_decl()->typeId;
    elaborateDeclarator(typeId->decl, DF_NONE);
    return false;
  }
  return true;
}

bool ElabVisitor::visitExpression(Expression* e) {
  // An expression of dependent type has no settled class to construct or destroy, so it is left
  // alone together with everything below it.
  if (e->isE_stringLit() || (e->type && e->type->isDependent())) return false;
  // The three helpers return false once they have done their work, and the walk then stays out of
  // the expression's children. They return true when there is nothing to do, and the tests further
  // down go on.
  if (doing(EA_THROW_CATCH) && e->isE_throw() && !elaborateThrow(e->asE_throw())) return false;
  if (doing(EA_NEW) && e->isE_new() && !elaborateNew(e->asE_new())) return false;
  if (doing(EA_DELETE) && e->isE_delete() && !elaborateDelete(e->asE_delete())) return false;
  if (e->isE_funCall()) {
    E_funCall* call = e->asE_funCall();
    Type* calleeType = call->func->type ? call->func->type->asRval() : nullptr;
    if (calleeType && calleeType->isFunctionType()) {
      FunctionType* ft = calleeType->asFunctionType();
      // A class result needs an object to be built in, so the call gets a reference to a new
      // temporary. A call that already has a retObj keeps it.
      if (doing(EA_RETURN_VALUES) && !call->retObj && ft->retType->ifCompoundType()) {
        call->retObj = makeVariableRef(makeTemporary(ft->retType));
      }
      if (doing(EA_BY_VALUE_ARGUMENTS)) copyByValueArguments(call->args, ft);
    }
  }
  if (e->isE_constructor()) {
    E_constructor* construction = e->asE_constructor();
    // Without a ctorVar there is no parameter list to match the arguments against.
    if (construction->ctorVar && !construction->artificial) {
      FunctionType* ft = construction->ctorVar->type->asFunctionType();
      xassert(ft->isConstructor());
      if (doing(EA_BY_VALUE_ARGUMENTS)) copyByValueArguments(construction->args, ft);
    }
  }
  return true;
}

void ElabVisitor::copyByValueArguments(ArgExpression* args, FunctionType* ft) {
  // For f(x) with a class parameter C, the argument becomes the comma expression (construct
  // temp-name-0 from x, temp-name-0). Arguments are matched to parameters by position, and the
  // loop ends with the shorter list, so arguments beyond the declared parameters stay as they are.
  PtrListIter params(ft->params);
  if (ft->isMethod() && !params.isDone()) params.adv();  // the receiver has no argument
  for (ArgExpression* a = args; a && !params.isDone(); a = a->next, params.adv()) {
    Type* type = static_cast<Variable*>(params.data())->type;
    CompoundType* ct = type->isReference() ? nullptr : type->ifCompoundType();
    // References and non-class parameters need no copy. The loop header still advances both lists,
    // so the pairing holds. The copy constructor takes its source by reference, which is why
    // visiting the new construction does not wrap its argument again.
    if (!ct || !a->expr) continue;
    Variable* temp = makeTemporary(type);
    E_constructor* copy =
        makeConstruction(makeVariableRef(temp), type,
                         copyConstructor(ct, strings.add("constructor-special")),
                         new ArgExpression(a->expr));
    // A second reference node is made because the first one now belongs to the construction as its
    // retObj.
    Expression* target = makeVariableRef(temp);
    xassert(target->type->isReference());
    // The comma operator evaluates the copy first and then yields the temporary, so the callee
    // receives an object that is already constructed. The original argument lies below the copy,
    // where the walk can still reach it.
    E_binary* byValueArg = new E_binary(copy, BIN_COMMA, target);
    byValueArg->type = target->type;
    xassert(byValueArg->type->isReference());
    a->expr = byValueArg;
  }
}

bool ElabVisitor::visitFullExpression(FullExpression* e) {
  fullExpressionAnnotStack.push_back(&e->annot);
  return true;
}

void ElabVisitor::postvisitFullExpression(FullExpression*) { fullExpressionAnnotStack.pop_back(); }

bool ElabVisitor::visitInitializer(Initializer* init) {
  // An initialiser of another kind pushes nothing. postvisitInitializer repeats this test, and the
  // two conditions must stay the same or the stack loses its balance.
  if (init->isIN_expr() || init->isIN_ctor()) fullExpressionAnnotStack.push_back(&init->annot);
  return true;
}

void ElabVisitor::postvisitInitializer(Initializer* init) {
  if (init->isIN_expr() || init->isIN_ctor()) fullExpressionAnnotStack.pop_back();
}

// ---- Implicit special members

// The definitions are appended before the walk enters the class body, so
// the walk elaborates them like written ones: the constructors' and the
// destructor's member work comes from activities 8, 4 and 2.
void ElabVisitor::addImplicitMemberDefinitions(TS_classSpec* classSpec, CompoundType* ct) {
  const StringRef ctorName = strings.add("constructor-special");
  OwnerTailList<Member>& members = classSpec->members->list;
  const SourceLocation where = classSpec->loc;
  // The new members take the position of the class specifier. The previous position is put back at
  // the end because the walk continues with it.
  const SourceLocation saved = loc;
  loc = where;
  Type* receiverType = types.makeTypeOf_receiver(loc, ct, CV_NONE, nullptr);
  // Each constructor definition gets a receiver variable of its own, while the receiver type is
  // shared. The assignment and the destructor pass null instead and use the receiver of their
  // function type.
  auto newReceiver = [&]() {
    return types.makeVariable(loc, receiverName, receiverType, DF_PARAMETER, nullptr);
  };

  Variable* defaultCtor = defaultConstructor(ct, ctorName);
  if (needsDefinition(defaultCtor)) {
    Function* f = makeMemberDefinition(defaultCtor, newReceiver(),
                                       new S_compound(loc, new OwnerTailList<Statement>()));
    members.append(new MR_func(loc, f));
  }

  Variable* copyCtor = copyConstructor(ct, ctorName);
  if (needsDefinition(copyCtor)) {
    Function* f = makeMemberDefinition(copyCtor, newReceiver(),
                                       new S_compound(loc, new OwnerTailList<Statement>()));
    const FunctionType* ft = copyCtor->type->asFunctionType();
    // The source is the very parameter Variable of the function type. makeMemberDefinition puts
    // the same one into the written parameter list, so references in the initialisers name the
    // parameter of the definition.
    Variable* source = static_cast<Variable*>(ft->params.nth(firstParameter(ft)));
    std::vector<MemberInit*> inits;
    for (PtrListIter it(ct->bases.base()); !it.isDone(); it.adv()) {
      const BaseClass* base = static_cast<const BaseClass*>(it.data());
      inits.push_back(makeCopyInit(source, base->ct, nullptr));
    }
    for (PtrListIter it(ct->dataMembers); !it.isDone(); it.adv()) {
      inits.push_back(makeCopyInit(source, nullptr, static_cast<Variable*>(it.data())));
    }
    // Linking from the back to the front of the list keeps the order: for A, b, c the links are
    // made for c, then b, then A, and f->inits ends up at A.
    for (auto it = inits.rbegin(); it != inits.rend(); ++it) {
      (*it)->next = f->inits;
      f->inits = *it;
    }
    members.append(new MR_func(loc, f));
  }

  Variable* assign = copyAssignment(ct, strings.add("operator="));
  if (needsDefinition(assign)) {
    // The body comes second because makeCopyAssignmentBody needs the function's type and receiver,
    // which are set by makeMemberDefinition.
    Function* f = makeMemberDefinition(assign, nullptr, nullptr);
    f->body = makeCopyAssignmentBody(f, ct);
    members.append(new MR_func(loc, f));
  }

  Variable* dtor = destructorOf(ct, strings);
  if (needsDefinition(dtor)) {
    members.append(new MR_func(
        loc, makeMemberDefinition(dtor, nullptr,
                                  new S_compound(loc, new OwnerTailList<Statement>()))));
  }
  loc = saved;
}

Function* ElabVisitor::makeMemberDefinition(Variable* member, Variable* receiver,
                                            S_compound* body) {
  FunctionType* ft = member->type->asFunctionType();
  ASTTypeId* params = nullptr;
  // `tail` points at the link to fill next, so parameters are appended in order and the first one
  // needs no special case.
  ASTTypeId** tail = &params;
  PtrListIter it(ft->params);
  if (ft->isMethod() && !it.isDone()) it.adv();  // the receiver is no written parameter
  for (; !it.isDone(); it.adv()) {
    Variable* param = static_cast<Variable*>(it.data());
    Declarator* d = new Declarator(new D_name(loc, new PQ_variable(loc, param)), nullptr);
    d->var = param;
    d->type = param->type;
    *tail = new ASTTypeId(new TS_type(loc, param->type), d);
    tail = &(*tail)->next;
  }
  Declarator* nameAndParams = new Declarator(
      new D_func(loc, new D_name(loc, new PQ_variable(loc, member)), params, CV_NONE, nullptr,
                 nullptr),
      nullptr);
  nameAndParams->var = member;
  nameAndParams->type = ft;
  Function* f = new Function(DF_MEMBER, new TS_type(loc, ft->retType), nameAndParams, nullptr,
                             body, nullptr);
  f->funcType = ft;
  // Without a receiver from the caller the one of the function type is used. makeReceiverObject
  // and classOf read this field later.
  f->receiver = receiver ? receiver : ft->getReceiver();
  f->implicitlyDefined = true;
  // From here on needsDefinition is false for the member, so elaborating the class again adds no
  // second definition.
  member->funcDefn = f;
  return f;
}

// An initialiser of `base` or `member` that copies it from `source`, the
// copy constructor's parameter.
MemberInit* ElabVisitor::makeCopyInit(Variable* source, CompoundType* base, Variable* member) {
  Expression* from = makeVariableRef(source);
  // A member is copied from the same member of the source, while a base is copied from the whole
  // source object.
  if (member) from = makeMemberRef(from, member);
  Variable* named = member ? member : base->typedefVar;
  MemberInit* mi = new MemberInit(new PQ_variable(loc, named), new ArgExpression(from));
  mi->base = base;
  mi->member = member;
  // A member of non-class type is given no copy constructor here.
  CompoundType* constructed = member ? member->type->ifCompoundType() : base;
  if (constructed) mi->ctorVar = copyConstructor(constructed, strings.add("constructor-special"));
  return mi;
}

// For each base an "operator=" call on the receiver object, for each member
// an assignment (its "operator=" for a class member), then "return *this".
S_compound* ElabVisitor::makeCopyAssignmentBody(Function* f, CompoundType* ct) {
  const FunctionType* assignFt = f->funcType;
  // The receiver and the source, and nothing else: an implicit assignment has no further
  // parameters with defaults.
  xassert(assignFt->params.count() == 2);
  Variable* source = static_cast<Variable*>(assignFt->params.nth(1));
  const StringRef assignName = strings.add("operator=");
  OwnerTailList<Statement>* stmts = new OwnerTailList<Statement>();
  // A call of `op` on `obj` with `arg`, as a statement.
  auto callAssign = [&](Expression* obj, Variable* op, Expression* arg) {
    // The call has the form obj.operator=(arg). `obj` and `arg` become part of the new tree, so
    // each call needs nodes of its own.
    E_fieldAcc* access = new E_fieldAcc(obj, new PQ_variable(loc, op));
    access->field = op;
    access->type = op->type;
    E_funCall* call = new E_funCall(access, new ArgExpression(arg));
    call->type = op->type->asFunctionType()->retType;
    stmts->append(new S_expr(loc, new FullExpression(call)));
  };
  for (PtrListIter it(ct->bases.base()); !it.isDone(); it.adv()) {
    const BaseClass* base = static_cast<const BaseClass*>(it.data());
    Variable* op = copyAssignment(base->ct, assignName);
    if (op) callAssign(makeReceiverObject(f), op, makeVariableRef(source));
  }
  for (PtrListIter it(ct->dataMembers); !it.isDone(); it.adv()) {
    Variable* member = static_cast<Variable*>(it.data());
    Expression* target = makeMemberRef(makeReceiverObject(f), member);
    Expression* from = makeMemberRef(makeVariableRef(source), member);
    CompoundType* memberClass = member->type->ifCompoundType();
    if (memberClass) {
      // A class member in which no copy assignment is found falls through to the plain assignment
      // below.
      if (Variable* op = copyAssignment(memberClass, assignName)) {
        callAssign(target, op, from);
        continue;
      }
    }
    E_assign* assignment = new E_assign(target, BIN_ASSIGN, from);
    assignment->type = target->type;
    stmts->append(new S_expr(loc, new FullExpression(assignment)));
  }
  stmts->append(new S_return(loc, new FullExpression(makeReceiverObject(f))));
  return new S_compound(loc, stmts);
}

// ---- Declarations

void ElabVisitor::elaborateDeclaration(Declaration* declaration) {
  // Several declarators can share one specifier, as in "C a, b;". They are elaborated one by one,
  // and the specifier is walked once after them, so that a class defined in it is reached too.
  for (Declarator* d = declaration->decllist; d; d = d->next) {
    elaborateDeclarator(d, declaration->dflags);
  }
  if (declaration->spec) declaration->spec->walk(loweredVisitor);
}

void ElabVisitor::elaborateDeclarator(Declarator* d, DeclFlagSet dflags) {
  Variable* var = d->var;
  if (!var || !var->type) return;
  // Functions and typedefs are no objects, and parameters are not constructed by their own
  // declarator.
  if (var->type->isFunctionType() || var->hasFlag(DF_TYPEDEF) || var->hasFlag(DF_PARAMETER)) return;
  if (var->hasFlag(DF_EXTERN) && !(dflags & DF_EXTERN)) xfailure("isExtern");

  CompoundType* ct = var->type->ifCompoundType();
  // A variable of non-class type needs no constructor or destructor statement, but its initialiser
  // may contain calls or constructions that do need work.
  if (!ct) {
    if (d->init) d->init->walk(loweredVisitor);
    return;
  }
  if (d->init) {
    const bool isTemporary = var->hasFlag(DF_TEMPORARY);
    const bool isAbstract = var->name == nullptr;
    xassert(!isTemporary);
    xassert(!isAbstract);
    // A declarator is elaborated at most once; a second pass would build another constructor
    // statement for the same object.
    xassert(!d->ctorStatement);
    // The walk does not go through visitInitializer for a class variable, so the annotation is
    // made the innermost one by hand while the statement is built.
    fullExpressionAnnotStack.push_back(&d->init->annot);
    d->ctorStatement = makeCtorStatement(var, ct, d->init);
    fullExpressionAnnotStack.pop_back();
  } else if (!var->hasFlag(DF_MEMBER) && !var->hasFlag(DF_TEMPORARY) && !(dflags & DF_EXTERN) &&
             !membersNamed(ct, strings.add("constructor-special")).empty()) {
    // The checker gives every constructed object an initialiser; a
    // temporary is constructed by the expression that it receives, and a C
    // structure (without constructors) is not constructed at all.
    xfailure("should not be reachable");
  }
  // An abstract declarator names nothing to destroy.
  if (!(dflags & DF_EXTERN) && var->name && !var->hasFlag(DF_MEMBER)) {
    // Temporaries from makeTemporary come through here as well: they have no initialiser and so no
    // constructor statement, but they do get their destructor call. The result is null for a class
    // without a destructor.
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
      // An expression belongs to one parent. Either the statement gets a deep copy and the
      // initialiser keeps its own, or the expression moves and the old link is cleared. The
      // IN_CTOR case treats its argument list the same way.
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
  // retObj names the object that the construction fills, here the declared variable itself.
  construction->retObj = makeVariableRef(var);
  return new S_expr(loc, new FullExpression(construction));
}

Statement* ElabVisitor::makeDtorStatement(Variable* var, CompoundType* ct) {
  return makeDtorCall(makeVariableRef(var), ct);
}

bool ElabVisitor::visitHandler(Handler* h) {
  // This has to precede the early returns below, because postvisitHandler pops for every handler.
  fullExpressionAnnotStack.push_back(&h->annot);
  if (!doing(EA_THROW_CATCH) || h->isEllipsis() || h->globalVar) return true;
  // A handler may name a type without a declarator; then there is no parameter and nothing to
  // build.
  Variable* param = h->typeId->decl ? h->typeId->decl->var : nullptr;
  CompoundType* ct = param && param->type ? param->type->asRval()->ifCompoundType() : nullptr;
  if (!ct) return true;
  Type* type = param->type->asRval();
  // The counter is shared with elaborateThrow: if a handler takes catchClause-name-0, a throw
  // elaborated next gets throwClause-name-1.
  const FeString name =
      FeString("catchClause-name-") + std::to_string(clauseSerialNumber++).c_str();
  h->globalVar = types.makeVariable(loc, strings.add(name.c_str()), type, DF_STATIC | DF_GLOBAL,
                                    nullptr);
  // A parameter taken by value is a copy of the caught object.
  if (!param->type->isReference()) {
    E_constructor* copy =
        new E_constructor(new TS_type(loc, type), new ArgExpression(makeVariableRef(h->globalVar)));
    copy->type = type;
    copy->ctorVar = copyConstructor(ct, strings.add("constructor-special"));
    copy->retObj = makeVariableRef(param);
    h->localArg = copy;
  }
  // The global object is destroyed whether the parameter was a copy or a reference. The statement
  // is null when the class has no destructor.
  h->globalDtorStatement = makeDtorCall(makeVariableRef(h->globalVar), ct);
  return true;
}

void ElabVisitor::postvisitHandler(Handler*) { fullExpressionAnnotStack.pop_back(); }

// ---- Throw, new and delete

bool ElabVisitor::elaborateThrow(E_throw* e) {
  // A bare "throw;" has no operand to copy, and a throw that already has its globalVar is not
  // elaborated again.
  if (!e->expr || !e->expr->type || e->globalVar) return true;
  Type* type = e->expr->type->asRval();
  CompoundType* ct = type->ifCompoundType();
  if (!ct) return true;
  const FeString name =
      FeString("throwClause-name-") + std::to_string(clauseSerialNumber++).c_str();
  e->globalVar = types.makeVariable(loc, strings.add(name.c_str()), type, DF_STATIC | DF_GLOBAL,
                                    nullptr);
  // With the clone switch on, the throw keeps its operand beside the copy. Otherwise the operand
  // moves into the constructor call and e->expr is null from then on.
  Expression* thrown = cloneDefunctChildren ? e->expr->deepCopy() : e->expr;
  if (!cloneDefunctChildren) e->expr = nullptr;
  e->globalCtorStatement =
      makeCtorCall(makeVariableRef(e->globalVar), type,
                   copyConstructor(ct, strings.add("constructor-special")), new ArgExpression(thrown));
  return false;
}

bool ElabVisitor::elaborateNew(E_new* e) {
  Type* pointer = e->type ? e->type->asRval() : nullptr;
  if (!pointer || !pointer->isPointerType() || e->heapVar) return true;
  Type* type = pointer->getAtType();
  if (!type->ifCompoundType()) return true;
  const FeString name = FeString("e_new-name-") + std::to_string(e_newSerialNumber++).c_str();
  // heapVar has the class type and not the pointer type, so that a reference to it denotes the new
  // object to be constructed.
  e->heapVar = types.makeVariable(loc, strings.add(name.c_str()), type, DF_NONE, nullptr);
  ArgExpression* args = nullptr;
  if (e->ctorArgs) {
    args = takeArguments(e->ctorArgs->list);
    // takeArguments has handed back the same list, so the link must be cleared here or the
    // arguments would hang in two places of the tree.
    if (!cloneDefunctChildren) e->ctorArgs->list = nullptr;
  }
  e->ctorStatement = makeCtorCall(makeVariableRef(e->heapVar), type, e->ctorVar, args);
  return false;
}

bool ElabVisitor::elaborateDelete(E_delete* e) {
  Type* pointer = e->expr && e->expr->type ? e->expr->type->asRval() : nullptr;
  if (!pointer || !pointer->isPointerType() || e->dtorStatement) return true;
  CompoundType* ct = pointer->getAtType()->ifCompoundType();
  // A class that is only declared has no known members, so no destructor can be looked up.
  if (!ct || ct->forward) return true;
  // The operand is copied whatever the clone switch says, because the delete expression keeps its
  // own operand.
  E_deref* object = new E_deref(e->expr->deepCopy());
  object->type = types.makeReferenceType(pointer->getAtType());
  e->dtorStatement = makeDtorCall(object, ct);
  return false;
}

ArgExpression* ElabVisitor::takeArguments(ArgExpression* args) const {
  // With the switch off nothing is copied: the caller gets its own list back and must clear the
  // link it came from.
  if (!cloneDefunctChildren) return args;
  ArgExpression* copies = nullptr;
  ArgExpression** tail = &copies;
  for (ArgExpression* a = args; a; a = a->next) {
    *tail = new ArgExpression(a->expr->deepCopy());
    tail = &(*tail)->next;
  }
  return copies;
}

E_constructor* ElabVisitor::makeConstruction(Expression* obj, Type* type, Variable* ctor,
                                             ArgExpression* args) {
  // `obj` and `args` become children of the result. copyByValueArguments uses the node within an
  // expression, and makeCtorCall wraps it as a statement.
  E_constructor* construction = new E_constructor(new TS_type(loc, type), args);
  construction->type = type;
  construction->ctorVar = ctor;
  construction->retObj = obj;
  return construction;
}

Statement* ElabVisitor::makeCtorCall(Expression* obj, Type* type, Variable* ctor,
                                     ArgExpression* args) {
  return new S_expr(loc, new FullExpression(makeConstruction(obj, type, ctor, args)));
}

// ---- Returned class values

CompoundType* ElabVisitor::returnedClass(Function* f) const {
  // A constructor's return type names its class; it returns nothing.
  if (!f->funcType || f->funcType->isConstructor() || !f->funcType->retType) return nullptr;
  return f->funcType->retType->ifCompoundType();
}

// The returned value copy-constructs "<retVar>"; the return keeps no value
// (or a copy of it, with the clone switch on).
void ElabVisitor::buildReturnCopy(S_return* ret, Function* f, CompoundType* ct) {
  // visitFunction created the variable under the same activity and the same returnedClass test.
  xassert(f->retVar);
  xassert(!ret->ctorStatement);
  // The FullExpression may be deleted below, and declarations of temporaries held in its
  // annotation would be lost with it.
  xassert(ret->expr->annot.isEmpty());
  Expression* value = ret->expr->expr;
  if (cloneDefunctChildren) {
    value = value->deepCopy();
  } else {
    ret->expr->expr = nullptr;  // the expression moves into the copy
    delete ret->expr;
    ret->expr = nullptr;
  }
  Type* type = f->funcType->retType;
  E_constructor* construction =
      new E_constructor(new TS_type(loc, type), new ArgExpression(value));
  construction->type = type;
  construction->ctorVar = copyConstructor(ct, strings.add("constructor-special"));
  construction->retObj = makeVariableRef(f->retVar);
  const ArgExpression* args0 = construction->args;
  xassert(args0 && !args0->next);  // args0->count() == 1
  ret->ctorStatement = new S_expr(loc, new FullExpression(construction));
}

Variable* ElabVisitor::makeTemporary(Type* type) {
  // The caller must be within a construct that pushed its annotation; there is no other place to
  // declare a temporary.
  xassert(!fullExpressionAnnotStack.empty());
  xassert(type->ifCompoundType());
  const FeString name = FeString("temp-name-") + std::to_string(tempSerialNumber++).c_str();
  Variable* var = types.makeVariable(loc, strings.add(name.c_str()), type, DF_TEMPORARY, nullptr);
  Declarator* d = new Declarator(new D_name(loc, new PQ_variable(loc, var)), nullptr);
  d->var = var;
  d->type = type;
  Declaration* declaration = new Declaration(DF_TEMPORARY, new TS_type(loc, type), d);
  // Elaborating the declaration first attaches the destructor call, so the annotation receives a
  // declaration that is already complete. The innermost annotation is used, which ties the
  // temporary to the closest enclosing full expression, initialiser or handler.
  elaborateDeclaration(declaration);
  fullExpressionAnnotStack.back()->append(declaration);
  return var;
}

// ---- Constructors and destructors of members and bases

CompoundType* ElabVisitor::classOf(Function* f) const {
  // A function without a receiver gives null, and visitFunction then skips the constructor and
  // destructor work.
  if (!f->receiver || !f->receiver->type->isReference()) return nullptr;
  return f->receiver->type->getAtType()->ifCompoundType();
}

void ElabVisitor::buildMemberInitCtorStatement(MemberInit* mi) {
  xassert(mi->member || mi->base);
  xassert(!mi->ctorStatement);
  // The innermost function is the constructor that the initialiser belongs to; its receiver
  // supplies the object under construction.
  Function* f = functionStack.back();
  Expression* target = makeReceiverObject(f);
  Type* type = target->type->getAtType();
  if (mi->member) {
    target = makeMemberRef(target, mi->member);
    type = mi->member->type;
  }
  ArgExpression* args = nullptr;
  if (cloneDefunctChildren) {
    ArgExpression** tail = &args;
    for (ArgExpression* a = mi->args; a; a = a->next) {
      *tail = new ArgExpression(a->expr->deepCopy());
      tail = &(*tail)->next;
    }
  } else {
    // The list moves into the construction and mi->args is cleared, so that the arguments keep a
    // single owner.
    args = mi->args;
    mi->args = nullptr;
  }
  E_constructor* construction = new E_constructor(new TS_type(loc, type), args);
  construction->type = type;
  construction->ctorVar = mi->ctorVar;
  construction->retObj = target;
  mi->ctorStatement = new S_expr(loc, new FullExpression(construction));
}

// Every direct non-virtual base, then every data member, in declaration
// order: the written initialiser when there is one, else (for a class-type
// member or base) a default construction.
void ElabVisitor::completeConstructorInits(Function* f, CompoundType* ct) {
  // Take a class with base A and members int n, B b, whose constructor is written as b(1), n(2).
  // The rebuilt list is a default construction of A, then n(2), then b(1).
  const StringRef ctorName = strings.add("constructor-special");
  std::vector<MemberInit*> written;
  for (MemberInit* mi = f->inits; mi; mi = mi->next) written.push_back(mi);
  std::vector<MemberInit*> rebuilt;
  auto take = [&written](CompoundType* base, Variable* member) -> MemberInit* {
    for (MemberInit*& mi : written) {
      if (mi && ((base && mi->base == base) || (member && mi->member == member))) {
        MemberInit* found = mi;
        // Clearing the entry marks the initialiser as used. Whatever is still non-null after both
        // loops is appended at the end, so no written initialiser is lost.
        mi = nullptr;
        return found;
      }
    }
    return nullptr;
  };
  for (PtrListIter it(ct->bases.base()); !it.isDone(); it.adv()) {
    const BaseClass* base = static_cast<const BaseClass*>(it.data());
    // No default construction is added for a virtual base. If an initialiser is written for one,
    // it is left unmatched and comes after the members.
    if (base->isVirtual) continue;
    MemberInit* mi = take(base->ct, nullptr);
    if (!mi) {
      mi = new MemberInit(new PQ_variable(loc, base->ct->typedefVar), nullptr);
      mi->base = base->ct;
      mi->ctorVar = defaultConstructor(base->ct, ctorName);
    }
    rebuilt.push_back(mi);
  }
  for (PtrListIter it(ct->dataMembers); !it.isDone(); it.adv()) {
    Variable* member = static_cast<Variable*>(it.data());
    MemberInit* mi = take(nullptr, member);
    CompoundType* memberClass = member->type->ifCompoundType();
    // A member of non-class type without a written initialiser gets none, so nothing is built for
    // it.
    if (!mi && memberClass) {
      mi = new MemberInit(new PQ_variable(loc, member), nullptr);
      mi->member = member;
      mi->ctorVar = defaultConstructor(memberClass, ctorName);
    }
    if (mi) rebuilt.push_back(mi);
  }
  // Whatever matched nothing keeps its place after the others.
  for (MemberInit* mi : written) {
    if (mi) rebuilt.push_back(mi);
  }
  f->inits = nullptr;
  for (auto it = rebuilt.rbegin(); it != rebuilt.rend(); ++it) {
    (*it)->next = f->inits;
    f->inits = *it;
  }
}

// Destructor calls on the receiver object for each base, then on each
// class-type data member, in declaration order, as one compound statement.
void ElabVisitor::buildMemberDtorStatements(Function* f, CompoundType* ct) {
  xassert(!f->dtorStatement);
  OwnerTailList<Statement>* calls = new OwnerTailList<Statement>();
  for (PtrListIter it(ct->bases.base()); !it.isDone(); it.adv()) {
    const BaseClass* base = static_cast<const BaseClass*>(it.data());
    // A base without a destructor yields null and adds no statement.
    if (Statement* call = makeDtorCall(makeReceiverObject(f), base->ct)) calls->append(call);
  }
  for (PtrListIter it(ct->dataMembers); !it.isDone(); it.adv()) {
    Variable* member = static_cast<Variable*>(it.data());
    CompoundType* memberClass = member->type->ifCompoundType();
    if (!memberClass) continue;
    Expression* obj = makeMemberRef(makeReceiverObject(f), member);
    if (Statement* call = makeDtorCall(obj, memberClass)) calls->append(call);
  }
  f->dtorStatement = new S_compound(loc, calls);
}

Statement* ElabVisitor::makeDtorCall(Expression* obj, CompoundType* ct) {
  FeString dtorText = FeString("~") + (ct->name ? ct->name : "");
  Variable* dtor = ct->lookupLocal(strings.add(dtorText.c_str()), LF_INNER_ONLY);
  // The function takes over `obj`, so the object expression is deleted when there is no destructor
  // to call on it. Callers must not use it afterwards and must expect a null result.
  if (!dtor) {
    delete obj;
    return nullptr;
  }
  E_fieldAcc* access = new E_fieldAcc(obj, new PQ_variable(loc, dtor));
  access->field = dtor;
  access->type = dtor->type;
  E_funCall* call = new E_funCall(access, nullptr);
  call->type = dtor->type->asFunctionType()->retType;
  return new S_expr(loc, new FullExpression(call));
}

Expression* ElabVisitor::makeReceiverObject(Function* f) {
  // With a receiver of type C& this builds *this: the E_this node has type C* and the dereference
  // has type C&. Each call makes new nodes, since each result goes into a different place of the
  // tree.
  E_this* self = new E_this();
  self->receiver = f->receiver;
  self->type = types.makePointerType(CV_NONE, f->receiver->type->getAtType());
  E_deref* object = new E_deref(self);
  object->type = f->receiver->type;
  return object;
}

Expression* ElabVisitor::makeMemberRef(Expression* obj, Variable* member) {
  E_fieldAcc* access = new E_fieldAcc(obj, new PQ_variable(loc, member));
  access->field = member;
  // A member of type int gives an access of type int&, while one declared as int& keeps its type,
  // so no reference to a reference arises. makeVariableRef follows the same rule.
  access->type = member->type->isReference() ? member->type : types.makeReferenceType(member->type);
  return access;
}

Expression* ElabVisitor::makeVariableRef(Variable* var) {
  E_variable* ref = new E_variable(new PQ_variable(loc, var));
  ref->var = var;
  ref->type = var->type->isReference() ? var->type : types.makeReferenceType(var->type);
  return ref;
}

}  // namespace norba
