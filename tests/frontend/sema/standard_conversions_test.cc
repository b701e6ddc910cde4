/*
 * Checks which standard conversion leads from a source type to a destination type, and the helpers
 * that interpret the resulting code. Two tables list type pairs with the expected outcome as text;
 * `convert` runs the analysis and renders either the joined code names or the reason for failure,
 * so both kinds of outcome share one column. Later tests cover the full message, reference
 * compatibility, the choice of a definite destination type, and the printing, ranking and
 * comparison of codes. The types come from the fixture's factory, and the table rows merely point
 * to them.
 */
#include "frontend/sema/standard_conversions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/sema/arithmetic_conversions.h"
#include "type_test_support.h"

namespace norba {
namespace {

// Short builders let a table row read like the type it makes. The types belong to `tf`, so rows
// must not be used beyond the test that built them.
class StandardConversionTest : public ::testing::Test {
 protected:
  Type* simple(SimpleTypeId id, CvQualifiers cv = CV_NONE) { return tf.simple(id, cv); }
  Type* ptr(Type* at, CvQualifiers cv = CV_NONE) { return tf.makePointerType(cv, at); }
  // A reference as the source type stands for an lvalue; a source without one is an rvalue. Rows
  // differing only in this expect different codes.
  Type* ref(Type* at) { return tf.makeReferenceType(at); }
  // The default size suits rows where the length plays no part, as in decay to a pointer.
  Type* array(Type* elt, int size = 4) { return tf.makeArrayType(elt, size); }

  // The conversion's text, or the failure's reason after "': ".
  std::string convert(SpecialExpr special, Type* src, Type* dest, bool receiver = false) {
    FeString msg;
    const StandardConversion sc = getStandardConversion(&msg, special, src, dest, receiver);
    // The text is copied into the returned string before the temporary from `toString` is
    // destroyed.
    if (sc != SC_ERROR) return toString(sc).c_str();
    const std::string text = msg.c_str();
    // The message reads "cannot convert `int' to `int *': reason". The quote after the first type
    // is followed by a space, so the first "': " is the one after the second type; adding 3 skips
    // the quote, the colon and the space.
    return "error: " + text.substr(text.find("': ") + 3);
  }

