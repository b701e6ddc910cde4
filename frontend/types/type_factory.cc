/*
 * Builds constructed types and variables, and derives new types from existing ones by cloning and
 * then changing the clone. The general operations in TypeFactory reach storage only through the
 * make functions, so they work the same over either allocation scheme. BasicTypeFactory takes each
 * object from the heap and keeps no record of it. ArenaTypeFactory places types and variables in
 * large blocks, records each one, and tears everything down in its destructor in dependency order.
 * Atomic types and other objects join that teardown once they are registered with it.
 */
#include "frontend/types/type_factory.h"

#include <new>

#include "frontend/base/exceptions.h"
#include "frontend/sema/variable.h"

namespace norba {

namespace {
constexpr const char* kAssertSource = "cc_type";

// The size of the arena factory's blocks.
constexpr std::size_t kArenaBlockSize = 64 * 1024;
}  // namespace

// -- TypeFactory

CompoundType* TypeFactory::makeCompoundType(CompoundType::Keyword keyword, StringRef name) {
  return new CompoundType(keyword, name);
}

// Registration has no effect at this level, so ownership stays where it was unless a derived
// factory overrides this.
void TypeFactory::keepAtomicType(AtomicType*) {}

void TypeFactory::keepObject(void*, void (*)(void*)) {}

CVAtomicType* TypeFactory::getSimpleType(SimpleTypeId st, CvQualifiers cv) {
  xassert((unsigned)st < (unsigned)NUM_SIMPLE_TYPES);
  // The SimpleType comes from a fixed table and is shared by all types made over it; only the cv
  // belongs to the new wrapper. The cast drops const merely to fit the atomic field, so the entry
  // must not be changed through it.
  return makeCVAtomicType(const_cast<SimpleType*>(&SimpleType::fixedSimpleTypes[st]), cv);
}

// Makes a new array and leaves `at` untouched, since other types may refer to it. sizeParam is not
// carried over, because the given size replaces a dependent one.
ArrayType* TypeFactory::setArraySize(SourceLocation, ArrayType* at, int size) {
  return makeArrayType(at->eltType, size);
}

Type* TypeFactory::shallowClone(Type* t) {
  switch (t->getTag()) {
    case Type::T_ATOMIC: {
      CVAtomicType* cvat = t->asCVAtomicType();
      return makeCVAtomicType(cvat->atomic, cvat->cv);
    }
    case Type::T_POINTER: {
      PointerType* pt = t->asPointerType();
      return makePointerType(pt->cv, pt->atType);
    }
    case Type::T_REFERENCE:
      return makeReferenceType(t->asReferenceType()->atType);
    case Type::T_FUNCTION: {
      FunctionType* source = t->asFunctionType();
      FunctionType* clone = makeFunctionType(source->retType);
      clone->flags = source->flags;
      // Copies the list but not the variables, so the clone can gain parameters of its own while
      // both types refer to the same Variable objects.
      clone->params.appendAll(source->params);
      // Shares the specification instead of copying the pointer, so that the holder count is kept
      // and the last of the two types to be destroyed frees it.
      clone->shareExnSpecOf(source);
      return clone;
    }
    case Type::T_ARRAY: {
      ArrayType* at = t->asArrayType();
      ArrayType* clone = makeArrayType(at->eltType, at->size);
      clone->sizeParam = at->sizeParam;
      return clone;
    }
    case Type::T_POINTERTOMEMBER: {
      PointerToMemberType* ptm = t->asPointerToMemberType();
      return makePointerToMemberType(ptm->inClassNAT, ptm->cv, ptm->atType);
    }
    default:
      xfailure("bad tag");
  }
}

Type* TypeFactory::setQualifiers(SourceLocation, CvQualifiers cv, Type* t, TypeSpecifier*) {
  // An unchanged type comes back as the same object, so callers must not assume the result is new.
  // An error type absorbs any qualifiers.
  if (t->isError() || cv == t->getCVFlags()) return t;
  Type* clone = nullptr;
  switch (t->getTag()) {
    case Type::T_ATOMIC:
      // The cv is replaced, not merged, and is set on a clone because the original may be in use
      // elsewhere.
      clone = shallowClone(t);
      clone->asCVAtomicType()->cv = cv;
      return clone;
    case Type::T_POINTER:
      clone = shallowClone(t);
      clone->asPointerType()->cv = cv;
      return clone;
    case Type::T_POINTERTOMEMBER:
      clone = shallowClone(t);
      clone->asPointerToMemberType()->cv = cv;
      return clone;
    default:
      // References, functions and arrays have no cv field to set, so a request that would change
      // them yields null, which callers must test.
      return nullptr;
  }
}

Type* TypeFactory::applyCVToType(SourceLocation loc, CvQualifiers cv, Type* t,
                                 TypeSpecifier* syntax) {
  const CvQualifiers now = t->getCVFlags();
  // Covers the case where nothing is added, so applying no qualifiers to a function or reference
  // returns it instead of null.
  if ((now | cv) == now) return t;
  if (t->isArrayType()) {
    ArrayType* at = t->asArrayType();
    // Qualifiers on an array belong to its elements. Adding const to int [2][3] recurses twice,
    // makes int const, then rebuilds the [3] array and the [2] array around it. A null from the
    // innermost element passes up through every level.
    Type* elt = applyCVToType(loc, cv, at->eltType, nullptr);
    if (!elt) return nullptr;
    ArrayType* qualified = makeArrayType(elt, at->size);
    qualified->sizeParam = at->sizeParam;
    return qualified;
  }
  return setQualifiers(loc, now | cv, t, syntax);
}

PointerType* TypeFactory::syntaxPointerType(SourceLocation, CvQualifiers cv, Type* atType,
                                            D_pointer*) {
  return makePointerType(cv, atType);
}

ReferenceType* TypeFactory::syntaxReferenceType(SourceLocation, Type* atType, D_reference*) {
  return makeReferenceType(atType);
}

FunctionType* TypeFactory::syntaxFunctionType(SourceLocation, Type* retType, D_func*, Env*) {
  return makeFunctionType(retType);
}

PointerToMemberType* TypeFactory::syntaxPointerToMemberType(SourceLocation,
                                                            NamedAtomicType* inClassNAT,
                                                            CvQualifiers cv, Type* atType,
                                                            D_ptrToMember*) {
  return makePointerToMemberType(inClassNAT, cv, atType);
}

Type* TypeFactory::makeTypeOf_receiver(SourceLocation, NamedAtomicType* classType,
                                       CvQualifiers cv, D_func*) {
  // The receiver is a reference to the qualified class: for class C and CV_CONST the result is C
  // const &. The cv sits on the class type, as a reference holds none.
  return makeReferenceType(makeCVAtomicType(classType, cv));
}

FunctionType* TypeFactory::makeSimilarFunctionType(SourceLocation, Type* retType,
                                                   FunctionType* model) {
  FunctionType* made = makeFunctionType(retType);
  // The result starts without parameters, so it cannot be a method yet; addReceiver sets FF_METHOD
  // again when a receiver is added. The other flags, such as FF_VARARGS, carry over.
  made->flags = model->flags & ~FF_METHOD;
  // Here the specification is a separate copy owned by the new type, unlike in shallowClone, so
  // changing one list leaves the other alone.
  if (model->exnSpec) made->exnSpec = new FunctionType::ExnSpec(*model->exnSpec);
  return made;
}

// -- BasicTypeFactory

CVAtomicType* BasicTypeFactory::makeCVAtomicType(AtomicType* atomic, CvQualifiers cv) {
  return new CVAtomicType(atomic, cv);
}

PointerType* BasicTypeFactory::makePointerType(CvQualifiers cv, Type* atType) {
  return new PointerType(cv, atType);
}

ReferenceType* BasicTypeFactory::makeReferenceType(Type* atType) {
  return new ReferenceType(atType);
}

FunctionType* BasicTypeFactory::makeFunctionType(Type* retType) {
  return new FunctionType(retType);
}

void BasicTypeFactory::finishParameters(FunctionType*) {}

ArrayType* BasicTypeFactory::makeArrayType(Type* eltType, int size) {
  return new ArrayType(eltType, size);
}

PointerToMemberType* BasicTypeFactory::makePointerToMemberType(NamedAtomicType* inClassNAT,
                                                               CvQualifiers cv, Type* atType) {
  return new PointerToMemberType(inClassNAT, cv, atType);
}

Variable* BasicTypeFactory::makeVariable(SourceLocation loc, StringRef name, Type* type,
                                         DeclFlagSet flags, Env*) {
  return new Variable(loc, name, type, flags);
}

// -- ArenaTypeFactory

ArenaTypeFactory::~ArenaTypeFactory() {
  // The kept objects and the atomic types go first, newest first, while the
  // variables and types they refer to still stand (a class takes its typedef
  // variable's template information with it). A null entry is an object
  // whose constructor threw.
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) it->destroy(it->object);
  // Atomic types are deleted outright because they are separate heap objects, not part of the
  // arena blocks.
  for (auto it = atomics_.rbegin(); it != atomics_.rend(); ++it) delete *it;
  for (auto it = variables_.rbegin(); it != variables_.rend(); ++it) {
    if (*it != nullptr) (*it)->~Variable();
  }
  // Arena objects get only a destructor call, which is still needed: ~FunctionType frees its
  // parameter list and exception specification. Their memory goes with the blocks below, which
  // must therefore be last.
  for (auto it = types_.rbegin(); it != types_.rend(); ++it) {
    if (*it != nullptr) (*it)->~Type();
  }
  for (char* block : blocks_) ::operator delete(block);
}

