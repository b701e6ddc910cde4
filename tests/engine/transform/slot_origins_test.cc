#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/transform/slot_origins.h"

namespace {

using namespace DVIR;

// A stand-in origin: the table only stores and compares the pointers.
ExpressionImpl* originNumber(std::uintptr_t number) { return reinterpret_cast<ExpressionImpl*>(8 * (number + 1)); }

// Slots side by side, as an operand list holds them, far more than the
// table's first size: every third gets an origin, twice, the first kept.
TEST(SlotOrigins, EachRecordedSlotKeepsItsFirstOriginThroughGrowing) {
  std::vector<ExpressionImpl*> slots(20000, nullptr);
  SlotOrigins origins;
  for (std::size_t i = 0; i < slots.size(); i += 3) origins.record(&slots[i], originNumber(i));
  for (std::size_t i = 0; i < slots.size(); i += 3) origins.record(&slots[i], originNumber(i + 1));
  EXPECT_EQ(origins.size(), (slots.size() + 2) / 3);
  // In the order recorded, with unrecorded slots between, then backwards.
  for (std::size_t i = 0; i < slots.size(); ++i) {
    ASSERT_EQ(origins.find(&slots[i]), i % 3 == 0 ? originNumber(i) : nullptr) << i;
  }
  for (std::size_t i = slots.size(); i-- > 0;) {
    ASSERT_EQ(origins.find(&slots[i]), i % 3 == 0 ? originNumber(i) : nullptr) << i;
  }
  EXPECT_EQ(origins.find(nullptr), nullptr);

  origins.release();
  EXPECT_EQ(origins.size(), 0u);
  EXPECT_EQ(origins.find(&slots[0]), nullptr);
  origins.record(&slots[1], originNumber(7));
  EXPECT_EQ(origins.find(&slots[1]), originNumber(7));
  EXPECT_EQ(origins.find(&slots[0]), nullptr);
}

// Look-ups between records: the pairs recorded since the last look-up are
// indexed at the next, and a slot recorded again, before or after its first
// pair was indexed, keeps the first origin.
TEST(SlotOrigins, KeepTheFirstOriginWhenRecordsAndLookUpsAlternate) {
  std::vector<ExpressionImpl*> slots(3000, nullptr);
  SlotOrigins origins;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    origins.record(&slots[i], originNumber(i));
    if (i % 7 == 0) origins.record(&slots[i], originNumber(i + 1));
    if (i % 5 == 0) {
      ASSERT_EQ(origins.find(&slots[i / 2]), originNumber(i / 2)) << i;
    }
    if (i >= 10) origins.record(&slots[i - 10], originNumber(i));
  }
  EXPECT_EQ(origins.size(), slots.size());
  for (std::size_t i = 0; i < slots.size(); ++i) ASSERT_EQ(origins.find(&slots[i]), originNumber(i)) << i;
}

}  // namespace
