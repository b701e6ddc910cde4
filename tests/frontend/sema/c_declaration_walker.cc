/*
 * Walks a parsed C unit in source order, fills the environment with what it declares and logs what
 * names resolve to. A declaration first turns its specifier into a type; each declarator then
 * wraps that type and enters a variable, so a later lookup finds what stands before it. Function
 * bodies run inside a parameter scope and nested block scopes, and expressions are reduced to the
 * variables they name. The methods share `env` and `uses`, so the order of their calls decides
 * both the lookup results and the order of the log.
 */
#include "c_declaration_walker.h"

#include <cstdlib>
#include <functional>
#include <string>

#include "frontend/base/source_location.h"
#include "frontend/sema/variable.h"
#include "frontend/types/enum_type.h"

namespace norba {

namespace {

std::string lineOf(SourceLocation loc) { return std::to_string(sourceLocManager->getLine(loc)); }

// Where a found entity was declared: its line, "builtin" or "none".
std::string declarationText(const Variable* v) {
  if (!v) return "none";
  // Tested before lineOf, so that an entity at LOC_INIT is reported by a word and no line is asked
  // for.
  if (v->loc == LOC_INIT) return "builtin";
  return lineOf(v->loc);
}

// Base 0 lets strtol read the C prefixes: `0x10` gives 16, `010` gives 8, and a suffix as in `10u`
// ends the number at 10. A null or non-literal expression gives -1.
int literalValue(const Expression* e) {
  return e && e->isE_intLit() ? static_cast<int>(std::strtol(e->asE_intLitC()->text, nullptr, 0))
                              : -1;
}

CompoundType::Keyword classKeyword(TypeIntr keyword) {
  switch (keyword) {
    case TI_STRUCT:
      return CompoundType::K_STRUCT;
    case TI_UNION:
      return CompoundType::K_UNION;
    default:
      return CompoundType::K_CLASS;
  }
}

// The reading of an ambiguous statement to walk: the declaration when its
// type specifier names a type, else the expression.
Statement* chosenReading(Env& env, Statement* s) {
  // Without an ambiguity link there is one reading and nothing to choose.
  if (!s->ambiguity) return s;
  // Either reading may come first in the pair, so both the statement and its linked alternative
  // are tried for each role.
  Statement* decl = s->isS_decl() ? s : (s->ambiguity->isS_decl() ? s->ambiguity : nullptr);
  Statement* expr = s->isS_expr() ? s : (s->ambiguity->isS_expr() ? s->ambiguity : nullptr);
  if (!decl || !expr) return s;
  TypeSpecifier* spec = decl->asS_decl()->decl->spec;
  // A specifier such as `int` cannot start an expression, so no lookup is needed.
  if (!spec->isTS_name()) return decl;
  // For `a * b;` the lookup of `a` decides: after `typedef int a` it finds a type and the
  // statement declares the pointer `b`; otherwise it is a product. The answer depends on the
  // scopes open now, so the choice must wait until the walk reaches the statement.
  Variable* v = env.findVariable(spec->asTS_name()->name->getName(), LF_ONLY_TYPES);
  return v ? decl : expr;
}

// Resolves the names that an expression uses.
class NameUseVisitor : public ASTVisitor {
 public:
  using Resolve = std::function<void(E_variable*, bool isCallee)>;
  explicit NameUseVisitor(Resolve resolve) : resolve(std::move(resolve)) {}

  // Returning false keeps the tree walk out of the children, because the case has already walked
  // the ones that matter; returning true leaves the descent to the walk itself.
  bool visitExpression(Expression* e) override {
    switch (e->kind()) {
      case Expression::E_VARIABLE:
        resolve(e->asE_variable(), false);
        return false;
      case Expression::E_FUNCALL: {
        E_funCall* call = e->asE_funCall();
        // A plainly named callee is resolved with isCallee set, since an undeclared one is then
        // declared instead of logged as "none". It goes before the arguments, so `g(r)` logs `g`
        // and then `r`.
        if (call->func->isE_variable()) {
          resolve(call->func->asE_variable(), true);
        } else {
          call->func->walk(*this);
        }
        for (ArgExpression* arg = call->args; arg; arg = arg->next) arg->expr->walk(*this);
        return false;
      }
      // Only the object is walked: a member name lives in its class, not among the names that
      // scopes resolve.
      case Expression::E_FIELDACC:
        e->asE_fieldAcc()->obj->walk(*this);
        return false;
      case Expression::E_ARROW:
        e->asE_arrow()->obj->walk(*this);
        return false;
      // Only the operand is walked, so a type name inside the cast's parentheses adds no entry to
      // the log.
      case Expression::E_CAST:
        e->asE_cast()->expr->walk(*this);
        return false;
      case Expression::E_SIZEOFTYPE:
        return false;
      default:
        return true;
    }
  }

