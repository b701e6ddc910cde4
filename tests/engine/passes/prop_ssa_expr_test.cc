/*
 * Builds small statement trees with CodeBody, runs CodeTail over them as far as the propagation
 * stage, and compares the printed result with the expected text. The scalar cases check that a use
 * takes the value of its definition, with a cast or a phi where needed; the element cases check
 * that a read of an array range becomes the pieces written to it. Origin tags have to be attached
 * between constructing the tail and running it, because the checks on origins look at what the run
 * made of them. The last test calls the type functor directly, without a tail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>
#include <string>

#include "engine/ir/expr_access.h"
#include "engine/ir/expr_operators.h"
#include "engine/inspect/bz_code.h"
#include "engine/ir/factory.h"
#include "engine/passes/prop_type.h"
#include "engine/tags/tag.h"
#include "tests/engine/passes/code_body_fixture.h"
#include "tests/engine/passes/functor_fixtures.h"

namespace {

using namespace DVIR;
using passfixtures::CodeBody;
using passfixtures::CodeTail;

// The second argument is a count and not an end index, so range(1, 3) covers elements 1, 2 and 3
// and prints as 1:3:1.
ExpressionImpl* range(std::uint64_t start, std::uint64_t count) { return makeIndex(start, count, 1); }

TEST(PropSSAExpr, ASingleDefinitionIsCopiedIntoItsUse) {
  // x1 = a + b; y = x1 * 2;
  CodeBody code;
  ExpressionImpl* sum = makeAdd(code.outer("a", BuiltIn::Int32), code.outer("b", BuiltIn::Int32));
  // The sum is given the type the copy is read at, so the expected text has no cast; the int16
  // case further down shows the other outcome.
  sum->setType(builtInTypeFor(BuiltIn::Int32));
  code.assign(code.local("x1"), sum);
  ExpressionImpl* use = code.assign(code.outer("y"), makeMul(code.local("x1"), CodeBody::constant(2)));
  CodeTail tail(code.root(), CodeTail::Until::Propagation);
  tail.handler().tagAllExpressions(code.root(), Factory::instance()->createBZCode(7, 1, "gen.c"));
  tail.run();

  EXPECT_EQ(code.text(), "x1 = (a + b); y = ((a + b) * 2:i32);");
  // Operand 1 of the assignment is its right side, the product, and operand 0 of that is the place
  // where x1 stood before the run.
  ExpressionImpl* copy = use->getOperand(1)->getOperand(0);
  EXPECT_NE(copy, sum) << "a fresh copy";
  // rfind with position 0 can match only at the start of the text, so a result of 0 means that the
  // text begins with the prefix.
  EXPECT_EQ(functorfixtures::compositeText(tail.handler(), copy).rfind("PropSSAExpr:", 0), 0u);
}

// The code lines behind the node's tag, ascending.
std::vector<int> linesOf(const TagHandler& handler, LObject* node) {
  std::vector<int> lines;
  Tag* tag = handler.getTagFor(node);
  std::vector<Tag*> leaves;
  // A node with no tag, or with a tag that is not composite, gives an empty list, even if that tag
  // is itself a code line.
  if (tag != nullptr && tag->kind() == CompositeTagKind) static_cast<CompositeTag*>(tag)->collectLeafTags(leaves);
  for (Tag* leaf : leaves) {
    if (leaf->kind() == CodeLineTagKind) lines.push_back(static_cast<CodeLineTag*>(leaf)->getSourceLine()->getLine());
  }
  std::sort(lines.begin(), lines.end());
  // unique drops only neighbouring duplicates, so the sort has to come first.
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  return lines;
}

TEST(PropSSAExpr, AValueTakingAReadsPlaceKeepsTheReadsOrigin) {
  // x1 = a + b (line 7); y = x1 * 2 and z = w[1:2:1] (line 9), after w[0:4:1] = u (line 8).
  CodeBody code;
  ExpressionImpl* sum = makeAdd(code.outer("a", BuiltIn::Int32), code.outer("b", BuiltIn::Int32));
  ExpressionImpl* definition = code.assign(code.local("x1"), sum);
  ExpressionImpl* write = code.assign(code.element("w", range(0, 4)), code.outer("u"));
  ExpressionImpl* scalarUse = code.assign(code.outer("y"), makeMul(code.local("x1"), CodeBody::constant(2)));
  ExpressionImpl* elementUse = code.assign(code.outer("z"), code.element("w", range(1, 2)));
  CodeTail tail(code.root(), CodeTail::Until::Propagation);
  Factory* factory = Factory::instance();
  // Each statement gets a line of its own, so the numbers found after the run tell which
  // statements an expression came from.
  tail.handler().tagAllExpressions(definition, factory->createBZCode(7, 1, "gen.c"));
  tail.handler().tagAllExpressions(write, factory->createBZCode(8, 1, "gen.c"));
  for (ExpressionImpl* use : {scalarUse, elementUse}) {
    tail.handler().tagAllExpressions(use, factory->createBZCode(9, 1, "gen.c"));
  }
  tail.run();

  // A piece prints as source@offset+count: the read starts at 1 and the write at 0, so it takes
  // two elements of u from offset 1. The check is an ASSERT because the operand lookups below rely
  // on this shape.
  ASSERT_EQ(code.text(), "x1 = (a + b); w[0:4:1] = u; y = ((a + b) * 2:i32); z = seg[u@1+2];");
  EXPECT_EQ(linesOf(tail.handler(), scalarUse->getOperand(1)->getOperand(0)), (std::vector<int>{7, 9}))
      << "the copy of the definition names the line that reads it";
  EXPECT_EQ(linesOf(tail.handler(), elementUse->getOperand(1)), (std::vector<int>{8, 9}))
      << "so do the pieces of the elements read";
}

TEST(PropSSAExpr, ACopyOfAnotherTypeIsCastToTheUsesType) {
  // int16 x1 = a + b (an int32 sum); y = x1 * 2;
  CodeBody code;
  ExpressionImpl* sum = makeAdd(code.outer("a", BuiltIn::Int32), code.outer("b", BuiltIn::Int32));
  sum->setType(builtInTypeFor(BuiltIn::Int32));
  // The cast keeps the narrowing that storing into x1 performs. For a sum of 40000, x1 holds
  // -25536 and y is -51072; without the cast y would be 80000.
  code.assign(code.local("x1", BuiltIn::Int16), sum);
  code.assign(code.outer("y"), makeMul(code.local("x1", BuiltIn::Int16), CodeBody::constant(2)));
  CodeTail tail(code.root(), CodeTail::Until::Propagation);
  tail.run();
  EXPECT_EQ(code.text(), "x1 = (a + b); y = ((i16)(a + b) * 2:i32);");
}

TEST(PropSSAExpr, AnAddressOfADereferencedCopyIsThePointer) {
  // x1 = *p (line 7); q = &x1 (line 8): &*p and p name one location.
  CodeBody code;
  code.assign(code.local("x1", BuiltIn::Double), makeDeref(code.outerPointer("p")));
  ExpressionImpl* use = code.assign(code.outerPointer("q"), makeAddressOf(code.local("x1", BuiltIn::Double)));
  CodeTail tail(code.root(), CodeTail::Until::Propagation);
  tail.handler().tagAllExpressions(code.root()->statements().front(), Factory::instance()->createBZCode(7, 1, "gen.c"));
  tail.handler().tagAllExpressions(use, Factory::instance()->createBZCode(8, 1, "gen.c"));
  tail.run();
  EXPECT_EQ(code.text(), "x1 = *p; q = p;");
  EXPECT_EQ(linesOf(tail.handler(), use->getOperand(1)), (std::vector<int>{7, 8}))
      << "the pointer keeps the origins of the address and of the copy";
}

TEST(PropSSAExpr, AUseReachedByTwoDefinitionsKeepsItsPhi) {
  // if (c) x = a; else x = b; y = x * 2;
  CodeBody code;
  // Statements added before orElse belong to the true branch and those after it to the false
  // branch, which is why the phi labels a with T_c and b with F_c.
  code.openIf(code.outer("c", BuiltIn::Int32));
  code.assign(code.local("x", BuiltIn::Double), code.outer("a"));
  code.orElse();
  code.assign(code.local("x", BuiltIn::Double), code.outer("b"));
  code.closeIf();
  ExpressionImpl* use = code.assign(code.outer("y"),
                                    makeMul(code.local("x", BuiltIn::Double), CodeBody::constant(2, BuiltIn::Double)));
  CodeTail tail(code.root(), CodeTail::Until::Propagation);
  tail.handler().tagAllExpressions(code.root(), Factory::instance()->createBZCode(7, 1, "gen.c"));
  tail.run();
  // Each branch's value comes into the phi; the use takes the whole phi.
  EXPECT_EQ(tail.blocks(),
            "{c;}{x = b;}{x = a;}{x = phi(a if T_c, b if F_c); y = (phi(a if T_c, b if F_c) * 2:f64);}");
  // The phi assignment is tagged from its values after the walk; the copy
  // in the use takes its tags then, so a mismatch in it names the branches.
  ExpressionImpl* copy = use->getOperand(1)->getOperand(0);
  ASSERT_EQ(copy->getKind(), Kind::Phi);
  EXPECT_EQ(functorfixtures::compositeText(tail.handler(), copy).rfind("PropSSAExpr:", 0), 0u)
      << functorfixtures::compositeText(tail.handler(), copy);
}

TEST(PropSSAExpr, AUseThroughALoopsBackEdgeStays) {
  // s = 0; for (i = 0; i < 16; i++) s = s + u[i];
  CodeBody code;
  // The header's phi merges this 0 with the sum computed in the body. Copying that phi into the
  // body would put s inside its own value, so the read of s must stay a plain name.
  code.assign(code.local("s", BuiltIn::Double), CodeBody::constant(0, BuiltIn::Double));
  code.openLoop("i", 0, 16);
  code.assign(code.local("s", BuiltIn::Double),
              makeAdd(code.local("s", BuiltIn::Double), code.element("u", code.local("i"))));
  code.closeLoop();
  CodeTail tail(code.root(), CodeTail::Until::Propagation);
  tail.run();
  // The body comes before the header that defines what it reads; the
  // header's phis take the body's values.
  const std::string blocks = tail.blocks();
  // Only the body and the phi of s are searched for, so other blocks may print differently; a
  // failure shows the whole text.
  EXPECT_NE(blocks.find("{s = (s + u[i]); i = (i + 1:i32);}"), std::string::npos) << blocks;
  EXPECT_NE(blocks.find("s = phi(0:f64 if X_null, (s + u[i]) if T_(i < 16:i32));"), std::string::npos) << blocks;
}

TEST(PropSSAExpr, ElementUsesBecomeThePiecesThatLastWroteThem) {
  const struct {
    const char* what;
    std::function<void(CodeBody&)> writes;
    // The index is built by a call, so its nodes are made once the case's own CodeBody exists and
    // not while the table is being filled.
    ExpressionImpl* (*read)();
    const char* expected;
  } cases[] = {
      {"pieces in ascending order",
       [](CodeBody& code) {
         // The read covers elements 1 to 3. Element 2 was overwritten by w, so u is split around
         // it: u at offset 1, w at offset 0, u at offset 3.
         code.assign(code.element("y", range(0, 4)), code.outer("u"));
         code.assign(code.element("y", range(2, 1)), code.outer("w"));
       },
       [] { return range(1, 3); }, "y[0:4:1] = u; y[2:1:1] = w; z = seg[u@1+1, w@0+1, u@3+1];"},
      {"a part no write reaches", [](CodeBody& code) { code.assign(code.element("y", range(1, 1)), code.outer("v")); },
       [] { return range(0, 2); }, "y[1:1:1] = v; z = seg[_nop_@0+1, v@0+1];"},
      {"the last write covers the back",
       [](CodeBody& code) {
         // Element 2 is the first one w wrote, so its offset within w is 2 - 2 = 0.
         code.assign(code.element("y", range(0, 2)), code.outer("u"));
         code.assign(code.element("y", range(2, 2)), code.outer("w"));
       },
       [] { return range(1, 2); }, "y[0:2:1] = u; y[2:2:1] = w; z = seg[u@1+1, w@0+1];"},
      {"the last write covers the front",
       [](CodeBody& code) {
         // The same ranges written in the opposite order give the same pieces, since pieces follow
         // the element index and not the order of the writes.
         code.assign(code.element("y", range(2, 2)), code.outer("w"));
         code.assign(code.element("y", range(0, 2)), code.outer("u"));
       },
       [] { return range(1, 2); }, "y[2:2:1] = w; y[0:2:1] = u; z = seg[u@1+1, w@0+1];"},
      {"a write whose range passes the last index leaves the read",
       [](CodeBody& code) {
         code.assign(code.element("y", range(0, 2)), code.outer("u"));
         // Start plus count wraps around to 2 in 64 bits, so comparing the ends of the ranges
         // would mislead. The read stays whole, although the earlier write covers element 0.
         code.assign(code.element("y", range(~0ULL, 3)), code.outer("v"));
       },
       [] { return range(0, 1); }, "y[0:2:1] = u; y[18446744073709551615:3:1] = v; z = y[0:1:1];"},
      {"no write at all", [](CodeBody&) {}, [] { return range(0, 2); }, "z = y[0:2:1];"},
      {"a value of another type is read as the elements hold it",
       [](CodeBody& code) { code.assign(code.element("y", range(0, 2)), code.outer("n", BuiltIn::Int32)); },
       [] { return range(1, 1); }, "y[0:2:1] = n; z = seg[(f64)n@1+1];"},
      {"a write at an unknown index may have written the element: the read stays",
       [](CodeBody& code) {
         code.assign(code.element("y", range(0, 2)), code.outer("u"));
         // If k is 1, element 1 holds v and not u, so neither value can be put in place of the
         // read.
         code.assign(code.element("y", code.outer("k", BuiltIn::Int32)), code.outer("v"));
       },
       [] { return CodeBody::constant(1); }, "y[0:2:1] = u; y[k] = v; z = y[1:1:1];"},
      {"a write at an unknown index before the last write of the element is overwritten",
       [](CodeBody& code) {
         code.assign(code.element("y", code.outer("k", BuiltIn::Int32)), code.outer("v"));
         // Whichever of elements 0 and 1 the write through k may have touched, this later write
         // replaces it, so u at offset 1 is certain.
         code.assign(code.element("y", range(0, 2)), code.outer("u"));
       },
       [] { return CodeBody::constant(1); }, "y[k] = v; y[0:2:1] = u; z = seg[u@1+1];"},
      {"a write at an unknown index between two pieces leaves a nop for the rest",
       [](CodeBody& code) {
         code.assign(code.element("y", range(0, 2)), code.outer("u"));
         code.assign(code.element("y", code.outer("k", BuiltIn::Int32)), code.outer("v"));
         // Element 0 is surely w, while element 1 is u or v depending on k. The known piece is
         // still used and the uncertain one prints as _nop_.
         code.assign(code.element("y", range(0, 1)), code.outer("w"));
       },
       [] { return range(0, 2); }, "y[0:2:1] = u; y[k] = v; y[0:1:1] = w; z = seg[w@0+1, _nop_@0+1];"},
      {"a write in the dominating block",
       [](CodeBody& code) {
         // This write comes before the branch and the branch only reads y, so the read inside it
         // and the one after it both resolve to u.
         code.assign(code.element("y", range(0, 4)), code.outer("u"));
         code.openIf(code.outer("c", BuiltIn::Int32));
         code.assign(code.outer("q"), code.element("y", range(1, 2)));
         code.closeIf();
       },
       [] { return range(3, 1); }, "y[0:4:1] = u; if (c) {q = seg[u@1+2];} z = seg[u@3+1];"},
  };
  for (const auto& c : cases) {
    // A new body for every case keeps the writes of one case from reaching the read of the next.
    CodeBody code;
    c.writes(code);
    code.assign(code.outer("z"), code.element("y", c.read()));
    CodeTail tail(code.root(), CodeTail::Until::Propagation);
    tail.run();
    EXPECT_EQ(code.text(), c.expected) << c.what;
  }
}

TEST(PropType, ApplySetsTheTypesTheInferenceGivesAndNothingElse) {
  SymbolTable* table = makeSymbolTable();
  table->declare("a", builtInTypeFor(BuiltIn::Int16));
  table->declare("b", builtInTypeFor(BuiltIn::Int32));
  ExpressionImpl* a = makeVar("a");
  // The constant is int16 like a, so an int32 sum can come only from integer promotion and not
  // from a wider operand.
  ExpressionImpl* sum = makeAdd(a, makeConst(1, builtInTypeFor(BuiltIn::Int16)));
  ExpressionImpl* assignment = makeAssign(makeVar("b"), sum);
  PropType* functor = makePropType(table);
  ExpressionImpl* slot = assignment;
  // apply receives the address of the slot and could therefore replace the node; the pointer
  // comparisons below check that the tree keeps its nodes and only types change.
  functor->apply(&slot, nullptr);
  EXPECT_EQ(slot, assignment);
  EXPECT_EQ(assignment->getOperand(1), sum);
  EXPECT_EQ(sum->getOperand(0), a);
  EXPECT_EQ(a->getType(), builtInTypeFor(BuiltIn::Int16)) << "from the table";
  EXPECT_EQ(sum->getType(), builtInTypeFor(BuiltIn::Int32)) << "int16 + int16 computes in int32";
  EXPECT_EQ(assignment->getType(), builtInTypeFor(BuiltIn::Int32));
  // A slot holding null must be accepted and left null.
  ExpressionImpl* empty = nullptr;
  functor->apply(&empty, nullptr);
  EXPECT_EQ(empty, nullptr);
}

}  // namespace
