#include "host/runner/inspection_stack.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

namespace runner {

namespace {

struct StackedBody {
  const std::function<int()>* body;
  int status;
};

void* runStackedBody(void* argument) {
  auto* stacked = static_cast<StackedBody*>(argument);
  stacked->status = (*stacked->body)();
  return nullptr;
}

// The inspection's stack, mapped here rather than by the thread library so
// that its lowest page can be left inaccessible: running past the end faults
// instead of writing into whatever lies below. The walks over a long chain
// of blocks keep their work lists on the heap, so an inspection uses about a
// hundred kilobytes of it whatever the model's size; the stack is kept in
// small pages, since one 2 MB page would make twenty times that resident.
class StackMapping {
 public:
  StackMapping() {
    void* memory = mmap(nullptr, kInspectionStackBytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (memory == MAP_FAILED) return;
    const auto guard = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    if (mprotect(memory, guard, PROT_NONE) != 0) {
      munmap(memory, kInspectionStackBytes);
      return;
    }
    // Small pages also where the system gives large mappings 2 MB pages
    // unasked; without such pages the advice fails and changes nothing.
    madvise(memory, kInspectionStackBytes, MADV_NOHUGEPAGE);
    memory_ = memory;
    guard_ = guard;
  }
  StackMapping(const StackMapping&) = delete;
  StackMapping& operator=(const StackMapping&) = delete;
  ~StackMapping() {
    if (memory_ != nullptr) munmap(memory_, kInspectionStackBytes);
  }

  // Sets the stack in the attributes; false when there is no mapping.
  bool setIn(pthread_attr_t& attributes) const {
    return memory_ != nullptr &&
           pthread_attr_setstack(&attributes, static_cast<char*>(memory_) + guard_, kInspectionStackBytes - guard_) == 0;
  }

 private:
  void* memory_ = nullptr;
  std::size_t guard_ = 0;
};

}  // namespace

int runOnInspectionStack(const std::function<int()>& body) {
  StackedBody stacked{&body, 0};
  const StackMapping stack;
  pthread_attr_t attributes;
  pthread_t thread;
  if (pthread_attr_init(&attributes) != 0) return body();
  const bool made = (stack.setIn(attributes) || pthread_attr_setstacksize(&attributes, kInspectionStackBytes) == 0) &&
                    pthread_create(&thread, &attributes, runStackedBody, &stacked) == 0;
  pthread_attr_destroy(&attributes);
  if (!made) return body();
  pthread_join(thread, nullptr);
  return stacked.status;
}

}  // namespace runner
