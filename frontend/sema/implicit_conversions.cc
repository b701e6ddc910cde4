/*
 * Decides how a value of one type can become another and records the answer in an
 * ImplicitConversion. getImplicitConversion first tries the routes that settle the matter alone: a
 * dependent source, a standard conversion, then a copy into a base class. Only when these fail
 * does it look at constructors of the destination and conversion functions of the source, and
 * success on both sides is ambiguous. Class bodies are requested before bases, constructors or
 * conversion functions are looked at. getConcreteDestType later reads the finished record to
 * replace a polymorphic destination by a real type.
 */
#include "frontend/sema/implicit_conversions.h"

#include <ostream>
#include <string>

#include "frontend/base/exceptions.h"
#include "frontend/sema/call_checks.h"
#include "frontend/sema/env.h"
#include "frontend/sema/overload_resolution.h"
#include "frontend/sema/template_body_instantiation.h"
#include "frontend/sema/variable.h"
#include "frontend/types/compound_type.h"
#include "frontend/types/type.h"
#include "frontend/types/type_factory.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "implconv";

// Relies on the order of the simple type ids: whatever comes after ST_VOID counts as a
// placeholder, so an ordinary type must not be added behind it.
bool isPolymorphicPlaceholder(const Type* t) {
  return t->isCVSimpleType() && t->asSimpleTypeC()->type > ST_VOID;
}

// One level of getConcreteDestType: `dest` with its placeholder replaced.
Type* concreteAtLevel(TypeFactory& tf, Type* src, Type* dest, StandardConversion sc) {
  if (dest->isPointerType() && isPolymorphicPlaceholder(dest->asPointerType()->atType)) {
    // An array decays first, so `int[3]` reaching a pointer to a placeholder gives `int *`. Any
    // other source keeps its own type, less a reference.
    if ((sc & SC_GROUP_1_MASK) == SC_ARRAY_TO_PTR) {
      return tf.makePointerType(CV_NONE, src->asRval()->asArrayType()->eltType);
    }
    return src->asRval();
  }
  if (isPolymorphicPlaceholder(dest)) {
    return getConcreteDestType(tf, src, sc, dest->asSimpleTypeC()->type);
  }
  return dest;
}

// The conversion of `src` to the first parameter of the constructor `ctor`.
StandardConversion conversionToFirstParam(SpecialExpr special, Type* src, Variable* ctor) {
  FunctionType* ft = ctor->type->asFunctionType();
  PtrListIter param(ft->params);
  // Without parameters, only "..." can take the value.
  if (param.isDone()) return ft->acceptsVarargs() ? SC_IDENTITY : SC_ERROR;
  Variable* first = static_cast<Variable*>(param.data());
  param.adv();
  // Looking at the second parameter is enough, since C++ wants a default on each parameter that
  // follows one with a default.
  if (!param.isDone() && !static_cast<Variable*>(param.data())->value) return SC_ERROR;
  return getStandardConversion(nullptr, special, src, first->type, false);
}

// Step 5 of getImplicitConversion: a converting constructor of the class
// `dest` (or that a reference to const names).
void addConstructorConversion(Env& env, ImplicitConversion& ret, SpecialExpr special, Type* src,
                              CompoundType* ct) {
  Variable* ctor = ct->lookupVariable(env.constructorSpecialName, env, LF_INNER_ONLY);
  if (!ctor) return;
  if (ctor->overloadSet) {
    overloadTrace() << "overloaded call to constructor " << ct->toCString() << std::endl;
    OverloadTraceLevel nested;
    // The constructor is resolved as a call with the source value as its single argument.
    ArgumentInfoArray args(1);
    args[0].special = special;
    args[0].type = src;
    PtrList members;
    ctor->overloadList(members);
    bool wasAmbiguous = false;
    ctor = resolveOverload(env, env.currentLocation(), nullptr,
                           OF_STANDARD_ONLY | OF_NO_EXPLICIT, members, nullptr, args,
                           wasAmbiguous);
    if (!ctor && wasAmbiguous) ret.kind = ImplicitConversion::IC_AMBIGUOUS;
  }
  if (!ctor) return;
  // Only a standard conversion may lead to the parameter, so two user-defined conversions are not
  // chained.
  const StandardConversion first = conversionToFirstParam(special, src, ctor);
  if (first == SC_ERROR) return;
  if (!ret.isNone()) {
    ret.kind = ImplicitConversion::IC_AMBIGUOUS;
  } else {
    ret.addUserConv(first, ctor, SC_IDENTITY);
  }
}

}  // namespace

const char* kindName(ImplicitConversion::Kind kind) {
  // Indexed by Kind, so the names must stay in the order of the enumerators, and a new kind needs
  // its name here.
  static const char* const kNames[] = {"IC_NONE", "IC_STANDARD", "IC_USER_DEFINED",
                                       "IC_ELLIPSIS", "IC_AMBIGUOUS"};
  xassert(kind >= 0 && kind < ImplicitConversion::NUM_KINDS);
  return kNames[kind];
}

