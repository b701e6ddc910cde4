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

// What precedes each node: its place in the list of live nodes, the function
// that releases it and, for a pooled node, its size class. The list makes
// registering and forgetting a node two pointer updates.
struct NodeHeader {
  NodeHeader* prev;
  NodeHeader* next;
  NodeReleaser release;
  std::uint32_t sizeClass;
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

// A chunk of pooled blocks; the blocks start kGrain bytes in.
struct Chunk {
  Chunk* next;
};

// The live nodes and the pool. Plain data, constant-initialised, so that it is
// there before any static constructor makes a node and stays usable while the
// process ends. Nodes released after the end of main only give their memory
// back; live ones are then dropped from the list (see RegistryEnd).
struct Registry {
  NodeHeader* live;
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

// A pooled block of class `sizeClass` (that many grains).
void* takeBlock(std::uint32_t sizeClass) {
  if (NodeHeader* reused = registry.freeBlocks[sizeClass]) {
    registry.freeBlocks[sizeClass] = reused->next;
    return reused;
  }
  const std::size_t bytes = sizeClass * kGrain;
  if (static_cast<std::size_t>(registry.bumpEnd - registry.bump) < bytes) {
    Chunk* chunk = static_cast<Chunk*>(std::aligned_alloc(kChunkSize, kChunkSize));
    if (chunk == nullptr) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(chunk, kChunkSize, MADV_HUGEPAGE);
#endif
    chunk->next = registry.chunks;
    registry.chunks = chunk;
    registry.bump = reinterpret_cast<char*>(chunk) + kGrain;
    registry.bumpEnd = reinterpret_cast<char*>(chunk) + kChunkSize;
  }
  void* block = registry.bump;
  registry.bump += bytes;
  return block;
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

// At the end of the process: the pool goes when it is empty; nodes still live
// leave the list, so that a leak check reports them.
struct RegistryEnd {
  ~RegistryEnd() {
    registry.ended = true;
    registry.live = nullptr;
    freeChunksIfUnused();
  }
} registryEnd;

}  // namespace

void* allocateSyntaxNode(std::size_t size, NodeReleaser releaser) {
  const std::size_t block = kHeaderSize + (size + kGrain - 1) / kGrain * kGrain;
  NodeHeader* header;
  if (kPooled && block <= kMaxPooledBlock && !registry.ended) {
    const auto sizeClass = static_cast<std::uint32_t>(block / kGrain);
    header = static_cast<NodeHeader*>(takeBlock(sizeClass));
    header->sizeClass = sizeClass;
  } else {
    header = static_cast<NodeHeader*>(::operator new(block));
    header->sizeClass = kUnpooled;
  }
  header->release = releaser;
  header->prev = nullptr;
  header->next = nullptr;
  if (!registry.ended) {
    header->next = registry.live;
    if (registry.live != nullptr) registry.live->prev = header;
    registry.live = header;
    registry.liveCount++;
  }
  return headerToNode(header);
}

void freeSyntaxNode(void* node) noexcept {
  if (node == nullptr) return;
  NodeHeader* header = nodeToHeader(node);
  if (!registry.ended) {
    if (header->prev != nullptr) {
      header->prev->next = header->next;
    } else {
      registry.live = header->next;
    }
    if (header->next != nullptr) header->next->prev = header->prev;
    registry.liveCount--;
  }
  if (header->sizeClass == kUnpooled) {
    ::operator delete(header);
  } else if (!registry.ended) {
    header->next = registry.freeBlocks[header->sizeClass];
    registry.freeBlocks[header->sizeClass] = header;
  }
  // A pooled node freed after the end stays in its chunk, which outlives it.
}

void releaseAllSyntaxNodes() {
  if (registry.ended) return;
  // A node's release frees only that node, which leaves the list as it goes.
  while (NodeHeader* first = registry.live) first->release(headerToNode(first));
  freeChunksIfUnused();
}

std::size_t liveSyntaxNodeCount() { return registry.ended ? 0 : registry.liveCount; }

}  // namespace norba