 private:
  Resolve resolve;
};

}  // namespace

void CDeclarationWalker::walk(TranslationUnit* unit) {
  for (OwnerTailListIter<TopForm> it(unit->topForms); !it.isDone(); it.adv()) topForm(it.data());
}

void CDeclarationWalker::recordUse(const char* prefix, StringRef name, SourceLocation loc,
                                   const Variable* found) {
  uses.push_back(std::string(prefix) + name + "@" + lineOf(loc) + " -> " + declarationText(found));
}

void CDeclarationWalker::topForm(TopForm* form) {
  // The environment's current location follows the walk; specifierType and statement move it on to
  // finer positions.
  env.setLocation(form->loc);
  if (form->isTF_decl()) declaration(form->asTF_decl()->decl, nullptr);
  if (form->isTF_func()) functionDefinition(form->asTF_func()->f);
}

void CDeclarationWalker::declaration(Declaration* decl, CompoundType* inClass) {
  DeclFlagSet dflags = decl->dflags;
  const bool hasDeclarators = decl->decllist != nullptr;
  // A bare `struct S;` declares the tag in the current scope, while `struct S *p;` may refer to
  // one further out. The flag carries this difference to tagReference.
  if (!hasDeclarators && decl->spec->isTS_elaborated()) dflags |= DF_FORWARD;
  // The specifier is resolved once for the whole list: in `int *p, q;` both declarators start from
  // the same `int`, and a type name is logged once.
  Type* type = specifierType(decl->spec, dflags, hasDeclarators);
  for (Declarator* d = decl->decllist; d; d = d->next) declarator(d, type, dflags, inClass);
}

Type* CDeclarationWalker::specifierType(TypeSpecifier* spec, DeclFlagSet dflags,
                                        bool hasDeclarators) {
  env.setLocation(spec->loc);
  Type* type;
  switch (spec->kind()) {
    case TypeSpecifier::TS_SIMPLE: {
      // A declaration that leaves out its type, as `main() { ... }` does, is treated as having
      // written `int`.
      const SimpleTypeId id = spec->asTS_simple()->id;
      type = env.getSimpleType(id == ST_IMPLICIT_INT ? ST_INT : id);
      break;
    }
    case TypeSpecifier::TS_NAME: {
      PQName* name = spec->asTS_name()->name;
      Variable* v = env.lookupPQ(name, LF_EXPECTING_TYPE | LF_SKIP_CLASSES | LF_SELFNAME);
      // A name that is found but is no typedef still logs its line, marked "not a type", and
      // yields the error type so the walk can go on.
      const bool isType = v && v->hasFlag(DF_TYPEDEF);
      uses.push_back(std::string("type ") + name->getName() + "@" + lineOf(name->loc) + " -> " +
                     (v && !isType ? "not a type " : "") + declarationText(v));
      type = isType ? v->type : env.errorType();
      break;
    }
    case TypeSpecifier::TS_ELABORATED:
      type = tagReference(spec->asTS_elaborated(), dflags);
      break;
    case TypeSpecifier::TS_CLASSSPEC:
      type = classSpecifier(spec->asTS_classSpec(), hasDeclarators);
      break;
    case TypeSpecifier::TS_ENUMSPEC:
      type = enumSpecifier(spec->asTS_enumSpec());
      break;
    default:
      type = env.errorType();
  }
  // Qualifiers go on last, over whichever type the switch produced. When the factory returns null,
  // the unqualified type stays.
  if (spec->cv) {
    if (Type* qualified = env.typeFactory.applyCVToType(spec->loc, spec->cv, type, spec)) {
      type = qualified;
    }
  }
  return type;
}

// Resolves `enum E` or `struct S` written without a body. An unknown enum gives the error type,
// while an unknown class tag is created as a forward class for a later definition to complete.
Type* CDeclarationWalker::tagReference(TS_elaborated* spec, DeclFlagSet dflags) {
  PQName* name = spec->name;
  if (spec->keyword == TI_ENUM) {
    EnumType* et = env.findPQEnumTag(name, LF_NONE);
    recordUse("enum ", name->getName(), name->loc, et ? et->typedefVar : nullptr);
    return et ? env.makeCVAtomicType(et, CV_NONE) : env.errorType();
  }
  CompoundType* ct = (dflags & DF_FORWARD) ? env.findClassTag(name->getName(), LF_INNER_ONLY)
                                           : env.findPQClassTag(name, LF_NONE);
  // Logged before the class is created, so the first mention of a tag reads "-> none". The "struct
  // " prefix also serves unions.
  recordUse("struct ", name->getName(), name->loc, ct ? ct->typedefVar : nullptr);
  if (!ct) {
    env.makeClassType(ct, env.tagAcceptingScope(), name->getName(), spec->loc,
                      classKeyword(spec->keyword), true);
  }
  return env.makeCVAtomicType(ct, CV_NONE);
}

Type* CDeclarationWalker::classSpecifier(TS_classSpec* spec, bool hasDeclarators) {
  StringRef name = spec->name ? spec->name->getName() : nullptr;
  // In `struct { int x; } v;` the type of `v` needs a tag, so one is made up. Without declarators
  // the class stays nameless and is not looked up.
  if (!name && hasDeclarators) name = env.makeAnonymousName(spec->keyword);
  // The innermost scope alone is searched: a definition in a block makes a new class even when an
  // outer one has that tag. A forward class found here is completed in place, so types already
  // built on it see the members.
  CompoundType* ct = name ? env.findClassTag(name, LF_INNER_ONLY) : nullptr;
  if (!ct) {
    env.makeClassType(ct, env.tagAcceptingScope(), name, spec->loc, classKeyword(spec->keyword),
                      false);
  }
  ct->forward = false;
  // With the class pushed as a scope, declarator can find it as the accepting scope and mark the
  // names as members. The matching pop must follow before anything else is declared.
  env.pushExistingScope(ct);
  for (OwnerTailListIter<Member> it(spec->members->list); !it.isDone(); it.adv()) {
    if (it.data()->isMR_decl()) declaration(it.data()->asMR_decl()->d, ct);
  }
  env.popExistingScope(ct);
  return env.makeCVAtomicType(ct, CV_NONE);
}

Type* CDeclarationWalker::enumSpecifier(TS_enumSpec* spec) {
  EnumType* et = types.makeEnum(spec->name);
  Type* type = env.makeEnum(spec->loc, et);
  for (Enumerator* e = spec->elts; e; e = e->next) {
    Variable* v = env.newVariable(e->loc, e->name, type, DF_ENUMERATOR);
    // A written value restarts the count: in `{ RED, GREEN = 5, BLUE }` GREEN stores 5 and leaves
    // nextValue at 6, which BLUE takes.
    const int value = e->expr ? literalValue(e->expr) : et->nextValue;
    // A repeated enumerator name keeps the value first recorded for it.
    if (!et->getValue(e->name)) et->addValue(e->name, value, v);
    et->nextValue = value + 1;
    env.enterVariable(v);
  }
  return type;
}

Variable* CDeclarationWalker::declarator(Declarator* d, Type* specType, DeclFlagSet dflags,
                                         CompoundType* inClass) {
  if (d->init) dflags |= DF_INITIALIZED;
  PQName* name = nullptr;
  D_func* function = nullptr;
  Type* type = declaredType(d->decl, specType, name, function);
  d->type = type;
  // An unnamed declarator has its type stored in `d->type` but enters nothing in a scope.
  if (!name) return nullptr;

  Scope* scope = env.acceptingScope(dflags);
  CompoundType* enclosingClass = nullptr;
  // Outside a class, a name that is neither a function nor `extern` counts as a definition.
  // Functions get that flag from functionDefinition, so a prototype stays a mere declaration.
  if (inClass && scope == inClass) {
    dflags |= DF_MEMBER;
    enclosingClass = inClass;
  } else if (!type->isFunctionType() && !(dflags & DF_EXTERN)) {
    dflags |= DF_DEFINITION;
  }
  // The earlier declaration must be looked up before declareName runs, since it is handed over
  // together with its overload set.
  Variable* prior = env.findForDeclaration(scope, name->getName(), type, CV_NONE);
  OverloadSet* overloadSet = env.overloadSetForDeclaration(prior, type);
  d->var = env.declareName(name->loc, name->getName(), type, dflags, scope, enclosingClass, prior,
                           overloadSet);
  // Walked after the name is declared, because in C a name is in scope within its own initializer:
  // the `x` on the right of `int x = x;` is the new one.
  if (d->init && d->init->isIN_expr()) expression(d->init->asIN_expr()->e);
  return d->var;
}

// Recurses from the outer declarator towards the name and wraps the type on the way. For `int
// *a[3]` the pointer comes first, then the array, giving an array of 3 pointers to int; for `int
// (*a)[3]` the array comes first, giving a pointer to an array.
Type* CDeclarationWalker::declaredType(IDeclarator* d, Type* type, PQName*& name,
                                       D_func*& function) {
  switch (d->kind()) {
    case IDeclarator::D_NAME:
      name = d->asD_name()->name;
      return type;
    case IDeclarator::D_BITFIELD:
      name = d->asD_bitfield()->name;
      return type;
    case IDeclarator::D_POINTER:
      return declaredType(d->getBase(), env.makePointerType(d->asD_pointer()->cv, type), name,
                          function);
    case IDeclarator::D_FUNC:
      function = d->asD_func();
      return declaredType(d->getBase(), functionType(function, type), name, function);
    case IDeclarator::D_ARRAY: {
      const Expression* size = d->asD_array()->size;
      // `a[]` gets NO_SIZE; a written size goes through literalValue.
      const int count = size ? literalValue(size) : ArrayType::NO_SIZE;
      return declaredType(d->getBase(), env.typeFactory.makeArrayType(type, count), name, function);
    }
    case IDeclarator::D_GROUPING:
      return declaredType(d->getBase(), type, name, function);
    default:
      return env.errorType();
  }
}

Type* CDeclarationWalker::functionType(D_func* d, Type* retType) {
  FunctionType* ft = env.makeFunctionType(retType);
  // In C `int f()` says nothing about its parameters, whereas `int f(void)` says there are none.
  // The latter has an entry in `params`, so it misses this flag.
  if (!d->params && env.lang.emptyParamsUnspecified) ft->flags = ft->flags | FF_NO_PARAM_INFO;
  for (ASTTypeId* param = d->params; param; param = param->next) {
    Type* type = specifierType(param->spec, DF_PARAMETER, true);
    PQName* name = nullptr;
    D_func* inner = nullptr;
    type = declaredType(param->decl->decl, type, name, inner);
    // `...` arrives as a parameter of a special simple type; it becomes a flag on the function and
    // adds no parameter.
    if (type->isSimple(ST_ELLIPSIS)) {
      ft->flags = ft->flags | FF_VARARGS;
      continue;
    }
    if (type->isVoid() && !name) continue;  // (void)
    // C adjusts parameter types: `int a[10]` becomes `int *`, and a function becomes a pointer to
    // it. This precedes newVariable, so the variable carries the adjusted type.
    if (type->isArrayType()) type = env.makePointerType(CV_NONE, type->asArrayType()->eltType);
    if (type->isFunctionType()) type = env.makePointerType(CV_NONE, type);
    param->decl->var = env.newVariable(param->decl->getLoc(), name ? name->getName() : nullptr,
                                       type, DF_PARAMETER);
    ft->addParam(param->decl->var);
  }
  env.finishParameters(ft);
  return ft;
}

void CDeclarationWalker::functionDefinition(Function* f) {
  const DeclFlagSet dflags = f->dflags | DF_DEFINITION;
  Type* retType = specifierType(f->retspec, dflags, true);
  // The function is declared before its body is walked, so a recursive call finds it.
  declarator(f->nameAndParams, retType, dflags, nullptr);
  Type* type = f->nameAndParams->type;
  if (!type || !type->isFunctionType() || !f->body) return;

  Scope* parameters = env.openScope(SK_PARAMETER, "function parameter bindings");
  for (PtrListIter it(type->asFunctionType()->params); !it.isDone(); it.adv()) {
    Variable* param = static_cast<Variable*>(it.data());
    // functionType created these variables without entering them in a scope; here the named ones
    // become visible to the body. Unnamed ones cannot be looked up and are left out.
    if (param->name) env.enterVariable(param);
  }
  statement(f->body);
  env.closeScope(parameters);
}

// Accepts null, so an absent `else` branch needs no test at the call.
void CDeclarationWalker::statement(Statement* s) {
  if (!s) return;
  s = chosenReading(env, s);
  env.setLocation(s->loc);
  auto condition = [&](Condition* c) {
    if (c && c->isCN_expr()) expression(c->asCN_expr()->expr->expr);
  };
  switch (s->kind()) {
    case Statement::S_COMPOUND: {
      Scope* block = env.openScope(SK_FUNCTION, "compound statement");
      for (OwnerTailListIter<Statement> it(s->asS_compound()->stmts); !it.isDone(); it.adv()) {
        statement(it.data());
      }
      env.closeScope(block);
      break;
    }
    case Statement::S_DECL:
      declaration(s->asS_decl()->decl, nullptr);
      break;
    case Statement::S_EXPR:
      expression(s->asS_expr()->expr->expr);
      break;
    case Statement::S_IF:
      condition(s->asS_if()->cond);
      statement(s->asS_if()->thenBranch);
      statement(s->asS_if()->elseBranch);
      break;
    case Statement::S_WHILE:
      condition(s->asS_while()->cond);
      statement(s->asS_while()->body);
      break;
    case Statement::S_DOWHILE:
      statement(s->asS_doWhile()->body);
      expression(s->asS_doWhile()->expr->expr);
      break;
    case Statement::S_FOR: {
      S_for* loop = s->asS_for();
      Scope* scope = env.openScope(SK_FUNCTION, "for statement");
      statement(loop->init);
      condition(loop->cond);
      // The step expression is walked before the body, as it stands in the text, to keep the log
      // in source order.
      if (loop->after) expression(loop->after->expr);
      statement(loop->body);
      env.closeScope(scope);
      break;
    }
    case Statement::S_RETURN:
      if (s->asS_return()->expr) expression(s->asS_return()->expr->expr);
      break;
    case Statement::S_SWITCH:
      condition(s->asS_switch()->cond);
      statement(s->asS_switch()->branches);
      break;
    case Statement::S_LABEL:
      statement(s->asS_label()->s);
      break;
    // Only the labelled statement is walked; names in the case value add no uses.
    case Statement::S_CASE:
      statement(s->asS_case()->s);
      break;
    case Statement::S_DEFAULT:
      statement(s->asS_default()->s);
      break;
    default:
      break;
  }
}

void CDeclarationWalker::expression(Expression* e) {
  if (!e) return;
  NameUseVisitor visitor([&](E_variable* use, bool isCallee) {
    PQName* name = use->name;
    Variable* v = env.lookupPQ(name, LF_NONE);
    // Only a callee may be undeclared: it is declared on the spot, as older C allows, and logged
    // as "implicit". Any other unknown name is logged as "none" and leaves `use->var` null.
    if (!v && isCallee) {
      v = env.declareImplicitFunction(name->getName());
      uses.push_back(std::string(name->getName()) + "@" + lineOf(name->loc) + " -> implicit");
    } else {
      recordUse("", name->getName(), name->loc, v);
    }
    use->var = v;
  });
  e->walk(visitor);
}

}  // namespace norba
