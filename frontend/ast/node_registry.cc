#include "frontend/ast/node_registry.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace norba {

namespace {

// Under the address sanitizer every node is an allocation of its own, so that
// a use after free or an overrun of a node is still caught; otherwise small
// nodes come from pooled chunks, which a parse's millions of nodes need.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

// What precedes each node: the function that releases it, its size class and
// whether it is live. A free pooled block keeps the next free block of its
// class where the function was. Pooled nodes are found for releasing by
// sweeping the chunks, so their header holds no links: a large tree's nodes
// take a third less memory than with a list through them, and releasing all
// reads the chunks in address order.
struct NodeHeader {
  union {
    NodeReleaser release;
    NodeHeader* nextFree;
  };
  std::uint32_t sizeClass;
  std::uint32_t live;
};

constexpr std::size_t kGrain = alignof(std::max_align_t);
constexpr std::size_t kHeaderSize = (sizeof(NodeHeader) + kGrain - 1) / kGrain * kGrain;
constexpr std::uint32_t kUnpooled = 0xFFFFFFFFu;
// Blocks (header included) up to this size are pooled, in classes of kGrain bytes.
constexpr std::size_t kMaxPooledBlock = 1024;
constexpr std::size_t kClasses = kMaxPooledBlock / kGrain + 1;
// Chunks are whole, aligned 2 MB blocks that the kernel is asked to back with huge pages:
// a parse touches tens of megabytes of nodes, and one fault per chunk instead of one per
// 4 kB page saves most of the kernel's page handling.
constexpr std::size_t kChunkSize = 2 * 1024 * 1024;

// A chunk of pooled blocks; the blocks start kGrain bytes in and follow one
// another up to `end` (for the chunk being filled, up to the bump pointer).
struct Chunk {
  Chunk* next;
  char* end;
};
static_assert(sizeof(Chunk) <= kGrain, "a chunk's own fields fit before its first block");

// An unpooled node is listed, so that releasing all finds it: the links
// precede its header.
struct UnpooledLinks {
  UnpooledLinks* prev;
  UnpooledLinks* next;
};
constexpr std::size_t kLinksSize = (sizeof(UnpooledLinks) + kGrain - 1) / kGrain * kGrain;

// The live nodes and the pool. Plain data, constant-initialised, so that it is
// there before any static constructor makes a node and stays usable while the
// process ends. Nodes released after the end of main only give their memory
// back; live unpooled ones are then dropped from the list (see RegistryEnd).
struct Registry {
  UnpooledLinks* unpooled;
  std::size_t liveCount;
  bool ended;
  Chunk* chunks;
  char* bump;
  char* bumpEnd;
  NodeHeader* freeBlocks[kClasses];
};

Registry registry{};

void* headerToNode(NodeHeader* header) { return reinterpret_cast<char*>(header) + kHeaderSize; }

NodeHeader* nodeToHeader(void* node) {
  return reinterpret_cast<NodeHeader*>(static_cast<char*>(node) - kHeaderSize);
}

UnpooledLinks* linksOf(NodeHeader* header) {
  return reinterpret_cast<UnpooledLinks*>(reinterpret_cast<char*>(header) - kLinksSize);
}

NodeHeader* headerAfter(UnpooledLinks* links) {
  return reinterpret_cast<NodeHeader*>(reinterpret_cast<char*>(links) + kLinksSize);
}

// A pooled block of class `sizeClass` (that many grains).
void* takeBlock(std::uint32_t sizeClass) {
  if (NodeHeader* reused = registry.freeBlocks[sizeClass]) {
    registry.freeBlocks[sizeClass] = reused->nextFree;
    return reused;
  }
  const std::size_t bytes = sizeClass * kGrain;
  if (static_cast<std::size_t>(registry.bumpEnd - registry.bump) < bytes) {
    Chunk* chunk = static_cast<Chunk*>(std::aligned_alloc(kChunkSize, kChunkSize));
    if (chunk == nullptr) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(chunk, kChunkSize, MADV_HUGEPAGE);
#endif
    if (registry.chunks != nullptr) registry.chunks->end = registry.bump;
    chunk->next = registry.chunks;
    chunk->end = nullptr;
    registry.chunks = chunk;
    registry.bump = reinterpret_cast<char*>(chunk) + kGrain;
    registry.bumpEnd = reinterpret_cast<char*>(chunk) + kChunkSize;
  }
  void* block = registry.bump;
  registry.bump += bytes;
  return block;
}

// Releases every live pooled node, chunk by chunk in address order.
void releasePooledNodes() {
  for (Chunk* chunk = registry.chunks; chunk != nullptr; chunk = chunk->next) {
    char* const end = chunk == registry.chunks ? registry.bump : chunk->end;
    for (char* at = reinterpret_cast<char*>(chunk) + kGrain; at < end;) {
      auto* header = reinterpret_cast<NodeHeader*>(at);
      at += header->sizeClass * kGrain;
      if (header->live != 0) header->release(headerToNode(header));
    }
  }
}

// Gives the chunks back once no node lives in them.
void freeChunksIfUnused() {
  if (registry.liveCount != 0) return;
  while (Chunk* chunk = registry.chunks) {
    registry.chunks = chunk->next;
    std::free(chunk);
  }
  registry.bump = registry.bumpEnd = nullptr;
  for (NodeHeader*& list : registry.freeBlocks) list = nullptr;
}

// At the end of the process: the pool goes when it is empty; unpooled nodes
// still live leave the list, so that a leak check reports them.
struct RegistryEnd {
  ~RegistryEnd() {
    registry.ended = true;
    registry.unpooled = nullptr;
    freeChunksIfUnused();
  }
} registryEnd;

}  // namespace

