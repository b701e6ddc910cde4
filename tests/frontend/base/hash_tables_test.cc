/*
 * Covers the hash tables, the string dictionary and the bit matrix, with the emphasis on growth,
 * removal and iteration. The tables hold pointers to entries owned by the tests and find a key
 * through callbacks or through the text itself; after risky steps selfCheck looks at the table's
 * own order and lookups confirm the contents. Some expectations are exact table sizes or slot
 * neighbourhoods, so they depend on the growth rule and the hash as well as on correct answers.
 * Misuse, such as a duplicate key or a change during iteration, is expected to fail a named check.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "tests/support/assertion_capture.h"
#include "frontend/base/bit_matrix.h"
#include "frontend/base/pointer_map.h"
#include "frontend/base/ptr_hash_table.h"
#include "frontend/base/string_dict.h"

namespace norba {
namespace {

// Entries are ints; the key is the int's value, hashed into few buckets so
// that probe clusters form.
const void* valueKey(void* entry) {
  // The int is widened to pointer size first, so the conversion to a pointer loses nothing; the
  // result is a number in disguise and must not be dereferenced.
  return reinterpret_cast<const void*>(static_cast<std::intptr_t>(*static_cast<int*>(entry)));
}
std::uint32_t fewBuckets(const void* key) {
  // Three hash values for all keys force collisions.
  return static_cast<std::uint32_t>(reinterpret_cast<std::intptr_t>(key)) % 3;
}
bool sameKey(const void* a, const void* b) { return a == b; }
const void* keyOf(int value) { return reinterpret_cast<const void*>(static_cast<std::intptr_t>(value)); }

TEST(HashFunctions, StringAndGeneratorHashes) {
  EXPECT_EQ(stringHash(""), 0u);
  // The hash multiplies by 31 and adds the next character: 'a' is 97 and 'b' is 98.
  EXPECT_EQ(stringHash("ab"), 97u * 31u + 98u);
  // The character enters as a signed value, so byte 80 counts as -128 and wraps to a large
  // unsigned number.
  EXPECT_EQ(stringHash("\x80"), static_cast<std::uint32_t>(-128));
  EXPECT_EQ(failedCondition([] { stringHash(nullptr); }), "key");
  EXPECT_EQ(lcgTwoStepHash(7), 7u * 0xC2A29A69u + 0xD3DC167Eu);
}

TEST(PtrHashTable, GrowsToTwiceAndOneAtTwoThirdsLoad) {
  int values[100];
  PtrHashTable table(valueKey, fewBuckets, sameKey);
  // 22 entries in 33 slots are exactly two thirds, which is still accepted; the 23rd makes the
  // table grow to 2 * 33 + 1 = 67.
  for (int i = 0; i < 22; i++) {
    values[i] = i;
    table.add(keyOf(i), &values[i]);
  }
  EXPECT_EQ(table.getTableSize(), 33);
  values[22] = 22;
  table.add(keyOf(22), &values[22]);
  EXPECT_EQ(table.getTableSize(), 67);
  table.selfCheck();
  for (int i = 0; i <= 22; i++) EXPECT_EQ(table.get(keyOf(i)), &values[i]);
  // The search for a free slot ends at the entry with the same key, so a duplicate fails; a
  // missing key ends at an empty slot, which remove refuses.
  EXPECT_EQ(failedCondition([&] { table.add(keyOf(5), &values[5]); }), "hashTable[index] == NULL");
  EXPECT_EQ(failedCondition([&] { table.remove(keyOf(99)); }), "hashTable[index] != NULL");
}

TEST(PtrHashTable, RemovalInsideAProbeClusterKeepsOthersFindable) {
  int values[12];
  PtrHashTable table(valueKey, fewBuckets, sameKey);
  for (int i = 0; i < 12; i++) {
    values[i] = i;
    table.add(keyOf(i), &values[i]);
  }
  // Twelve keys share three hash values, so at least nine sit away from their home slot. Merely
  // emptying a removed slot could end a later search too early, so the entries behind it must stay
  // reachable.
  for (int gone : {3, 0, 7}) {
    EXPECT_EQ(table.remove(keyOf(gone)), &values[gone]);
    table.selfCheck();
  }
  for (int i = 0; i < 12; i++) {
    const bool removed = i == 3 || i == 0 || i == 7;
    EXPECT_EQ(table.get(keyOf(i)), removed ? nullptr : &values[i]) << i;
  }
  EXPECT_EQ(table.getNumEntries(), 9);

  std::set<int> seen;
  for (PtrHashTableIter it(table); !it.isDone(); it.adv()) seen.insert(*static_cast<int*>(it.data()));
  EXPECT_EQ(seen.size(), 9u);
}

TEST(PointerSet, IdentityMembership) {
  int a = 0, b = 0;
  PointerSet set;
  // The result tells whether the pointer was new; the two ints hold equal values, so membership
  // can rest on the address alone.
  EXPECT_TRUE(set.addUnique(&a));
  EXPECT_FALSE(set.addUnique(&a));
  EXPECT_TRUE(set.contains(&a));
  EXPECT_FALSE(set.contains(&b));
  set.remove(&a);
  EXPECT_EQ(set.getNumEntries(), 0);
}

// An entry is the text itself, so it serves as its own key.
const void* textIsKey(void* entry) { return entry; }

// Numbered names, the texts a string table holds most of in generated code: names that
// differ only in their number, or in its leading zeros, or in digits elsewhere, stay apart;
// all are found after growing and after removals; and names of consecutive numbers that
// differ nowhere else sit in runs of consecutive slots.
TEST(StringHash, NumberedNamesStayApartAndSitTogether) {
  std::vector<std::string> names;
  for (int i = 0; i < 3000; i++) names.push_back("Gain" + std::to_string(i) + "_Gain");
  // Pairs that a careless number hash would merge: leading zeros, digits at either end or in two
  // places, and 18446744073709551617, which is 2 to the 64th plus 1 and wraps to 1 in 64 bits,
  // beside "1z".
  for (const char* text : {"x7", "x07", "x007", "7x", "x7y7", "x7y8", "x8y7", "4294967296", "0", "", "Gain_Gain",
                           "18446744073709551617z", "1z"}) {
    names.push_back(text);
  }
  StringHash table(textIsKey);
  for (std::string& name : names) {
    ASSERT_EQ(table.get(name.c_str()), nullptr) << name;
    // The table keeps a pointer into the string, so names must be complete before this loop; a
    // later push_back could move the strings and leave the pointers dangling.
    table.add(name.c_str(), name.data());
  }
  table.selfCheck();
  // The lookup uses a temporary copy at another address, so it succeeds by comparing text and not
  // pointers.
  for (std::string& name : names) EXPECT_EQ(table.get(std::string(name).c_str()), name.data()) << name;

  // Slot order: each name of Gain8_Gain to Gain2999_Gain mostly directly follows the one
  // numbered one less (groups of eight share a run; a group cut by another's run, or by the
  // table's end, breaks it).
  std::vector<std::string> order;
  for (PtrHashTableIter it(table); !it.isDone(); it.adv()) order.push_back(static_cast<const char*>(it.data()));
  int followers = 0;
  for (std::size_t i = 1; i < order.size(); i++) {
    int a = 0, b = 0;
    // Both neighbours must yield a number; "Gain_Gain" yields none and is passed over.
    if (std::sscanf(order[i - 1].c_str(), "Gain%d_Gain", &a) == 1 && std::sscanf(order[i].c_str(), "Gain%d_Gain", &b) == 1 &&
        b == a + 1) {
      followers++;
    }
  }
  // Uncut groups of eight would give seven followers each, about 2625 in total; the limit of 2250
  // leaves room for groups that are cut.
  EXPECT_GT(followers, 3000 * 3 / 4);

  // Every third numbered name goes, while the extra texts, whose indexes start at 3000, stay.
  for (int i = 0; i < 3000; i += 3) EXPECT_EQ(table.remove(names[i].c_str()), names[i].data());
  table.selfCheck();
  for (std::size_t i = 0; i < names.size(); i++) {
    const bool removed = i < 3000 && i % 3 == 0;
    EXPECT_EQ(table.get(names[i].c_str()), removed ? nullptr : names[i].data()) << names[i];
  }
}

TEST(PointerMap, DoublesAtThreeQuartersWhetherOrNotTheKeyIsNew) {
  int keys[40];
  PointerMap map;
  // Twelve entries in 16 slots are three quarters, the point at which the next add doubles the
  // table.
  for (int i = 0; i < 12; i++) map.add(&keys[i], &keys[i + 1]);
  EXPECT_EQ(map.getTableSize(), 16);
  map.add(&keys[0], &keys[20]);  // an existing key
  EXPECT_EQ(map.getTableSize(), 32);
  EXPECT_EQ(map.getNumEntries(), 12);
  EXPECT_EQ(map.get(&keys[0]), &keys[20]);
  for (int i = 1; i < 12; i++) EXPECT_EQ(map.get(&keys[i]), &keys[i + 1]);
  EXPECT_EQ(map.get(&keys[30]), nullptr);
  EXPECT_EQ(failedCondition([&] { map.get(nullptr); }), "key != NULL");
}

TEST(PointerMap, IteratorsVisitEveryEntryAndBlockChanges) {
  int keys[50];
  PointerMap map;
  for (int i = 0; i < 50; i++) map.add(&keys[i], &keys[i]);
  std::set<const void*> seen;
  {
    // The map counts its live iterators and refuses changes meanwhile, even a new value for a key
    // it already has. The inner block ends the iterator so that empty() is allowed afterwards.
    PointerMapIter it(map);
    EXPECT_EQ(failedCondition([&] { map.add(&keys[0], nullptr); }), "iterators == 0");
    EXPECT_EQ(failedCondition([&] { map.empty(); }), "iterators == 0");
    for (; !it.isDone(); it.adv()) {
      EXPECT_EQ(it.key(), it.value());
      seen.insert(it.key());
    }
  }
  EXPECT_EQ(seen.size(), 50u);
  const int size = map.getTableSize();
  map.empty();
  EXPECT_EQ(map.getNumEntries(), 0);
  // Emptying drops the entries but keeps the slots for later use.
  EXPECT_EQ(map.getTableSize(), size);
}

TEST(StringDict, AddQueryModifyRemove) {
  int one = 1, two = 2;
  StringDict dict;
  EXPECT_TRUE(dict.isEmpty());
  EXPECT_EQ(failedCondition([&] { dict.remove("x"); }), "top");
  dict.add("b", &one);
  // A null value is allowed, so a null from a query that tolerates missing keys does not prove
  // absence; isMapped does.
  dict.add("a", nullptr);
  dict.add("c", &two);
  EXPECT_EQ(dict.size(), 3);
  EXPECT_EQ(dict.queryf("b"), &one);
  EXPECT_EQ(dict.queryif("zz"), nullptr);
  EXPECT_EQ(failedCondition([&] { dict.queryf("zz"); }), "ok");
  EXPECT_EQ(failedCondition([&] { dict.add("b", &two); }), "!isMapped(key)");
  // modify hands back the value it replaces and needs an existing key, whereas add refuses one.
  EXPECT_EQ(dict.modify("b", &two), &one);
  EXPECT_EQ(failedCondition([&] { dict.modify("q", &two); }), "!entry.isDone()");
  EXPECT_EQ(failedCondition([&] { dict.remove("q"); }), "failed to find key");

  // New entries go to the front, hence c, b, a. The quoted digit tells whether the value is
  // non-null: c points to an int holding 2 and still prints 1.
  EXPECT_STREQ(dict.toString().c_str(), "{ c=\"1\", b=\"1\", a=\"0\" }");
  StringDict copy(dict);
  EXPECT_TRUE(copy.equals(dict));
  // The copy has entries of its own, so a removal here makes the two differ.
  EXPECT_EQ(dict.remove("c"), &two);
  EXPECT_FALSE(copy.equals(dict));
  EXPECT_FALSE(dict.isMapped("c"));
}

TEST(StringDict, SortsIntoDescendingKeyOrder) {
  StringDict dict;
  for (const char* key : {"m", "a", "z", "b", "\xE9", "y", "c"}) dict.add(key, nullptr);
  dict.sort();
  std::string order;
  for (StringDict::Iter it(dict); !it.isDone(); it.adv()) order += it.key();
  // Keys compare as unsigned bytes, so E9 (233) comes before 'z' (122) in descending order.
  EXPECT_EQ(order, "\xE9zymcba");
  int visited = 0;
  dict.foreach([](const char* key, void*, void* extra) {
    ++*static_cast<int*>(extra);
    // Returning true stops the walk: after E9 and z, the third key is y, so the count ends at 3.
    return key[0] == 'y';
  }, &visited);
  EXPECT_EQ(visited, 3);
}

TEST(BitMatrix, BitsAndPrinting) {
  // Twelve columns do not fill whole bytes, and columns 9 and 11 lie beyond the first eight bits
  // of a row.
  BitMatrix m(BitPoint{12, 3});
  // Gives the bits a known value before single ones are changed.
  m.setall(false);
  m.set(BitPoint{0, 0});
  m.set(BitPoint{11, 2});
  m.toggle(BitPoint{9, 1});
  EXPECT_TRUE(m.get(BitPoint{11, 2}));
  // The result is the bit's value before the call, so the second call on the same point returns
  // true.
  EXPECT_FALSE(m.testAndSet(BitPoint{3, 1}));
  EXPECT_TRUE(m.testAndSet(BitPoint{3, 1}));
  m.reset(BitPoint{0, 0});
  EXPECT_EQ(failedCondition([&] { m.get(BitPoint{12, 0}); }), "okpt(p)");

  BitMatrix copy(m);
  EXPECT_TRUE(copy == m);
  copy.setto(BitPoint{5, 0}, true);
  EXPECT_FALSE(copy == m);

  testing::internal::CaptureStdout();
  m.print();
  // Row 1 shows the bits from testAndSet and toggle; the one at the origin was reset and prints as
  // a dot.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "     0  1  2  3  4  5  6  7  8  9 10 11 \n"
            "0 [  .  .  .  .  .  .  .  .  .  .  .  . ]\n"
            "1 [  .  .  .  1  .  .  .  .  .  1  .  . ]\n"
            "2 [  .  .  .  .  .  .  .  .  .  .  .  1 ]\n");
  EXPECT_EQ(failedCondition([] { BitMatrix(BitPoint{0, 1}); }), "size.x > 0 && size.y > 0");
}

}  // namespace
}  // namespace norba
