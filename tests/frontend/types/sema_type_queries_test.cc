/*
 * Checks that the free functions through which the semantic layer asks about types agree with the
 * type objects, take null as a type of no kind, and produce variable texts from the type texts.
 */
#include <gtest/gtest.h>

#include "frontend/sema/front_end_links.h"
#include "frontend/types/type_printing.h"
#include "type_test_support.h"

namespace norba {
namespace {

TEST(SemaTypeQueries, AnswerFromTheTypesAndTreatAMissingTypeAsNone) {
  KeepingTypeFactory tf;
  CompoundType* u = tf.makeClass("U", CompoundType::K_UNION);
  Type* fn = tf.function(tf.simple(ST_INT));
  EXPECT_TRUE(isFunctionType(fn));
  EXPECT_FALSE(isFunctionType(nullptr));
  EXPECT_FALSE(isEnumType(nullptr));
  EXPECT_FALSE(isTypeVariable(nullptr));
  EXPECT_FALSE(typeContainsErrors(nullptr));
  EXPECT_EQ(asCompoundTypeOrNull(nullptr), nullptr);
  EXPECT_EQ(asCompoundTypeOrNull(tf.typeOf(u)), u);
  EXPECT_TRUE(typeContainsErrors(tf.makePointerType(CV_NONE, tf.simple(ST_ERROR))));

  EXPECT_TRUE(compoundIsUnion(u));
  EXPECT_EQ(compoundText(u), "union U");
  EXPECT_EQ(compoundName(u), intern("U"));
  EXPECT_EQ(compoundTypedefVar(u), u->typedefVar);
  EXPECT_EQ(compoundScope(u), static_cast<Scope*>(u));
  Scope params(SK_TEMPLATE_PARAMS, 0, LOC_UNKNOWN);
  // The call returns a reference to the field, so assigning to it changes the class. The scope is
  // a local that dies before the factory, hence the reset to null at the end.
  compoundParameterizingScope(u) = &params;
  EXPECT_EQ(u->parameterizingScope, &params);
  u->parameterizingScope = nullptr;
}

TEST(SemaTypeQueries, VariableTextsUseTheTypeTexts) {
  KeepingTypeFactory tf;
  Variable* p = tf.param("p", tf.makePointerType(CV_NONE, tf.simple(ST_INT)));
  EXPECT_EQ(p->toCText(), "int *p");
  EXPECT_EQ(p->toMLText(), "'p'->ptr( int)");
  EXPECT_EQ(p->toParameterText(), "int *p");
  Variable* anon = tf.param(nullptr, tf.simple(ST_CHAR));
  EXPECT_EQ(anon->toParameterText(), "char ");
  // The switch is shared by the whole process, so it is set back before the next test runs.
  TypePrintSwitches::printTypesAsML = true;
  EXPECT_EQ(p->toString(), "'p'->ptr( int)");
  TypePrintSwitches::printTypesAsML = false;
}

}  // namespace
}  // namespace norba
