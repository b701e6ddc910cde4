/*
 * Checks what the factories make and who destroys it. The earlier tests look at whether an
 * operation returns its argument, a new object or null, and at which parts a copy shares with its
 * source. The last two follow lifetimes by live object counts and deletion counters, with each
 * factory in an inner block so that the counts can be read after it has died.
 */
#include <gtest/gtest.h>

#include <vector>

#include "frontend/types/type_factory.h"
#include "type_test_support.h"

namespace norba {
namespace {

// Each call gives a new qualified type, distinct from the element of the fixed table, but its
// atomic part is the one shared SimpleType. Code that compares atomics by address therefore works
// across calls.
TEST(TypeFactory, SimpleTypesAreNewObjectsOverTheFixedOnes) {
  KeepingTypeFactory tf;
  CVAtomicType* a = tf.getSimpleType(ST_INT, CV_NONE);
  CVAtomicType* b = tf.getSimpleType(ST_INT, CV_NONE);
  EXPECT_NE(a, b);
  EXPECT_NE(a, &fixedCVAtomicTypes[ST_INT]);
  EXPECT_EQ(a->atomic, &SimpleType::fixedSimpleTypes[ST_INT]);
  EXPECT_TRUE(a->equalsUnderFlags(b, Type::EF_EXACT));
  // The cast yields an id past the last valid one. As the condition compares unsigned values, a
  // negative id would fail it too.
  EXPECT_EQ(failedCondition([&] { tf.getSimpleType(static_cast<SimpleTypeId>(38)); }),
            "(unsigned)st < (unsigned)NUM_SIMPLE_TYPES");
}

// The given qualifiers replace the old ones: volatile int set to const becomes const int and loses
// volatile. If nothing would change, the same object comes back; otherwise the source keeps its
// qualifiers and a new type is returned.
TEST(TypeFactory, SetQualifiersReplacesCvOfQualifiableTypes) {
  KeepingTypeFactory tf;
  Type* vint = tf.simple(ST_INT, CV_VOLATILE);
  EXPECT_EQ(tf.setQualifiers(LOC_UNKNOWN, CV_VOLATILE, vint, nullptr), vint);
  Type* cint = tf.setQualifiers(LOC_UNKNOWN, CV_CONST, vint, nullptr);
  ASSERT_NE(cint, vint);
  EXPECT_EQ(cint->getCVFlags(), CV_CONST);
  EXPECT_EQ(vint->getCVFlags(), CV_VOLATILE);

  Type* ptr = tf.makePointerType(CV_NONE, tf.simple(ST_INT));
  EXPECT_EQ(tf.setQualifiers(LOC_UNKNOWN, CV_CONST, ptr, nullptr)->getCVFlags(), CV_CONST);
  Type* err = tf.simple(ST_ERROR);
  // An error type passes through unchanged. References and functions cannot take qualifiers and
  // give null, which a caller has to expect.
  EXPECT_EQ(tf.setQualifiers(LOC_UNKNOWN, CV_CONST, err, nullptr), err);
  EXPECT_EQ(tf.setQualifiers(LOC_UNKNOWN, CV_CONST, tf.makeReferenceType(vint), nullptr), nullptr);
  EXPECT_EQ(tf.setQualifiers(LOC_UNKNOWN, CV_CONST, tf.function(vint), nullptr), nullptr);
}

// Here qualifiers are added to those present. An array passes them on to its elements at each
// depth, so const on int[3] gives an array of const int, and the nested array gets it at the
// innermost int.
TEST(TypeFactory, ApplyCvAddsToTheTypeOrItsElements) {
  KeepingTypeFactory tf;
  Type* arr = tf.makeArrayType(tf.simple(ST_INT), 3);
  Type* constArr = tf.applyCVToType(LOC_UNKNOWN, CV_CONST, arr, nullptr);
  ASSERT_NE(constArr, arr);
  ASSERT_TRUE(constArr->isArrayType());
  EXPECT_EQ(constArr->asArrayType()->size, 3);
  EXPECT_EQ(constArr->asArrayType()->eltType->getCVFlags(), CV_CONST);
  // The elements of the source must stay unqualified: the path down to them is copied, not edited
  // in place.
  EXPECT_EQ(arr->asArrayType()->eltType->getCVFlags(), CV_NONE);

  Type* nested = tf.makeArrayType(tf.makeArrayType(tf.simple(ST_INT), 2), 3);
  Type* constNested = tf.applyCVToType(LOC_UNKNOWN, CV_CONST, nested, nullptr);
  EXPECT_TRUE(constNested->getAtType()->getAtType()->isConst());

  Type* cint = tf.simple(ST_INT, CV_CONST);
  EXPECT_EQ(tf.applyCVToType(LOC_UNKNOWN, CV_CONST, cint, nullptr), cint);
  // Adding volatile to const int keeps both, where setQualifiers would leave only volatile.
  Type* cvint = tf.applyCVToType(LOC_UNKNOWN, CV_VOLATILE, cint, nullptr);
  EXPECT_EQ(cvint->getCVFlags(), CV_CONST | CV_VOLATILE);
  EXPECT_EQ(tf.applyCVToType(LOC_UNKNOWN, CV_CONST, tf.makeReferenceType(cint), nullptr), nullptr);
}

// The clone is a new function type holding the same parameter variables and the same specification
// pointer, so a change to one of those through either type shows in both.
TEST(TypeFactory, ShallowCloneOfAFunctionSharesParametersAndExceptionSpecification) {
  KeepingTypeFactory tf;
  CompoundType* c = tf.makeClass("C");
  FunctionType* source = tf.method(c, tf.simple(ST_INT), {tf.simple(ST_CHAR)});
  source->setFlag(FF_VARARGS);
  source->exnSpec = new FunctionType::ExnSpec;
  source->exnSpec->types.append(tf.simple(ST_INT));

  FunctionType* clone = tf.shallowClone(source)->asFunctionType();
  ASSERT_NE(clone, source);
  EXPECT_EQ(clone->flags, source->flags);
  EXPECT_EQ(clone->retType, source->retType);
  // The count is 2 because the receiver stands before the char. The ASSERT stops the test before
  // nth could ask for a parameter that is not there.
  ASSERT_EQ(clone->params.count(), 2);
  EXPECT_EQ(clone->params.nth(0), source->params.nth(0));
  EXPECT_EQ(clone->params.nth(1), source->params.nth(1));
  EXPECT_EQ(clone->exnSpec, source->exnSpec);
  EXPECT_TRUE(clone->equalsUnderFlags(source));
}

TEST(TypeFactory, ShallowCloneKeepsEveryKindsParts) {
  KeepingTypeFactory tf;
  CompoundType* c = tf.makeClass("C");
  Type* i = tf.simple(ST_INT);
  // The samples carry settings a careless copy would lose, such as const, volatile and the size 5.
  // Equality and the hash are both checked, as each reads the parts on its own.
  Type* types[] = {tf.simple(ST_INT, CV_CONST), tf.makePointerType(CV_VOLATILE, i),
                   tf.makeReferenceType(i), tf.makeArrayType(i, 5),
                   tf.makePointerToMemberType(c, CV_CONST, i)};
  for (Type* t : types) {
    Type* clone = tf.shallowClone(t);
    EXPECT_NE(clone, t);
    EXPECT_TRUE(clone->equalsUnderFlags(t)) << t->toString();
    EXPECT_EQ(clone->hash(), t->hash()) << t->toString();
  }
}

TEST(TypeFactory, SimilarFunctionDropsMethodAndParametersAndCopiesTheSpecification) {
  KeepingTypeFactory tf;
  CompoundType* c = tf.makeClass("C");
  FunctionType* model = tf.method(c, tf.simple(ST_VOID), {tf.simple(ST_INT)});
  // The model is now varargs, constructor and method at once. The first two must carry over, but
  // not the method flag, because the receiver it implies goes away with the parameters.
  model->flags = model->flags | FF_VARARGS | FF_CTOR;
  model->exnSpec = new FunctionType::ExnSpec;
  model->exnSpec->types.append(tf.simple(ST_INT));

  FunctionType* similar = tf.makeSimilarFunctionType(LOC_UNKNOWN, tf.simple(ST_CDTOR), model);
  EXPECT_TRUE(similar->acceptsVarargs());
  EXPECT_TRUE(similar->isConstructor());
  EXPECT_FALSE(similar->isMethod());
  EXPECT_TRUE(similar->params.isEmpty());
  ASSERT_NE(similar->exnSpec, nullptr);
  // The specification is a copy, unlike in shallowClone, so types added to one later do not appear
  // in the other.
  EXPECT_NE(similar->exnSpec, model->exnSpec);
  EXPECT_EQ(similar->exnSpec->types.count(), 1);
}

TEST(TypeFactory, DerivedFormsUseTheMakeOperations) {
  KeepingTypeFactory tf;
  CompoundType* c = tf.makeClass("C");
  Type* i = tf.simple(ST_INT);
  // A receiver is a reference to the qualified class, so asRval has to step through it before the
  // class or its const can be seen.
  Type* receiver = tf.makeTypeOf_receiver(LOC_UNKNOWN, c, CV_CONST, nullptr);
  ASSERT_TRUE(receiver->isReferenceType());
  EXPECT_EQ(receiver->asRval()->asCompoundTypeC(), c);
  EXPECT_TRUE(receiver->asRval()->isConst());

  ArrayType* resized = tf.setArraySize(LOC_UNKNOWN, tf.makeArrayType(i, ArrayType::NO_SIZE), 4);
  EXPECT_EQ(resized->size, 4);
  EXPECT_EQ(resized->eltType, i);

  EXPECT_EQ(tf.syntaxPointerType(LOC_UNKNOWN, CV_CONST, i, nullptr)->cv, CV_CONST);
  EXPECT_EQ(tf.syntaxReferenceType(LOC_UNKNOWN, i, nullptr)->atType, i);
  EXPECT_TRUE(tf.syntaxFunctionType(LOC_UNKNOWN, i, nullptr, nullptr)->params.isEmpty());
  EXPECT_EQ(tf.syntaxPointerToMemberType(LOC_UNKNOWN, c, CV_NONE, i, nullptr)->inClassNAT, c);

  Variable* v = tf.makeVariable(LOC_UNKNOWN, intern("v"), i, DF_STATIC, nullptr);
  EXPECT_EQ(v->name, intern("v"));
  EXPECT_EQ(v->type, i);
  EXPECT_EQ(v->flags, DF_STATIC);
}

TEST(ArenaTypeFactory, DestroysEverythingItMadeWhenItDies) {
  // The count covers the whole process, so only the difference from this starting value says
  // anything about the factory.
  const int liveBefore = BaseType::nodeCounts.live;
  {
    ArenaTypeFactory tf;
    Type* i = tf.getSimpleType(ST_INT);
    FunctionType* f = tf.makeFunctionType(i);
    Variable* p = tf.makeVariable(LOC_UNKNOWN, intern("p"), tf.makePointerType(CV_CONST, i),
                                  DF_PARAMETER, nullptr);
    f->params.append(p);
    f->exnSpec = new FunctionType::ExnSpec;
    f->exnSpec->types.append(i);
    // The clone shares the exception specification: it must be released once.
    FunctionType* clone = tf.shallowClone(f)->asFunctionType();
    EXPECT_EQ(clone->exnSpec, f->exnSpec);
    EXPECT_EQ(clone->params.nth(0), p);
    EXPECT_EQ(p->type->asPointerType()->atType, i);
    // A constructor that fails leaves the factory whole.
    EXPECT_EQ(failedCondition([&] { tf.makeReferenceType(tf.makeReferenceType(i)); }),
              "!a->isReference()");
    // Enough objects to fill several blocks, each still intact.
    std::vector<ArrayType*> arrays;
    // The size doubles as a label from 0 to 4999. If two objects overlapped in memory, a later one
    // would overwrite an earlier label and the second loop would notice.
    for (int k = 0; k < 5000; k++) arrays.push_back(tf.makeArrayType(i, k));
    for (int k = 0; k < 5000; k++) ASSERT_EQ(arrays[k]->size, k);
    EXPECT_GT(BaseType::nodeCounts.live, liveBefore + 5000);
  }
  EXPECT_EQ(BaseType::nodeCounts.live, liveBefore);
}

// What the type checker makes beside the factory: the basic factory leaves it
// to the caller, the arena deletes it with its classes (whose typedef
// variables are its own).
TEST(ArenaTypeFactory, DeletesItsClassesAndWhatItKeeps) {
  // Adds one to the test's counter when deleted. It holds a reference, so the counter has to
  // outlive the factory that deletes it.
  struct Counted {
    explicit Counted(int& deleted) : deleted(deleted) {}
    ~Counted() { deleted++; }
    int& deleted;
  };
  int deleted = 0;
  const int atomicsBefore = AtomicType::nodeCounts.live;
  Counted* leftToCaller = nullptr;
  {
    BasicTypeFactory basic;
    // The basic factory hands the pointer back without taking ownership, so the count is still 0
    // once the factory is gone and the test deletes the object itself.
    leftToCaller = basic.keep(new Counted(deleted));
  }
  EXPECT_EQ(deleted, 0);
  delete leftToCaller;
  // The manual delete raised the counter, so it starts again from zero to count only what the
  // arena deletes.
  deleted = 0;
  {
    ArenaTypeFactory tf;
    CompoundType* ct = tf.makeCompoundType(CompoundType::K_STRUCT, intern("S"));
    ct->typedefVar = tf.makeVariable(LOC_UNKNOWN, ct->name, tf.makeCVAtomicType(ct, CV_NONE),
                                     DF_TYPEDEF, nullptr);
    // The class above came from a make operation, which registers it. The enumeration is created
    // with plain new, so it must be passed to keep or the arena would not delete it.
    auto* et = tf.keep(new EnumType(intern("E")));
    et->typedefVar = tf.makeVariable(LOC_UNKNOWN, et->name, tf.makeCVAtomicType(et, CV_NONE),
                                     DF_TYPEDEF, nullptr);
    et->addValue(intern("A"), 0, nullptr);
    tf.keep(new Counted(deleted));
    tf.keep(new Counted(deleted));
    // The two are the class and the enumeration; the qualified types wrapped around them are
    // counted elsewhere.
    EXPECT_EQ(AtomicType::nodeCounts.live, atomicsBefore + 2);
  }
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(AtomicType::nodeCounts.live, atomicsBefore);
}

}  // namespace
}  // namespace norba
