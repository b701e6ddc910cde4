/*
 * Builds small classes through a KeepingTypeFactory and checks what CompoundType computes from
 * them: sizes, member positions, subobjects, common bases and conversion operators. Each test
 * makes its own factory, adds members with addMember and links classes with derive, whose call
 * order fixes the order in which bases are visited. Where a precondition is broken on purpose, the
 * test compares the text of the failed condition, so rewording a condition in the checked code
 * means updating it here too.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontend/types/compound_type.h"
#include "type_test_support.h"

namespace norba {
namespace {

// The class names of the subobjects in collection order.
std::string subobjectOrder(const CompoundType* ct) {
  // The list holds untyped pointers, so the cast in the loop has to match what collectSubobjects
  // appends. The class's own subobject comes first, which is why the text for D starts with D.
  PtrList list;
  ct->collectSubobjects(list);
  std::string order;
  for (PtrListIter it(list); !it.isDone(); it.adv()) {
    order += static_cast<BaseClassSubobj*>(it.data())->ct->name;
  }
  return order;
}

// One row: a class of this keyword gets the members in order, then perhaps an int array, and its
// reprSize must equal expected.
struct SizeCase {
  const char* what;
  CompoundType::Keyword keyword;
  std::vector<SimpleTypeId> members;
  int trailingArraySize;  // 0: none; else the size of a trailing int array
  int expected;
};

TEST(ClassSize, SumsOrMaximisesMemberSizesWithoutPadding) {
  // A struct adds its members up and a union takes the largest, so int and double give 4 + 8 = 12
  // against 8. Nothing is added for alignment: char and int give 1 + 4 = 5, and char with int[3]
  // gives 1 + 3 * 4 = 13.
  const SizeCase cases[] = {
      {"union of int and double", CompoundType::K_UNION, {ST_INT, ST_DOUBLE}, 0, 8},
      {"struct of int and double", CompoundType::K_STRUCT, {ST_INT, ST_DOUBLE}, 0, 12},
      {"struct of char and int", CompoundType::K_STRUCT, {ST_CHAR, ST_INT}, 0, 5},
      {"empty struct", CompoundType::K_STRUCT, {}, 0, 0},
      {"empty union", CompoundType::K_UNION, {}, 0, 0},
      {"struct with an unsized last array", CompoundType::K_STRUCT, {ST_INT}, ArrayType::NO_SIZE, 4},
      {"struct with an int[3]", CompoundType::K_STRUCT, {ST_CHAR}, 3, 13},
  };
  for (const SizeCase& c : cases) {
    KeepingTypeFactory tf;
    CompoundType* ct = tf.makeClass("S", c.keyword);
    int index = 0;
    for (SimpleTypeId id : c.members) {
      tf.addMember(ct, ("m" + std::to_string(index++)).c_str(), tf.simple(id));
    }
    // The unsized row relies on NO_SIZE being nonzero, or its array would not be added. Such an
    // array adds nothing to the size, so that struct stays at the 4 of its int.
    if (c.trailingArraySize) {
      tf.addMember(ct, "tail", tf.makeArrayType(tf.simple(ST_INT), c.trailingArraySize));
    }
    EXPECT_EQ(ct->reprSize(), c.expected) << c.what;
  }
}

// Only x takes up room in an object, so the size is 4 and not 4 + 8 + 8 = 20, and one field is
// counted.
TEST(ClassSize, SkipsFunctionsTypedefsAndStaticsAndRefusesDynamicArrays) {
  KeepingTypeFactory tf;
  CompoundType* ct = tf.makeClass("S", CompoundType::K_STRUCT);
  tf.addMember(ct, "x", tf.simple(ST_INT));
  tf.addMember(ct, "f", tf.function(tf.simple(ST_VOID)));
  tf.addMember(ct, "T", tf.simple(ST_DOUBLE), DF_TYPEDEF);
  tf.addMember(ct, "s", tf.simple(ST_DOUBLE), DF_STATIC);
  EXPECT_EQ(ct->reprSize(), 4);
  EXPECT_EQ(ct->numFields(), 1);

  // This member has to come last: once the class holds it, reprSize throws instead of returning a
  // number.
  tf.addMember(ct, "dyn", tf.makeArrayType(tf.simple(ST_INT), ArrayType::DYN_SIZE));
  EXPECT_THROW(ct->reprSize(), XReprSize);
}

// Positions number the nonstatic data members alone, so b is at 1 although five members were
// declared before it. A member of another sort and a name that was never declared both give -1, so
// a caller cannot tell them apart by the result.
TEST(ClassMembers, DataMembersKeepDeclarationOrderOfNonStaticData) {
  KeepingTypeFactory tf;
  CompoundType* ct = tf.makeClass("S", CompoundType::K_STRUCT);
  tf.addMember(ct, "a", tf.simple(ST_INT));
  tf.addMember(ct, "s", tf.simple(ST_INT), DF_STATIC);
  tf.addMember(ct, "T", tf.simple(ST_INT), DF_TYPEDEF);
  tf.addMember(ct, "E", tf.simple(ST_INT), DF_ENUMERATOR);
  tf.addMember(ct, "f", tf.function(tf.simple(ST_VOID)));
  tf.addMember(ct, "b", tf.simple(ST_CHAR));

  EXPECT_EQ(ct->dataMembers.count(), 2);
  EXPECT_EQ(ct->getDataMemberPosition(intern("a")), 0);
  EXPECT_EQ(ct->getDataMemberPosition(intern("b")), 1);
  EXPECT_EQ(ct->getDataMemberPosition(intern("s")), -1);
  EXPECT_EQ(ct->getDataMemberPosition(intern("f")), -1);
  EXPECT_EQ(ct->getDataMemberPosition(intern("nothing")), -1);
}

// The keyword sets the starting access, private for class and public for struct. The class is a
// scope whose curCompound leads back to itself, as does the ct of its embedded subobject.
TEST(ClassConstruction, StartsForwardWithKeywordAccessAndOwnScope) {
  KeepingTypeFactory tf;
  CompoundType* cls = tf.makeClass("C", CompoundType::K_CLASS);
  CompoundType* str = tf.makeClass("S", CompoundType::K_STRUCT);
  EXPECT_TRUE(cls->forward);
  EXPECT_EQ(cls->curAccess, AK_PRIVATE);
  EXPECT_EQ(str->curAccess, AK_PUBLIC);
  EXPECT_EQ(cls->curCompound, cls);
  EXPECT_TRUE(cls->isClassScope());
  EXPECT_EQ(cls->instName, cls->name);
  EXPECT_EQ(cls->subobj.ct, cls);
  EXPECT_FALSE(cls->isTemplate());
}

// The conditions build on each other: there is a variable, it has a type, the type is a class
// type, and that class is this one. The steps below break them from the last to the first. An
// error type is the exception and passes although it names no class.
TEST(ClassTypedefVariable, MustNameThisClass) {
  KeepingTypeFactory tf;
  CompoundType* c = tf.makeClass("C");
  CompoundType* other = tf.makeClass("Other");
  EXPECT_EQ(c->typedefVarChecked(), c->typedefVar);

  c->typedefVar->type = tf.typeOf(other);
  EXPECT_EQ(failedCondition([&] { c->typedefVarChecked(); }),
            "typedefVar->type->asCompoundTypeC() == this");
  c->typedefVar->type = tf.simple(ST_ERROR);
  EXPECT_EQ(c->typedefVarChecked(), c->typedefVar);
  c->typedefVar->type = tf.simple(ST_INT);
  EXPECT_EQ(failedCondition([&] { c->typedefVarChecked(); }), "isCompoundType()");
  c->typedefVar->type = nullptr;
  EXPECT_EQ(failedCondition([&] { c->typedefVarChecked(); }), "typedefVar->type");
  // The variable is deleted while the field still reaches it, and the field is then cleared so
  // that the checked call sees null and not a dangling pointer.
  delete c->typedefVar;
  c->typedefVar = nullptr;
  EXPECT_EQ(failedCondition([&] { c->typedefVarChecked(); }), "typedefVar");
}

// B and C derive from A (virtually or not); D derives from B, then C.
struct Diamond {
  // Only the two edges to A follow isVirtual; those from D use derive's default. Deriving D from B
  // before C is what puts B ahead of C in the collected order.
  Diamond(KeepingTypeFactory& tf, bool isVirtual)
      : a(tf.makeClass("A")), b(tf.makeClass("B")), c(tf.makeClass("C")), d(tf.makeClass("D")) {
    tf.derive(b, a, isVirtual);
    tf.derive(c, a, isVirtual);
    tf.derive(d, b);
    tf.derive(d, c);
  }
  CompoundType* a;
  CompoundType* b;
  CompoundType* c;
  CompoundType* d;
};

// With a virtual A, the subobjects under B and C are one and the same, so D collects D, B, A, C
// and counts A once. Otherwise each of them brings its own A, giving D, B, A, C, A and a count of
// 2. A class also counts itself once. The virtual lookup gives null for B, which is a base but not
// a virtual one.
TEST(Subobjects, VirtualBaseIsSharedNonVirtualBaseRepeats) {
  KeepingTypeFactory tf;
  Diamond shared(tf, true);
  EXPECT_EQ(subobjectOrder(shared.d), "DBAC");
  EXPECT_EQ(shared.d->countBaseSubobjects(shared.a), 1);
  EXPECT_EQ(shared.d->countBaseSubobjects(shared.d), 1);
  EXPECT_EQ(shared.d->virtualBases.count(), 1);
  EXPECT_NE(shared.d->findVirtualSubobject(shared.a), nullptr);
  EXPECT_EQ(shared.d->findVirtualSubobject(shared.b), nullptr);

  Diamond repeated(tf, false);
  EXPECT_EQ(subobjectOrder(repeated.d), "DBACA");
  EXPECT_EQ(repeated.d->countBaseSubobjects(repeated.a), 2);
  EXPECT_TRUE(repeated.d->hasBaseClass(repeated.c));
  EXPECT_FALSE(repeated.b->hasBaseClass(repeated.c));
}

// The seed is a class and not a subobject, which is enough here because the test only compares its
// address. B then adds itself and A, so the count is 1 + 2 = 3.
TEST(Subobjects, CollectionAppendsAfterWhatTheListHeld) {
  KeepingTypeFactory tf;
  Diamond shared(tf, true);
  PtrList list;
  list.append(shared.a);
  shared.b->collectSubobjects(list);
  EXPECT_EQ(list.count(), 3);
  EXPECT_EQ(list.first(), shared.a);
}

// D has a single A, first reached through B with private access. Deriving from C offers a
// protected path to the same A, and its access must rise to that. Looking between the two derive
// calls shows that the second one makes the change.
TEST(Subobjects, VirtualBaseNamedTwiceKeepsTheMoreAccessible) {
  KeepingTypeFactory tf;
  CompoundType* a = tf.makeClass("A");
  CompoundType* b = tf.makeClass("B");
  CompoundType* c = tf.makeClass("C");
  CompoundType* d = tf.makeClass("D");
  tf.derive(b, a, true, AK_PRIVATE);
  tf.derive(c, a, true, AK_PROTECTED);
  tf.derive(d, b);
  EXPECT_EQ(d->findVirtualSubobject(a)->access, AK_PRIVATE);
  tf.derive(d, c);
  EXPECT_EQ(d->findVirtualSubobject(a)->access, AK_PROTECTED);
}

// The base object is a local, so its address must not stay in the class after the refusal. The
// empty list shows that the condition is tested before anything is stored.
TEST(Subobjects, BaseWithUnspecifiedAccessIsRefused) {
  KeepingTypeFactory tf;
  CompoundType* a = tf.makeClass("A");
  CompoundType* b = tf.makeClass("B");
  BaseClass unspecified(a, AK_UNSPECIFIED, false);
  EXPECT_EQ(failedCondition([&] { b->addBaseClass(&unspecified); }),
            "newBase->access != AK_UNSPECIFIED");
  EXPECT_TRUE(b->bases.isEmpty());
}

TEST(LeastUpperBound, FindsTheMostDerivedCommonBaseOrReportsAmbiguity) {
  KeepingTypeFactory tf;
  Diamond shared(tf, true);
  CompoundType* lone = tf.makeClass("Lone");
  // E and F both derive from the unrelated B and C.
  CompoundType* e = tf.makeClass("E");
  CompoundType* f = tf.makeClass("F");
  for (CompoundType* derived : {e, f}) {
    tf.derive(derived, shared.b);
    tf.derive(derived, shared.c);
  }

  struct Case {
    CompoundType* t1;
    CompoundType* t2;
    CompoundType* expected;
    bool ambiguous;
  };
  // A class counts as a base of itself, so D with D gives D, and D with B gives B. Null has two
  // meanings that only the flag separates: B and Lone share no base, while E and F share B and C,
  // neither of which is more derived than the other.
  const Case cases[] = {
      {shared.d, shared.d, shared.d, false},
      {shared.b, shared.c, shared.a, false},
      {shared.d, shared.b, shared.b, false},
      {shared.b, lone, nullptr, false},
      {e, f, nullptr, true},
  };
  for (const Case& c : cases) {
    // The flag starts as the opposite of the expected value, so a call that fails to set it is
    // caught.
    bool ambiguous = !c.ambiguous;
    EXPECT_EQ(CompoundType::leastUpperBound(c.t1, c.t2, ambiguous), c.expected)
        << c.t1->name << " " << c.t2->name;
    EXPECT_EQ(ambiguous, c.ambiguous) << c.t1->name << " " << c.t2->name;
  }
}

TEST(ConversionOperators, OwnOperatorHidesInheritedOneOfTheSameTarget) {
  KeepingTypeFactory tf;
  StringRef conv = intern("conversion-operator");
  CompoundType* base = tf.makeClass("Base");
  Variable* toInt = tf.addMember(base, conv, tf.method(base, tf.simple(ST_INT)));
  // Finding one operator here shows that toInt can be collected at all, so its absence from
  // Derived below is due to hiding.
  base->collectConversionOperators(conv);
  ASSERT_EQ(base->conversionOperators.count(), 1);

  CompoundType* derived = tf.makeClass("Derived");
  tf.derive(derived, base);
  Variable* ownToInt = tf.makeVariable(LOC_UNKNOWN, conv, tf.method(derived, tf.simple(ST_INT)),
                                       DF_MEMBER, nullptr);
  Variable* ownToChar = tf.makeVariable(LOC_UNKNOWN, conv,
                                        tf.method(derived, tf.simple(ST_CHAR)), DF_MEMBER, nullptr);
  // Only ownToInt is added to the class. The operator to char has the same name and is reached
  // through this overload set, so both must be in it before collection.
  OverloadSet* overloads = ownToInt->getOrCreateOverloadSet(tf);
  overloads->addMember(ownToChar);
  derived->addVariable(ownToInt);
  derived->collectConversionOperators(conv);

  EXPECT_FALSE(derived->conversionOperators.contains(toInt));
  EXPECT_TRUE(derived->conversionOperators.contains(ownToInt));
  EXPECT_TRUE(derived->conversionOperators.contains(ownToChar));
  // Two remain and not three: the inherited operator to int gives way to Derived's own, and the
  // one to char has no rival.
  EXPECT_EQ(derived->conversionOperators.count(), 2);

  Variable* notFunction = tf.param("x", tf.simple(ST_INT));
  EXPECT_EQ(failedCondition([&] { derived->addLocalConversionOperator(notFunction); }),
            "isFunctionType()");
}

// A data member alone leaves the answer false; it turns true when a method flagged DF_VIRTUAL
// joins the same class.
TEST(ClassMembers, VirtualFunctionsAreFound) {
  KeepingTypeFactory tf;
  CompoundType* ct = tf.makeClass("C");
  tf.addMember(ct, "x", tf.simple(ST_INT));
  EXPECT_FALSE(ct->hasVirtualFunctions());
  tf.addMember(ct, "f", tf.method(ct, tf.simple(ST_VOID)), DF_MEMBER | DF_VIRTUAL);
  EXPECT_TRUE(ct->hasVirtualFunctions());
}

}  // namespace
}  // namespace norba
