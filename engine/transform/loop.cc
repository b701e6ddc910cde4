/*
 * Starts a loop's block set with its header and lets it grow by merging in another loop's blocks.
 */
#include "engine/transform/loop.h"

#include "engine/ir/factory.h"

namespace DVIR {

Loop::Loop(LObject* header, StatForImpl* statement)
    : header_(header), blocks_{header}, statement_(statement) {}

// Only the block set grows; header, latches and statement stay this loop's own.
void Loop::merge(const Loop& other) { blocks_.insert(other.blocks_.begin(), other.blocks_.end()); }

void Loop::print(std::ostream&) const {}

Loop* Factory::createLoop(LObject* header, StatForImpl* statement) {
  return create<Loop>(header, statement);
}

Loop* makeLoop(LObject* header, StatForImpl* statement) {
  return Factory::instance()->createLoop(header, statement);
}

}  // namespace DVIR
