// TypeFactory, through which every type of the front end is made after
// parsing: the abstract factory fixes the make operations and implements the
// derived ones (cloning, qualifying, the syntax-driven forms);
// BasicTypeFactory makes a new object on every request and shares nothing.
// Also the 38 fixed CV-atomic types, one per simple type id over the fixed
// simple type (atomic_type.h) with no cv; no operation returns them.
#ifndef NORBA_FRONTEND_TYPES_TYPE_FACTORY_H
#define NORBA_FRONTEND_TYPES_TYPE_FACTORY_H

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "frontend/ast/cc_flags.h"
#include "frontend/base/source_location.h"
#include "frontend/base/string_intern_table.h"
#include "frontend/sema/sema_flags.h"
#include "frontend/types/compound_type.h"
#include "frontend/types/type.h"

namespace norba {

class D_func;
class D_pointer;
class D_ptrToMember;
class D_reference;
class Env;
class TypeSpecifier;

extern const CVAtomicType fixedCVAtomicTypes[NUM_SIMPLE_TYPES];

// The factory keeps no record of what it makes: every type, class and
// variable it returns belongs to the caller, and dropping the factory leaves
// them in place. Locations, syntax nodes and the environment pointer are
// passed so that a factory may record them; these implementations ignore them.
// The type checker hands the factory what it makes itself and types or
// variables point at (keep), so that an owning factory (ArenaTypeFactory)
// frees everything of a check at once.
class TypeFactory {
 public:
  TypeFactory() = default;
  TypeFactory(const TypeFactory&) = delete;
  TypeFactory& operator=(const TypeFactory&) = delete;
  virtual ~TypeFactory() = default;

  virtual CompoundType* makeCompoundType(CompoundType::Keyword keyword, StringRef name);
  virtual CVAtomicType* makeCVAtomicType(AtomicType* atomic, CvQualifiers cv) = 0;
  virtual PointerType* makePointerType(CvQualifiers cv, Type* atType) = 0;
  virtual ReferenceType* makeReferenceType(Type* atType) = 0;
  // A function type with no parameters; the caller adds them and then calls
  // finishParameters.
  virtual FunctionType* makeFunctionType(Type* retType) = 0;
  virtual void finishParameters(FunctionType* ft) = 0;
  virtual ArrayType* makeArrayType(Type* eltType, int size) = 0;
  virtual PointerToMemberType* makePointerToMemberType(NamedAtomicType* inClassNAT,
                                                       CvQualifiers cv, Type* atType) = 0;

  // A new type of the same kind with the same parts; a function type shares
  // its parameter variables and its exception specification.
  virtual Type* shallowClone(Type* t);
  // `t` with exactly `cv`; null for a reference, function or array.
  virtual Type* setQualifiers(SourceLocation loc, CvQualifiers cv, Type* t,
                              TypeSpecifier* syntax);
  // `t` with `cv` added (to the elements of an array); null for a reference
  // or function that would change.
  virtual Type* applyCVToType(SourceLocation loc, CvQualifiers cv, Type* t,
                              TypeSpecifier* syntax);
  virtual PointerType* syntaxPointerType(SourceLocation loc, CvQualifiers cv, Type* atType,
                                         D_pointer* syntax);
  virtual ReferenceType* syntaxReferenceType(SourceLocation loc, Type* atType,
                                             D_reference* syntax);
  virtual FunctionType* syntaxFunctionType(SourceLocation loc, Type* retType, D_func* syntax,
                                           Env* env);
  virtual PointerToMemberType* syntaxPointerToMemberType(SourceLocation loc,
                                                         NamedAtomicType* inClassNAT,
                                                         CvQualifiers cv, Type* atType,
                                                         D_ptrToMember* syntax);
  // The type of a method's receiver parameter: a reference to the class
  // with `cv`.
  virtual Type* makeTypeOf_receiver(SourceLocation loc, NamedAtomicType* classType,
                                    CvQualifiers cv, D_func* syntax);
  // A function type with `model`'s flags less FF_METHOD and a copy of its
  // exception specification; no parameters.
  virtual FunctionType* makeSimilarFunctionType(SourceLocation loc, Type* retType,
                                                FunctionType* model);
  virtual Variable* makeVariable(SourceLocation loc, StringRef name, Type* type,
                                 DeclFlagSet flags, Env* env) = 0;

