// The environment's table of built-in operator candidates.
#include "frontend/sema/builtin_operators.h"

#include <gtest/gtest.h>

#include <typeinfo>

#include "frontend/sema/variable.h"
#include "sema_test_support.h"

namespace norba {
namespace {

TEST(BuiltinOperators, TheTableAfterConstruction) {
  KeepingTypeFactory types;
  TestEnv env{types};
  const BuiltinOperatorTable& table = *env.builtinOperators;
  EXPECT_EQ(table.unary[OP_PLUSPLUS].size(), 4u);
  EXPECT_EQ(table.unary[OP_NOT].size(), 1u);
  // An ASSERT, since element 0 is read next.
  ASSERT_EQ(table.binary[OP_ARROW_STAR].size(), 1u);
  // typeid on a dereferenced pointer gives the class of the object itself, so this tells which
  // kind of candidate set was stored and not just its base type.
  EXPECT_EQ(typeid(*table.binary[OP_ARROW_STAR][0]), typeid(ArrowStarCandidateSet));
  for (OverloadableOp op : {OP_ARROW, OP_PARENS, OP_COMMA}) {
    EXPECT_TRUE(table.unary[op].empty()) << op;
    EXPECT_TRUE(table.binary[op].empty()) << op;
  }
  // "=": the arithmetic rows, then the assignment set.
  ASSERT_EQ(table.binary[OP_ASSIGN].size(), 3u);
  EXPECT_EQ(typeid(*table.binary[OP_ASSIGN][0]), typeid(PolymorphicCandidateSet));
  EXPECT_EQ(typeid(*table.binary[OP_ASSIGN][2]), typeid(AssignmentCandidateSet));

  for (const auto& list : table.unary) {
    for (Variable* v : list) {
      EXPECT_TRUE(v->hasFlag(DF_BUILTIN));
      // Looking up a candidate's name must not return the candidate: these operators live in the
      // table and stay out of ordinary name lookup.
      EXPECT_NE(env.findVariable(v->name), v);
    }
  }
}

}  // namespace
}  // namespace norba
