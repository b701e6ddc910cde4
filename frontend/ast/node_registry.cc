#include "frontend/ast/node_registry.h"

#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

namespace norba {

namespace {

// The live nodes. It may go before the last node when the process ends;
// nodes freed after that only give their memory back.
class Registry {
 public:
  static Registry* instance() {
    static Registry registry;
    return alive ? &registry : nullptr;
  }
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;
  ~Registry() { alive = false; }

  std::unordered_map<void*, NodeReleaser> live;

 private:
  Registry() { alive = true; }
  static bool alive;
};

bool Registry::alive = false;

}  // namespace

void* allocateSyntaxNode(std::size_t size, NodeReleaser releaser) {
  void* node = ::operator new(size);
  if (Registry* registry = Registry::instance()) registry->live.emplace(node, releaser);
  return node;
}

void freeSyntaxNode(void* node) noexcept {
  if (node == nullptr) return;
  if (Registry* registry = Registry::instance()) registry->live.erase(node);
  ::operator delete(node);
}

void releaseAllSyntaxNodes() {
  Registry* registry = Registry::instance();
  if (registry == nullptr) return;
  // A node's release frees only that node, which leaves the registry as it
  // goes; the rest are taken from this list.
  std::vector<std::pair<void*, NodeReleaser>> nodes(registry->live.begin(), registry->live.end());
  for (const auto& [node, release] : nodes) release(node);
  registry->live.clear();
}

std::size_t liveSyntaxNodeCount() {
  const Registry* registry = Registry::instance();
  return registry == nullptr ? 0 : registry->live.size();
}

}  // namespace norba
