#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/ir/id_set.h"

namespace {

using DVIR::IdSet;

TEST(IdSets, HoldExactlyTheIdsGivenWhetherCloseTogetherOrSpreadFar) {
  // Close ids are held as bits, spread ones as a list: both answer alike
  // for ids held, repeated, in the gaps and outside the span.
  const std::uint64_t base = (std::uint64_t{1} << 40) + 5;
  for (const std::uint64_t step : {1, 3, 64, 1000}) {
    std::vector<std::uint64_t> ids;
    for (std::uint64_t i = 0; i < 50; ++i) ids.push_back(base + ((i * 17) % 50) * step);
    ids.push_back(base + 7 * step);
    const IdSet set(ids);
    for (std::uint64_t i = 0; i < 50; ++i) {
      EXPECT_TRUE(set.contains(base + i * step)) << "held id " << i << " by steps of " << step;
      if (step > 1) {
        EXPECT_FALSE(set.contains(base + i * step + 1)) << "gap after " << i << " by steps of " << step;
      }
    }
    EXPECT_FALSE(set.contains(base - 1));
    EXPECT_FALSE(set.contains(0));
    EXPECT_FALSE(set.contains(base + 50 * step));
    EXPECT_FALSE(set.contains(base + 64 * 50 * step));
  }
  EXPECT_FALSE(IdSet().contains(0));
  EXPECT_FALSE(IdSet(std::vector<std::uint64_t>{}).contains(5));
  EXPECT_TRUE(IdSet(std::vector<std::uint64_t>{0}).contains(0));
}

}  // namespace
