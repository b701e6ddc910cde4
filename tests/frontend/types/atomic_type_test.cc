/*
 * Tests the simple, enum and class types that CV-atomic types wrap: the fixed tables, node counts,
 * checked casts, equality, printed text, template dependence and traversal. Named and composed
 * types come from a KeepingTypeFactory local to the test. Refused calls go through
 * failedCondition, whose result is compared with the text of the condition that failed. The node
 * counters and the printing switch are static and outlive a single test, so counts are checked as
 * lower bounds or differences, and the switch is put back after use.
 */
#include <gtest/gtest.h>

#include "frontend/sema/template_info.h"
#include "frontend/types/atomic_type.h"
#include "frontend/types/type_printing.h"
#include "type_test_support.h"

namespace norba {
namespace {

TEST(FixedSimpleTypes, OnePerIdInIdOrderAliveFromLoad) {
  for (int id = 0; id < NUM_SIMPLE_TYPES; ++id) {
    const SimpleType& st = SimpleType::fixedSimpleTypes[id];
    // A simple type's id is also its index, so a lookup such as fixedSimpleTypes[ST_DOUBLE]
    // depends on the table keeping the order of the ids.
    EXPECT_EQ(st.type, id);
    EXPECT_EQ(st.getTag(), AtomicType::T_SIMPLE);
    EXPECT_EQ(st.reprSize(), simpleTypeReprSize(st.type));
    EXPECT_STREQ(st.toMLString().c_str(), simpleTypeName(st.type));
  }
  // The 38 simple types and the 38 CV-atomic types over them.
  EXPECT_GE(AtomicType::nodeCounts.live, NUM_SIMPLE_TYPES);
  // These are lower bounds because the counters cover the whole process, and other nodes may be
  // alive as well.
  EXPECT_GE(BaseType::nodeCounts.live, NUM_SIMPLE_TYPES);
  // Compares addresses: the fixed CV-atomic type must refer to the table's own entry, not to an
  // equal copy of it.
  EXPECT_EQ(fixedCVAtomicTypes[ST_DOUBLE].atomic, &SimpleType::fixedSimpleTypes[ST_DOUBLE]);
  EXPECT_EQ(fixedCVAtomicTypes[ST_DOUBLE].cv, CV_NONE);
}

TEST(AtomicTypeCounts, FollowConstructionAndDestructionWithPeak) {
  const int live = AtomicType::nodeCounts.live;
  const int peak = AtomicType::nodeCounts.peak;
  {
    // The inner scope destroys both enums before the next check. The live count must then be back
    // where it started, while the peak keeps the two extra nodes.
    EnumType a(nullptr);
    EnumType b(nullptr);
    EXPECT_EQ(AtomicType::nodeCounts.live, live + 2);
  }
  EXPECT_EQ(AtomicType::nodeCounts.live, live);
  EXPECT_GE(AtomicType::nodeCounts.peak, live + 2);
  // The peak may already have been above live + 2 before this test, in which case it must simply
  // not have dropped.
  EXPECT_GE(AtomicType::nodeCounts.peak, peak);
}

TEST(NodeCounts, PrintLiveAndPeakCounts) {
  NodeCounter counter;
  testing::internal::CaptureStdout();
  // With false, a counter that was never used prints nothing. The last call shows that with true a
  // line appears even though no node is live.
  counter.print("AtomicType", false);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  counter.add();
  counter.add();
  counter.remove();
  testing::internal::CaptureStdout();
  counter.print("BaseType", false);
  // Two additions and one removal leave one live node, and the maximum stays at 2.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "BaseType nodes: 1, max  nodes: 2\n");
  counter.remove();
  testing::internal::CaptureStdout();
  counter.print("AtomicType", true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "AtomicType nodes: 0, max  nodes: 2\n");
}

TEST(AtomicTypeCasts, AnswerTheirKindAndFailOnAnother) {
  KeepingTypeFactory tf;
  // The variables are pointers to the base class, so the casts below have to find the kind at run
  // time.
  AtomicType* ct = tf.makeClass("C");
  AtomicType* et = tf.makeEnum("E");
  AtomicType* st = tf.simple(ST_INT)->atomic;

  EXPECT_TRUE(ct->isCompoundType() && ct->isNamedAtomicType());
  EXPECT_TRUE(et->isEnumType() && et->isNamedAtomicType());
  EXPECT_TRUE(st->isSimpleType() && !st->isNamedAtomicType());
  EXPECT_EQ(ct->asCompoundType()->name, intern("C"));
  EXPECT_EQ(et->asNamedAtomicType()->name, intern("E"));

  // A simple type is the one kind here without a name, so even the wider cast to a named type
  // refuses it.
  EXPECT_EQ(failedCondition([&] { st->asNamedAtomicType(); }), "isNamedAtomicType()");
  EXPECT_EQ(failedCondition([&] { et->asCompoundType(); }), "isCompoundType()");
  EXPECT_EQ(failedCondition([&] { ct->asEnumType(); }), "isEnumType()");
  EXPECT_EQ(failedCondition([&] { ct->asSimpleType(); }), "isSimpleType()");
}

TEST(AtomicTypeEquality, IsIdentityForNonVariables) {
  KeepingTypeFactory tf;
  CompoundType* a = tf.makeClass("A");
  // The second class shares the name A but is a separate object, so it must not equal the first.
  CompoundType* a2 = tf.makeClass("A");
  EXPECT_TRUE(a->equals(a));
  EXPECT_FALSE(a->equals(a2));
  // The const belongs to the CV-atomic type around the atomic one, so int and const int still have
  // equal atomic types.
  EXPECT_TRUE(tf.simple(ST_INT)->atomic->equals(tf.simple(ST_INT, CV_CONST)->atomic));
  EXPECT_FALSE(tf.simple(ST_INT)->atomic->equals(tf.simple(ST_LONG_INT)->atomic));
}

TEST(AtomicTypeTexts, ToStringFollowsTheMLSwitch) {
  KeepingTypeFactory tf;
  CompoundType* s = tf.makeClass("S", CompoundType::K_STRUCT);
  EXPECT_EQ(s->toString(), "struct S");
  TypePrintSwitches::printTypesAsML = true;
  EXPECT_EQ(s->toString(), "struct-'S'");
  // The switch is static, so leaving it on would change the text that later tests in this process
  // see. The EXPECT checks above do not return early, so this line is reached even when they fail.
  TypePrintSwitches::printTypesAsML = false;
}

TEST(AtomicTypeDependence, OnlyClassTemplatesWithDependentArgumentsAmongClasses) {
  KeepingTypeFactory tf;
  CompoundType* plain = tf.makeClass("Plain");
  EXPECT_FALSE(plain->dependsOnTemplateArgs());
  EXPECT_FALSE(tf.makeEnum("E")->dependsOnTemplateArgs());
  EXPECT_FALSE(tf.simple(ST_INT)->atomic->dependsOnTemplateArgs());

  // A class template whose argument is a dependent expression.
  CompoundType* templ = tf.makeClass("Templ");
  Variable* param = tf.param("T", tf.simple(ST_INT));
  param->addFlags(DF_TEMPL_PARAM);
  TemplateInfo* ti = new TemplateInfo(LOC_UNKNOWN);
  ti->params.append(param);
  STemplateArgument* arg = new STemplateArgument;
  // No expression is needed: an argument marked as a dependent expression is enough to make the
  // class dependent.
  arg->assignDepExpr(nullptr);
  ti->arguments.append(arg);
  templ->setTemplateInfo(ti);
  EXPECT_TRUE(templ->isTemplate());
  EXPECT_TRUE(templ->dependsOnTemplateArgs());
}

TEST(EnumType, NumbersAndFindsItsValues) {
  KeepingTypeFactory tf;
  EnumType* e = tf.makeEnum("Color");
  EXPECT_EQ(e->nextValue, 0);
  EXPECT_EQ(e->reprSize(), 4);
  EnumType::Value* red = e->addValue(intern("red"), 0, nullptr);
  EXPECT_EQ(red->type, e);
  EXPECT_EQ(e->getValue(intern("red")), red);
  EXPECT_EQ(e->getValue(intern("blue")), nullptr);
  // The name alone decides: adding red again is refused even though its value, 5, differs from the
  // first one.
  EXPECT_EQ(failedCondition([&] { e->addValue(intern("red"), 5, nullptr); }),
            "!valueIndex.isMapped(name)");
}

TEST(CompoundKeywords, NameTheThreeKeywordsAndRefuseOthers) {
  EXPECT_STREQ(compoundKeywordName(CompoundType::K_STRUCT), "struct");
  EXPECT_STREQ(compoundKeywordName(CompoundType::K_CLASS), "class");
  EXPECT_EQ(compoundKeywordText(CompoundType::K_UNION), "union");
  // The value 3 is one past the last of the three keywords. The two functions refuse it
  // differently, one with a message of its own and the other with a range check, whose unsigned
  // comparison would also catch negative values.
  const auto bad = static_cast<CompoundType::Keyword>(3);
  EXPECT_EQ(failedCondition([&] { compoundKeywordName(bad); }), "bad keyword");
  EXPECT_EQ(failedCondition([&] { compoundKeywordText(bad); }),
            "(unsigned)k < (unsigned)CompoundType::NUM_KEYWORDS");
}

// Counts what a traversal reaches. Returning true lets the walk go on into the parts, and
// enterArguments decides this for template arguments, which are counted before the answer is given
// and so even when refused.
class CountingVisitor : public TypeVisitor {
 public:
  bool visitType(Type*) override {
    ++types;
    return true;
  }
  bool visitAtomicType(AtomicType*) override {
    ++atomics;
    return true;
  }
  bool enterTemplateArgument(const STemplateArgument&) override {
    ++arguments;
    return enterArguments;
  }
  int types = 0;
  int atomics = 0;
  int arguments = 0;
  bool enterArguments = true;
};

TEST(TypeTraversal, VisitsPartsAndTheTypeArgumentsOfClassTemplates) {
  KeepingTypeFactory tf;
  // int (*)(double, C&) visits the pointer, the function, three CV-atomic
  // types, a reference and three atomic types.
  CompoundType* c = tf.makeClass("C");
  Type* fn = tf.function(tf.simple(ST_INT), {tf.simple(ST_DOUBLE), tf.makeReferenceType(tf.typeOf(c))});
  CountingVisitor v;
  tf.makePointerType(CV_NONE, fn)->traverse(v);
  // The pointer, the function, the reference and the CV-atomic types of int, double and C make 1 +
  // 1 + 1 + 3 = 6.
  EXPECT_EQ(v.types, 6);
  EXPECT_EQ(v.atomics, 3);

  CompoundType* templ = tf.makeClass("Templ");
  TemplateInfo* ti = new TemplateInfo(LOC_UNKNOWN);
  ti->params.append(tf.param("T", tf.simple(ST_INT)));
  STemplateArgument* arg = new STemplateArgument;
  arg->assignType(tf.simple(ST_CHAR));
  ti->arguments.append(arg);
  templ->setTemplateInfo(ti);
  CountingVisitor entering;
  templ->traverse(entering);
  EXPECT_EQ(entering.arguments, 1);
  // The parameter T has type int, which would make a third atomic type, so the walk follows the
  // arguments and not the parameters.
  EXPECT_EQ(entering.atomics, 2);  // the class and char
  CountingVisitor refusing;
  refusing.enterArguments = false;
  templ->traverse(refusing);
  // Only the class itself is counted, since refusing the argument keeps the walk from reaching
  // char.
  EXPECT_EQ(refusing.atomics, 1);
}

}  // namespace
}  // namespace norba
