// Constructed types: Type, what the semantic analysis attaches to every
// declaration and expression, and its six classes: a CV-atomic type (an
// atomic type of atomic_type.h with cv qualifiers), pointer, reference,
// function, array and pointer to member. A type refers to its parts and owns
// none of them; equal types may be distinct objects, so types compare with
// equalsUnderFlags, never by identity. Types are made by a TypeFactory
// (type_factory.h); their texts are in type_printing.h.
#ifndef NORBA_FRONTEND_TYPES_TYPE_H
#define NORBA_FRONTEND_TYPES_TYPE_H

#include <cstdint>

#include "frontend/ast/cc_flags.h"
#include "frontend/base/exceptions.h"
#include "frontend/base/fe_string.h"
#include "frontend/base/ptr_list.h"
#include "frontend/types/atomic_type.h"
#include "frontend/types/node_counter.h"

namespace norba {

class ArrayType;
class CVAtomicType;
class FunctionType;
class PointerToMemberType;
class PointerType;
class ReferenceType;
class Type;

// A predicate over types.
class TypePred {
 public:
  virtual bool operator()(const Type* t) = 0;
  virtual ~TypePred() = default;
};

// A predicate that calls a plain function.
class StatelessTypePred : public TypePred {
 public:
  typedef bool (*Fn)(const Type* t);
  explicit StatelessTypePred(Fn f) : f(f) {}
  bool operator()(const Type* t) override { return f(t); }

