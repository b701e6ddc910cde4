#include "engine/ir/factory.h"

#include <algorithm>
#include <functional>
#include <queue>

namespace DVIR {

namespace {
FactoryCloser factoryCloser;

// An arena's chunk holds kFirstChunkSlots slots at first, twice as many in
// each next chunk up to kMaxChunkBytes: a size made a few times costs little,
// a size made a million times costs few chunks.
constexpr std::size_t kFirstChunkSlots = 16;
constexpr std::size_t kMaxChunkBytes = std::size_t{64} << 10;
}  // namespace

Factory* Factory::current_ = nullptr;

Factory* Factory::makeInstance() {
  current_ = new (std::nothrow) Factory();
  factoryCloser.factory = current_;
  return current_;
}

char* Factory::addChunk(Arena& arena, std::size_t size) {
  std::size_t slots = kFirstChunkSlots;
  if (!arena.chunks.empty()) {
    const std::size_t last = static_cast<std::size_t>(arena.chunks.back().end - arena.chunks.back().begin) / size;
    slots = std::max(std::min(2 * last, kMaxChunkBytes / size), last);
  }
  arena.chunks.reserve(arena.chunks.size() + 1);
  // Left uninitialised: a slot is built before it is read.
  char* const begin = static_cast<char*>(::operator new(slots * size));
  arena.chunks.push_back(Chunk{begin, begin + slots * size});
  arena.next = begin;
  arena.limit = begin + slots * size;
  return begin;
}

void Factory::giveBack(Arena& arena, char* place, std::size_t size) {
  if (place + size == arena.next) {
    arena.next = place;
  } else {
    deadSlots_.push_back(place);
  }
}

Factory::~Factory() {
  // Every object, first created first: the arenas and the list each hold
  // theirs in creation order, so the runs are merged by identifier.
  struct Run {
    std::uint64_t id;
    Object* object;
    std::size_t arena;  // kArenaCount for the list
    std::size_t chunk;  // the place in the list, for the list
    char* slot;
  };
  const auto later = [](const Run& a, const Run& b) { return a.id > b.id; };
  std::priority_queue<Run, std::vector<Run>, decltype(later)> runs(later);
  const auto dead = [this](const char* slot) {
    return !deadSlots_.empty() && std::find(deadSlots_.begin(), deadSlots_.end(), slot) != deadSlots_.end();
  };
  // The run's first live object at or after its position, queued.
  const auto queue = [&](Run run) {
    if (run.arena == kArenaCount) {
      if (run.chunk == listed_.size()) return;
      run.object = listed_[run.chunk];
    } else {
      Arena& arena = arenas_[run.arena];
      const std::size_t size = run.arena * kArenaGrain;
      for (;;) {
        if (run.chunk == arena.chunks.size()) return;
        const Chunk& chunk = arena.chunks[run.chunk];
        char* const end = run.chunk + 1 == arena.chunks.size() ? arena.next : chunk.end;
        while (run.slot != end && dead(run.slot)) run.slot += size;
        if (run.slot != end) break;
        if (++run.chunk < arena.chunks.size()) run.slot = arena.chunks[run.chunk].begin;
      }
      run.object = reinterpret_cast<Object*>(run.slot);
    }
    run.id = run.object->id();
    runs.push(run);
  };
  for (std::size_t a = 0; a < kArenaCount; ++a) {
    if (!arenas_[a].chunks.empty()) queue(Run{0, nullptr, a, 0, arenas_[a].chunks[0].begin});
  }
  queue(Run{0, nullptr, kArenaCount, 0, nullptr});
  while (!runs.empty()) {
    Run run = runs.top();
    runs.pop();
    if (run.arena == kArenaCount) {
      delete run.object;
      ++run.chunk;
    } else {
      run.object->~Object();
      run.slot += run.arena * kArenaGrain;
    }
    queue(run);
  }
  for (Arena& arena : arenas_) {
    for (const Chunk& chunk : arena.chunks) ::operator delete(chunk.begin);
    arena = Arena();
  }
  listed_.clear();
  deadSlots_.clear();
  count_ = 0;
}

FactoryCloser::~FactoryCloser() {
  delete factory;
  factory = nullptr;
  Factory::current_ = nullptr;
}

}  // namespace DVIR
