// The checks of the declarator forms. A declarator is written inside out:
// each pointer, reference, function, array, bit-field or member-pointer form
// wraps the type built so far, from the outermost form to the name. Also the
// check of type-ids (a specifier with an abstract or named declarator) and
// of parameter lists.
#include <cstring>
#include <memory>

#include "frontend/base/exceptions.h"
#include "frontend/base/trace.h"
#include "frontend/sema/ambiguity_resolution.h"
#include "frontend/sema/const_value.h"
#include "frontend/sema/declaration_checks.h"
#include "frontend/sema/env.h"
#include "frontend/sema/qualified_names.h"
#include "frontend/sema/statement_checks.h"
#include "frontend/sema/variable.h"

namespace norba {

namespace {

// Builds the type of a declarator by a recursive walk that passes one DeclaratorTcheck from form
// to form. ASTTypeId::tcheck seeds it with the specifier's type; a form then wraps dt.type and
// hands the record to its base, so the wrapping must come before the base call, and a name ends
// the walk. A function form leaves its parameters open in dt.funcSyntax, and the form that follows
// settles them before wrapping further. After an error some forms leave out their own layer and
// walk on, while others return without visiting their base. Parameter lists and exception
// specifications re-enter the same walk through tcheckTypeIdList.
constexpr const char* kAssertSource = "cc_tcheck";

FeString nameText(const PQName* name) { return FeString("`") + name->toString() + "'"; }

FeString withNumber(const char* text, int value, const char* after) {
  FeStringBuilder sb;
  sb << text;
  sb.appendInt(value);
  sb << after;
  return sb.str();
}

// The return type and function flags of a function declarator written
// without a return type; `retType` starts as "/*cdtor*/".
void omittedReturnType(Env& env, D_func* func, Type*& retType, FunctionFlags& flags) {
  // Outside C++ there are no constructors or destructors, so the name is not consulted and the
  // omitted type can only mean int, where the settings allow it.
  if (!env.lang.isCplusplus) {
    if (env.lang.allowImplicitInt) {
      retType = env.getSimpleType(ST_INT);
    } else {
      env.error("support for omitted return type is currently off");
    }
    return;
  }

  // Parentheses around the name are skipped, so `(f)()` is treated like `f()`. Only a plain name
  // may remain under them, which the assertion enforces.
  IDeclarator* idecl = func->base->skipGroups();
  xassert(idecl->isD_name());
  PQName* name = idecl->asD_name()->name->getUnqualifiedName();
  const StringRef text = name->getName();
  // A member template's own parameters stand between it and its class.
  CompoundType* inClass = env.innermostNonTemplateScope()->curCompound;

  // Operators are sorted out before the spelling of the name is tested, so that an operator inside
  // a class is not taken for a constructor by the inClass case below.
  if (name->isPQ_operator()) {
    OperatorName* op = name->asPQ_operator()->o;
    if (op->isON_conversion()) {
      ON_conversion* conversion = op->asON_conversion();
      TypeIdTcheck tc(DF_NONE, DC_ON_CONVERSION);
      // A conversion operator names its own return type: `operator int()` returns int. The result
      // is stored back because the check may hand over a different node.
      conversion->type = tcheckTypeId(env, conversion->type, tc);
      retType = conversion->type->getType();
      flags = flags | FF_CONVERSION;
      return;
    }
    env.reportBySetting(env.lang.noReturnType, name->loc,
                        FeString("cannot declare ") + nameText(name) +
                            " with no return type (MSVC bug accepts it)",
                        EF_NONE);
    retType = env.getSimpleType(ST_INT);
    return;
  }
  if (text[0] == '~') {
    if (!inClass) {
      env.error("destructors must be class members");
    } else if (!inClass->name || std::strcmp(text + 1, inClass->name) != 0) {
      env.error(FeString("destructor name ") + nameText(name) + " must match the class name `" +
                (inClass->name ? inClass->name : "") + "'");
    }
    retType = env.getSimpleType(ST_VOID);
    flags = flags | FF_DTOR;
    return;
  }
  if (inClass) {
    // This compares pointers, not characters, and so depends on equal names sharing one string.
    // After a mismatch the function is still treated as a constructor, whose return type is the
    // unqualified class itself.
    if (text != inClass->name) {
      env.error(FeString("constructor name ") + nameText(name) + " must match the class name `" +
                (inClass->name ? inClass->name : "") + "'");
    }
    retType = env.makeCVAtomicType(inClass, CV_NONE);
    flags = flags | FF_CTOR;
    return;
  }
  if (!env.lang.allowImplicitInt && env.lang.mainMayOmitReturnType && text == env.mainName) {
    env.warning("obsolete use of implicit int in declaration of main()");
    retType = env.getSimpleType(ST_INT);
    return;
  }
  env.error("constructors must be class members (and implicit int is not supported)");
}

// The size of an array in a new-expression, which is its element count and
// may be computed at run time.
void checkNewArraySize(Env& env, D_array* array, int& size) {
  if (!array->size) {
    env.error("new[] must have an array size specified");
    return;
  }
  int value = 0;
  // A size that is no constant leaves the caller's value, NO_SIZE, in place.
  if (constEvalInt(env, array->size, value)) size = value;
}

}  // namespace

// ---------------------------------------------------------------- forms

PtrList* ExceptionSpec::tcheck(Env& env) {
  // The checked list replaces the old one before it is read, so the loop sees the cells that
  // stayed in the tree. The returned list is newly allocated and belongs to the caller.
  types = tcheckTypeIdList(env, types, DF_NONE, DC_EXCEPTIONSPEC);
  PtrList* checked = new PtrList();
  for (ASTTypeId* t = types; t; t = t->next) {
    xassert(t->decl->var);
    checked->append(t->decl->var->type);
  }
  return checked;
}


void D_name::tcheck(Env& env, DeclaratorTcheck&) { env.setLocation(loc); }

void D_grouping::tcheck(Env& env, DeclaratorTcheck& dt) {
  env.setLocation(loc);
  base->tcheck(env, dt);
}

void D_pointer::tcheck(Env& env, DeclaratorTcheck& dt) {
  env.setLocation(loc);
  // Wrapping needs a finished function type: in `int (*fp)(int)` the function form comes first and
  // its parameters are closed here. In this position cv qualifiers after the parameters are an
  // error, as no receiver could take them.
  finishFuncSyntax(env, dt, true);
  if (dt.type->isReference()) {
    // The type stays as it was and the walk continues, so the rest of the declarator is still
    // checked. An error type passes through without a second message.
    env.error("cannot create a pointer to a reference");
  } else if (!dt.type->isError()) {
    dt.type = env.typeFactory.syntaxPointerType(loc, cv, dt.type, this);
  }
  base->tcheck(env, dt);
}

void D_reference::tcheck(Env& env, DeclaratorTcheck& dt) {
  env.setLocation(loc);
  finishFuncSyntax(env, dt, true);
  if (dt.type->isReference()) {
    env.error("cannot create a reference to a reference");
  } else if (!dt.type->isError()) {
    dt.type = env.typeFactory.syntaxReferenceType(loc, dt.type, this);
  }
  base->tcheck(env, dt);
}

void D_func::tcheck(Env& env, DeclaratorTcheck& dt) {
  env.setLocation(loc);
  finishFuncSyntax(env, dt, true);

  Type* retType = dt.type;
  FunctionFlags specialFunc = FF_NONE;
  if (retType->isSimple(ST_CDTOR)) omittedReturnType(env, this, retType, specialFunc);

  // Parameter names live in a scope of their own, which stays open until the function type is
  // complete and functionTypeMade has run.
  Scope* parameterScope = env.openScope(SK_PARAMETER, "D_func parameter list scope");
  params = tcheckTypeIdList(env, params, DF_PARAMETER, DC_D_FUNC);

  FunctionType* ft = env.typeFactory.syntaxFunctionType(loc, retType, this, &env);
  ft->flags = ft->flags | specialFunc;
  if (kAndR_params) ft->flags = ft->flags | FF_KANDR_DEFN;
  // The declarator is left open instead of being finished here, because only the next form tells
  // whether trailing cv qualifiers belong to a receiver or are an error.
  dt.funcSyntax = this;

  for (ASTTypeId* param = params; param; param = param->next) {
    Variable* v = param->decl->var;
    Type* t = param->getType();
    if (t->isVoid()) {
      // `f(void)` stops here with no parameter added, whereas `f(int, void)` or `f(void x)` is
      // reported and the offending parameter left out of the type.
      if (param == params && !param->next && !v->name && !param->decl->init) break;
      env.error("cannot have parameter of type `void', unless it is the only parameter, has no "
                "parameter name, and has no default value");
      continue;
    }
    if (t->isSimple(ST_ELLIPSIS)) {
      ft->flags = ft->flags | FF_VARARGS;
      break;
    }
    // The adjusted type is written to the variable itself, so the function type and later uses of
    // the parameter agree: `int a[3]` becomes `int*`.
    v->type = decayParameterType(env, t);
    if (Initializer* i = param->decl->init) xassert(i->isIN_expr());
    v->addFlags(DF_PARAMETER);
    ft->addParam(v);
  }
  // The test is on the written list, not on ft->params, which keeps `f()` apart from `f(void)`:
  // both have no parameters, but only the first leaves them unspecified.
  if (env.lang.emptyParamsUnspecified && !params) ft->flags = ft->flags | FF_NO_PARAM_INFO;
  if (ft->hasFlag(FF_CONVERSION) && (ft->params.isNotEmpty() || ft->acceptsVarargs())) {
    env.error("conversion operator cannot accept arguments");
  }

  env.functionTypeMade(ft, this);
  env.closeScope(parameterScope);
  if (exnSpec) {
    // The list made by the exception specification is owned here and deleted at the end of the
    // block, after its entries have gone to the function type.
    std::unique_ptr<PtrList> types(exnSpec->tcheck(env));
    ft->exnSpec = new FunctionType::ExnSpec();
    ft->exnSpec->types.concat(*types);
  }

  dt.type = ft;
  base->tcheck(env, dt);
}

void D_array::tcheck(Env& env, DeclaratorTcheck& dt) {
  env.setLocation(loc);
  finishFuncSyntax(env, dt, true);
  if (dt.type->isReference()) {
    env.error("cannot create an array of references");
    return;
  }
  if (dt.type->isVoid()) {
    env.error("cannot create an array of void");
    return;
  }
  if (dt.type->isFunctionType()) {
    env.error("cannot create an array of functions");
    return;
  }

  if (size) size->tcheck(env, size);
  int count = ArrayType::NO_SIZE;
  if (dt.context == DC_E_NEW) {
    // The array next to the name is the outermost one, and its size is the element count, not part
    // of the type. For `new int[n][5]` the form `[5]` comes first and makes `int[5]`; then `[n]`
    // meets the name, stores n in newSizeExpr and leaves dt.type as `int[5]`.
    if (size && base->isD_name()) {
      dt.newSizeExpr = size;
      sizeIsNewCount = true;
      base->tcheck(env, dt);
      return;
    }
    checkNewArraySize(env, this, count);
  } else if (size) {
    ConstEvalContext context(env.dependentVar);
    const ConstValue value = size->constEval(context);
    if (value.isError()) {
      FeString* message = value.errorMessage();
      // A size that cannot be evaluated is accepted as a run-time size only for a statement's
      // declaration or a member of a class inside a function, and only if the language settings
      // have variable-length arrays.
      const bool inFunction = dt.context == DC_S_DECL ||
                              (dt.context == DC_MR_DECL && env.innermostScopeOfKind(SK_FUNCTION));
      if (inFunction && env.lang.variableLengthArrays) {
        count = ArrayType::DYN_SIZE;
      } else {
        env.error(loc, message ? *message : FeString("failed to evaluate"));
      }
      // The message is handed over by the value and must be deleted here, on the run-time size
      // path as well.
      delete message;
    } else if (value.isDependent()) {
      // The size is unknown until instantiation, so 1 stands in for it and gives the array a
      // definite size meanwhile.
      count = 1;
    } else if (value.isIntegral()) {
      count = value.getIntegralValue();
      if (env.lang.strictArraySizes && count <= 0) {
        env.error(loc, withNumber("array size must be positive (it is ", count, ")"));
      } else if (count < 0) {
        env.error(loc, withNumber("array size must be nonnegative (it is ", count, ")"));
      }
    } else {
      env.error(loc, "array size must have integral type");
      count = 1;
    }
  }

  ArrayType* array = env.typeFactory.makeArrayType(dt.type, count);
  // A size naming a non-type template parameter is kept for deduction and
  // substitution.
  const Expression* sizeName = size;
  while (sizeName && sizeName->isE_grouping()) sizeName = sizeName->asE_groupingC()->expr;
  // Only a size that is the parameter alone qualifies: `N` and `(N)` are recorded, `N + 1` is not.
  if (sizeName && sizeName->isE_variable() && sizeName->asE_variableC()->var &&
      sizeName->asE_variableC()->var->hasFlag(DF_TEMPL_PARAM) && dt.context != DC_E_NEW) {
    array->sizeParam = sizeName->asE_variableC()->var;
  }
  dt.type = array;
  base->tcheck(env, dt);
}

void D_bitfield::tcheck(Env& env, DeclaratorTcheck& dt) {
  env.setLocation(loc);
  finishFuncSyntax(env, dt, true);
  // An unnamed bit-field has no name to check. This form has no base call, so the walk ends here,
  // and dt.type remains the declared type: the width is only tested for being constant.
  if (name) tcheckPQName(env, name, nullptr, LF_NONE);
  bits->tcheck(env, bits);
  int width = 0;
  if (!constEvalInt(env, bits, width)) env.error("bitfield size must be a constant");
}

void D_ptrToMember::tcheck(Env& env, DeclaratorTcheck& dt) {
  env.setLocation(loc);
  tcheckPQName(env, nestedName, nullptr, LF_NO_DENOTED_SCOPE);
  if (dt.type->isReference()) {
    env.error("you can't make a pointer-to-member refer to a reference type");
    return;
  }
  if (dt.type->isVoid()) {
    env.error("you can't make a pointer-to-member refer to `void'");
    return;
  }
  Variable* found = env.lookupPQ(nestedName, LF_ONLY_TYPES);
  if (!found) {
    env.error(FeString("cannot find type ") + nameText(nestedName) + " for pointer-to-member");
    return;
  }
  NamedAtomicType* inClass = found->type->ifNamedAtomicType();
  if (!inClass) {
    env.error(FeString("in ptr-to-member, ") + nameText(nestedName) +
              " does not refer to a class nor is a type variable");
    return;
  }
  // The function is still open at this point, unlike in the pointer form, so that in `int
  // (C::*p)() const` the const goes to the receiver instead of being reported. The receiver must
  // be added before the type is wrapped.
  if (dt.type->isFunctionType()) addReceiver(env, dt, inClass, loc);
  dt.type = env.typeFactory.syntaxPointerToMemberType(loc, inClass, cv, dt.type, this);
  base->tcheck(env, dt);
}

// ---------------------------------------------------------------- type-ids

ASTTypeId* ASTTypeId::tcheck(Env& env, TypeIdTcheck& tc) {
  xassert(!tc.newSizeExpr || tc.context == DC_E_NEW);
  // A compound literal's nameless class keeps its members: named, it is no
  // anonymous member whose names would go to the enclosing scope.
  if (tc.context == DC_E_COMPOUNDLIT && spec->isTS_classSpec()) {
    TS_classSpec* cs = spec->asTS_classSpec();
    if (!cs->name) {
      const StringRef name = env.makeAnonymousName(cs->keyword);
      cs->name = new PQ_name(LOC_UNKNOWN, name);
      traceStream("gnu") << "substituted name " << name << " in anon " << typeIntrName(cs->keyword)
                         << " at " << locationText(cs->loc) << std::endl;
    }
  }
  Type* specType = spec->tcheck(env, DF_NONE);
  // The specifier has to be checked first, since its type is the starting point for the
  // declarator.
  DeclaratorTcheck dt(specType, tc.dflags, tc.context);
  decl = decl->tcheck(env, dt);
  // The slot is written even when no array size was found, in which case it receives null.
  if (tc.newSizeExpr) *tc.newSizeExpr = dt.newSizeExpr;
  return this;
}

ASTTypeId* tcheckTypeIdList(Env& env, ASTTypeId* list, DeclFlagSet dflags,
                            DeclaratorContext context) {
  ASTTypeId* first = list;
  ASTTypeId* previous = nullptr;
  for (ASTTypeId* cell = list; cell;) {
    // The successor is read before the check, which may put another node in this cell's place. The
    // kept node is then linked behind the previous one, and an empty list comes back as null.
    ASTTypeId* const next = cell->next;
    TypeIdTcheck tc(dflags, context);
    ASTTypeId* kept = tcheckTypeId(env, cell, tc);
    if (previous) {
      previous->next = kept;
    } else {
      first = kept;
    }
    previous = kept;
    cell = next;
  }
  return first;
}

Type* decayParameterType(Env& env, Type* type) {
  // Only the outermost array decays: `int a[2][3]` becomes a pointer to `int[3]`. An erroneous
  // element type is returned bare, so the error stays recognisable instead of being hidden behind
  // a pointer.
  if (type->isArrayType()) {
    Type* element = type->asArrayType()->eltType;
    return element->isError() ? element : env.makePointerType(CV_NONE, element);
  }
  if (type->isFunctionType()) return env.makePointerType(CV_NONE, type);
  return type;
}

}  // namespace norba
