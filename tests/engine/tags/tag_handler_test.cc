/*
 * Tests of the tag engine at three levels: the keys that stand for an operand cell or an object,
 * the handlers that map a key to a tag, and the tags with their printed text. The usual path is to
 * make an expression, get its key with keyForObject or keyForSlot, store a tag under it in a
 * handler, and then change the expression or the handler and look again. Keys, the slot index,
 * objectIdCounter, verboseFlag and the handlers behind codeTagHandler and modelTagHandler are
 * process-wide, so number checks are relative to an earlier key or counter value. Changing the
 * length of an operand list retires slot keys, so a test that needs an old cell's address takes it
 * before the change.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/blocks/bz_port.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/factory.h"
#include "engine/ir/statements.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/verbose.h"
#include "engine/model/bz_model.h"
#include "engine/tags/tag.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/tag_key.h"
#include "tests/engine/blocks/block_fixtures.h"
#include "tests/engine/tags/tag_fixtures.h"
#include "tests/support/installed_model.h"

namespace {

using namespace DVIR;
using tagfixtures::lineTag;
using tagfixtures::printed;

Factory& factory() { return *Factory::instance(); }

TEST(TagKeys, AreInternedByAddress) {
  ExpressionImpl* a = makeVar("a");
  ExpressionImpl* b = makeVar("b");
  EXPECT_EQ(keyForObject(a), keyForObject(a));
  EXPECT_NE(keyForObject(a), keyForObject(b));
  ExpressionImpl* negation = makeNegate(a);
  // A slot key stands for the cell that holds an operand and an object key for the expression
  // itself, so the cell holding a and the object a have different keys and can carry different
  // tags.
  ExprRef* slotKey = keyForSlot(negation->getOperandSlot(0));
  EXPECT_EQ(slotKey, keyForSlot(negation->getOperandSlot(0)));
  EXPECT_NE(static_cast<KeyObject*>(slotKey), static_cast<KeyObject*>(keyForObject(a)));

  EXPECT_EQ(slotKey->getKind(), 1);
  EXPECT_EQ(keyForObject(a)->getKind(), 2);
  EXPECT_EQ(keyForObject(a)->getObject(), a);
  // Kind 3 lies past the three named kinds and checks the fallback text for a number without a
  // name.
  for (auto [kind, name] : {std::pair{0, "NOKIND"}, {1, "EXPRREF"}, {2, "LOBJECTVAL"}, {3, "UNKNOWN KEYTYPE"}}) {
    EXPECT_EQ(keyTypeName(kind), name);
  }
  negation->setOperand(0, b);
  EXPECT_EQ(printed([&](std::ostream& o) { slotKey->print(o); }), printed([&](std::ostream& o) { printObject(o, b); }))
      << "a slot key prints what the slot holds now";
}

TEST(TagKeys, NumbersFollowTheOrderOfMakingAcrossChunks) {
  // Enough keys to fill the pool's current chunk and start two more: a key's
  // number comes from its address and the first word of its chunk.
  std::vector<ExpressionImpl*> nodes;
  // With N keys to a chunk, at most N of these 2N + 3 go into the current chunk; the other N + 3
  // or more need two further chunks, however full the current one was at the start.
  for (std::size_t i = 0; i < 2 * kKeysPerChunk + 3; ++i) nodes.push_back(makeVar("k"));
  std::vector<KeyObject*> made;
  // The keys are made in one run with no other key between them, which is what lets the loop below
  // expect made[i] to have the number of made[0] plus i.
  for (ExpressionImpl* node : nodes) made.push_back(keyForObject(node));
  for (std::size_t i = 0; i < made.size(); ++i) {
    ASSERT_EQ(made[i]->number(), made[0]->number() + i) << i;
    // This is the way back: the number alone must lead to the same key object, also for keys on
    // the far side of a chunk boundary.
    ASSERT_EQ(keyOfNumber(made[i]->number()), made[i]) << i;
    ASSERT_EQ(static_cast<LObjectVal*>(made[i])->getObject(), nodes[i]) << i;
    ASSERT_EQ(made[i]->getKind(), LObjectValKind) << i;
  }
  ExpressionImpl* unkeyed = makeVar("z");
  // Read after the variable is made, so that the difference counts the key's identifier and
  // nothing that making the variable may take.
  const std::uint64_t before = objectIdCounter;
  keyForObject(unkeyed);
  EXPECT_EQ(objectIdCounter, before + 1) << "a key takes an identifier, so later objects keep theirs";
}

TEST(TagKeys, ARefilledOrRemovedOperandCellCarriesNoStaleTag) {
  ModelTagHandler handler;
  ExpressionImpl* call = makeFuncCall("f", {makeVar("u"), makeVar("v")});
  // Both addresses are taken while the cells are live. After the clear below they are not used
  // again; the test asks for the slots anew, because the refilled list may or may not reuse the
  // same memory.
  ExpressionImpl** first = call->getOperandSlot(0);
  ExpressionImpl** second = call->getOperandSlot(1);
  ExprRef* oldKey = keyForSlot(first);
  handler.setTag(oldKey, lineTag(call->getOperand(0), 1));
  handler.setTag(keyForSlot(second), lineTag(call->getOperand(1), 2));

  // Emptied and appended again: the cells may sit where the old ones were.
  call->getOperands().clear();
  call->appendOperand(makeVar("w"));
  call->appendOperand(makeVar("z"));
  // The key object outlives its cell. Holding a retired key is therefore allowed, but its getSlot
  // gives null and has to be tested before it is followed.
  EXPECT_EQ(oldKey->getSlot(), nullptr) << "the retired cell's key is detached";
  EXPECT_FALSE(handler.hasTag(keyForSlot(call->getOperandSlot(0))));
  EXPECT_FALSE(handler.hasTag(keyForSlot(call->getOperandSlot(1))));

  // A removed cell, and the cells that moved because of it, lose their keys.
  handler.setTag(keyForSlot(call->getOperandSlot(1)), lineTag(call->getOperand(1), 3));
  call->getOperands().pop_back();
  call->appendOperand(makeVar("r"));
  EXPECT_FALSE(handler.hasTag(keyForSlot(call->getOperandSlot(1))));
  handler.setTag(keyForSlot(call->getOperandSlot(0)), lineTag(call->getOperand(0), 4));
  // The erased cell is index 1 while the tag sits on index 0. The check below expects that tag to
  // be gone too, so after an erase a cell in front of the gap cannot be relied on to keep its key.
  call->getOperands().erase(call->getOperands().begin() + 1);
  EXPECT_FALSE(handler.hasTag(keyForSlot(call->getOperandSlot(0))));

  // A cell rewritten in place keeps its key and its tag.
  ExpressionImpl* negation = makeNegate(makeVar("a"));
  Tag* kept = lineTag(negation->getOperand(0), 5);
  handler.setTag(keyForSlot(negation->getOperandSlot(0)), kept);
  // setOperand writes a new expression into the same cell, so the list keeps its length and no key
  // is retired. The tag set while the cell held a is now found for the cell holding b.
  negation->setOperand(0, makeVar("b"));
  EXPECT_EQ(handler.getTag(keyForSlot(negation->getOperandSlot(0))), kept);
}

// Sources a and b, target t, each with its own object key.
class CombineTags : public testing::Test {
 protected:
  ModelTagHandler handler;
  ExpressionImpl* a = makeVar("a");
  ExpressionImpl* b = makeVar("b");
  ExpressionImpl* t = makeVar("t");
  // The tags are made here but not stored in the handler; each test decides which keys carry them.
  // They are built from a, b and t, so those members have to be declared first.
  Tag* ta = lineTag(a, 1);
  Tag* tb = lineTag(b, 2);
  Tag* tt = lineTag(t, 3);

  // Combines the tags of the sources into t and returns the parents of the resulting composite, or
  // an empty list when t has no composite tag. The stage 12 has no role beyond having to come back
  // from getStage.
  std::vector<Tag*> combined(std::vector<LObject*> sources) {
    std::vector<KeyObject*> keys;
    for (LObject* source : sources) keys.push_back(keyForObject(source));
    handler.combineTags(keyForObject(t), 12, keys);
    auto* tag = tagAs<CompositeTag>(handler.getTagFor(t));
    if (tag == nullptr) return {};
    EXPECT_EQ(tag->getStage(), 12);
    return tag->getParents().toVector();
  }
};

// Repeats are treated differently by where they come from. Naming a twice as source gives {ta,
// ta}, so repeats among sources stay; but when the target already carries ta and the sources are a
// and b, the result is {ta, tb} and not {ta, tb, ta}, because the target's own tag is added only
// if no source brought it.
TEST_F(CombineTags, ParentsAreTheSourcesTagsThenTheTargetsOwn) {
  const struct {
    const char* name;
    bool aTagged, bTagged;
    Tag* targetTag;  // null: untagged target
    std::vector<LObject*> sources;
    std::vector<Tag*> parents;  // empty: the target stays as it was
  } cases[] = {
      {"both sources and the target", true, true, tt, {a, b}, {ta, tb, tt}},
      {"target shares a source's tag", true, true, ta, {a, b}, {ta, tb}},
      {"two sources with one tag", true, true, nullptr, {a, a}, {ta, ta}},
      {"only the target", false, false, tt, {a, b}, {tt}},
      {"only the second source", false, true, nullptr, {a, b}, {tb}},
  };
  for (const auto& c : cases) {
    // The cases share the keys of a, b and t. Without the clear, the composite the previous case
    // left on t would count as the target's own tag and show up as an extra parent.
    handler.clear();
    if (c.aTagged) handler.setTag(keyForObject(a), ta);
    if (c.bTagged) handler.setTag(keyForObject(b), tb);
    if (c.targetTag) handler.setTag(keyForObject(t), c.targetTag);
    EXPECT_EQ(combined(c.sources), c.parents) << c.name;
  }
  handler.clear();
  handler.combineTags(keyForObject(t), 12, {keyForObject(a), keyForObject(b)});
  EXPECT_FALSE(handler.hasTagFor(t)) << "nothing tagged, nothing made";
  EXPECT_EQ(handler.getTagFor(t), nullptr);
}

// Enough entries that the table grows several times, then every third one
// removed: the rest keep their tags and the removed ones have none.
TEST(TagHandlers, KeepTheirEntriesAcrossGrowthAndRemovals) {
  TagHandler& handler = *factory().createCodeTagHandler();
  std::vector<KeyObject*> keys;
  std::vector<Tag*> tags;
  for (int i = 0; i < 3000; ++i) {
    ExpressionImpl* variable = makeVar("v");
    keys.push_back(keyForObject(variable));
    tags.push_back(lineTag(variable, i));
    handler.setTag(keys.back(), tags.back());
  }
  // The null key is a valid key with an entry of its own. It gets the same tag as keys[0], whose
  // entry is removed below, so the later check shows that the two entries are independent.
  handler.setTag(nullptr, tags[0]);
  // A key whose entry holds no tag loses it when no composite can be made.
  for (std::size_t i = 0; i < keys.size(); i += 3) {
    // Setting a null tag does not remove an entry, it leaves one without a tag. The combine with
    // no parents is the call that drops it, so both steps are needed for the count below to come
    // out.
    handler.setTag(keys[i], nullptr);
    handler.combineWithParents(keys[i], 0, {});
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(handler.getTag(keys[i]), i % 3 == 0 ? nullptr : tags[i]) << i;
    EXPECT_EQ(handler.hasTag(keys[i]), i % 3 != 0) << i;
  }
  EXPECT_EQ(handler.getTag(nullptr), tags[0]);
  // 3000 keys less the 1000 at indexes 0, 3, ..., 2997, plus the null key, gives 2001. The
  // division matches the number removed because 3000 is a multiple of 3; another loop count should
  // be one as well.
  EXPECT_EQ(handler.entries().size(), keys.size() - keys.size() / 3 + 1);

  // Listed in key order whatever the order of entry: the null key, then by id.
  handler.clear();
  // Entered from the last key to the first, so a listing in order of entry would come out reversed
  // and fail the check.
  for (std::size_t i = keys.size(); i-- > 0;) handler.setTag(keys[i], tags[i]);
  // An entry that holds no tag is still listed, as the pair of two nulls expected at the front.
  handler.setTag(nullptr, nullptr);
  const std::vector<std::pair<KeyObject*, Tag*>> listed = handler.entries();
  ASSERT_EQ(listed.size(), keys.size() + 1);
  EXPECT_EQ(listed[0], (std::pair<KeyObject*, Tag*>(nullptr, nullptr)));
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(listed[i + 1], std::make_pair(keys[i], tags[i])) << i;
}

// Thousands of slot keys, so that the slot index grows several times, then
// the keys of one operand list retired: every other slot keeps its key, and
// each retired address gets a new one.
TEST(TagKeys, StayInternedAcrossGrowthAndRetiredCells) {
  // Sized once and not resized afterwards: the slot keys stand for the addresses of these
  // elements, and a reallocation would move them.
  std::vector<ExpressionImpl*> plain(5000, nullptr);
  std::vector<ExpressionImpl*> operands;
  for (int i = 0; i < 3000; ++i) operands.push_back(makeVar("o"));
  ExpressionImpl* call = makeFuncCall("f", operands);
  std::vector<ExprRef*> plainKeys;
  std::vector<ExprRef*> operandKeys;
  for (std::size_t i = 0; i < plain.size(); ++i) {
    plainKeys.push_back(keyForSlot(&plain[i]));
    // For the first 3000 rounds a plain slot and an operand slot are keyed in turn, so the keys
    // retired later lie among keys that must survive rather than in one block at the end.
    if (i < operands.size()) operandKeys.push_back(keyForSlot(call->getOperandSlot(i)));
  }
  for (std::size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(keyForSlot(&plain[i]), plainKeys[i]) << i;

  std::vector<ExpressionImpl**> retired;
  // The addresses have to be collected before the clear, since afterwards the call has no operands
  // to ask for them. The test later passes them to keyForSlot but does not read through them.
  for (std::size_t i = 0; i < operands.size(); ++i) retired.push_back(call->getOperandSlot(i));
  call->getOperands().clear();
  for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(keyForSlot(&plain[i]), plainKeys[i]) << i;
  for (std::size_t i = 0; i < retired.size(); ++i) {
    EXPECT_EQ(operandKeys[i]->getSlot(), nullptr) << i;
    ExprRef* renewed = keyForSlot(retired[i]);
    EXPECT_NE(renewed, operandKeys[i]) << i;
    EXPECT_EQ(renewed->getSlot(), retired[i]) << i;
  }
}

// Key numbers past the widths the slot index first keeps them in: its cells
// give hash bits up to the numbers as these grow, and every slot still finds
// its key, the cells entered before the widening included (the operands,
// retired after it, and the first plain slots), and after a release.
TEST(TagKeys, StayInternedAsKeyNumbersWiden) {
  // These 64 slots are keyed before the large run, so their index cells are entered while key
  // numbers are still lower, and they are retired once the numbers have grown.
  std::vector<ExpressionImpl*> operands;
  for (int i = 0; i < 64; ++i) operands.push_back(makeVar("n"));
  ExpressionImpl* call = makeFuncCall("f", operands);
  std::vector<ExprRef*> operandKeys;
  for (std::size_t i = 0; i < operands.size(); ++i) operandKeys.push_back(keyForSlot(call->getOperandSlot(i)));
  std::vector<ExpressionImpl*> plain(300000, nullptr);
  std::vector<ExprRef*> plainKeys;
  for (ExpressionImpl*& slot : plain) plainKeys.push_back(keyForSlot(&slot));
  // Guards the test itself. The bound is 262144, and 300000 keys in a row must pass it; with a
  // smaller vector the widening might not be reached and the checks below would prove less.
  ASSERT_GT(plainKeys.back()->number(), std::uint32_t{1} << 18);

  call->getOperands().clear();
  for (std::size_t i = 0; i < operandKeys.size(); ++i) EXPECT_EQ(operandKeys[i]->getSlot(), nullptr) << i;
  for (std::size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(keyForSlot(&plain[i]), plainKeys[i]) << i;
  releaseSlotKeyIndex();
  // Every 101st slot is looked up after the release, about 2970 of the 300000, which samples the
  // whole range.
  for (std::size_t i = 0; i < plain.size(); i += 101) ASSERT_EQ(keyForSlot(&plain[i]), plainKeys[i]) << i;
}

// The slot index given back and built again from the keys: each slot finds
// its one key again, a cell retired before the release or while the index
// is away gets a new key, and its old key stays detached.
TEST(TagKeys, StayInternedWhenTheSlotIndexIsGivenBack) {
  ExpressionImpl* plain = nullptr;
  ExpressionImpl* call = makeFuncCall("f", {makeVar("u"), makeVar("v"), makeVar("w")});
  ExprRef* plainKey = keyForSlot(&plain);
  std::vector<ExprRef*> operandKeys;
  for (std::size_t i = 0; i < 3; ++i) operandKeys.push_back(keyForSlot(call->getOperandSlot(i)));
  ExpressionImpl** last = call->getOperandSlot(2);
  // Retires the third operand's cell while the index still exists; the second one is retired below
  // when it does not. The loop at the end expects the same of both.
  call->getOperands().pop_back();

  releaseSlotKeyIndex();
  releaseSlotKeyIndex();  // twice in a row changes nothing
  ExpressionImpl** second = call->getOperandSlot(1);
  // The key has to be detached at once, as the next check shows. Otherwise the index built again
  // from the keys would take in the old key and hand it out for a cell that is gone.
  call->getOperands().pop_back();  // retired while the index is away
  EXPECT_EQ(operandKeys[1]->getSlot(), nullptr);

  // Released once more so that the lookups below start without an index, whatever the retirement
  // did to it.
  releaseSlotKeyIndex();
  EXPECT_EQ(keyForSlot(&plain), plainKey);
  EXPECT_EQ(keyForSlot(call->getOperandSlot(0)), operandKeys[0]);
  for (auto [slot, old] : {std::pair{second, operandKeys[1]}, std::pair{last, operandKeys[2]}}) {
    ExprRef* renewed = keyForSlot(slot);
    EXPECT_NE(renewed, old);
    EXPECT_EQ(renewed->getSlot(), slot);
    EXPECT_EQ(old->getSlot(), nullptr);
  }
}

// Room made ahead, with keys in the index, while it is given back, and less
// than is then made: every slot keeps its one key, and retiring a cell still
// renews its key.
TEST(TagKeys, StayInternedWhenRoomIsMadeAhead) {
  ExpressionImpl* call = makeFuncCall("f", {makeVar("p"), makeVar("q")});
  std::vector<ExprRef*> operandKeys;
  for (std::size_t i = 0; i < 2; ++i) operandKeys.push_back(keyForSlot(call->getOperandSlot(i)));
  std::vector<ExpressionImpl*> plain(6000, nullptr);
  std::vector<ExprRef*> plainKeys;
  reserveSlotKeys(2000);
  for (std::size_t i = 0; i < 2000; ++i) plainKeys.push_back(keyForSlot(&plain[i]));
  releaseSlotKeyIndex();
  // This request comes while the index is away and must not hide the 2002 keys that exist already:
  // two operand slots and the first 2000 plain ones.
  reserveSlotKeys(100000);
  for (std::size_t i = 2000; i < 4000; ++i) plainKeys.push_back(keyForSlot(&plain[i]));
  // Requests for less room than is in use must not drop a key. The 2000 slots keyed next are far
  // more than the one announced, so growth has to work after a small request too.
  reserveSlotKeys(0);
  reserveSlotKeys(1);  // less than the growth below
  for (std::size_t i = 4000; i < plain.size(); ++i) plainKeys.push_back(keyForSlot(&plain[i]));
  for (std::size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(keyForSlot(&plain[i]), plainKeys[i]) << i;
  for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(keyForSlot(call->getOperandSlot(i)), operandKeys[i]) << i;

  ExpressionImpl** last = call->getOperandSlot(1);
  call->getOperands().pop_back();
  EXPECT_EQ(operandKeys[1]->getSlot(), nullptr);
  EXPECT_NE(keyForSlot(last), operandKeys[1]);
  EXPECT_EQ(keyForSlot(call->getOperandSlot(0)), operandKeys[0]);
}

// Loading ahead over a list of slots, with the index present or given back,
// makes no key and takes no identifier.
TEST(TagKeys, AreNotMadeByLoadingAhead) {
  std::vector<ExpressionImpl*> plain(40, nullptr);
  std::vector<ExpressionImpl**> slots;
  for (ExpressionImpl*& slot : plain) slots.push_back(&slot);
  ExprRef* first = keyForSlot(slots[0]);
  // Read after the first key is made, so that slots[0] has a key and the other 39 slots have none
  // while the loops run.
  const std::uint64_t identifiers = objectIdCounter;
  // The index runs up to the last slot, where nothing lies ahead, so the call must cope with the
  // end of the list.
  for (std::size_t i = 0; i < slots.size(); ++i) prefetchAheadOfSlot(slots, i);
  releaseSlotKeyIndex();
  for (std::size_t i = 0; i < slots.size(); ++i) prefetchAheadOfSlot(slots, i);
  EXPECT_EQ(objectIdCounter, identifiers);
  EXPECT_EQ(keyForSlot(slots[0]), first);
  // The second slot's key takes the number right after the first, which shows that none of the 80
  // calls above used one up.
  EXPECT_EQ(keyForSlot(slots[1])->number(), first->number() + 1);
}

TEST(TagHandlers, AreProcessWideAndResetBetweenInspections) {
  EXPECT_EQ(codeTagHandler(), codeTagHandler());
  EXPECT_EQ(modelTagHandler()->kind(), 1);
  EXPECT_EQ(codeTagHandler()->kind(), 5);
  EXPECT_EQ(printed([](std::ostream& o) { codeTagHandler()->print(o); }), "");
  ExpressionImpl* x = makeVar("x");
  // A null code line still gives a tag, and the same holds for the null signal in the next call.
  // What counts for hasTagFor is the entry, not what the tag refers to.
  codeTagHandler()->tagObject(x, nullptr);
  modelTagHandler()->tagSignalExpressions(x, nullptr);
  ASSERT_TRUE(codeTagHandler()->hasTagFor(x));
  // One call empties both handlers. The same object is tagged in each of them beforehand, so a
  // reset that missed one would be seen.
  resetTagHandlers();
  EXPECT_FALSE(codeTagHandler()->hasTagFor(x));
  EXPECT_FALSE(modelTagHandler()->hasTagFor(x));
}

TEST(CodeTagging, KeepsTheFirstTagAndWarnsOnceInVerboseRuns) {
  CodeTagHandler handler;
  ExpressionImpl* inner = makeVar("u");
  ExpressionImpl* root = makeAssign(makeVar("y"), makeNegate(inner));
  BZCode* first = factory().createBZCode(4, 1, "m.c");
  BZCode* second = factory().createBZCode(9, 1, "m.c");
  // Tagging the inner variable first sets up the conflict: the walk over y = -u then meets one
  // node that has a tag and three that have none.
  handler.tagAllExpressions(inner, first);
  verboseFlag = 1;
  testing::internal::CaptureStdout();
  handler.tagAllExpressions(root, second);
  const std::string output = testing::internal::GetCapturedStdout();
  // The flag is shared by the whole process, so it is set back before the checks; leaving it on
  // would make later tests print.
  verboseFlag = 0;

  EXPECT_EQ(output, "warning: duplicate obj found" + printed([&](std::ostream& o) { printObject(o, inner); }) + "\n");
  EXPECT_EQ(static_cast<CodeLineTag*>(handler.getTagFor(inner))->getStoredLine(), first);
  // The node that was already tagged does not stop the walk: the assignment, its target and the
  // negation all get the second line.
  for (ExpressionImpl* node : {root, root->getOperand(0), root->getOperand(1)}) {
    auto* tag = tagAs<CodeLineTag>(handler.getTagFor(node));
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->getStoredLine(), second);
    EXPECT_EQ(tag->getStage(), 0);
  }

  ExpressionImpl* local = makeVar("tmp");
  handler.tagObject(local, first);
  handler.tagObject(local, second);
  EXPECT_EQ(static_cast<CodeLineTag*>(handler.getTagFor(local))->getStoredLine(), first);
}

TEST(InterfaceTagging, ReplacesAnyTagAndPrintsTheInterface) {
  ModelTagHandler handler;
  tagfixtures::NamedInterface interface;
  ExpressionImpl* name = makeVar("m_output");
  handler.tagSignalExpressions(name, nullptr);
  // Unlike the code handler, which keeps a first tag, this call replaces the signal tag set just
  // above.
  tagWithInterface(&handler, &interface, name);
  auto* tag = tagAs<InterfaceTag>(handler.getTagFor(name));
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->getInterface(), &interface);
  EXPECT_EQ(tag->getStage(), 0);
  const std::string interfaceText = printed([&](std::ostream& o) { interface.print(o); });
  EXPECT_EQ(printed([&](std::ostream& o) { tag->print(o); }), "CREATED DURING: IRConstruction\n" + interfaceText);
  EXPECT_EQ(printed([&](std::ostream& o) { tag->printOrigin(o, 4); }), interfaceText) << "no indentation";
  TagIdSet ids;
  tag->collectIds(ids);
  EXPECT_EQ(ids, TagIdSet{interface.id()});
}

TEST(BlockTagging, TagsEachBodyAndGivesADataStoreVariableItsOwnersTag) {
  ModelTagHandler handler;
  tagfixtures::TestBlock owner;
  ExpressionImpl* store = makeVar("DSM");
  ExpressionImpl* input = makeVar("in");
  ExpressionImpl* later = makeVar("s");
  // The owner's tag is expected only when the block is a data store reader and also names a data
  // store. If either is missing, the variable gets the tag of the block being tagged, like other
  // expressions in its bodies.
  const struct {
    const char* name;
    bool isReader;
    BZBlock* dataStore;
    BZBlock* expectedStoreOrigin;  // null: the block itself
  } cases[] = {{"reader with a data store", true, &owner, &owner},
               {"reader without a data store", true, nullptr, nullptr},
               {"another block naming a data store", false, &owner, nullptr}};
  for (const auto& c : cases) {
    // The block below lives for one round and its tags refer to it by address, so the entries of
    // the last round are dropped before anything looks at them. The clear also removes the earlier
    // tags from store, input and later, which the cases share.
    handler.clear();
    tagfixtures::TestBlock block(c.isReader);
    block.addDWork(store);
    block.setDataStoreBlock(c.dataStore);
    block.getOutputBody()->append(makeStatExpr(makeAssign(makeVar("y"), makeAdd(store, input))));
    block.getStartBody()->append(makeStatExpr(makeAssign(later, makeNop())));
    // Has to come before tagBlockFunctions: the case under test is a body expression that already
    // carries a signal tag, which must survive the block's own tagging.
    handler.tagSignalExpressions(input, nullptr);
    handler.tagBlockFunctions(&block);

    auto* storeTag = tagAs<BlockTag>(handler.getTagFor(store));
    ASSERT_NE(storeTag, nullptr) << c.name;
    EXPECT_EQ(storeTag->getBlock(), c.expectedStoreOrigin ? c.expectedStoreOrigin : &block) << c.name;
    EXPECT_EQ(handler.getTagFor(input)->kind(), SignalTagKind) << c.name << ": signal tags stay";
    auto* startTag = tagAs<BlockTag>(handler.getTagFor(later));
    ASSERT_NE(startTag, nullptr) << c.name << ": the start body is tagged too";
    EXPECT_EQ(startTag->getBlock(), &block);
  }
}

// Two blocks A and B of model "m", connected by a signal.
class ModelTags : public testing::Test {
 protected:
  void SetUp() override {
    using blockfixtures::Block;
    installed_ = std::make_unique<testsupport::InstalledModel>(blockfixtures::model(
        "", "1, 2",
        R"("1": )" + Block{"m:1", "Foo", "A", "", R"("double")"}.json() + R"(, "2": )" +
            Block{"m:2", "Foo", "B", R"("double")", ""}.json()));
    model_ = std::make_unique<BZModel>("m", installed_->folder(), installed_->folder(), "generic", false);
    model_->attachSymbolTable(makeSymbolTable());
    // Only the block list is read, which is enough for blocks with ports; buildModel is not
    // called. A failure here is fatal, so the test body does not run with a model that has no
    // blocks.
    ASSERT_TRUE(model_->readBlockList("dorva.internal.getBlockList"));
  }
  BZBlock* block(std::size_t i) const { return model_->getBlocks().at(i); }

  // Members are destroyed in reverse order, so model_ goes before the installed model whose folder
  // it was given.
  std::unique_ptr<testsupport::InstalledModel> installed_;
  std::unique_ptr<BZModel> model_;
};

TEST_F(ModelTags, NameTheirBlockOrSignal) {
  ModelTagHandler handler;
  BZSignal* signal = factory().createBZSignal(block(0)->getOutports()[0], block(1)->getInports()[0]);
  ExpressionImpl* assignment = makeAssign(makeVar("u"), makeVar("y"));
  handler.tagSignalExpressions(assignment, signal);
  // The tag is asked for on the operand y, not on the assignment that was passed in, so this also
  // checks that signal tagging goes down into the operands.
  Tag* signalTag = handler.getTagFor(assignment->getOperand(1));
  ASSERT_NE(signalTag, nullptr);
  EXPECT_EQ(printed([&](std::ostream& o) { signalTag->print(o); }), "CREATED DURING: IRConstruction\nm/A-->m/B\n");
  EXPECT_EQ(printed([&](std::ostream& o) { signalTag->printOrigin(o, 2); }), "  m/A-->m/B\n");
  EXPECT_EQ(static_cast<SignalTag*>(signalTag)->getSignal(), signal);

  Tag* blockTag = factory().createBlockTag(block(1), keyForObject(assignment), 0);
  EXPECT_EQ(printed([&](std::ostream& o) { blockTag->print(o); }), "CREATED DURING: IRConstruction\nm/B\n");
  EXPECT_EQ(printed([&](std::ostream& o) { blockTag->printOrigin(o, 3); }), "   m/B\n");
  TagIdSet ids;
  blockTag->collectIds(ids);
  // Adds to the same set rather than replacing it, so the ids of several tags can be gathered in
  // one pass.
  signalTag->collectIds(ids);
  EXPECT_EQ(ids, (TagIdSet{block(1)->id(), signal->id()}));
  // A clone moves the tag to another key but still refers to the same block.
  EXPECT_EQ(static_cast<BlockTag*>(blockTag->cloneFor(keyForObject(makeVar("v"))))->getBlock(), block(1));
}

TEST(TagDump, ListsEachExpressionOnceAndDescribesEachTagOnce) {
  CodeTagHandler handler;
  ExpressionImpl* shared = makeVar("x");
  ExpressionImpl* product = makeMul(shared, shared);
  ExpressionImpl* target = makeVar("y");
  ExpressionImpl* assignment = makeAssign(target, product);
  StatCompImpl* body = makeStatComp();
  body->append(makeStatExpr(assignment));
  // The empty expression adds nothing to the expected text: there is no second expression heading
  // and no row for it.
  body->append(makeStatExpr(makeNop()));
  Tag* line = lineTag(shared, 7);
  handler.setTag(keyForObject(shared), line);
  // Naming the line tag twice as parent, besides having it on the shared variable, gives the dump
  // three chances to describe it; the expected text has it once.
  handler.setCompositeTag(keyForObject(product), 27, {line, line});
  Tag* composite = handler.getTagFor(product);

  const std::string dump = printed([&](std::ostream& o) { handler.dumpAllTags(body, o); });
  // Both columns are padded to 20 characters, matching the header, where ExprID has 6 letters and
  // 14 blanks and TagID 5 and 15.
  const auto row = [](const LObject* object, const std::string& tag) {
    std::string id = std::to_string(object->id());
    return id + std::string(20 - id.size(), ' ') + tag + std::string(20 - tag.size(), ' ') + "\n";
  };
  const std::string expected =
      "\n******** TAG INFORMATION FOR ALL NODES *********\n\nExpr: " +
      printed([&](std::ostream& o) { printObject(o, assignment); }) + "\n" + "ExprID" + std::string(14, ' ') +
      "TagID" + std::string(15, ' ') + "\n" + row(assignment, "Tag not found") + row(target, "Tag not found") +
      row(product, std::to_string(composite->id())) + row(shared, std::to_string(line->id())) +
      "\n******** TAG DESCRIPTION  *********\n" + "tag_" + std::to_string(line->id()) + "\n" +
      printed([&](std::ostream& o) { line->print(o); }) + "\n" + "tag_" + std::to_string(composite->id()) + "\n" +
      printed([&](std::ostream& o) { composite->print(o); }) + "\n";
  EXPECT_EQ(dump, expected);
}

// A subexpression shared by several users is listed below once: a chain of
// stages that each read the stage before twice gives one row per node, not
// one per path to it.
TEST(TagDump, ListsTheNodesUnderASharedSubexpressionOnce) {
  CodeTagHandler handler;
  ExpressionImpl* x = makeVar("x");
  ExpressionImpl* stage = makeVar("y");
  // Each round adds two operators and doubles the ways down to y, so 20 rounds give 2^20, over a
  // million, paths through 40 operator nodes. A dump that followed paths instead of nodes would
  // grow with the former.
  for (int i = 0; i < 20; ++i) stage = makeAdd(stage, makeMul(stage, x));
  StatCompImpl* body = makeStatComp();
  body->append(makeStatExpr(makeAssign(makeVar("z"), stage)));
  const std::string dump = printed([&](std::ostream& o) { handler.dumpAllTags(body, o); });
  std::size_t rows = 0;
  for (std::size_t at = dump.find("Tag not found"); at != std::string::npos; at = dump.find("Tag not found", at + 1)) {
    ++rows;
  }
  // The handler holds no tags, so each row reads "Tag not found" and counting that text counts
  // rows: 4 + 40 = 44.
  EXPECT_EQ(rows, 4u + 2 * 20) << "the assignment, z, x, y and the stages' operators";
}

}  // namespace