  // A new CV-atomic type over the fixed simple type of `id`.
  CVAtomicType* getSimpleType(SimpleTypeId id, CvQualifiers cv = CV_NONE);
  // An array of at's element type with the new size.
  ArrayType* setArraySize(SourceLocation loc, ArrayType* at, int size);

  // Gives `object`, which the type checker made itself, the lifetime of what
  // the factory makes: an atomic type (enum, type variable,
  // pseudo-instantiation, dependent qualified type), an overload set or a
  // scope. This factory keeps no record, so the object stays the caller's;
  // an owning factory deletes it when it dies. Returns `object`.
  template <class T>
  T* keep(T* object) {
    if constexpr (std::is_base_of<AtomicType, T>::value) {
      keepAtomicType(object);
    } else {
      keepObject(object, [](void* kept) { delete static_cast<T*>(kept); });
    }
    return object;
  }

 protected:
  virtual void keepAtomicType(AtomicType* atomic);
  virtual void keepObject(void* object, void (*destroy)(void*));
};

class BasicTypeFactory : public TypeFactory {
 public:
  CVAtomicType* makeCVAtomicType(AtomicType* atomic, CvQualifiers cv) override;
  PointerType* makePointerType(CvQualifiers cv, Type* atType) override;
  ReferenceType* makeReferenceType(Type* atType) override;
  FunctionType* makeFunctionType(Type* retType) override;
  void finishParameters(FunctionType* ft) override;
  ArrayType* makeArrayType(Type* eltType, int size) override;
  PointerToMemberType* makePointerToMemberType(NamedAtomicType* inClassNAT, CvQualifiers cv,
                                               Type* atType) override;
  Variable* makeVariable(SourceLocation loc, StringRef name, Type* type, DeclFlagSet flags,
                         Env* env) override;
};

// As BasicTypeFactory, but the factory owns everything it makes and keeps: the types and
// variables live in blocks that it destroys, with everything in them, when it dies; the
// classes and the kept objects are deleted then too. Nothing it made or kept may be used
// after that.
class ArenaTypeFactory : public BasicTypeFactory {
 public:
  ArenaTypeFactory() = default;
  ArenaTypeFactory(const ArenaTypeFactory&) = delete;
  ArenaTypeFactory& operator=(const ArenaTypeFactory&) = delete;
  ~ArenaTypeFactory() override;

  CompoundType* makeCompoundType(CompoundType::Keyword keyword, StringRef name) override;

  CVAtomicType* makeCVAtomicType(AtomicType* atomic, CvQualifiers cv) override;
  PointerType* makePointerType(CvQualifiers cv, Type* atType) override;
  ReferenceType* makeReferenceType(Type* atType) override;
  FunctionType* makeFunctionType(Type* retType) override;
  ArrayType* makeArrayType(Type* eltType, int size) override;
  PointerToMemberType* makePointerToMemberType(NamedAtomicType* inClassNAT, CvQualifiers cv,
                                               Type* atType) override;
  Variable* makeVariable(SourceLocation loc, StringRef name, Type* type, DeclFlagSet flags,
                         Env* env) override;

 protected:
  void keepAtomicType(AtomicType* atomic) override;
  void keepObject(void* object, void (*destroy)(void*)) override;

 private:
  struct KeptObject {
    void* object;
    void (*destroy)(void*);
  };

  void* allocate(std::size_t size);
  template <class T, class... Args>
  T* makeType(Args&&... args);

  std::vector<char*> blocks_;
  char* next_ = nullptr;
  char* end_ = nullptr;
  // Everything made and kept, in order, for the destructor.
  std::vector<Type*> types_;
  std::vector<Variable*> variables_;
  std::vector<AtomicType*> atomics_;
  std::vector<KeptObject> objects_;
};

}  // namespace norba

#endif  // NORBA_FRONTEND_TYPES_TYPE_FACTORY_H
