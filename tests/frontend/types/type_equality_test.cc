/*
 * Compares pairs of types under the equality flags, then checks that types of equal structure hash
 * equally. Most tests fill a table and pass it to expectCases, which asks the left type whether it
 * equals the right one, so the sides matter wherever the relation is not symmetric. Both sides
 * come from separate factory calls, so a match rests on structure and not on identity.
 */
#include <gtest/gtest.h>

#include "frontend/types/type.h"
#include "type_test_support.h"

namespace norba {
namespace {

typedef BaseType::EqFlags EqFlags;

// One comparison: a is the object asked and b the argument. The types belong to the test's
// factory, which must outlive the table.
struct EqCase {
  const char* what;
  Type* a;
  Type* b;
  EqFlags flags;
  bool expected;
};

void expectCases(const std::vector<EqCase>& cases) {
  for (const EqCase& c : cases) {
    // A failed EXPECT does not stop the loop, so one wrong row does not hide those after it, and
    // the label tells which row it was.
    EXPECT_EQ(c.a->equalsUnderFlags(c.b, c.flags), c.expected) << c.what;
  }
}

// EF_IGNORE_TOP_CV drops qualifiers at the outermost level only: const int matches int, but a
// pointer to const int does not match a pointer to int. EF_SIMILAR also drops them below pointers
// and references.
TEST(TypeEquality, CvAtTheTopAndBelowPointers) {
  KeepingTypeFactory tf;
  Type* cint = tf.simple(ST_INT, CV_CONST);
  Type* pint = tf.simple(ST_INT);
  Type* ptrC = tf.makePointerType(CV_NONE, cint);
  Type* ptrP = tf.makePointerType(CV_NONE, pint);
  Type* constPtr = tf.makePointerType(CV_CONST, pint);
  expectCases({
      {"const int, int exactly", cint, pint, Type::EF_EXACT, false},
      {"const int, int ignoring top cv", cint, pint, Type::EF_IGNORE_TOP_CV, true},
      {"const int, int similar", cint, pint, Type::EF_SIMILAR, true},
      {"pointers ignoring top cv", ptrC, ptrP, Type::EF_IGNORE_TOP_CV, false},
      {"pointers similar", ptrC, ptrP, Type::EF_SIMILAR, true},
      {"const pointer exactly", constPtr, ptrP, Type::EF_EXACT, false},
      {"const pointer ignoring top cv", constPtr, ptrP, Type::EF_IGNORE_TOP_CV, true},
      {"int, long", pint, tf.simple(ST_LONG_INT), Type::EF_EXACT, false},
      {"pointer, reference", ptrP, tf.makeReferenceType(pint), Type::EF_EXACT, false},
      {"references similar", tf.makeReferenceType(cint), tf.makeReferenceType(pint),
       Type::EF_SIMILAR, true},
  });
}

// An array's element qualifiers are not its top qualifiers, so EF_IGNORE_TOP_CV does not make
// const int[3] equal int[3]. EF_IGNORE_ELT_CV does, and it goes through nested arrays down to the
// innermost element.
TEST(TypeEquality, ArraysBySizeAndElementCv) {
  KeepingTypeFactory tf;
  Type* i = tf.simple(ST_INT);
  Type* ci = tf.simple(ST_INT, CV_CONST);
  auto array = [&](Type* elt, int size) { return tf.makeArrayType(elt, size); };
  // NO_SIZE and DYN_SIZE count as the same size, but NO_SIZE does not match a given size such as
  // 3.
  expectCases({
      {"3 and 3", array(i, 3), array(i, 3), Type::EF_EXACT, true},
      {"3 and 4", array(i, 3), array(i, 4), Type::EF_EXACT, false},
      {"3 and no size", array(i, 3), array(i, ArrayType::NO_SIZE), Type::EF_EXACT, false},
      {"no size and dynamic", array(i, ArrayType::NO_SIZE), array(i, ArrayType::DYN_SIZE),
       Type::EF_EXACT, true},
      {"const elements exactly", array(ci, 3), array(i, 3), Type::EF_EXACT, false},
      {"const elements, element cv ignored", array(ci, 3), array(i, 3), Type::EF_IGNORE_ELT_CV,
       true},
      {"arrays of arrays, element cv ignored", array(array(ci, 2), 3), array(array(i, 2), 3),
       Type::EF_IGNORE_ELT_CV, true},
      {"arrays of arrays exactly", array(array(ci, 2), 3), array(array(i, 2), 3), Type::EF_EXACT,
       false},
      {"top cv does not reach elements", array(ci, 3), array(i, 3), Type::EF_IGNORE_TOP_CV,
       false},
  });
}

TEST(TypeEquality, FunctionsUnderTheirFlags) {
  KeepingTypeFactory tf;
  CompoundType* c = tf.makeClass("C");
  Type* v = tf.simple(ST_VOID);
  Type* i = tf.simple(ST_INT);
  FunctionType* plain = tf.function(v, {i});
  // A method carries its receiver as an extra first parameter. EF_IGNORE_METHOD must therefore
  // skip it on whichever side has one, after which this type and plain both take a single int.
  FunctionType* meth = tf.method(c, v, {i});
  FunctionType* constMeth = tf.method(c, v, {i}, CV_CONST);
  // With this flag on either side the parameters are not compared, so the type equals plain and
  // even the method. The return type still counts, which keeps it apart from returnsInt.
  FunctionType* noInfo = tf.function(v, {}, FF_NO_PARAM_INFO);
  FunctionType* varargs = tf.function(v, {i}, FF_VARARGS);
  FunctionType* constParam = tf.function(v, {tf.simple(ST_INT, CV_CONST)});
  FunctionType* returnsInt = tf.function(i, {i});
  FunctionType* emptySpec = tf.function(v, {i});
  // An empty specification promises to throw nothing, while an absent one promises nothing at all,
  // so the two must differ unless specifications are ignored.
  emptySpec->exnSpec = new FunctionType::ExnSpec;
  expectCases({
      {"same shape", plain, tf.function(v, {i}), Type::EF_EXACT, true},
      {"method, non-method", meth, plain, Type::EF_EXACT, false},
      {"method, non-method ignoring method", meth, plain, Type::EF_IGNORE_METHOD, true},
      {"non-method, method ignoring method", plain, meth, Type::EF_IGNORE_METHOD, true},
      {"receivers differ in cv", meth, constMeth, Type::EF_EXACT, false},
      {"receivers skipped", meth, constMeth, Type::EF_IGNORE_RECEIVER, true},
      {"no parameter information", noInfo, plain, Type::EF_EXACT, true},
      {"no parameter information, other side", meth, noInfo, Type::EF_EXACT, true},
      {"no parameter information, other return", noInfo, returnsInt, Type::EF_EXACT, false},
      {"varargs", varargs, plain, Type::EF_EXACT, false},
      {"parameter cv", constParam, plain, Type::EF_EXACT, false},
      {"parameter cv ignored", constParam, plain, Type::EF_IGNORE_PARAM_CV, true},
      {"return types", returnsInt, plain, Type::EF_EXACT, false},
      {"return types ignored", returnsInt, plain, Type::EF_IGNORE_RETURN, true},
      {"parameter counts", plain, tf.function(v, {i, i}), Type::EF_EXACT, false},
      {"empty and absent exception specification", emptySpec, plain, Type::EF_EXACT, false},
      {"exception specifications ignored", emptySpec, plain, Type::EF_IGNORE_EXN_SPEC, true},
  });
}

// The class is part of the type: pointers to an int member of C and of D differ although both lead
// to int. The qualifier here belongs to the pointer itself, so it matters exactly and drops out
// under EF_SIMILAR.
TEST(TypeEquality, PointersToMemberNeedTheSameClass) {
  KeepingTypeFactory tf;
  CompoundType* c = tf.makeClass("C");
  CompoundType* d = tf.makeClass("D");
  Type* i = tf.simple(ST_INT);
  expectCases({
      {"same class", tf.makePointerToMemberType(c, CV_NONE, i),
       tf.makePointerToMemberType(c, CV_NONE, i), Type::EF_EXACT, true},
      {"other class", tf.makePointerToMemberType(c, CV_NONE, i),
       tf.makePointerToMemberType(d, CV_NONE, i), Type::EF_EXACT, false},
      {"cv", tf.makePointerToMemberType(c, CV_CONST, i), tf.makePointerToMemberType(c, CV_NONE, i),
       Type::EF_EXACT, false},
      {"cv similar", tf.makePointerToMemberType(c, CV_CONST, i),
       tf.makePointerToMemberType(c, CV_NONE, i), Type::EF_SIMILAR, true},
  });
}

// A placeholder on the right stands for a set of types and matches its members, but only under
// EF_POLYMORPHIC. The relation is one-sided: int matches any type, while any type on the left does
// not match int. Without the flag a placeholder is an ordinary type that equals its own kind.
TEST(TypeEquality, PolymorphicPlaceholdersMatchClassesOfTypes) {
  KeepingTypeFactory tf;
  auto s = [&](SimpleTypeId id, CvQualifiers cv = CV_NONE) { return tf.simple(id, cv); };
  Type* fn = tf.function(s(ST_INT));
  Type* c = tf.typeOf(tf.makeClass("C"));
  const Type::EqFlags poly = Type::EF_POLYMORPHIC;
  // Qualifiers on the matched type itself are ignored, so const double is still arithmetic. When
  // the placeholder sits below a pointer, the pointer's own qualifiers must agree, so a const
  // pointer to int does not match.
  expectCases({
      {"char, promoted int", s(ST_CHAR), s(ST_PROM_INT), poly, false},
      {"long long, promoted int", s(ST_LONG_LONG_INT), s(ST_PROM_INT), poly, true},
      {"float, promoted arithmetic", s(ST_FLOAT), s(ST_PROM_ARITH), poly, true},
      {"char, integral", s(ST_CHAR), s(ST_INTEGRAL), poly, true},
      {"double, integral", s(ST_DOUBLE), s(ST_INTEGRAL), poly, false},
      {"bool, arithmetic", s(ST_BOOL), s(ST_ARITH), poly, true},
      {"bool, arithmetic without bool", s(ST_BOOL), s(ST_ARITH_NOBOOL), poly, false},
      {"const double, arithmetic without bool", s(ST_DOUBLE, CV_CONST), s(ST_ARITH_NOBOOL), poly,
       true},
      {"class, arithmetic", c, s(ST_ARITH), poly, false},
      {"class, any object", c, s(ST_ANY_OBJ), poly, true},
      {"function, any object", fn, s(ST_ANY_OBJ), poly, false},
      {"void, any object", s(ST_VOID), s(ST_ANY_OBJ), poly, false},
      {"const void, non-void", s(ST_VOID, CV_CONST), s(ST_NON_VOID), poly, false},
      {"function, any type", fn, s(ST_ANY_TYPE), poly, true},
      {"pointer to int, pointer to any object", tf.makePointerType(CV_NONE, s(ST_INT)),
       tf.makePointerType(CV_NONE, s(ST_ANY_OBJ)), poly, true},
      {"const pointer, pointer to any object", tf.makePointerType(CV_CONST, s(ST_INT)),
       tf.makePointerType(CV_NONE, s(ST_ANY_OBJ)), poly, false},
      {"placeholder on the left", s(ST_ANY_TYPE), s(ST_INT), poly, false},
      {"int, any type without the flag", s(ST_INT), s(ST_ANY_TYPE), Type::EF_EXACT, false},
      {"any type, itself without the flag", s(ST_ANY_TYPE), s(ST_ANY_TYPE), Type::EF_EXACT, true},
  });
}

// Types that compare equal must hash equally, or a hash table keyed by structure would fail to
// find an entry stored under another object.
TEST(TypeHash, EqualStructuresHashEqually) {
  KeepingTypeFactory tf;
  CompoundType* c = tf.makeClass("C");
  // The return type is spelled out because the branches yield different pointer types, from which
  // a lambda cannot deduce one.
  auto build = [&](int which) -> Type* {
    switch (which) {
      case 0:
        return tf.simple(ST_INT, CV_CONST);
      case 1:
        return tf.makePointerType(CV_VOLATILE, tf.simple(ST_CHAR));
      case 2:
        return tf.makeReferenceType(tf.typeOf(c));
      case 3:
        return tf.makeArrayType(tf.simple(ST_DOUBLE), 7);
      case 4:
        return tf.makePointerToMemberType(c, CV_CONST, tf.simple(ST_INT));
      default:
        return tf.method(c, tf.simple(ST_INT), {tf.simple(ST_LONG_INT)});
    }
  };
  // The bound covers cases 0 to 4 and the default, which is the method. A new kind needs its own
  // case and a higher bound.
  for (int which = 0; which < 6; ++which) {
    Type* first = build(which);
    Type* second = build(which);
    // Two distinct objects are required, or the comparisons below would prove nothing about
    // structure.
    ASSERT_NE(first, second);
    EXPECT_TRUE(first->equalsUnderFlags(second)) << which;
    EXPECT_EQ(first->hash(), second->hash()) << which;
  }
  // cv takes part: CV_CONST adds one to the inner hash.
  EXPECT_EQ(tf.simple(ST_INT, CV_CONST)->innerHash(), tf.simple(ST_INT)->innerHash() + 1);
  // Unequal types may in general share a hash; this line only makes sure that the outer hash does
  // not lose the qualifier.
  EXPECT_NE(tf.simple(ST_INT)->hash(), tf.simple(ST_INT, CV_CONST)->hash());
}

}  // namespace
}  // namespace norba