void* ArenaTypeFactory::allocate(std::size_t size) {
  constexpr std::size_t align = alignof(std::max_align_t);
  // Rounds up to a multiple of the strictest alignment, so that next_ stays aligned for the
  // following object. With an alignment of 16, a size of 40 becomes (40 + 15) & ~15 = 48.
  size = (size + align - 1) & ~(align - 1);
  if (static_cast<std::size_t>(end_ - next_) < size) {
    // A request above 65536 bytes gets a block of exactly its size. The unused tail of the
    // previous block is given up, as only the newest block is allocated from.
    const std::size_t blockSize = size > kArenaBlockSize ? size : kArenaBlockSize;
    // The slot is added before the block is obtained, so a failing push_back cannot leak a block.
    // If operator new throws, the null entry left behind is harmless to delete.
    blocks_.push_back(nullptr);
    blocks_.back() = static_cast<char*>(::operator new(blockSize));
    next_ = blocks_.back();
    end_ = next_ + blockSize;
  }
  void* place = next_;
  next_ += size;
  return place;
}

// Takes ownership: the object must come from new and be registered once, as the destructor deletes
// each entry.
void ArenaTypeFactory::keepAtomicType(AtomicType* atomic) {
  // The typedef variable is one of the factory's variables, destroyed with them.
  if (atomic->isNamedAtomicType()) static_cast<NamedAtomicType*>(atomic)->ownsTypedefVar = false;
  atomics_.push_back(atomic);
}