 private:
  Fn f;
};

// The size query on an array without a constant size.
class XReprSize : public xBase {
 public:
  XReprSize();
};

// Function type flags.
enum FunctionFlags : unsigned {
  FF_NONE = 0,
  FF_METHOD = 0x1,          // non-static member: the first parameter is the receiver
  FF_VARARGS = 0x2,         // accepts "..."
  FF_CTOR = 0x8,            // constructor
  FF_DTOR = 0x10,           // destructor
  FF_NO_PARAM_INFO = 0x40,  // declared without parameter information
  FF_ALL = 0x1FF,           // bits 0x4, 0x20, 0x80, 0x100 belong to the semantic analysis
};
inline FunctionFlags operator|(FunctionFlags a, FunctionFlags b) {
  return static_cast<FunctionFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
inline FunctionFlags operator&(FunctionFlags a, FunctionFlags b) {
  return static_cast<FunctionFlags>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
inline FunctionFlags operator~(FunctionFlags a) {
  return static_cast<FunctionFlags>(~static_cast<unsigned>(a) & FF_ALL);
}

class BaseType {
 public:
  enum Tag {
    T_ATOMIC = 1,          // CVAtomicType
    T_POINTER,             // PointerType
    T_REFERENCE,           // ReferenceType
    T_FUNCTION,            // FunctionType
    T_ARRAY,               // ArrayType
    T_POINTERTOMEMBER,     // PointerToMemberType
  };

  // The bit set of equalsUnderFlags.
  enum EqFlags : unsigned {
    EF_EXACT = 0,                  // exact structural equality
    EF_IGNORE_RETURN = 0x1,        // functions: do not compare return types
    EF_IGNORE_METHOD = 0x2,        // functions: a method may equal a non-method
    EF_IGNORE_RECEIVER = 0x4,      // functions: skip the receivers of methods
    EF_IGNORE_PARAM_CV = 0x8,      // functions: parameters compare without top cv
    EF_IGNORE_TOP_CV = 0x10,       // ignore the outermost cv only
    EF_IGNORE_EXN_SPEC = 0x20,     // functions: do not compare exception specifications
    EF_SIMILAR = 0x40,             // ignore cv here and below pointers and references
    EF_POLYMORPHIC = 0x80,         // placeholder simple types on the right match classes
    EF_DEDUCTION = 0x100,          // the type matcher's; dropped below the top
    EF_TEMPLATE_MATCH = 0x200,     // the type matcher's; passed down untested
    EF_IGNORE_ELT_CV = 0x400,      // arrays: innermost element without top cv
    EF_ALL = 0x7FF,
  };

  BaseType();
  BaseType(const BaseType&) = delete;
  BaseType& operator=(const BaseType&) = delete;
  virtual ~BaseType();

  virtual Tag getTag() const = 0;
  virtual std::uint32_t innerHash() const = 0;
  virtual FeString toMLString() const = 0;
  // The declarator text left and right of the declared name.
  virtual FeString leftString(bool innerParen = true) const = 0;
  virtual FeString rightString(bool innerParen = true) const;
  virtual int reprSize() const = 0;
  // The predicate holds for this type or one of its parts.
  virtual bool anyComponentSatisfies(TypePred& pred) const = 0;
  virtual CvQualifiers getCVFlags() const;
  virtual void traverse(TypeVisitor& vis) = 0;
  // Fails "illegal call to getAtType" unless the type has an inner type.
  virtual Type* getAtType() const;

  // Constructed types alive now and at most so far, the fixed ones included.
  static NodeCounter nodeCounts;
  static void printNodeCounts(bool always);
};

inline BaseType::EqFlags operator|(BaseType::EqFlags a, BaseType::EqFlags b) {
  return static_cast<BaseType::EqFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
inline BaseType::EqFlags operator&(BaseType::EqFlags a, BaseType::EqFlags b) {
  return static_cast<BaseType::EqFlags>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
inline BaseType::EqFlags operator~(BaseType::EqFlags a) {
  return static_cast<BaseType::EqFlags>(~static_cast<unsigned>(a) & BaseType::EF_ALL);
}

class Type : public BaseType {
 public:
  // -- Tags and checked casts (failing "isPointerType()" and the like)
  bool isCVAtomicType() const { return getTag() == T_ATOMIC; }
  bool isPointerType() const { return getTag() == T_POINTER; }
  bool isReferenceType() const { return getTag() == T_REFERENCE; }
  bool isReference() const { return isReferenceType(); }
  bool isFunctionType() const { return getTag() == T_FUNCTION; }
  bool isArrayType() const { return getTag() == T_ARRAY; }
  bool isPointerToMemberType() const { return getTag() == T_POINTERTOMEMBER; }
  bool isConst() const { return (getCVFlags() & CV_CONST) != 0; }

  const CVAtomicType* asCVAtomicTypeC() const;
  CVAtomicType* asCVAtomicType();
  const PointerType* asPointerTypeC() const;
  PointerType* asPointerType();
  const ReferenceType* asReferenceTypeC() const;
  ReferenceType* asReferenceType();
  const FunctionType* asFunctionTypeC() const;
  FunctionType* asFunctionType();
  const ArrayType* asArrayTypeC() const;
  ArrayType* asArrayType();
  const PointerToMemberType* asPointerToMemberTypeC() const;
  PointerToMemberType* asPointerToMemberType();

  // -- Queries through a CV-atomic type (false or null for other types)
  bool isCVSimpleType() const;
  // Fails "isCVAtomicType()" or "isSimpleType()".
  const SimpleType* asSimpleTypeC() const;
  bool isSimple(SimpleTypeId id) const;
  bool isIntegerType() const;
  bool isCharType() const { return isSimple(ST_CHAR); }
  bool isWCharType() const { return isSimple(ST_WCHAR_T); }
  bool isVoid() const { return isSimple(ST_VOID); }
  bool isError() const { return isSimple(ST_ERROR); }
  bool isCVAtomicOfTag(AtomicType::Tag tag) const;
  bool isEnumType() const { return isCVAtomicOfTag(AtomicType::T_ENUM); }
  bool isTypeVariable() const { return isCVAtomicOfTag(AtomicType::T_TYPEVAR); }
  bool isCompoundType() const { return isCVAtomicOfTag(AtomicType::T_COMPOUND); }
  bool isPseudoInstantiation() const { return isCVAtomicOfTag(AtomicType::T_PSEUDOINSTANTIATION); }
  bool isDependentQType() const { return isCVAtomicOfTag(AtomicType::T_DEPENDENTQTYPE); }
  bool isNamedAtomicType() const;
  bool isCompoundTypeOf(int keyword) const;
  // Fail "isCVAtomicType()", then the atomic type's own check.
  NamedAtomicType* asNamedAtomicTypeC() const;
  CompoundType* asCompoundTypeC() const;
  PseudoInstantiation* asPseudoInstantiationC() const;
  TypeVariable* asTypeVariableC() const;
  // Null when the type is not CV-atomic over that kind.
  NamedAtomicType* ifNamedAtomicType() const;
  CompoundType* ifCompoundType() const;

  // -- Other queries
  // The referent of a reference, else the type itself.
  Type* asRval();
  const Type* asRval() const;
  bool isReferenceToConst() const;
  bool isOwnerPtr() const;
  bool isMethodType() const;
  bool isPointerOrArray() const;
  bool isCharArray() const;
  bool isDependent() const;
  bool isGeneralDependent() const;
  bool containsErrors() const;
  bool containsGeneralDependent() const;
  bool containsVariables() const;
  bool containsDependentArgs() const;
  bool anyComponentSatisfiesFn(StatelessTypePred::Fn fn) const;

  std::uint32_t hash() const;
  // `this` is the type asked, `other` carries any polymorphic placeholders.
  bool equalsUnderFlags(const Type* other, EqFlags flags = EF_EXACT) const;

  // -- Texts (type_printing.h); the C forms fail while printing is suspended
  FeString toString() const;
  FeString toCString() const;
  // innerParen is true for a null or empty name; null prints "/*anon*/".
  FeString toCStringWithName(const char* name) const;
  // The text in the base library's static text buffer.
  const char* toStaticText() const;
  void debugPrint() const;
};

class CVAtomicType : public Type {
 public:
  // `atomic` is not owned.
  CVAtomicType(AtomicType* atomic, CvQualifiers cv) : atomic(atomic), cv(cv) {}

  Tag getTag() const override { return T_ATOMIC; }
  std::uint32_t innerHash() const override;
  FeString toMLString() const override;
  FeString leftString(bool innerParen = true) const override;
  int reprSize() const override;
  bool anyComponentSatisfies(TypePred& pred) const override;
  CvQualifiers getCVFlags() const override { return cv; }
  void traverse(TypeVisitor& vis) override;

  AtomicType* atomic;
  CvQualifiers cv;
};

class PointerType : public Type {
 public:
  // `atType` must not be a reference ("!a->isReference()").
  PointerType(CvQualifiers cv, Type* atType);

  Tag getTag() const override { return T_POINTER; }
  std::uint32_t innerHash() const override;
  FeString toMLString() const override;
  FeString leftString(bool innerParen = true) const override;
  FeString rightString(bool innerParen = true) const override;
  int reprSize() const override { return 4; }
  bool anyComponentSatisfies(TypePred& pred) const override;
  CvQualifiers getCVFlags() const override { return cv; }
  void traverse(TypeVisitor& vis) override;
  Type* getAtType() const override { return atType; }

  CvQualifiers cv;  // of the pointer itself
  Type* atType;
};

class ReferenceType : public Type {
 public:
  // `atType` must not be a reference ("!a->isReference()").
  explicit ReferenceType(Type* atType);

  Tag getTag() const override { return T_REFERENCE; }
  std::uint32_t innerHash() const override;
  FeString toMLString() const override;
  FeString leftString(bool innerParen = true) const override;
  FeString rightString(bool innerParen = true) const override;
  int reprSize() const override { return 4; }
  bool anyComponentSatisfies(TypePred& pred) const override;
  void traverse(TypeVisitor& vis) override;
  Type* getAtType() const override { return atType; }

  Type* atType;
};

class FunctionType : public Type {
 public:
  // An exception specification: the types it names. Present and empty
  // differs from absent (a null exnSpec). Owned by the function type it is
  // given to; shared with that type's shallow clones and freed with the last
  // of them.
  class ExnSpec {
   public:
    ExnSpec() = default;
    // A new specification listing the same types.
    ExnSpec(const ExnSpec& other);
    ExnSpec& operator=(const ExnSpec&) = delete;

    PtrList types;  // Type*, not owned

   private:
    friend class FunctionType;
    int sharers = 0;  // holders besides the first
  };

  // No flags, no parameters, no exception specification.
  explicit FunctionType(Type* retType);
  // Frees the exception specification unless a clone still holds it, and
  // the list of parameters (not the variables).
  ~FunctionType() override;

  Tag getTag() const override { return T_FUNCTION; }
  std::uint32_t innerHash() const override;
  FeString toMLString() const override;
  FeString leftString(bool innerParen = true) const override;
  FeString rightString(bool innerParen = true) const override;
  int reprSize() const override { return 0; }
  bool anyComponentSatisfies(TypePred& pred) const override;
  void traverse(TypeVisitor& vis) override;

  bool isMethod() const { return hasFlag(FF_METHOD); }
  bool acceptsVarargs() const { return hasFlag(FF_VARARGS); }
  bool isConstructor() const { return hasFlag(FF_CTOR); }
  bool hasFlag(FunctionFlags f) const { return (flags & f) != 0; }
  void setFlag(FunctionFlags f) { flags = flags | f; }

  // The variable must carry DF_PARAMETER; it is not owned.
  void addParam(Variable* param);
  // Puts the receiver (a reference parameter) first and makes this a method.
  void addReceiver(Variable* param);
  Variable* getReceiver() const;
  CvQualifiers getReceiverCV() const;
  CompoundType* getClassOfMember() const;
  NamedAtomicType* getNATOfMember() const;
  bool paramsHaveDefaultsAfter(int n) const;
  bool equals(const FunctionType* other, EqFlags flags) const;

  // Holds the exception specification of `source` too (this type has none
  // yet).
  void shareExnSpecOf(const FunctionType* source);

  // The C text printed as if the receiver had the given cv.
  FeString toCStringWithThisCV(CvQualifiers cv) const;
  FeString rightStringUpToQualifiers(bool innerParen) const;
  FeString rightStringAfterQualifiers() const;
  // Text after everything else; nothing here.
  virtual FeString extraRightmostSyntax() const { return FeString(); }

  FunctionFlags flags;
  Type* retType;
  PtrList params;    // Variable*, not owned; the receiver first for a method
  ExnSpec* exnSpec;  // owned (see shareExnSpecOf); null when absent
};

class ArrayType : public Type {
 public:
  enum { NO_SIZE = -1, DYN_SIZE = -2 };

  // `eltType` must not be a reference ("!eltType->isReference()").
  ArrayType(Type* eltType, int size);

  Tag getTag() const override { return T_ARRAY; }
  std::uint32_t innerHash() const override;
  FeString toMLString() const override;
  FeString leftString(bool innerParen = true) const override;
  FeString rightString(bool innerParen = true) const override;
  // Throws XReprSize for a negative size.
  int reprSize() const override;
  bool anyComponentSatisfies(TypePred& pred) const override;
  void traverse(TypeVisitor& vis) override;
  Type* getAtType() const override { return eltType; }

  bool hasSize() const { return size >= 0; }
  void checkWellFormedness() const;

  Type* eltType;
  int size;  // element count, or NO_SIZE, or DYN_SIZE
  // The non-type template parameter that a dependent size names, else null
  // (the size is then a placeholder).
  Variable* sizeParam = nullptr;
};

class PointerToMemberType : public Type {
 public:
  // The class must not be an enumeration, `atType` not a reference.
  PointerToMemberType(NamedAtomicType* inClassNAT, CvQualifiers cv, Type* atType);

  Tag getTag() const override { return T_POINTERTOMEMBER; }
  std::uint32_t innerHash() const override;
  FeString toMLString() const override;
  FeString leftString(bool innerParen = true) const override;
  FeString rightString(bool innerParen = true) const override;
  int reprSize() const override { return 4; }
  bool anyComponentSatisfies(TypePred& pred) const override;
  CvQualifiers getCVFlags() const override { return cv; }
  void traverse(TypeVisitor& vis) override;
  Type* getAtType() const override { return atType; }

  // inClassNAT as a class; fails when it is none.
  CompoundType* inClass() const;

  NamedAtomicType* inClassNAT;
  CvQualifiers cv;
  Type* atType;
};

// Inline so that only their callers need the semantic analysis' casts.
inline PseudoInstantiation* Type::asPseudoInstantiationC() const {
  return asCVAtomicTypeC()->atomic->asPseudoInstantiation();
}
inline TypeVariable* Type::asTypeVariableC() const {
  return asCVAtomicTypeC()->atomic->asTypeVariable();
}

}  // namespace norba

#endif  // NORBA_FRONTEND_TYPES_TYPE_H
