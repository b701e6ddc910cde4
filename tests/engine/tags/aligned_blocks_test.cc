#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/tags/aligned_blocks.h"

namespace {

using DVIR::AlignedBlocks;

bool alignedTo(const void* at, std::uintptr_t bytes) {
  return (reinterpret_cast<std::uintptr_t>(at) & (bytes - 1)) == 0;
}

// Blocks from several large blocks, and large ones between them: each is
// aligned to the block size, and no two overlap, so filling one leaves every
// other as it was filled.
TEST(AlignedBlocks, AreAlignedAndApartAcrossSlabs) {
  constexpr std::size_t kBytes = 4096;
  AlignedBlocks<kBytes, 4> blocks;
  struct Taken {
    unsigned char* at;
    std::size_t bytes;
  };
  std::vector<Taken> taken;
  for (int i = 0; i < 20; ++i) {
    const std::size_t bytes = i % 7 == 3 ? 3 * kBytes + 1 : kBytes;
    unsigned char* at = bytes > kBytes ? blocks.takeLarge(bytes) : blocks.take();
    ASSERT_TRUE(alignedTo(at, kBytes)) << i;
    std::memset(at, i + 1, bytes);
    taken.push_back({at, bytes});
  }
  for (std::size_t i = 0; i < taken.size(); ++i) {
    const Taken& t = taken[i];
    const auto filled = static_cast<unsigned char>(i + 1);
    EXPECT_TRUE(std::all_of(t.at, t.at + t.bytes, [&](unsigned char c) { return c == filled; })) << i;
  }
  std::sort(taken.begin(), taken.end(), [](const Taken& a, const Taken& b) { return a.at < b.at; });
  for (std::size_t i = 1; i < taken.size(); ++i) EXPECT_GE(taken[i].at, taken[i - 1].at + taken[i - 1].bytes) << i;
}

}  // namespace
