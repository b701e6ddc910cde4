// The registry of live syntax nodes: nodes leave it when deleted, and releasing
// all frees each remaining node once, whatever owns it, and leaves the memory
// of the others untouched until then.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/ast/node_registry.h"
#include "frontend/ast/syntax_tree.h"
#include "tests/frontend/ast/syntax_tree_test_support.h"

namespace norba {
namespace {

using namespace testing_support;

std::vector<void*> released;

void recordRelease(void* node) {
  released.push_back(node);
  freeSyntaxNode(node);
}

// Blocks of many sizes, small ones pooled and large ones beyond any pool, filled
// with their own byte: freeing some and allocating again must neither overlap
// nor disturb the others, and releasing all must hand each live one back once.
TEST(NodeRegistry, BlocksOfAnySizeStayApartAndAreReleasedOnce) {
  releaseAllSyntaxNodes();
  released.clear();
  const std::size_t sizes[] = {1, 8, 16, 17, 40, 100, 500, 1000, 1024, 5000, 300000};
  struct Block {
    unsigned char* at;
    std::size_t size;
    unsigned char fill;
  };
  std::vector<Block> blocks;
  auto make = [&blocks](std::size_t size) {
    auto* at = static_cast<unsigned char*>(allocateSyntaxNode(size, &recordRelease));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(at) % alignof(std::max_align_t), 0u) << size;
    const auto fill = static_cast<unsigned char>(blocks.size() * 7 + 1);
    std::memset(at, fill, size);
    blocks.push_back({at, size, fill});
  };
  for (int round = 0; round < 3; round++) {
    for (std::size_t size : sizes) make(size);
  }
  EXPECT_EQ(liveSyntaxNodeCount(), blocks.size());

  // Free every other block, then make as many again, which may reuse their memory.
  std::vector<Block> kept;
  for (std::size_t i = 0; i < blocks.size(); i++) {
    if (i % 2 == 0) {
      freeSyntaxNode(blocks[i].at);
    } else {
      kept.push_back(blocks[i]);
    }
  }
  blocks = kept;
  for (std::size_t size : sizes) make(size);
  EXPECT_EQ(liveSyntaxNodeCount(), blocks.size());
  for (const Block& b : blocks) {
    EXPECT_TRUE(std::all_of(b.at, b.at + b.size, [&b](unsigned char c) { return c == b.fill; }))
        << "block of " << b.size << " bytes";
  }

  releaseAllSyntaxNodes();
  EXPECT_EQ(liveSyntaxNodeCount(), 0u);
  std::vector<void*> expected;
  for (const Block& b : blocks) expected.push_back(b.at);
  std::sort(expected.begin(), expected.end());
  std::sort(released.begin(), released.end());
  EXPECT_EQ(released, expected);

  // The registry serves again after releasing all.
  make(24);
  EXPECT_EQ(liveSyntaxNodeCount(), 1u);
  freeSyntaxNode(blocks.back().at);
  EXPECT_EQ(liveSyntaxNodeCount(), 0u);
}

bool madeWhileReleasing = false;

// Frees the node and makes another, once.
void releaseMakingAnother(void* node) {
  recordRelease(node);
  if (!madeWhileReleasing) {
    madeWhileReleasing = true;
    allocateSyntaxNode(24, &recordRelease);
  }
}

// Enough pooled blocks to fill several of the pool's chunks, some freed on
// the way: releasing all hands each live block back once, and also the
// block a release makes.
TEST(NodeRegistry, ReleasingAllReachesEveryChunkOnce) {
  releaseAllSyntaxNodes();
  released.clear();
  std::vector<void*> live;
  for (int i = 0; i < 12000; i++) {
    void* block = allocateSyntaxNode(i % 3 == 0 ? 900 : 40 + i % 200, &recordRelease);
    if (i % 5 == 0) {
      freeSyntaxNode(block);
    } else {
      live.push_back(block);
    }
  }
  live.push_back(allocateSyntaxNode(64, &releaseMakingAnother));
  madeWhileReleasing = false;
  EXPECT_EQ(liveSyntaxNodeCount(), live.size());

  releaseAllSyntaxNodes();
  EXPECT_EQ(liveSyntaxNodeCount(), 0u);
  EXPECT_TRUE(madeWhileReleasing);
  ASSERT_EQ(released.size(), live.size() + 1);
  std::vector<void*> sorted = released;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a block released twice";
  std::sort(live.begin(), live.end());
  EXPECT_TRUE(std::includes(sorted.begin(), sorted.end(), live.begin(), live.end()));
}

// Releasing all destroys the nodes no tree owns (here a list's elements and a lone
// node) and the owners themselves, each once, without recursing into a child.
TEST(NodeRegistry, ReleasingAllDestroysEveryNodeOnce) {
  releaseAllSyntaxNodes();
  destroyedLabels().clear();
  Declarator* first = new Declarator(new Tracked<D_name>("d1", kLoc, nullptr), nullptr);
  Declarator* second = new Declarator(new Tracked<D_name>("d2", kLoc, nullptr), nullptr);
  new Declaration(DF_NONE, new Tracked<TS_simple>("specifier", kLoc, ST_INT),
                  chainOf<Declarator>({first, second}));
  new Tracked<E_intLit>("lone", "1");
  delete new Tracked<E_intLit>("deleted", "1");
  EXPECT_EQ(liveSyntaxNodeCount(), 7u);

  releaseAllSyntaxNodes();
  EXPECT_EQ(liveSyntaxNodeCount(), 0u);
  std::vector<std::string> labels = destroyedLabels();
  std::sort(labels.begin(), labels.end());
  EXPECT_EQ(labels, (std::vector<std::string>{"d1", "d2", "deleted", "lone", "specifier"}));
}

}  // namespace
}  // namespace norba