  KeepingTypeFactory tf;
};

// `special` carries what the type cannot show, that the expression is a literal zero or a string
// literal. `what` labels the row when it fails.
struct Case {
  const char* what;
  SpecialExpr special;
  Type* src;
  Type* dest;
  const char* expected;
};

TEST_F(StandardConversionTest, ValueAndPointerConversions) {
  Type* i = simple(ST_INT);
  // Const is put on the pointed-to type in these rows. Adding it there is a qualification
  // conversion, while dropping it fails, except for a string literal going to `char *`.
  Type* ci = simple(ST_INT, CV_CONST);
  Type* c = simple(ST_CHAR);
  Type* cc = simple(ST_CHAR, CV_CONST);
  // The enum shows that the destination decides between promotion and conversion: to int it is
  // SC_INT_PROM, to long SC_INT_CONV.
  EnumType* colour = tf.makeEnum("Colour");
  // Takes one int, so a pointer to a function without parameters is a different type and the row
  // that tries it must fail.
  FunctionType* fn = tf.function(i, {i});
  // A code can combine steps. An int lvalue going to long is first read, SC_LVAL_TO_RVAL, then
  // widened, SC_INT_CONV. Deeper const needs const on the way: `int **` to `const int **` fails,
  // since it could let a const int be changed through the original pointer, while `int **` to
  // `const int *const *` passes. Conversion to void works for one pointer level and not for two.
  const std::vector<Case> cases = {
      {"identity", SE_NONE, i, i, "SC_IDENTITY"},
      {"lvalue to rvalue", SE_NONE, ref(i), i, "SC_LVAL_TO_RVAL"},
      {"lvalue widened", SE_NONE, ref(i), simple(ST_LONG_INT), "SC_LVAL_TO_RVAL|SC_INT_CONV"},
      {"int to long", SE_NONE, i, simple(ST_LONG_INT), "SC_INT_CONV"},
      {"short promotes", SE_NONE, simple(ST_SHORT_INT), i, "SC_INT_PROM"},
      {"bool promotes", SE_NONE, simple(ST_BOOL), i, "SC_INT_PROM"},
      {"enum promotes", SE_NONE, tf.typeOf(colour), i, "SC_INT_PROM"},
      {"enum to long", SE_NONE, tf.typeOf(colour), simple(ST_LONG_INT), "SC_INT_CONV"},
      {"int to char", SE_NONE, i, c, "SC_INT_CONV"},
      {"float promotes", SE_NONE, simple(ST_FLOAT), simple(ST_DOUBLE), "SC_FLOAT_PROM"},
      {"double to float", SE_NONE, simple(ST_DOUBLE), simple(ST_FLOAT), "SC_FLOAT_CONV"},
      {"int to double", SE_NONE, i, simple(ST_DOUBLE), "SC_FLOAT_INT_CONV"},
      {"double to int", SE_NONE, simple(ST_DOUBLE), i, "SC_FLOAT_INT_CONV"},
      {"int to bool", SE_NONE, i, simple(ST_BOOL), "SC_BOOL_CONV"},
      {"double to bool", SE_NONE, simple(ST_DOUBLE), simple(ST_BOOL), "SC_BOOL_CONV"},
      {"pointer to bool", SE_NONE, ptr(i), simple(ST_BOOL), "SC_BOOL_CONV"},
      {"array to bool", SE_NONE, ref(array(i)), simple(ST_BOOL), "SC_ARRAY_TO_PTR|SC_BOOL_CONV"},
      {"function to bool", SE_NONE, fn, simple(ST_BOOL), "SC_FUNC_TO_PTR|SC_BOOL_CONV"},
      {"array decays", SE_NONE, ref(array(i)), ptr(i), "SC_ARRAY_TO_PTR"},
      {"array gains const", SE_NONE, ref(array(i)), ptr(ci), "SC_ARRAY_TO_PTR|SC_QUAL_CONV"},
      {"const array loses const", SE_NONE, ref(array(ci)), ptr(i),
       "error: the source has some cv flag that the dest does not"},
      {"string literal to char*", SE_STRINGLIT, ref(array(cc)), ptr(c),
       "SC_ARRAY_TO_PTR|SC_QUAL_CONV"},
      {"string literal to const char*", SE_STRINGLIT, ref(array(cc)), ptr(cc), "SC_ARRAY_TO_PTR"},
      {"function decays", SE_NONE, fn, ptr(fn), "SC_FUNC_TO_PTR"},
      {"function to wrong pointer", SE_NONE, fn, ptr(tf.function(i)),
       "error: unequal function types"},
      {"adds const", SE_NONE, ptr(i), ptr(ci), "SC_QUAL_CONV"},
      {"drops const", SE_NONE, ptr(ci), ptr(i),
       "error: the source has some cv flag that the dest does not"},
      {"drops restrict", SE_NONE, ptr(simple(ST_INT, CV_RESTRICT)), ptr(i), "SC_QUAL_CONV"},
      {"const below non-const pointer", SE_NONE, ptr(ptr(i)), ptr(ptr(ci)),
       "error: changed cv flags below non-const pointer"},
      {"const below const pointer", SE_NONE, ptr(ptr(i)), ptr(ptr(ci, CV_CONST)), "SC_QUAL_CONV"},
      {"pointer to void", SE_NONE, ptr(i), ptr(simple(ST_VOID)), "SC_PTR_CONV"},
      {"pointer to const void", SE_NONE, ptr(i), ptr(simple(ST_VOID, CV_CONST)),
       "SC_QUAL_CONV|SC_PTR_CONV"},
      {"two levels to void", SE_NONE, ptr(ptr(i)), ptr(ptr(simple(ST_VOID))),
       "error: incompatible atomic types"},
      {"unrelated pointers", SE_NONE, ptr(i), ptr(c), "error: incompatible atomic types"},
      {"null pointer constant", SE_ZERO, i, ptr(c), "SC_PTR_CONV"},
      {"nonzero int to pointer", SE_NONE, i, ptr(i),
       "error: different type constructors, atomic vs. pointer"},
      {"pointer to int", SE_NONE, ptr(i), i,
       "error: different type constructors, pointer vs. atomic"},
      {"pointer to array", SE_NONE, ptr(i), array(i), "error: different type constructors"},
      {"struct to int", SE_NONE, tf.typeOf(tf.makeClass("S", CompoundType::K_STRUCT)), i,
       "error: incompatible atomic types"},
  };
  // Each row is checked even if an earlier one fails, and its label tells which one did.
  for (const Case& each : cases) {
    EXPECT_EQ(convert(each.special, each.src, each.dest), each.expected) << each.what;
  }
}

TEST_F(StandardConversionTest, ReferencesAndClasses) {
  Type* i = simple(ST_INT);
  Type* ci = simple(ST_INT, CV_CONST);
  CompoundType* base = tf.makeClass("Base");
  CompoundType* derived = tf.makeClass("Derived");
  CompoundType* left = tf.makeClass("Left");
  CompoundType* right = tf.makeClass("Right");
  CompoundType* diamond = tf.makeClass("Diamond");
  // Derived reaches Base by one path. Diamond reaches it by two, through Left and through Right,
  // so a conversion between Diamond and Base has no single base to choose.
  tf.derive(derived, base);
  tf.derive(left, base);
  tf.derive(right, base);
  tf.derive(diamond, left);
  tf.derive(diamond, right);
  Type* baseT = tf.typeOf(base);
  // An rvalue can bind to a const reference, with a conversion if needed: a short for `const int
  // &` gives SC_INT_PROM. Object pointers go from derived to base, but member pointers go from
  // base to derived, because a member of Base is also found in a Derived object. Binding an lvalue
  // to a more const reference is still SC_IDENTITY, with no qualification step.
  const std::vector<Case> cases = {
      {"rvalue to reference", SE_NONE, i, ref(i),
       "error: attempt to bind an rvalue to a non-const reference"},
      {"rvalue to const reference", SE_NONE, i, ref(ci), "SC_IDENTITY"},
      {"rvalue converted for const reference", SE_NONE, simple(ST_SHORT_INT), ref(ci),
       "SC_INT_PROM"},
      {"lvalue to const reference", SE_NONE, ref(i), ref(ci), "SC_IDENTITY"},
      {"pointer to reference", SE_NONE, ptr(i), ref(ptr(i)),
       "error: attempt to bind an rvalue to a non-const reference"},
      {"derived rvalue to const base reference", SE_NONE, tf.typeOf(derived),
       ref(tf.typeOf(base, CV_CONST)), "SC_PTR_CONV"},
      {"derived to base pointer", SE_NONE, ptr(tf.typeOf(derived)), ptr(baseT), "SC_PTR_CONV"},
      {"base to derived pointer", SE_NONE, ptr(baseT), ptr(tf.typeOf(derived)),
       "error: incompatible atomic types"},
      {"ambiguous base", SE_NONE, ptr(tf.typeOf(diamond)), ptr(baseT),
       "error: base class is ambiguous"},
      {"null member pointer", SE_ZERO, i, tf.makePointerToMemberType(base, CV_NONE, i),
       "SC_PTR_MEMB_CONV"},
      {"base member to derived member", SE_NONE, tf.makePointerToMemberType(base, CV_NONE, i),
       tf.makePointerToMemberType(derived, CV_NONE, i), "SC_PTR_MEMB_CONV"},
      {"member of ambiguous base", SE_NONE, tf.makePointerToMemberType(base, CV_NONE, i),
       tf.makePointerToMemberType(diamond, CV_NONE, i),
       "error: src member's class is not an unambiguous base of dest member's class"},
  };
  for (const Case& each : cases) {
    EXPECT_EQ(convert(each.special, each.src, each.dest), each.expected) << each.what;
  }
  // The same pair fails in the table above; the receiver flag lifts the ban on binding an rvalue
  // to a non-const reference.
  EXPECT_EQ(convert(SE_NONE, i, ref(i), true), "SC_IDENTITY") << "a receiver binds an rvalue";
}

TEST_F(StandardConversionTest, FailureMessageNamesBothTypes) {
  FeString msg;
  // Compares the whole message, whose layout `convert` relies on when it cuts out the reason.
  EXPECT_EQ(getStandardConversion(&msg, SE_NONE, simple(ST_INT), ptr(simple(ST_INT))), SC_ERROR);
  EXPECT_STREQ(msg.c_str(),
               "cannot convert `int' to `int *': different type constructors, atomic vs. pointer");
  // A caller that wants no text may pass null for the message; the result is still SC_ERROR.
  EXPECT_EQ(getStandardConversion(nullptr, SE_NONE, simple(ST_INT), ptr(simple(ST_INT))),
            SC_ERROR);
}

TEST_F(StandardConversionTest, ReferenceCompatibilityAndConcreteDestinations) {
  CompoundType* base = tf.makeClass("Base");
  CompoundType* derived = tf.makeClass("Derived");
  tf.derive(derived, base);
  Type* baseT = tf.typeOf(base);
  Type* i = simple(ST_INT);
  // Argument order matters: Base followed by Derived gives 2, the swapped pair 0. The pair const
  // int and int also gives 0 although `isReferenceRelated` accepts it, so the two calls cannot
  // stand in for each other.
  EXPECT_EQ(referenceCompatibility(baseT, tf.typeOf(derived)), 2);
  EXPECT_EQ(referenceCompatibility(tf.typeOf(derived), baseT), 0);
  EXPECT_EQ(referenceCompatibility(simple(ST_INT, CV_CONST), i), 0);
  EXPECT_TRUE(isReferenceRelated(simple(ST_INT, CV_CONST), i));
  EXPECT_FALSE(isReferenceCompatible(i, simple(ST_LONG_INT)));

  // `dest` names a group of types, and the source with its conversion picks the member. A short
  // lvalue under SC_INT_PROM becomes int, a float under SC_FLOAT_PROM becomes double, and a long
  // lvalue that is merely read stays long, without its reference.
  const struct {
    Type* src;
    StandardConversion sc;
    SimpleTypeId dest;
    const char* expected;
  } cases[] = {
      {ref(simple(ST_SHORT_INT)), SC_LVAL_TO_RVAL | SC_INT_PROM, ST_PROM_ARITH, "int"},
      {simple(ST_FLOAT), SC_FLOAT_PROM, ST_PROM_ARITH, "double"},
      {simple(ST_CHAR), SC_INT_PROM, ST_INTEGRAL, "int"},
      {ref(simple(ST_LONG_INT)), SC_LVAL_TO_RVAL, ST_ARITH, "long int"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(std::string(getConcreteDestType(tf, c.src, c.sc, c.dest)->toString().c_str()),
              c.expected);
  }
  // Requests that yield no type assert instead of returning a guess: the group ST_ANY_OBJ, a
  // qualification conversion, and ST_INT, which is one definite type and not a group.
  EXPECT_THROW(getConcreteDestType(tf, i, SC_INT_CONV, ST_ANY_OBJ), x_assert);
  EXPECT_THROW(getConcreteDestType(tf, i, SC_QUAL_CONV, ST_ARITH), x_assert);
  EXPECT_THROW(getConcreteDestType(tf, i, SC_INT_CONV, ST_INT), x_assert);
}

TEST(StandardConversionCodeTest, TextRankAndSubsequence) {
  // Names are joined in a fixed order, which is not the order of the steps' strength: the
  // qualification step is printed before the integer conversion. The expected texts in the tables
  // above depend on it.
  EXPECT_STREQ(toString(SC_LVAL_TO_RVAL | SC_QUAL_CONV | SC_INT_CONV).c_str(),
               "SC_LVAL_TO_RVAL|SC_QUAL_CONV|SC_INT_CONV");
  EXPECT_STREQ(toString(SC_ERROR).c_str(), "SC_ERROR");
  // Values that match no code are printed in decimal rather than rejected: 0x90 is 9 * 16 = 144.
  EXPECT_STREQ(toString(static_cast<StandardConversion>(8)).c_str(), "bad code: 8");
  EXPECT_STREQ(toString(static_cast<StandardConversion>(0x90)).c_str(), "bad code: 144");
  // Just the lvalue step is dropped. Array decay stays, although it too starts from an lvalue.
  EXPECT_EQ(removeLval(SC_LVAL_TO_RVAL | SC_INT_PROM), SC_INT_PROM);
  EXPECT_EQ(removeLval(SC_ARRAY_TO_PTR), SC_ARRAY_TO_PTR);
  // A lower rank is a better match: 0 for exact matches, which include decay and added qualifiers,
  // 1 for promotions and 2 for conversions.
  EXPECT_EQ(getRank(SC_ARRAY_TO_PTR | SC_QUAL_CONV), 0);
  EXPECT_EQ(getRank(SC_FLOAT_PROM), 1);
  EXPECT_EQ(getRank(SC_INT_CONV), 2);
  // The steps of the first code must all occur in the second. Promotion and conversion of integers
  // are separate steps, so neither counts as part of the other.
  EXPECT_TRUE(isSubsequenceOf(SC_QUAL_CONV, SC_LVAL_TO_RVAL | SC_QUAL_CONV));
  EXPECT_FALSE(isSubsequenceOf(SC_INT_PROM, SC_INT_CONV));
  EXPECT_EQ(usualArithmeticConversions(ST_LONG_INT, ST_UNSIGNED_INT), ST_UNSIGNED_LONG_INT);
  EXPECT_EQ(usualArithmeticConversions(ST_LONG_LONG_INT, ST_UNSIGNED_INT),
            ST_UNSIGNED_LONG_LONG_INT);
}

}  // namespace
}  // namespace norba
