// Test helpers for the front end's types: a factory that keeps and finally
// deletes everything it makes, with short ways to build the usual types,
// classes with their typedef variables, members and parameters.
#ifndef NORBA_TESTS_FRONTEND_TYPES_TYPE_TEST_SUPPORT_H
#define NORBA_TESTS_FRONTEND_TYPES_TYPE_TEST_SUPPORT_H

#include <memory>
#include <string>
#include <vector>

#include "frontend/base/exceptions.h"
#include "frontend/sema/variable.h"
#include "frontend/types/compound_type.h"
#include "frontend/types/enum_type.h"
#include "frontend/types/type.h"
#include "frontend/types/type_factory.h"
#include "tests/support/assertion_capture.h"

namespace norba {

StringRef intern(const char* text);

class KeepingTypeFactory : public BasicTypeFactory {
 public:
  KeepingTypeFactory() = default;
  ~KeepingTypeFactory() override;

  CVAtomicType* makeCVAtomicType(AtomicType* atomic, CvQualifiers cv) override;
  PointerType* makePointerType(CvQualifiers cv, Type* atType) override;
  ReferenceType* makeReferenceType(Type* atType) override;
  FunctionType* makeFunctionType(Type* retType) override;
  ArrayType* makeArrayType(Type* eltType, int size) override;
  PointerToMemberType* makePointerToMemberType(NamedAtomicType* inClassNAT, CvQualifiers cv,
                                               Type* atType) override;
  CompoundType* makeCompoundType(CompoundType::Keyword keyword, StringRef name) override;
  Variable* makeVariable(SourceLocation loc, StringRef name, Type* type, DeclFlagSet flags,
                         Env* env) override;

  // -- Shorthands
  CVAtomicType* simple(SimpleTypeId id, CvQualifiers cv = CV_NONE) { return getSimpleType(id, cv); }
  // A class (null name: anonymous) with its typedef variable.
  CompoundType* makeClass(const char* name, CompoundType::Keyword keyword = CompoundType::K_CLASS);
  EnumType* makeEnum(const char* name);
  CVAtomicType* typeOf(AtomicType* atomic, CvQualifiers cv = CV_NONE) {
    return makeCVAtomicType(atomic, cv);
  }
  // A variable added to the class's scope.
  Variable* addMember(CompoundType* ct, const char* name, Type* type, DeclFlagSet flags = DF_MEMBER);
  Variable* param(const char* name, Type* type);
  // A function type with the given parameter types (named p0, p1, ...).
  FunctionType* function(Type* retType, std::vector<Type*> paramTypes = {},
                         FunctionFlags flags = FF_NONE);
  // A method of `ct`: the receiver with `receiverCV`, then the parameters.
  FunctionType* method(CompoundType* ct, Type* retType, std::vector<Type*> paramTypes = {},
                       CvQualifiers receiverCV = CV_NONE);
  // Adds a direct base to `derived`.
  void derive(CompoundType* derived, CompoundType* base, bool isVirtual = false,
              AccessKeyword access = AK_PUBLIC);

 protected:
  void keepAtomicType(AtomicType* atomic) override;
  void keepObject(void* object, void (*destroy)(void*)) override;

 private:
  template <class T>
  T* hold(T* made);

  std::vector<std::unique_ptr<BaseType>> types;
  std::vector<std::unique_ptr<AtomicType>> atomics;
  std::vector<std::unique_ptr<Variable>> variables;
  // Kept by the type checker (TypeFactory::keep), with their deleters.
  std::vector<std::pair<void*, void (*)(void*)>> objects;
};

}  // namespace norba

#endif  // NORBA_TESTS_FRONTEND_TYPES_TYPE_TEST_SUPPORT_H