void* allocateSyntaxNode(std::size_t size, NodeReleaser releaser) {
  // At least one grain of node, which a free block's link does not need but
  // which keeps every block's stride above its header.
  const std::size_t nodeBytes = size == 0 ? kGrain : (size + kGrain - 1) / kGrain * kGrain;
  const std::size_t block = kHeaderSize + nodeBytes;
  NodeHeader* header;
  if (kPooled && block <= kMaxPooledBlock && !registry.ended) {
    const auto sizeClass = static_cast<std::uint32_t>(block / kGrain);
    header = static_cast<NodeHeader*>(takeBlock(sizeClass));
    header->sizeClass = sizeClass;
  } else {
    auto* links = static_cast<UnpooledLinks*>(::operator new(kLinksSize + block));
    links->prev = nullptr;
    links->next = nullptr;
    if (!registry.ended) {
      links->next = registry.unpooled;
      if (registry.unpooled != nullptr) registry.unpooled->prev = links;
      registry.unpooled = links;
    }
    header = headerAfter(links);
    header->sizeClass = kUnpooled;
  }
  header->release = releaser;
  header->live = 1;
  if (!registry.ended) registry.liveCount++;
  return headerToNode(header);
}

void freeSyntaxNode(void* node) noexcept {
  if (node == nullptr) return;
  NodeHeader* header = nodeToHeader(node);
  if (!registry.ended && header->live != 0) registry.liveCount--;
  header->live = 0;
  if (header->sizeClass == kUnpooled) {
    UnpooledLinks* links = linksOf(header);
    if (!registry.ended) {
      if (links->prev != nullptr) {
        links->prev->next = links->next;
      } else if (registry.unpooled == links) {
        registry.unpooled = links->next;
      }
      if (links->next != nullptr) links->next->prev = links->prev;
    }
    ::operator delete(links);
  } else if (!registry.ended) {
    header->nextFree = registry.freeBlocks[header->sizeClass];
    registry.freeBlocks[header->sizeClass] = header;
  }
  // A pooled node freed after the end stays in its chunk, which outlives it.
}

void releaseAllSyntaxNodes() {
  if (registry.ended) return;
  // A node's release frees only that node. One made meanwhile is released by
  // the next round.
  while (registry.liveCount != 0) {
    while (UnpooledLinks* first = registry.unpooled) {
      NodeHeader* header = headerAfter(first);
      header->release(headerToNode(header));
    }
    releasePooledNodes();
  }
  freeChunksIfUnused();
}

std::size_t liveSyntaxNodeCount() { return registry.ended ? 0 : registry.liveCount; }

}  // namespace norba
