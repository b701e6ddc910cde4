/*
 * Checks that collapseCopyChains followed by resolveDefinition leads a name through a chain of
 * copies to the value at its end, and that cycles among the copies still let both calls return.
 */
#include <gtest/gtest.h>

#include "engine/ir/builtin_type.h"
#include "engine/ir/expr_leaf.h"
#include "engine/passes/copy_chains.h"

namespace {

using namespace DVIR;

TEST(CopyChains, LookupsSkipWholeChainsOfCopies) {
  ExpressionImpl* a = makeVar("a");
  ExpressionImpl* b = makeVar("b");
  ExpressionImpl* c = makeVar("c");
  ExpressionImpl* value = makeConst(4, builtInTypeFor(BuiltIn::Int32));
  DefinitionMap definitions{{a, b}, {b, c}, {c, value}};
  collapseCopyChains(definitions);
  for (ExpressionImpl* name : {a, b, c}) EXPECT_EQ(resolveDefinition(definitions, name), value);
  EXPECT_EQ(resolveDefinition(definitions, value), value) << "a node without definition is itself";
}

// The ring a, b, c has no final value, so the test accepts whichever of its members the lookup
// stops at. A name defined as itself has just one possible answer.
TEST(CopyChains, ACycleOfCopiesEnds) {
  ExpressionImpl* a = makeVar("a");
  ExpressionImpl* b = makeVar("b");
  ExpressionImpl* c = makeVar("c");
  ExpressionImpl* self = makeVar("s");
  DefinitionMap definitions{{a, b}, {b, c}, {c, a}, {self, self}};
  collapseCopyChains(definitions);
  for (ExpressionImpl* name : {a, b, c}) {
    ExpressionImpl* reached = resolveDefinition(definitions, name);
    EXPECT_TRUE(reached == a || reached == b || reached == c);
  }
  EXPECT_EQ(resolveDefinition(definitions, self), self);
}

}  // namespace