void ArenaTypeFactory::keepObject(void* object, void (*destroy)(void*)) {
  objects_.push_back(KeptObject{object, destroy});
}

CompoundType* ArenaTypeFactory::makeCompoundType(CompoundType::Keyword keyword, StringRef name) {
  return keep(BasicTypeFactory::makeCompoundType(keyword, name));
}

template <class T, class... Args>
T* ArenaTypeFactory::makeType(Args&&... args) {
  // The slot is reserved first so that recording the finished object cannot fail. If the
  // constructor throws, the entry stays null and the space remains unused in its block. The
  // constructor must not make another type through this factory, or back() would name the wrong
  // slot.
  types_.push_back(nullptr);
  T* made = new (allocate(sizeof(T))) T(std::forward<Args>(args)...);
  types_.back() = made;
  return made;
}

CVAtomicType* ArenaTypeFactory::makeCVAtomicType(AtomicType* atomic, CvQualifiers cv) {
  return makeType<CVAtomicType>(atomic, cv);
}

PointerType* ArenaTypeFactory::makePointerType(CvQualifiers cv, Type* atType) {
  return makeType<PointerType>(cv, atType);
}

ReferenceType* ArenaTypeFactory::makeReferenceType(Type* atType) {
  return makeType<ReferenceType>(atType);
}

FunctionType* ArenaTypeFactory::makeFunctionType(Type* retType) {
  return makeType<FunctionType>(retType);
}

ArrayType* ArenaTypeFactory::makeArrayType(Type* eltType, int size) {
  return makeType<ArrayType>(eltType, size);
}

PointerToMemberType* ArenaTypeFactory::makePointerToMemberType(NamedAtomicType* inClassNAT,
                                                               CvQualifiers cv, Type* atType) {
  return makeType<PointerToMemberType>(inClassNAT, cv, atType);
}

Variable* ArenaTypeFactory::makeVariable(SourceLocation loc, StringRef name, Type* type,
                                         DeclFlagSet flags, Env*) {
  // Follows the same order as makeType, with a separate list because variables are destroyed
  // before types.
  variables_.push_back(nullptr);
  Variable* made = new (allocate(sizeof(Variable))) Variable(loc, name, type, flags);
  variables_.back() = made;
  return made;
}

}  // namespace norba
