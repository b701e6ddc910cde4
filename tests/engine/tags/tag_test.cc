/*
 * Checks the tags that record where an expression came from: their names, captured values, parents
 * and printed text, and the references and marks that stand for them. The tests make tags through
 * the shared factory from a key, which names an object or a slot, and then read them back.
 * Composite tags form a graph with code line tags as leaves, and the fixture builds a small one
 * that several tests walk and print. Some tests make thousands of tags before checking the first,
 * so that storage spread over several arena chunks is covered.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/inspect/bz_code.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/factory.h"
#include "engine/tags/tag.h"
#include "engine/tags/tag_key.h"
#include "engine/tags/tag_stages.h"
#include "engine/tags/tag_value.h"
#include "tests/engine/tags/tag_fixtures.h"

namespace {

using namespace DVIR;
using tagfixtures::lineTag;
using tagfixtures::printed;

Factory& factory() { return *Factory::instance(); }

TEST(TagNames, KindsAndStagesHaveTheirTexts) {
  // Numbers outside the known kinds, here 8 and -1, read the same as kind 1.
  const struct {
    std::int32_t kind;
    const char* name;
  } kinds[] = {{0, "NOTAG"},        {1, "UNKOWNTAG"},   {2, "BLOCKTAG"},    {3, "SIGNALTAG"},   {4, "COMPOSITETAG"},
               {5, "CODETAG"},      {6, "CODELINETAG"}, {7, "INTERFACETAG"}, {8, "UNKOWNTAG"}, {-1, "UNKOWNTAG"}};
  for (const auto& k : kinds) EXPECT_EQ(tagKindName(k.kind), k.name) << k.kind;

  // The round trip also shows that the 33 names differ: if two stages shared a text, one of them
  // would come back under the other's number.
  for (std::int32_t id = 0; id < 33; ++id) EXPECT_EQ(transformStageId(transformStageName(id)), id);
  EXPECT_EQ(transformStageName(0), "IRConstruction");
  EXPECT_EQ(transformStageId("ZeroMinus"), 21);
  EXPECT_EQ(transformStageId("NormConst"), 32);
  // The lookup is exact: a change of case or a trailing blank gives 33, and so does the text that
  // unknown stages print as.
  for (const char* name : {"zerominus", "ZeroMinus ", "", "unknown tag stage"}) {
    EXPECT_EQ(transformStageId(name), 33) << '"' << name << '"';
  }
  for (std::int32_t id : {33, -1, 1000}) EXPECT_EQ(transformStageName(id), "unknown tag stage");
}

TEST(TagValues, AreTakenFromTheKeyWhenTheTagIsMade) {
  ExpressionImpl* first = makeVar("a");
  ExpressionImpl* holder = makeNegate(first);
  ExpressionImpl** slot = holder->getOperandSlot(0);
  Tag* slotTag = factory().createCodeLineTag(nullptr, keyForSlot(slot), 0);
  Tag* objectTag = factory().createCodeLineTag(nullptr, keyForObject(holder), 0);

  // The operand is replaced only after both tags exist, so a tag that read its slot late would
  // show b instead of a.
  holder->setOperand(0, makeVar("b"));
  ASSERT_NE(slotTag->getValue(), nullptr);
  EXPECT_EQ(slotTag->getValue()->taken(), ValueObject::Taken::FromSlot);
  EXPECT_EQ(slotTag->getValue()->getValue(), first) << "the slot's expression when the tag was made";
  EXPECT_EQ(printed([&](std::ostream& o) { slotTag->printValue(o, 2); }),
            "  var " + std::to_string(first->id()) + "\n");
  ASSERT_NE(objectTag->getValue(), nullptr);
  EXPECT_EQ(objectTag->getValue()->taken(), ValueObject::Taken::FromObject);
  EXPECT_EQ(objectTag->getValue()->getValue(), holder);
  // Without a key there is nothing to take a value from, and the tag holds none.
  EXPECT_EQ(factory().createCodeLineTag(nullptr, nullptr, 0)->getValue(), nullptr);
}

TEST(CodeLineTags, WithoutALineShareTheInspectionsOnePlaceholder) {
  // Starts a new inspection, so that the result does not depend on a placeholder from an earlier
  // test.
  resetMissingCodeLocation();
  ExpressionImpl* node = makeVar("x");
  CodeLineTag* known = factory().createCodeLineTag(factory().createBZCode(12, 3, "m.c"), keyForObject(node), 0);
  CodeLineTag* unknown = factory().createCodeLineTag(nullptr, keyForObject(node), 5);
  CodeLineTag* otherUnknown = factory().createCodeLineTag(nullptr, keyForObject(makeVar("w")), 0);

  EXPECT_EQ(printed([&](std::ostream& o) { known->print(o); }), "CREATED DURING: IRConstruction\nLINE NUMBER: 12\n");
  EXPECT_EQ(printed([&](std::ostream& o) { unknown->print(o); }), "CREATED DURING: NormArrayIndex\nSOURCE NOT FOUND\n");
  EXPECT_EQ(known->getSourceLine(), known->getStoredLine());

  TagIdSet ids;
  unknown->collectIds(ids);
  otherUnknown->collectIds(ids);
  EXPECT_EQ(ids.size(), 1u) << "one placeholder per inspection, one id";
  BZCode* placeholder = unknown->getSourceLine();
  EXPECT_EQ(placeholder->getLine(), -1);
  EXPECT_EQ(placeholder->getColumn(), -1);
  EXPECT_EQ(placeholder->getFileName(), "FILE NOT FOUND");
  EXPECT_EQ(*ids.begin(), placeholder->id());
  EXPECT_EQ(otherUnknown->getSourceLine(), placeholder);

  auto* clone = tagAs<CodeLineTag>(unknown->cloneFor(keyForObject(makeVar("y"))));
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->getStage(), 5);
  // getStoredLine gives what the tag was made with, here null, while getSourceLine falls back to
  // the placeholder. The clone takes over the null, so the placeholder is not frozen into it.
  EXPECT_EQ(clone->getStoredLine(), nullptr) << "the clone stays without a line";
  EXPECT_EQ(clone->getSourceLine(), placeholder);
  Tag* knownClone = known->cloneFor(keyForObject(makeVar("z")));
  EXPECT_EQ(static_cast<CodeLineTag*>(knownClone)->getStoredLine(), known->getStoredLine());

  resetMissingCodeLocation();
  // The tag looks the placeholder up when asked, so the reset reaches tags made before it.
  EXPECT_NE(unknown->getSourceLine(), placeholder) << "the next inspection has a placeholder of its own";
}

// Leaves L1 and L2; inner = (L1, L2); outer = (inner, L2, inner).
class CompositeTags : public testing::Test {
 protected:
  // The members build on each other: the sum needs its operands, the composites need the leaves,
  // and outer needs inner. C++ initialises them in the order declared, so moving one up would pass
  // on a pointer that is not yet set.
  ExpressionImpl* a = makeVar("a");
  ExpressionImpl* b = makeVar("b");
  ExpressionImpl* sum = makeAdd(a, b);
  Tag* l1 = lineTag(a, 1);
  Tag* l2 = lineTag(b, 2);
  CompositeTag* inner = factory().createCompositeTag({l1, l2}, keyForObject(sum), transformStageId("NormNegative"));
  CompositeTag* outer = factory().createCompositeTag({inner, l2, inner}, keyForObject(sum), 12);
};

TEST_F(CompositeTags, LeavesAreListedDepthFirstWithRepeatsAndIdsOnce) {
  std::vector<Tag*> leaves;
  outer->collectLeafTags(leaves);
  // inner adds L1 and L2, the direct L2 follows, and the second inner adds both again: five
  // entries from three parents.
  EXPECT_EQ(leaves, (std::vector<Tag*>{l1, l2, l2, l1, l2}));
  TagIdSet ids;
  outer->collectIds(ids);
  // The collected identifiers belong to the source lines, not to the tags.
  const auto lineId = [](Tag* tag) { return static_cast<CodeLineTag*>(tag)->getStoredLine()->id(); };
  EXPECT_EQ(ids, (TagIdSet{lineId(l1), lineId(l2)}));
  // Collecting flattens the graph only in its result; the direct parents stay as given.
  EXPECT_EQ(outer->getParents().toVector(), (std::vector<Tag*>{inner, l2, inner}));
}

// Composites of every parent count made one right after another, each
// followed by a leaf: no tag made later overwrites the parents of one
// before it. From 255 parents on the count is kept with the parents, and
// 9000 parents take more than an arena chunk.
TEST_F(CompositeTags, KeepEveryParentWhateverTheirCount) {
  struct Made {
    CompositeTag* composite;
    std::vector<Tag*> parents;
    Tag* leaf;
  };
  std::vector<Made> made;
  // 254, 255 and 256 lie on both sides of the change in how the count is kept, and the last 1
  // checks a small composite made right after the largest.
  for (std::size_t count : {0, 1, 2, 3, 7, 40, 254, 255, 256, 9000, 1}) {
    std::vector<Tag*> parents;
    // The three parents rotate, so a list shifted by one place differs: a count of 7 gives l1,
    // inner, l2, l1, inner, l2, l1.
    for (std::size_t i = 0; i < count; ++i) parents.push_back(i % 3 == 0 ? l1 : i % 3 == 1 ? inner : l2);
    // The stage varies with the count but stays within 0 to 32: 254 gives 23 and 9000 gives 24.
    CompositeTag* composite =
        factory().createCompositeTag(parents, keyForObject(sum), static_cast<std::int32_t>(count % 33));
    made.push_back({composite, parents, lineTag(a, static_cast<int>(count))});
  }
  // Checking waits until all tags exist; inside the loop above, damage done by a later tag would
  // go unseen.
  for (const Made& m : made) {
    ASSERT_NE(m.composite, nullptr);
    EXPECT_EQ(m.composite->getParents().toVector(), m.parents) << m.parents.size();
    EXPECT_EQ(m.composite->getParents().size(), m.parents.size());
    EXPECT_EQ(m.composite->getStage(), static_cast<std::int32_t>(m.parents.size() % 33));
    EXPECT_EQ(m.composite->getValue()->getValue(), sum);
    EXPECT_EQ(m.leaf->getValue()->getValue(), a);
  }
}

// A tag keeps its stage in eight bits: a stage outside 0 to 254 reads as
// 255, which names no stage, as the stage given did.
TEST(TagStages, AreKeptWhereTheyNameAStage) {
  ExpressionImpl* node = makeVar("s");
  const struct {
    std::int32_t given;
    std::int32_t kept;
  } stages[] = {{0, 0}, {32, 32}, {33, 33}, {254, 254}, {255, 255}, {256, 255}, {1000, 255}, {-1, 255}};
  for (const auto& s : stages) {
    for (Tag* tag : {static_cast<Tag*>(factory().createBlockTag(nullptr, keyForObject(node), s.given)),
                     static_cast<Tag*>(factory().createCompositeTag({nullptr}, keyForObject(node), s.given))}) {
      EXPECT_EQ(tag->getStage(), s.kept) << s.given;
      // 1000 is kept as 255, yet both read as the unknown stage, so shortening the number does not
      // change the name.
      EXPECT_EQ(tag->stageName(), transformStageName(s.given)) << s.given;
    }
  }
}

// Tags in many arena chunks are named by references that give them back;
// null is 0.
TEST(TagRefs, GiveBackTheirTagsAcrossChunks) {
  ExpressionImpl* node = makeVar("r");
  std::vector<Tag*> tags;
  for (int i = 0; i < 3000; ++i) tags.push_back(lineTag(node, i));
  std::set<TagRef> refs;
  for (Tag* tag : tags) {
    const TagRef ref = refOfTag(tag);
    EXPECT_NE(ref, 0u);
    EXPECT_EQ(tagOfRef(ref), tag);
    refs.insert(ref);
  }
  // Equal sizes mean that no two tags share a reference, as the set would have merged them.
  EXPECT_EQ(refs.size(), tags.size());
  EXPECT_EQ(refOfTag(nullptr), 0u);
  EXPECT_EQ(tagOfRef(0), nullptr);
}

// Tags spread over many chunks, each marked once: a mark is new only the
// first time, marks of one tag leave its neighbours unmarked, and each tag
// keeps its own id, kind and stage in its first word.
TEST(TagMarks, MarkEachTagOnceAcrossChunks) {
  ExpressionImpl* node = makeVar("m");
  std::vector<Tag*> tags;
  // Read before the tags are made, as a lower bound for their identifiers.
  const std::uint64_t firstId = objectIdCounter + 1;
  // Stages run up to 39, past the last named one, and neighbours get different ones, so a mixed-up
  // first word is noticed.
  for (int i = 0; i < 3000; ++i) tags.push_back(factory().createCodeLineTag(nullptr, keyForObject(node), i % 40));
  TagMarks marks;
  // Only even indexes are marked; a mark that spilled over to a neighbour would show below as a
  // marked odd index.
  for (std::size_t i = 0; i < tags.size(); i += 2) EXPECT_TRUE(marks.mark(tags[i])) << i;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    EXPECT_EQ(marks.marked(tags[i]), i % 2 == 0) << i;
    // mark returns true for a tag not marked before, so even indexes give false here and odd ones
    // true. Kind and stage are read after it, because marking must not disturb them.
    EXPECT_EQ(marks.mark(tags[i]), i % 2 == 1) << i;
    EXPECT_EQ(tags[i]->kind(), CodeLineTagKind) << i;
    EXPECT_EQ(tags[i]->getStage(), static_cast<std::int32_t>(i % 40)) << i;
  }
  EXPECT_EQ(tags.front()->id() + 1, tags[1]->id()) << "each tag takes the next identifier";
  EXPECT_GE(tags.front()->id(), firstId);
  EXPECT_NE(tagAs<CodeLineTag>(tags.front()), nullptr);
  EXPECT_EQ(tagAs<BlockTag>(tags.front()), nullptr);
  EXPECT_EQ(tagAs<CompositeTag>(static_cast<Tag*>(nullptr)), nullptr);
}

TEST(TagMarks, HoldWhenMarksFallBelowTheFirstOrReachTagsMadeLater) {
  ExpressionImpl* node = makeVar("n");
  const auto makeTags = [&](std::vector<Tag*>& into, int count) {
    for (int i = 0; i < count; ++i) into.push_back(factory().createCodeLineTag(nullptr, keyForObject(node), 0));
  };
  std::vector<Tag*> tags;
  makeTags(tags, 1500);
  TagMarks marks;
  // From the newest down, so that the marks reach below the first marked
  // again and again; every third is left unmarked.
  for (std::size_t i = tags.size(); i-- > 0;) {
    if (i % 3 != 0) {
      EXPECT_TRUE(marks.mark(tags[i])) << i;
    }
  }
  // These tags did not exist when the first marks were set, so the marks now have to reach upwards
  // as well.
  makeTags(tags, 1500);
  for (std::size_t i = 1500; i < tags.size(); i += 2) EXPECT_TRUE(marks.mark(tags[i])) << i;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    // At the seam, index 1499 leaves remainder 2 when divided by three and is marked, 1500 is even
    // and marked, and 1501 is odd and unmarked.
    const bool expected = i < 1500 ? i % 3 != 0 : i % 2 == 0;
    EXPECT_EQ(marks.marked(tags[i]), expected) << i;
  }
  EXPECT_FALSE(marks.marked(nullptr));
  // Null can be marked like a tag: the first mark is new, the second is not, and clear forgets it.
  EXPECT_TRUE(marks.mark(nullptr));
  EXPECT_FALSE(marks.mark(nullptr));
  marks.clear();
  EXPECT_FALSE(marks.marked(nullptr));
  EXPECT_FALSE(marks.marked(tags[1]));
  // The newest tag is marked before the oldest, so the marks stretch down over all 3000 at once,
  // and what lies between must still read as unmarked.
  EXPECT_TRUE(marks.mark(tags.back()));
  EXPECT_TRUE(marks.mark(tags.front()));
  EXPECT_FALSE(marks.marked(tags[1]));
}

TEST_F(CompositeTags, PrintTheirParentsAndDelegateOriginsAndValues) {
  EXPECT_EQ(printed([&](std::ostream& o) { inner->print(o); }),
            "CREATED DURING: NormNegative\nPARENT TAG ID  1: " + std::to_string(l1->id()) +
                "\nPARENT TAG ID  2: " + std::to_string(l2->id()) + "\n");
  // The origin is printed by the parents, each line set in by the given 1 blank, without the
  // composite's own stage.
  EXPECT_EQ(printed([&](std::ostream& o) { inner->printOrigin(o, 1); }), " LINE NUMBER: 1\n LINE NUMBER: 2\n");
  EXPECT_EQ(printed([&](std::ostream& o) { inner->printValue(o, 0); }),
            "var " + std::to_string(a->id()) + "\nvar " + std::to_string(b->id()) + "\n");
  // The clone keeps parents and stage but takes its value from the new key: a, not the sum.
  Tag* clone = inner->cloneFor(keyForObject(a));
  EXPECT_EQ(static_cast<CompositeTag*>(clone)->getParents().toVector(), inner->getParents().toVector());
  EXPECT_EQ(clone->getStage(), inner->getStage());
  EXPECT_EQ(clone->getValue()->getValue(), a);
}

TEST_F(CompositeTags, DetailsShowTheNodeLineByLineAndIndentEachGeneration) {
  // The sum prints on a leading blank line and one line of its own.
  const std::string sumLine = printed([&](std::ostream& o) { printObject(o, sum); }).substr(1);
  const std::string detail = printed([&](std::ostream& o) { inner->printDetail(o, 0); });
  const std::string ten(10, ' ');
  // The composite's own node comes first, then each parent in a block set in by ten blanks: its
  // number, node, identifier, stage and, for these leaves, the line.
  EXPECT_EQ(detail, sumLine + "\nEXPR ID:" + std::to_string(sum->id()) +
                        "\nTAG CREATED FOR TRANSFORM: NormNegative\n" +
                        ten + "PARENT NODE: 1\n" + ten + "a{id_" + std::to_string(a->id()) + "}\n" + ten +
                        "EXPR ID:" + std::to_string(a->id()) + "\n" + ten +
                        "TAG CREATED FOR TRANSFORM: IRConstruction\n" + ten + "LINE NUMBER: 1\n" +
                        ten + "PARENT NODE: 2\n" + ten + "b{id_" + std::to_string(b->id()) + "}\n" + ten +
                        "EXPR ID:" + std::to_string(b->id()) + "\n" + ten +
                        "TAG CREATED FOR TRANSFORM: IRConstruction\n" + ten + "LINE NUMBER: 2\n");
  // The second parent of outer is L2 as well, but it stands at 10 blanks; the one at 20 comes from
  // within inner.
  const std::string nested = printed([&](std::ostream& o) { outer->printDetail(o, 0); });
  EXPECT_NE(nested.find(std::string(20, ' ') + "PARENT NODE: 2\n" + std::string(20, ' ') + "b{id_"),
            std::string::npos)
      << "grandparents at 20 blanks";
}

}  // namespace
