#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/ir/builtin_type.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/factory.h"
#include "engine/ir/statements.h"
#include "engine/transform/ir_graph.h"
#include "engine/tags/tag.h"
#include "engine/verify/tag_all_container.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/tag_key.h"
#include "engine/tags/tag_propagation.h"
#include "tests/engine/tags/tag_fixtures.h"

namespace {

using namespace DVIR;
using tagfixtures::lineTag;
using tagfixtures::printed;

std::vector<Tag*> parentsOf(const TagHandler& handler, LObject* node) {
  auto* tag = dynamic_cast<CompositeTag*>(handler.getTagFor(node));
  return tag ? tag->getParents() : std::vector<Tag*>{};
}

TEST(TagPropagation, GivesTheTargetACompositeStampedWithTheStage) {
  CodeTagHandler handler;
  ExpressionImpl* a = makeVar("a");
  ExpressionImpl* b = makeVar("b");
  ExpressionImpl* c = makeVar("c");
  Tag* tb = lineTag(b, 2);
  Tag* tc = lineTag(c, 3);
  handler.setTag(keyForObject(b), tb);
  handler.setTag(keyForObject(c), tc);

  ExpressionImpl* negation = makeNegate(b);
  copyTags(negation, &handler, "NormNegative", b);
  EXPECT_EQ(parentsOf(handler, negation), std::vector<Tag*>{tb});
  EXPECT_EQ(handler.getTagFor(negation)->getStage(), 27);

  ExpressionImpl* sum = makeAdd(b, c);
  Tag* old = lineTag(sum, 9);
  handler.setTag(keyForObject(sum), old);
  copyTagsFromMany(sum, &handler, "PropConst", a, b, c);
  EXPECT_EQ(parentsOf(handler, sum), (std::vector<Tag*>{tb, tc, old}));
  EXPECT_EQ(handler.getTagFor(sum)->getStage(), 12);

  ExpressionImpl* other = makeVar("d");
  copyTagsFromVector(other, &handler, "NoSuchPass", {c});
  EXPECT_EQ(handler.getTagFor(other)->getStage(), 33);
  EXPECT_EQ(handler.getTagFor(other)->stageName(), "unknown tag stage");

  ExpressionImpl* untouched = makeVar("e");
  copyTags(untouched, &handler, "SSA", a);
  EXPECT_FALSE(handler.hasTagFor(untouched));
}

TEST(TagPropagation, IfUntaggedSkipsCastsAndTaggedTargets) {
  ModelTagHandler handler;
  ExpressionImpl* source = makeVar("s");
  Tag* sourceTag = lineTag(source, 1);
  handler.setTag(keyForObject(source), sourceTag);

  ExpressionImpl* cast = makeCast(source, builtInTypeFor(5));
  copyTagsIfUntagged(cast, &handler, "ExpressionLower", source);
  EXPECT_FALSE(handler.hasTagFor(cast));

  ExpressionImpl* tagged = makeNegate(source);
  Tag* own = lineTag(tagged, 2);
  handler.setTag(keyForObject(tagged), own);
  copyTagsIfUntagged(tagged, &handler, "ExpressionLower", source);
  EXPECT_EQ(handler.getTagFor(tagged), own);

  ExpressionImpl* fresh = makeNegate(source);
  copyTagsIfUntagged(fresh, &handler, "MathModeLower", source);
  EXPECT_EQ(parentsOf(handler, fresh), std::vector<Tag*>{sourceTag});
  EXPECT_EQ(handler.getTagFor(fresh)->getStage(), 9);
}

// One block holding y = x * x, where x is tagged, y has a slot tag of its
// own and the product is untagged; a second statement z = x.
class TagAll : public testing::Test {
 protected:
  void SetUp() override {
    block->append(makeStatExpr(assignment));
    block->append(makeStatExpr(copy));
    graph->addNode(block);
    handler.setTag(keyForObject(x), xTag);
    handler.setTag(keyForObject(y), yTag);
    handler.setTag(keyForSlot(assignment->getOperandSlot(0)), ownSlotTag);
  }

  ModelTagHandler handler;
  ExpressionImpl* x = makeVar("x");
  ExpressionImpl* y = makeVar("y");
  ExpressionImpl* product = makeMul(x, x);
  ExpressionImpl* assignment = makeAssign(y, product);
  ExpressionImpl* copy = makeAssign(makeVar("z"), x);
  StatCompImpl* block = makeStatComp();
  IRGraph* graph = makeIRGraph();
  Tag* xTag = lineTag(x, 1);
  Tag* yTag = lineTag(y, 2);
  Tag* ownSlotTag = lineTag(y, 3);
  TagAllContainer* pass = createTagAllContainer(graph, &handler);
};

TEST_F(TagAll, CopiesEachObjectsTagOntoTheSlotsThatHoldIt) {
  EXPECT_EQ(pass->getName(), "TagAllContainer");
  pass->run();
  for (ExpressionImpl** slot : {product->getOperandSlot(0), product->getOperandSlot(1), copy->getOperandSlot(1)}) {
    EXPECT_EQ(handler.getTag(keyForSlot(slot)), xTag);
  }
  EXPECT_EQ(handler.getTag(keyForSlot(assignment->getOperandSlot(0))), ownSlotTag) << "a slot keeps its own tag";
  EXPECT_FALSE(handler.hasTag(keyForSlot(assignment->getOperandSlot(1)))) << "the product has no tag";
  auto* statement = static_cast<StatExprImpl*>(block->getStatements()->front());
  EXPECT_FALSE(handler.hasTag(keyForSlot(statement->getExpressionSlot())));
}

TEST_F(TagAll, DumpsOneRowPerSlotOfEachStatement) {
  pass->run();
  const std::string dump = printed([&](std::ostream& o) { pass->dump(block, o); });
  const auto address = [](ExpressionImpl** slot) {
    std::ostringstream out;
    out << static_cast<const void*>(slot);
    return out.str();
  };
  // x fills both operand cells of the product: one row per cell.
  for (ExpressionImpl** slot : {product->getOperandSlot(0), product->getOperandSlot(1)}) {
    const std::string start = address(slot) + std::string(20 - address(slot).size(), ' ') + std::to_string(xTag->id());
    EXPECT_NE(dump.find(start), std::string::npos) << dump;
  }
  const std::string productSlot = address(assignment->getOperandSlot(1));
  EXPECT_NE(dump.find(productSlot + std::string(20 - productSlot.size(), ' ') + "Tag not found  "), std::string::npos);
  EXPECT_NE(dump.find("ExprAddr            ExprAddr-TagID      ExprID              Expr-TagID          \n"),
            std::string::npos);
  for (const Tag* tag : {xTag, yTag, ownSlotTag}) {
    EXPECT_NE(dump.find("tag_" + std::to_string(tag->id()) + "\n"), std::string::npos);
  }
}

}  // namespace
