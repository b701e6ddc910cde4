/*
 * Checks a table that files integer entries in lists under a key made of a kind, a name and, for
 * members, a second name. The tests file entries and read them back through taken, which wraps
 * takeKept. Reading is also how entries are removed: those the predicate rejects leave the list
 * for good, so the order of reads within a test matters.
 */
#include "engine/passes/name_keyed_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace DVIR {
namespace {

using Key = NameKeyedLists::Key;
using Kind = NameKeyedLists::Kind;
using Entry = NameKeyedLists::Entry;

// The entries of the key's list, sorted; keep(entry) decides which stay.
template <class Keep>
std::vector<Entry> taken(NameKeyedLists& lists, const Key& key, Keep keep) {
  // Sorting makes the comparison independent of the order in which takeKept hands out entries.
  std::vector<Entry> entries;
  lists.takeKept(key, keep, [&entries](Entry entry) { entries.push_back(entry); });
  std::sort(entries.begin(), entries.end());
  return entries;
}

// Keeping each entry makes this a plain read that leaves the list as it was, so it can be
// repeated.
std::vector<Entry> taken(NameKeyedLists& lists, const Key& key) {
  return taken(lists, key, [](Entry) { return true; });
}

TEST(NameKeyedLists, KeysOfOneNameStayApartByKindAndMember) {
  const NameRef s("s");
  const NameRef a("a");
  const NameRef b("b");
  NameKeyedLists lists;
  lists.file(Key{Kind::Read, &s.entry()}, 1);
  lists.file(Key{Kind::Root, &s.entry()}, 2);
  lists.file(Key{Kind::Member, &s.entry(), &a.entry()}, 3);
  lists.file(Key{Kind::Member, &s.entry(), &b.entry()}, 4);
  // Filed after another member's entry, to show that a list picks up later entries of its own key.
  lists.file(Key{Kind::Member, &s.entry(), &a.entry()}, 5);
  lists.file(Key{Kind::AnyMember, &s.entry()}, 6);
  lists.file(Key{Kind::Root, &a.entry()}, 7);

  EXPECT_EQ(taken(lists, Key{Kind::Read, &s.entry()}), std::vector<Entry>({1}));
  EXPECT_EQ(taken(lists, Key{Kind::Root, &s.entry()}), std::vector<Entry>({2}));
  EXPECT_EQ(taken(lists, Key{Kind::Member, &s.entry(), &a.entry()}), std::vector<Entry>({3, 5}));
  EXPECT_EQ(taken(lists, Key{Kind::Member, &s.entry(), &b.entry()}), std::vector<Entry>({4}));
  // The AnyMember list is separate and does not gather the entries filed under single members, so
  // 3, 4 and 5 are absent.
  EXPECT_EQ(taken(lists, Key{Kind::AnyMember, &s.entry()}), std::vector<Entry>({6}));
  EXPECT_EQ(taken(lists, Key{Kind::Root, &a.entry()}), std::vector<Entry>({7}));
  // The same text interned again is the same key.
  const NameRef again(std::string("s"));
  EXPECT_EQ(taken(lists, Key{Kind::Read, &again.entry()}), std::vector<Entry>({1}));
  // Keys never filed: another kind, a member of another root, a member as root.
  EXPECT_TRUE(taken(lists, Key{Kind::Read, &a.entry()}).empty());
  // The two names are not interchangeable: s with member a was filed, a with member s was not.
  EXPECT_TRUE(taken(lists, Key{Kind::Member, &a.entry(), &s.entry()}).empty());
  EXPECT_TRUE(taken(lists, Key{Kind::Root, &b.entry()}).empty());
}

TEST(NameKeyedLists, EntriesNotKeptLeaveTheirListAndTheRestStay) {
  const NameRef x("x");
  NameKeyedLists lists;
  for (Entry entry = 0; entry < 6; ++entry) lists.file(Key{Kind::Root, &x.entry()}, entry);
  const Key key{Kind::Root, &x.entry()};
  // Rejects 1, 3 and 5. The next read keeps everything and still finds only 0, 2 and 4, so the
  // removal was permanent.
  EXPECT_EQ(taken(lists, key, [](Entry entry) { return entry % 2 == 0; }), std::vector<Entry>({0, 2, 4}));
  EXPECT_EQ(taken(lists, key), std::vector<Entry>({0, 2, 4}));
  EXPECT_TRUE(taken(lists, key, [](Entry) { return false; }).empty());
  EXPECT_TRUE(taken(lists, key).empty());
  // A list that was emptied accepts entries again under the same key.
  lists.file(key, 9);
  EXPECT_EQ(taken(lists, key), std::vector<Entry>({9}));
}

// Many keys make the table grow; every key still finds its own entries, and
// none of another, after growth and after clear.
TEST(NameKeyedLists, EveryKeyKeepsItsEntriesAcrossGrowth) {
  const NameRef root("gain_chain_P");
  std::vector<NameRef> names;
  constexpr Entry kCount = 3000;
  // The names are complete before the first key takes the address of an entry.
  for (Entry i = 0; i < kCount; ++i) names.emplace_back("Gain" + std::to_string(i) + "_Gain");
  NameKeyedLists lists;
  for (Entry i = 0; i < kCount; ++i) {
    lists.file(Key{Kind::Member, &root.entry(), &names[i].entry()}, i);
    // The offset keeps the two ranges apart, 0 to 2999 and 3000 to 5999, so an entry from the
    // wrong list is recognisable by its value.
    lists.file(Key{Kind::Read, &names[i].entry()}, kCount + i);
  }
  for (Entry i = 0; i < kCount; ++i) {
    // ASSERT ends the test at the first mismatch instead of reporting thousands.
    ASSERT_EQ(taken(lists, Key{Kind::Member, &root.entry(), &names[i].entry()}), std::vector<Entry>({i}));
    ASSERT_EQ(taken(lists, Key{Kind::Read, &names[i].entry()}), std::vector<Entry>({kCount + i}));
    // A key that was not filed must also come back empty from a well-filled table.
    ASSERT_TRUE(taken(lists, Key{Kind::Root, &names[i].entry()}).empty());
  }
  lists.clear();
  EXPECT_TRUE(taken(lists, Key{Kind::Member, &root.entry(), &names[0].entry()}).empty());
  lists.file(Key{Kind::Root, &root.entry()}, 1);
  EXPECT_EQ(taken(lists, Key{Kind::Root, &root.entry()}), std::vector<Entry>({1}));
}

}  // namespace
}  // namespace DVIR
