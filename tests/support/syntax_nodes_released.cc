// Linked into the test programs that parse: when the tests of a program have
// run, the syntax nodes they left are released, as the inspection and the
// command-line tools release theirs, so that the sanitizer build's leak check
// reports only nodes the registry lost.
#include <gtest/gtest.h>

#include "frontend/ast/node_registry.h"

namespace {

class SyntaxNodesReleased : public ::testing::Environment {
 public:
  void TearDown() override { norba::releaseAllSyntaxNodes(); }
};

const ::testing::Environment* const kReleasing = ::testing::AddGlobalTestEnvironment(new SyntaxNodesReleased);

}  // namespace
