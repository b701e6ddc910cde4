#include "frontend/sema/template_instantiation.h"

#include "frontend/base/exceptions.h"
#include "frontend/sema/dependent_types.h"
#include "frontend/sema/env.h"
#include "frontend/sema/variable.h"
#include "frontend/types/type.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "template";

[[noreturn]] void failBinding(const char* what, StringRef name, const char* problem) {
  const FeString text =
      FeString("applyArgumentMapToAtomicType: the ") + what + " name `" + name + "' " + problem;
  failAssertion(text.c_str(), kAssertSource, __LINE__);
}

}  // namespace

Type* applyArgumentMapToAtomicType(Env& env, ArgumentMap& map, AtomicType* atomic,
                                   CvQualifiers cv) {
  if (atomic->isTypeVariable()) {
    StringRef name = atomic->asTypeVariable()->name;
    const auto* arg = static_cast<const STemplateArgument*>(name ? map.get(name) : nullptr);
    if (!arg) failBinding("type", name, "is not bound");
    if (arg->kind != STemplateArgument::STA_TYPE) {
      failBinding("type", name, "is bound to a non-type argument");
    }
    Type* qualified =
        env.typeFactory.applyCVToType(env.currentLocation(), cv, arg->typeValue(), nullptr);
    if (qualified) return qualified;
    env.error("during template instantiation: type `" + arg->typeValue()->toString() +
                  "' cannot be cv-qualified",
              EF_NONE);
    return env.errorType();
  }
  if (atomic->isPseudoInstantiation()) {
    throwUnimplemented("applyArgumentMap: class template instantiation of `" +
                           atomic->toString() + "'",
                       kAssertSource, __LINE__);
  }
  return nullptr;
}

Type* applyArgumentMap(Env& env, ArgumentMap& map, Type* type) {
  switch (type->getTag()) {
    case Type::T_ATOMIC: {
      CVAtomicType* at = type->asCVAtomicType();
      Type* mapped = applyArgumentMapToAtomicType(env, map, at->atomic, at->cv);
      return mapped ? mapped : type;
    }
    case Type::T_POINTER: {
      PointerType* pt = type->asPointerType();
      return env.makePointerType(pt->cv, applyArgumentMap(env, map, pt->atType));
    }
    case Type::T_REFERENCE:
      return env.makeReferenceType(applyArgumentMap(env, map, type->asReferenceType()->atType));
    case Type::T_FUNCTION: {
      FunctionType* ft = type->asFunctionType();
      FunctionType* mapped = env.makeFunctionType(applyArgumentMap(env, map, ft->retType));
      for (PtrListIter it(ft->params); !it.isDone(); it.adv()) {
        auto* param = static_cast<Variable*>(it.data());
        Variable* copy = env.newVariable(param->loc, param->name,
                                         applyArgumentMap(env, map, param->type), param->flags);
        copy->value = param->value;
        mapped->addParam(copy);
      }
      env.finishParameters(mapped);
      mapped->flags = ft->flags;
      return mapped;
    }
    case Type::T_ARRAY: {
      ArrayType* at = type->asArrayType();
      return env.typeFactory.makeArrayType(applyArgumentMap(env, map, at->eltType), at->size);
    }
    case Type::T_POINTERTOMEMBER: {
      PointerToMemberType* ptm = type->asPointerToMemberType();
      NamedAtomicType* inClass = ptm->inClassNAT;
      if (Type* mappedClass = applyArgumentMapToAtomicType(env, map, inClass, CV_NONE)) {
        if (!mappedClass->isCVAtomicType() || !mappedClass->isNamedAtomicType()) {
          env.error("during template instantiation: type `" + mappedClass->toString() +
                        "' is not suitable as the class in a pointer-to-member",
                    EF_NONE);
          return env.errorType();
        }
        inClass = mappedClass->asNamedAtomicTypeC();
      }
      return env.typeFactory.makePointerToMemberType(inClass, ptm->cv,
                                                     applyArgumentMap(env, map, ptm->atType));
    }
  }
  xfailure("bad tag");
}

Variable* instantiateFunctionDecl(Env&, SourceLocation, Variable*, const STemplateArgumentList&) {
  throwUnimplemented("instantiateFunctionDecl: function template instantiation", kAssertSource,
                     __LINE__);
}

}  // namespace norba
