#include "host/runner/inspection_stack.h"

#include <pthread.h>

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

}  // namespace

int runOnInspectionStack(const std::function<int()>& body) {
  StackedBody stacked{&body, 0};
  pthread_attr_t attributes;
  pthread_t thread;
  const bool made = pthread_attr_init(&attributes) == 0 &&
                    pthread_attr_setstacksize(&attributes, kInspectionStackBytes) == 0 &&
                    pthread_create(&thread, &attributes, runStackedBody, &stacked) == 0;
  pthread_attr_destroy(&attributes);
  if (!made) return body();
  pthread_join(thread, nullptr);
  return stacked.status;
}

}  // namespace runner
