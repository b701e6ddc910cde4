// Blocks aligned to their size, cut from plain heap blocks many times as
// large, for the pools whose addresses give a block's header (the tag
// arena, tag.cc; the keys' pool, tag_key.cc). The heap's own aligned
// allocation sets aside nearly twice the size for each such block; cutting
// them from a large block loses less than one block of it, at its ends.
// Every block is given back when the pool goes, at unload.
#ifndef DORVA_ENGINE_TAGS_ALIGNED_BLOCKS_H
#define DORVA_ENGINE_TAGS_ALIGNED_BLOCKS_H

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace DVIR {

template <std::size_t kBlockBytes, std::size_t kBlocksPerSlab = 32>
class AlignedBlocks {
  static_assert((kBlockBytes & (kBlockBytes - 1)) == 0, "the block size is a power of two");

 public:
  AlignedBlocks() = default;
  AlignedBlocks(const AlignedBlocks&) = delete;
  AlignedBlocks& operator=(const AlignedBlocks&) = delete;
  ~AlignedBlocks() {
    for (void* slab : slabs_) ::operator delete(slab);
  }

  // A new block of kBlockBytes at an address that is a multiple of it.
  unsigned char* take() {
    if (next_ == end_) {
      unsigned char* slab = newSlab(kBlockBytes * kBlocksPerSlab);
      next_ = alignUp(slab);
      end_ = slab + kBlockBytes * kBlocksPerSlab;
      end_ -= reinterpret_cast<std::uintptr_t>(end_) & (kBlockBytes - 1);
    }
    unsigned char* block = next_;
    next_ += kBlockBytes;
    return block;
  }

  // A block of at least `bytes` (more than kBlockBytes) at such an address,
  // cut from a slab of its own.
  unsigned char* takeLarge(std::size_t bytes) { return alignUp(newSlab(bytes + kBlockBytes - 1)); }

 private:
  static unsigned char* alignUp(unsigned char* at) {
    const std::uintptr_t past = reinterpret_cast<std::uintptr_t>(at) & (kBlockBytes - 1);
    return past == 0 ? at : at + (kBlockBytes - past);
  }

  unsigned char* newSlab(std::size_t bytes) {
    slabs_.reserve(slabs_.size() + 1);
    auto* slab = static_cast<unsigned char*>(::operator new(bytes));
    slabs_.push_back(slab);
    return slab;
  }

  std::vector<void*> slabs_;
  unsigned char* next_ = nullptr;
  unsigned char* end_ = nullptr;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_TAGS_ALIGNED_BLOCKS_H
