/*
 * Checks how a new node inherits the tags of the nodes it was made from. Each test registers line
 * tags for some expressions in a handler, runs one of the copy functions with a stage name, and
 * reads the target's tag back from the same handler. The parents of the resulting composite show
 * which tags were carried over and in which order, and its stage number shows how the name was
 * resolved.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ir/builtin_type.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/factory.h"
#include "engine/tags/tag.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/tag_key.h"
#include "engine/tags/tag_propagation.h"
#include "tests/engine/tags/tag_fixtures.h"

namespace {

using namespace DVIR;
using tagfixtures::lineTag;

// A null tag and a tag of another kind both give an empty list, so a comparison with expected
// parents fails instead of crashing.
std::vector<Tag*> parentsOf(const TagHandler& handler, LObject* node) {
  auto* tag = tagAs<CompositeTag>(handler.getTagFor(node));
  return tag ? tag->getParents().toVector() : std::vector<Tag*>{};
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
  // Parents follow the argument order and the target's own tag comes last; a has no tag and leaves
  // no gap.
  copyTagsFromMany(sum, &handler, "PropConst", a, b, c);
  EXPECT_EQ(parentsOf(handler, sum), (std::vector<Tag*>{tb, tc, old}));
  EXPECT_EQ(handler.getTagFor(sum)->getStage(), 12);

  ExpressionImpl* other = makeVar("d");
  copyTagsFromVector(other, &handler, "NoSuchPass", {c});
  EXPECT_EQ(handler.getTagFor(other)->getStage(), 33);
  EXPECT_EQ(handler.getTagFor(other)->stageName(), "unknown tag stage");

  ExpressionImpl* untouched = makeVar("e");
  // With no tagged source, no empty composite is made.
  copyTags(untouched, &handler, "SSA", a);
  EXPECT_FALSE(handler.hasTagFor(untouched));
}

TEST(TagPropagation, IfUntaggedSkipsCastsAndTaggedTargets) {
  ModelTagHandler handler;
  ExpressionImpl* source = makeVar("s");
  Tag* sourceTag = lineTag(source, 1);
  handler.setTag(keyForObject(source), sourceTag);

  // A cast stays untagged even though its operand carries a tag.
  ExpressionImpl* cast = makeCast(source, builtInTypeFor(5));
  copyTagsIfUntagged(cast, &handler, "ExpressionLower", source);
  EXPECT_FALSE(handler.hasTagFor(cast));

  ExpressionImpl* tagged = makeNegate(source);
  Tag* own = lineTag(tagged, 2);
  handler.setTag(keyForObject(tagged), own);
  copyTagsIfUntagged(tagged, &handler, "ExpressionLower", source);
  // The same pointer comes back: the tag is neither replaced nor wrapped in a composite.
  EXPECT_EQ(handler.getTagFor(tagged), own);

  ExpressionImpl* fresh = makeNegate(source);
  copyTagsIfUntagged(fresh, &handler, "MathModeLower", source);
  EXPECT_EQ(parentsOf(handler, fresh), std::vector<Tag*>{sourceTag});
  EXPECT_EQ(handler.getTagFor(fresh)->getStage(), 9);
}

}  // namespace
