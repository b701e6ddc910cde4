/*
 * Builds types for tests and owns them. Each override lets BasicTypeFactory make the node and
 * passes it to hold, which files it for deletion; the shorthands go through these as well. Only a
 * class's typedef variable and a BaseClass are made with plain new and given to the class instead.
 */
#include "type_test_support.h"

#include <set>

#include "frontend/base/string_intern_table.h"

namespace norba {

StringRef intern(const char* text) { return globalStringTable().internString(text); }

KeepingTypeFactory::~KeepingTypeFactory() {
  // Named atomic types (classes, enums) delete their typedef variables
  // themselves, also those made here; the other variables and the types are
  // only referred to, so any order does.
  std::set<const Variable*> ownedByTypes;
  // This must come before any deletion, since the typedef variables are read from the atomic
  // types.
  for (const auto& atomic : atomics) {
    if (atomic->isNamedAtomicType()) {
      ownedByTypes.insert(static_cast<const NamedAtomicType*>(atomic.get())->typedefVar);
    }
  }
  for (auto& v : variables) {
    // release gives up the variable without deleting it, so that it is not deleted a second time
    // with its atomic type.
    if (ownedByTypes.count(v.get())) static_cast<void>(v.release());
  }
  // Last kept, first destroyed, so an object may refer to one kept earlier.
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) it->second(it->first);
  variables.clear();
  types.clear();
  atomics.clear();
}

void KeepingTypeFactory::keepAtomicType(AtomicType* atomic) { hold(atomic); }

void KeepingTypeFactory::keepObject(void* object, void (*destroy)(void*)) {
  objects.emplace_back(object, destroy);
}

// The static type picks the list at compile time. What is neither a BaseType nor an AtomicType
// must convert to a Variable, or the last branch does not compile.
template <class T>
T* KeepingTypeFactory::hold(T* made) {
  if constexpr (std::is_base_of<BaseType, T>::value) {
    types.emplace_back(made);
  } else if constexpr (std::is_base_of<AtomicType, T>::value) {
    atomics.emplace_back(made);
  } else {
    variables.emplace_back(made);
  }
  return made;
}

CVAtomicType* KeepingTypeFactory::makeCVAtomicType(AtomicType* atomic, CvQualifiers cv) {
  // Without the qualified name this override would call itself without end. If the base throws,
  // nothing is held.
  return hold(BasicTypeFactory::makeCVAtomicType(atomic, cv));
}
PointerType* KeepingTypeFactory::makePointerType(CvQualifiers cv, Type* atType) {
  return hold(BasicTypeFactory::makePointerType(cv, atType));
}
ReferenceType* KeepingTypeFactory::makeReferenceType(Type* atType) {
  return hold(BasicTypeFactory::makeReferenceType(atType));
}
FunctionType* KeepingTypeFactory::makeFunctionType(Type* retType) {
  return hold(BasicTypeFactory::makeFunctionType(retType));
}
ArrayType* KeepingTypeFactory::makeArrayType(Type* eltType, int size) {
  return hold(BasicTypeFactory::makeArrayType(eltType, size));
}
PointerToMemberType* KeepingTypeFactory::makePointerToMemberType(NamedAtomicType* inClassNAT,
                                                                 CvQualifiers cv, Type* atType) {
  return hold(BasicTypeFactory::makePointerToMemberType(inClassNAT, cv, atType));
}
CompoundType* KeepingTypeFactory::makeCompoundType(CompoundType::Keyword keyword,
                                                   StringRef name) {
  return hold(BasicTypeFactory::makeCompoundType(keyword, name));
}
Variable* KeepingTypeFactory::makeVariable(SourceLocation loc, StringRef name, Type* type,
                                           DeclFlagSet flags, Env* env) {
  return hold(BasicTypeFactory::makeVariable(loc, name, type, flags, env));
}

CompoundType* KeepingTypeFactory::makeClass(const char* name, CompoundType::Keyword keyword) {
  CompoundType* ct = makeCompoundType(keyword, name ? intern(name) : nullptr);
  // Not made with makeVariable, which would file it here although the class deletes it.
  ct->typedefVar = new Variable(LOC_UNKNOWN, ct->name, typeOf(ct), DF_TYPEDEF);
  return ct;
}

EnumType* KeepingTypeFactory::makeEnum(const char* name) {
  return hold(new EnumType(name ? intern(name) : nullptr));
}

Variable* KeepingTypeFactory::addMember(CompoundType* ct, const char* name, Type* type,
                                        DeclFlagSet flags) {
  Variable* v = makeVariable(LOC_UNKNOWN, intern(name), type, flags, nullptr);
  ct->addVariable(v);
  return v;
}

Variable* KeepingTypeFactory::param(const char* name, Type* type) {
  return makeVariable(LOC_UNKNOWN, name ? intern(name) : nullptr, type, DF_PARAMETER, nullptr);
}

FunctionType* KeepingTypeFactory::function(Type* retType, std::vector<Type*> paramTypes,
                                           FunctionFlags flags) {
  FunctionType* ft = makeFunctionType(retType);
  ft->flags = flags;
  int index = 0;
  for (Type* t : paramTypes) {
    // Two types give p0 and p1. param sets DF_PARAMETER, without which addParam refuses the
    // variable.
    ft->addParam(param(("p" + std::to_string(index++)).c_str(), t));
  }
  finishParameters(ft);
  return ft;
}

FunctionType* KeepingTypeFactory::method(CompoundType* ct, Type* retType,
                                         std::vector<Type*> paramTypes, CvQualifiers receiverCV) {
  FunctionType* ft = function(retType, std::move(paramTypes));
  // The receiver comes after finishParameters has run in function; its type is a reference, as
  // addReceiver demands.
  ft->addReceiver(param("this", makeTypeOf_receiver(LOC_UNKNOWN, ct, receiverCV, nullptr)));
  return ft;
}

void KeepingTypeFactory::derive(CompoundType* derived, CompoundType* base, bool isVirtual,
                                AccessKeyword access) {
  // The constructor takes the access before isVirtual, the reverse of the order here.
  derived->addBaseClass(new BaseClass(base, access, isVirtual));
}

}  // namespace norba