int locationLine(SourceLocation loc) {
  if (!sourceLocManager) return 0;
  const char* file = nullptr;
  int line = 0;
  int col = 0;
  sourceLocManager->decodeLineCol(loc, file, line, col);
  return line;
}

void ImplicitConversion::addStdConv(StandardConversion sc) {
  // The parts of the first conversion stay in place after this; they mean nothing once the kind is
  // IC_AMBIGUOUS.
  if (kind != IC_NONE) {
    kind = IC_AMBIGUOUS;
    return;
  }
  kind = IC_STANDARD;
  scs = sc;
}

void ImplicitConversion::addUserConv(StandardConversion before, Variable* function,
                                     StandardConversion after) {
  if (kind != IC_NONE) {
    kind = IC_AMBIGUOUS;
    return;
  }
  kind = IC_USER_DEFINED;
  scs = before;
  user = function;
  scs2 = after;
}

void ImplicitConversion::addEllipsisConv() {
  kind = kind == IC_NONE ? IC_ELLIPSIS : IC_AMBIGUOUS;
}

FeString ImplicitConversion::toString() const {
  FeString text = kindName(kind);
  if (kind == IC_STANDARD) return text + "(" + norba::toString(scs) + ")";
  if (kind == IC_USER_DEFINED) {
    return text + "(" + norba::toString(scs) + ", " + user->name + " @ " +
           locationText(user->loc) + ", " + norba::toString(scs2) + ")";
  }
  return text;
}

bool ImplicitConversion::matches(Kind k, StandardConversion sc, int line,
                                 StandardConversion sc2) const {
  // For the kinds other than standard and user-defined, the remaining arguments are ignored.
  if (kind != k) return false;
  if (kind == IC_STANDARD) return scs == sc;
  if (kind == IC_USER_DEFINED) {
    return scs == sc && locationLine(user->loc) == line && scs2 == sc2;
  }
  return true;
}

Type* ImplicitConversion::getConcreteDestType(TypeFactory& tf, Type* src, Type* dest) const {
  StandardConversion sc = scs;
  // Only the last step of a user-defined conversion reaches `dest`, so the walk starts from the
  // function's return type with scs2 instead of from the original source with scs.
  if (kind == IC_USER_DEFINED) {
    src = user->type->asFunctionType()->retType;
    sc = scs2;
  }
  if (src->isReference() && dest->isReference()) {
    Type* referred = concreteAtLevel(tf, src->asRval(), dest->asRval(), sc);
    // Nothing was replaced, so the existing reference type is handed back instead of a new one.
    if (referred->equalsUnderFlags(dest->asRval())) return dest;
    return tf.makeReferenceType(referred);
  }
  return concreteAtLevel(tf, src, dest, sc);
}

ImplicitConversion getImplicitConversion(Env& env, SpecialExpr special, Type* src, Type* dest,
                                         bool destIsReceiver) {
  ImplicitConversion ret;
  // What a dependent type converts to is known only at instantiation, so it is accepted as an
  // identity for now.
  if (src->asRval()->isGeneralDependent()) {
    ret.addStdConv(SC_IDENTITY);
    return ret;
  }
  // The bases and conversion functions of a class template instance, and
  // the constructors of one converted to, are known once its body is made.
  Type* srcObject = src->asRval();
  // A pointer is followed as well, because converting a pointer to a derived class into one to its
  // base needs the bases of the class pointed to.
  if (srcObject->isPointerType()) srcObject = srcObject->asPointerType()->atType;
  if (srcObject->isCompoundType()) requireClassBody(env, srcObject->asCompoundTypeC());
  const StandardConversion sc = getStandardConversion(nullptr, special, src, dest, destIsReceiver);
  if (sc != SC_ERROR) {
    ret.addStdConv(sc);
    return ret;
  }
  CompoundType* srcClass = src->asRval()->ifCompoundType();
  CompoundType* destClass = dest->ifCompoundType();
  // Applies to a destination that is the class itself, not a reference to it. Passing a derived
  // object by value thus counts as a standard conversion and never reaches the constructor search
  // below.
  if (destClass && srcClass && srcClass->hasBaseClass(destClass)) {
    ret.addStdConv(SC_DERIVED_TO_BASE_COPY);
    return ret;
  }
  // A reference to const can bind to a temporary built by a constructor, so the class it refers to
  // is searched too; other references get no constructor search.
  if (!destClass && dest->isReferenceToConst()) destClass = dest->asRval()->ifCompoundType();
  if (destClass) {
    requireClassBody(env, destClass);
    addConstructorConversion(env, ret, special, src, destClass);
  }
  if (srcClass) {
    const ImplicitConversion viaFunction =
        selectConversionFunction(env, env.currentLocation(), nullptr, src->asRval(), dest);
    if (!viaFunction.isNone()) {
      // A constructor and a conversion function both do the job, and neither is preferred.
      if (ret.kind == ImplicitConversion::IC_USER_DEFINED) {
        ret.kind = ImplicitConversion::IC_AMBIGUOUS;
      } else {
        ret = viaFunction;
      }
    }
  }
  return ret;
}

}  // namespace norba
