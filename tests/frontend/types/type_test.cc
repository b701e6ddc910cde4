/*
 * Checks the front end's types: their sizes, refused constructions, checked casts, queries through
 * nested types, function parameters and node counts. Each test builds its types with its own
 * KeepingTypeFactory, which deletes them at the end of its scope, so no type may be used after
 * that. Broken preconditions go through failedCondition, whose result is compared with the text of
 * the failed condition, so rewording one in the type code breaks a test here.
 */
#include <gtest/gtest.h>

#include "frontend/types/type.h"
#include "type_test_support.h"

namespace norba {
namespace {

TEST(TypeSize, AtomicPointerAndArraySizes) {
  KeepingTypeFactory tf;
  Type* i = tf.simple(ST_INT);
  struct Case {
    const char* what;
    Type* type;
    int expected;
  };
  // Array sizes multiply: 2 ints take 8, and 4 such arrays 32, while 0 elements take 0. Pointers
  // and references take 4 whatever they refer to, here a double.
  const Case cases[] = {
      {"int", i, 4},
      {"4 arrays of 2 ints", tf.makeArrayType(tf.makeArrayType(i, 2), 4), 32},
      {"pointer to double", tf.makePointerType(CV_NONE, tf.simple(ST_DOUBLE)), 4},
      {"reference to double", tf.makeReferenceType(tf.simple(ST_DOUBLE)), 4},
      {"pointer to member", tf.makePointerToMemberType(tf.makeClass("C"), CV_NONE, i), 4},
      {"function", tf.function(i), 0},
      {"enumeration", tf.typeOf(tf.makeEnum("E")), 4},
      {"empty array", tf.makeArrayType(i, 0), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.type->reprSize(), c.expected) << c.what;
}

TEST(TypeSize, SizelessArraysThrowXReprSize) {
  KeepingTypeFactory tf;
  for (int size : {int(ArrayType::NO_SIZE), int(ArrayType::DYN_SIZE)}) {
    Type* arr = tf.makeArrayType(tf.simple(ST_INT), size);
    try {
      arr->reprSize();
      // Reached only when reprSize returns; without this line a missing exception would pass
      // unnoticed.
      ADD_FAILURE() << "no exception for size " << size;
    } catch (const XReprSize& x) {
      EXPECT_EQ(x.msg, "reprSize of a sizeless array");
    }
  }
  // Through an outer array as well.
  EXPECT_THROW(tf.makeArrayType(tf.makeArrayType(tf.simple(ST_INT), ArrayType::NO_SIZE), 2)
                   ->reprSize(),
               XReprSize);
}

TEST(TypeConstruction, RefusesReferencesInsideAndEnumerationsAsClasses) {
  KeepingTypeFactory tf;
  Type* ref = tf.makeReferenceType(tf.simple(ST_INT));
  EXPECT_EQ(failedCondition([&] { tf.makePointerType(CV_NONE, ref); }), "!a->isReference()");
  EXPECT_EQ(failedCondition([&] { tf.makeReferenceType(ref); }), "!a->isReference()");
  EXPECT_EQ(failedCondition([&] { tf.makeArrayType(ref, 2); }), "!eltType->isReference()");
  // Both the enumeration and the reference are wrong here, and the expected text shows that the
  // class is checked first. With a proper class, as in the next case, the reference is refused.
  EXPECT_EQ(failedCondition([&] { tf.makePointerToMemberType(tf.makeEnum("E"), CV_NONE, ref); }),
            "!inClassNAT->isEnumType()");
  EXPECT_EQ(
      failedCondition([&] { tf.makePointerToMemberType(tf.makeClass("C"), CV_NONE, ref); }),
      "!a->isReference()");
}

TEST(TypeCasts, CheckedCastsAndInnerTypes) {
  KeepingTypeFactory tf;
  Type* i = tf.simple(ST_INT);
  Type* fn = tf.function(i);
  Type* ptr = tf.makePointerType(CV_NONE, i);
  EXPECT_EQ(ptr->getAtType(), i);
  EXPECT_EQ(tf.makeArrayType(i, 2)->getAtType(), i);
  EXPECT_EQ(failedCondition([&] { fn->getAtType(); }), "illegal call to getAtType");
  EXPECT_EQ(failedCondition([&] { i->getAtType(); }), "illegal call to getAtType");
  EXPECT_EQ(failedCondition([&] { ptr->asFunctionType(); }), "isFunctionType()");
  EXPECT_EQ(failedCondition([&] { fn->asCVAtomicType(); }), "isCVAtomicType()");
  // asCompoundTypeC checks in two steps: a function type fails the first, being no CVAtomicType,
  // while int passes it and fails the second.
  EXPECT_EQ(failedCondition([&] { fn->asCompoundTypeC(); }), "isCVAtomicType()");
  EXPECT_EQ(failedCondition([&] { i->asCompoundTypeC(); }), "isCompoundType()");
  EXPECT_EQ(failedCondition([&] { i->asPointerToMemberType(); }), "isPointerToMemberType()");

  Type* ptmOfClass = tf.makePointerToMemberType(tf.makeClass("C"), CV_NONE, i);
  EXPECT_EQ(ptmOfClass->asPointerToMemberType()->inClass()->name, intern("C"));
}

TEST(TypeQueries, AnswerThroughCvAtomicTypesAndComponents) {
  KeepingTypeFactory tf;
  Type* i = tf.simple(ST_INT);
  Type* err = tf.simple(ST_ERROR);
  Type* dep = tf.simple(ST_DEPENDENT);
  CompoundType* c = tf.makeClass("C");
  Type* cref = tf.makeReferenceType(tf.simple(ST_CHAR, CV_CONST));

  EXPECT_TRUE(i->isIntegerType());
  EXPECT_FALSE(tf.simple(ST_DOUBLE)->isIntegerType());
  EXPECT_TRUE(tf.simple(ST_CHAR)->isCharType());
  EXPECT_TRUE(tf.simple(ST_VOID)->isVoid());
  EXPECT_TRUE(err->isError());
  EXPECT_TRUE(tf.typeOf(c)->isCompoundType());
  EXPECT_TRUE(tf.typeOf(c)->isCompoundTypeOf(CompoundType::K_CLASS));
  EXPECT_EQ(tf.typeOf(c)->ifCompoundType(), c);
  EXPECT_EQ(i->ifCompoundType(), nullptr);
  EXPECT_EQ(i->ifNamedAtomicType(), nullptr);
  EXPECT_TRUE(tf.typeOf(tf.makeEnum("E"))->isEnumType());
  EXPECT_TRUE(tf.simple(ST_INT, CV_CONST)->isConst());

  // For a reference this is the very node it refers to, not an equal copy; int, being no
  // reference, gives itself.
  EXPECT_EQ(cref->asRval(), cref->asReferenceType()->atType);
  EXPECT_EQ(i->asRval(), i);
  EXPECT_TRUE(cref->isReferenceToConst());
  EXPECT_TRUE(tf.makePointerType(CV_OWNER, i)->isOwnerPtr());
  EXPECT_TRUE(tf.makeReferenceType(tf.makeArrayType(i, 2))->isPointerOrArray());
  EXPECT_TRUE(tf.makeArrayType(tf.simple(ST_WCHAR_T), 2)->isCharArray());
  EXPECT_TRUE(tf.method(c, i)->isMethodType());

  // The error lies two levels down, behind a pointer in a parameter, so the search must go through
  // both.
  Type* hidesError = tf.function(i, {tf.makePointerType(CV_NONE, err)});
  EXPECT_TRUE(hidesError->containsErrors());
  EXPECT_FALSE(tf.function(i, {i})->containsErrors());
  EXPECT_TRUE(dep->isDependent());
  EXPECT_TRUE(tf.makeArrayType(dep, 2)->containsGeneralDependent());
  EXPECT_FALSE(tf.makeArrayType(dep, 2)->containsVariables());
  EXPECT_FALSE(tf.makePointerType(CV_NONE, dep)->containsDependentArgs());

  // The exception specification is a component too.
  FunctionType* throwsError = tf.function(i);
  throwsError->exnSpec = new FunctionType::ExnSpec;
  // With an int return type and no parameters, this entry is the only error to be found.
  throwsError->exnSpec->types.append(err);
  EXPECT_TRUE(throwsError->containsErrors());
}

TEST(FunctionTypeParameters, ReceiverAndParameterChecks) {
  KeepingTypeFactory tf;
  CompoundType* c = tf.makeClass("C");
  FunctionType* m = tf.method(c, tf.simple(ST_VOID), {tf.simple(ST_INT)}, CV_CONST);
  EXPECT_TRUE(m->isMethod());
  EXPECT_EQ(m->params.count(), 2);
  EXPECT_EQ(m->getReceiver()->name, intern("this"));
  EXPECT_EQ(m->getReceiverCV(), CV_CONST);
  EXPECT_EQ(m->getClassOfMember(), c);
  EXPECT_EQ(m->getNATOfMember(), c);

  FunctionType* plain = tf.function(tf.simple(ST_VOID));
  // Without a receiver its qualifiers are simply none, but asking for the receiver itself breaks a
  // precondition.
  EXPECT_EQ(plain->getReceiverCV(), CV_NONE);
  EXPECT_EQ(failedCondition([&] { plain->getReceiver(); }), "isMethod()");

  Variable* notParam = tf.makeVariable(LOC_UNKNOWN, intern("x"), tf.simple(ST_INT), DF_NONE, nullptr);
  EXPECT_EQ(failedCondition([&] { plain->addParam(notParam); }), "param->hasFlag(DF_PARAMETER)");
  // A proper receiver, so the next two refusals are due to the function types: m already has one,
  // and a constructor takes none. The last case has a function that could take a receiver, but an
  // int instead of a reference.
  Variable* receiver = tf.param("this", tf.makeTypeOf_receiver(LOC_UNKNOWN, c, CV_NONE, nullptr));
  EXPECT_EQ(failedCondition([&] { m->addReceiver(receiver); }), "!isMethod()");
  FunctionType* ctor = tf.function(tf.simple(ST_CDTOR), {}, FF_CTOR);
  EXPECT_EQ(failedCondition([&] { ctor->addReceiver(receiver); }), "!isConstructor()");
  EXPECT_EQ(failedCondition([&] { plain->addReceiver(tf.param("x", tf.simple(ST_INT))); }),
            "param->type->isReference()");
}

TEST(FunctionTypeParameters, DefaultsAfterAPosition) {
  KeepingTypeFactory tf;
  FunctionType* ft = tf.function(tf.simple(ST_VOID), {tf.simple(ST_INT), tf.simple(ST_INT)});
  Variable* second = static_cast<Variable*>(ft->params.nth(1));
  // The argument is the number of leading parameters to skip. Of the two here, 0 and 1 leave some
  // without a default; 2 and 5 leave none to check, which gives true.
  EXPECT_FALSE(ft->paramsHaveDefaultsAfter(0));
  EXPECT_FALSE(ft->paramsHaveDefaultsAfter(1));
  EXPECT_TRUE(ft->paramsHaveDefaultsAfter(2));
  EXPECT_TRUE(ft->paramsHaveDefaultsAfter(5));
  // Any non-null value stands for the default argument.
  second->value = reinterpret_cast<Expression*>(second);
  EXPECT_TRUE(ft->paramsHaveDefaultsAfter(1));
  // The pointer does not lead to an Expression, so it is removed before the factory deletes the
  // variable. A failed EXPECT does not end the test, so this line still runs.
  second->value = nullptr;
}

TEST(TypeCounts, FollowConstructionAndDestruction) {
  // The counts are static, so nodes may be alive already; the test compares with this starting
  // value.
  const int live = BaseType::nodeCounts.live;
  {
    KeepingTypeFactory tf;
    tf.makePointerType(CV_NONE, tf.simple(ST_INT));
    // One node is the int, the other the pointer. The peak may have been higher before, hence only
    // a lower bound.
    EXPECT_EQ(BaseType::nodeCounts.live, live + 2);
    EXPECT_GE(BaseType::nodeCounts.peak, live + 2);
  }
  EXPECT_EQ(BaseType::nodeCounts.live, live);
}

TEST(Type, ContainsGeneralDependentLooksThroughEveryKind) {
  KeepingTypeFactory tf;
  CompoundType* c = tf.makeClass("C");
  Type* i = tf.simple(ST_INT);
  Type* dep = tf.simple(ST_DEPENDENT);
  // The cases put the dependent type behind several kinds of node, for example under a pointer and
  // then an array; those with int in such a place catch an answer that depends on the kind alone.
  struct Case {
    const char* what;
    Type* type;
    bool expected;
  } cases[] = {
      {"int", i, false},
      {"dependent", dep, true},
      {"const pointer to array of dependent",
       tf.makePointerType(CV_CONST, tf.makeArrayType(dep, 3)), true},
      {"reference to pointer to int", tf.makeReferenceType(tf.makePointerType(CV_NONE, i)), false},
      {"pointer to member of C of dependent type", tf.makePointerToMemberType(c, CV_NONE, dep),
       true},
      {"pointer to member of C of int type", tf.makePointerToMemberType(c, CV_NONE, i), false},
      {"function with a pointer-to-dependent parameter",
       tf.function(i, {tf.makePointerType(CV_NONE, dep)}), true},
      {"pointer to function returning dependent", tf.makePointerType(CV_NONE, tf.function(dep)),
       true},
      {"pointer to function of int", tf.makePointerType(CV_NONE, tf.function(i, {i})), false},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(k.type->containsGeneralDependent(), k.expected) << k.what;
  }
}

}  // namespace
}  // namespace norba
