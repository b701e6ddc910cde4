#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ir/interned_name.h"

namespace {

using DVIR::InternedName;
using DVIR::NameAddressPin;
using DVIR::NameRef;
using DVIR::TObject;
using DVIR::internedNameCount;

// Handles of one text share an entry while any of them lives; the last one
// to go takes the entry with it.
TEST(InternedNames, EqualTextsShareOneEntryUntilTheLastHandleGoes) {
  const std::size_t before = internedNameCount();
  auto first = std::make_unique<NameRef>("rtb_Gain");
  NameRef second("rtb_Gain");
  NameRef other("rtb_Sum");
  EXPECT_EQ(*first, second);
  EXPECT_EQ(&first->entry(), &second.entry());
  EXPECT_NE(second, other);
  EXPECT_EQ(internedNameCount(), before + 2);
  first.reset();
  EXPECT_EQ(second.text(), "rtb_Gain");
  EXPECT_EQ(internedNameCount(), before + 2);
  second = other;
  EXPECT_EQ(internedNameCount(), before + 1);
  EXPECT_EQ(second.text(), "rtb_Sum");
}

// Many names, dropped in an order that leaves holes in the table's runs,
// then new names that take the dropped ones' places: every name still held
// is found again as the one entry it had, with its text.
TEST(InternedNames, NamesStayFoundWhileOthersComeAndGo) {
  // A prefix no other test uses: names other tests' objects still hold
  // would not be new here.
  const std::string kPrefix = "interned_names_test_";
  const std::size_t before = internedNameCount();
  std::vector<std::unique_ptr<NameRef>> held;
  for (int i = 0; i < 3000; ++i) held.push_back(std::make_unique<NameRef>(kPrefix + std::to_string(i)));
  EXPECT_EQ(internedNameCount(), before + 3000);
  for (std::size_t i = 0; i < held.size(); i += 3) held[i].reset();
  std::vector<NameRef> fresh;
  for (int i = 0; i < 1000; ++i) fresh.emplace_back(kPrefix + "fresh_" + std::to_string(i));
  EXPECT_EQ(internedNameCount(), before + 3000);
  for (std::size_t i = 0; i < fresh.size(); ++i) EXPECT_EQ(fresh[i].text(), kPrefix + "fresh_" + std::to_string(i));
  fresh.clear();
  for (std::size_t i = 0; i < held.size(); ++i) {
    if (held[i] == nullptr) continue;
    NameRef again(kPrefix + std::to_string(i));
    EXPECT_EQ(&again.entry(), &held[i]->entry()) << i;
    EXPECT_EQ(held[i]->text(), kPrefix + std::to_string(i));
  }
  EXPECT_EQ(internedNameCount(), before + 2000);
  held.clear();
  EXPECT_EQ(internedNameCount(), before);
}

// Names made and dropped in long runs, in the order made and against it,
// between others that stay: the memory of a run is given back or used
// again, and every name held keeps its entry and text.
TEST(InternedNames, LongRunsOfNamesComeAndGo) {
  const std::string kPrefix = "interned_names_test_run_";
  const std::size_t before = internedNameCount();
  const auto text = [&kPrefix](int round, int i) {
    return kPrefix + std::to_string(round) + "_" + std::to_string(i);
  };
  std::vector<std::unique_ptr<NameRef>> kept;
  std::vector<const InternedName*> keptEntries;
  for (int round = 0; round < 3; ++round) {
    std::vector<std::unique_ptr<NameRef>> run;
    for (int i = 0; i < 5000; ++i) run.push_back(std::make_unique<NameRef>(text(round, i)));
    kept.push_back(std::move(run[2500]));
    keptEntries.push_back(&kept.back()->entry());
    if (round % 2 == 0) {
      run.clear();
    } else {
      while (!run.empty()) run.pop_back();
    }
    EXPECT_EQ(internedNameCount(), before + kept.size());
  }
  for (std::size_t round = 0; round < kept.size(); ++round) {
    EXPECT_EQ(kept[round]->text(), text(static_cast<int>(round), 2500));
    EXPECT_EQ(&NameRef(text(static_cast<int>(round), 2500)).entry(), keptEntries[round]);
  }
  kept.clear();
  EXPECT_EQ(internedNameCount(), before);
}

// An entry keeps one lookup's answer: it is recalled only under the same
// kind of lookup, key and generation, a null key is never recalled, a later
// answer replaces it, and forgetting clears every entry's.
TEST(InternedNames, ALookupIsRecalledOnlyUnderItsKindKeyAndGeneration) {
  NameRef name("interned_names_test_memo");
  InternedName& entry = name.entry();
  int scope = 0;
  int aggregate = 0;
  auto* type = reinterpret_cast<TObject*>(&scope);
  entry.remember(InternedName::Lookup::Declared, &scope, 7, type);
  struct Case {
    InternedName::Lookup lookup;
    const void* key;
    std::uint32_t generation;
    bool recalled;
  };
  const Case cases[] = {
      {InternedName::Lookup::Declared, &scope, 7, true},
      {InternedName::Lookup::Member, &scope, 7, false},
      {InternedName::Lookup::Declared, &aggregate, 7, false},
      {InternedName::Lookup::Declared, &scope, 8, false},
  };
  for (const Case& c : cases) {
    TObject* found = nullptr;
    EXPECT_EQ(entry.recall(c.lookup, c.key, c.generation, found), c.recalled);
    EXPECT_EQ(found, c.recalled ? type : nullptr);
  }
  TObject* found = nullptr;
  EXPECT_EQ(&NameRef("interned_names_test_memo").entry(), &entry);
  EXPECT_TRUE(NameRef("interned_names_test_memo").entry().recall(InternedName::Lookup::Declared, &scope, 7, found));

  entry.remember(InternedName::Lookup::Member, &aggregate, 7, nullptr);
  EXPECT_FALSE(entry.recall(InternedName::Lookup::Declared, &scope, 7, found));
  EXPECT_TRUE(entry.recall(InternedName::Lookup::Member, &aggregate, 7, found));
  EXPECT_EQ(found, nullptr);

  entry.remember(InternedName::Lookup::Declared, nullptr, 0, type);
  EXPECT_FALSE(entry.recall(InternedName::Lookup::Declared, nullptr, 0, found));

  // Keys one byte apart under the two kinds of lookup are told apart.
  alignas(2) char pair[2];
  entry.remember(InternedName::Lookup::Member, &pair[0], 7, type);
  EXPECT_FALSE(entry.recall(InternedName::Lookup::Declared, &pair[1], 7, found));
  entry.remember(InternedName::Lookup::Declared, &pair[1], 7, type);
  EXPECT_TRUE(entry.recall(InternedName::Lookup::Declared, &pair[1], 7, found));
  EXPECT_FALSE(entry.recall(InternedName::Lookup::Member, &pair[0], 7, found));

  entry.remember(InternedName::Lookup::Declared, &scope, 7, type);
  DVIR::forgetTypeLookups();
  EXPECT_FALSE(entry.recall(InternedName::Lookup::Declared, &scope, 7, found));
}

// Whether a name is a word rides on the handle; equal handles stay equal.
TEST(InternedNames, AHandleTellsWhetherItsNameIsAWord) {
  const struct {
    const char* text;
    bool word;
  } cases[] = {{"rtb_Gain", true}, {"0_out_Gain1_7", true}, {"_", true}, {"", false},
               {"a.b", false},     {"a-", false},          {">b", false}, {"a b", false},
               {"x[1]", false},    {"\xc3\xa9t\xc3\xa9", false}};
  for (const auto& c : cases) {
    const NameRef name(c.text);
    EXPECT_EQ(name.isWord(), c.word) << '"' << c.text << '"';
    const NameRef copy = name;
    NameRef assigned("interned_names_test_word");
    assigned = name;
    EXPECT_TRUE(copy == name && assigned == name);
    EXPECT_EQ(copy.isWord(), c.word);
    EXPECT_EQ(&copy.entry(), &name.entry());
    EXPECT_EQ(copy.text(), c.text);
  }
}

// While pinned, an entry whose handles are all gone stays, at its address,
// and its text finds it again; once the last pin goes it is freed, however
// often it came back and went meanwhile, unless a handle holds it again.
TEST(InternedNames, APinnedEntryStaysUntilTheLastPinGoes) {
  const std::string kGone = "interned_names_test_pinned_gone";
  const std::string kKept = "interned_names_test_pinned_kept";
  const std::size_t before = internedNameCount();
  std::unique_ptr<NameRef> kept;
  {
    auto outer = std::make_unique<NameAddressPin>();
    const InternedName* gone = nullptr;
    const InternedName* back = nullptr;
    {
      NameAddressPin inner;
      gone = &NameRef(kGone).entry();
      back = &NameRef(kKept).entry();
      EXPECT_EQ(internedNameCount(), before + 2);
      for (int i = 0; i < 3; ++i) EXPECT_EQ(&NameRef(kGone).entry(), gone) << "found again while pinned";
    }
    EXPECT_EQ(internedNameCount(), before + 2) << "one pin is left";
    kept = std::make_unique<NameRef>(kKept);
    EXPECT_EQ(&kept->entry(), back);
    EXPECT_EQ(&NameRef(kGone).entry(), gone);
    outer.reset();
  }
  EXPECT_EQ(internedNameCount(), before + 1);
  EXPECT_EQ(kept->text(), kKept);
  kept.reset();
  EXPECT_EQ(internedNameCount(), before) << "without a pin the last handle frees the entry";
}

}  // namespace
