// Small helpers shared by the IR tests: shared built-in types by kind and a
// guard that keeps a compound statement on the block stack for one test.
#ifndef DORVA_TESTS_ENGINE_IR_IR_FIXTURES_H
#define DORVA_TESTS_ENGINE_IR_IR_FIXTURES_H

#include <sstream>
#include <string>

#include "engine/ir/block_stack.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/statements.h"

namespace dorva_test {

inline DVIR::BuildInType* builtIn(DVIR::BuildInKind kind) { return DVIR::builtInTypeFor(kind); }

// The printed form of any IR object.
template <class T>
std::string printed(const T* object) {
  std::ostringstream out;
  DVIR::printObject(out, object);
  return out.str();
}

// Pushes a new compound statement for the guard's lifetime and restores the
// block stack's depth afterwards, whatever the test left open.
class BodyGuard {
 public:
  BodyGuard() : depth_(DVIR::blockStackDepth()), body_(DVIR::makeStatComp()) {
    DVIR::blockStackPush(body_);
  }
  ~BodyGuard() {
    while (DVIR::branchStackDepth() > 0 && DVIR::blockStackDepth() > depth_) DVIR::popIfStatement();
    while (DVIR::blockStackDepth() > depth_) DVIR::blockStackPop();
  }
  BodyGuard(const BodyGuard&) = delete;
  BodyGuard& operator=(const BodyGuard&) = delete;

  DVIR::StatCompImpl* body() const { return body_; }

 private:
  std::size_t depth_;
  DVIR::StatCompImpl* body_;
};

}  // namespace dorva_test

#endif  // DORVA_TESTS_ENGINE_IR_IR_FIXTURES_H
