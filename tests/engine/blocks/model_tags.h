// Reads back the tags the model reader gives the expressions it builds,
// through the process-wide model tag handler (engine/tags/tag_handler.h).
#ifndef DORVA_TESTS_ENGINE_BLOCKS_MODEL_TAGS_H
#define DORVA_TESTS_ENGINE_BLOCKS_MODEL_TAGS_H

#include <algorithm>
#include <string>
#include <vector>

#include "engine/blocks/bz_block.h"
#include "engine/blocks/bz_port.h"
#include "engine/ir/object.h"
#include "engine/ir/tree_walks.h"
#include "engine/tags/tag.h"
#include "engine/tags/tag_handler.h"

namespace modeltags {

inline std::string portName(const DVIR::BZPort* port) {
  return port->getBlock()->getName() + ":" + std::to_string(port->getIndex());
}

// "block <name>", "signal <block>:<port> -> <block>:<port>" or "untagged".
inline std::string originOf(DVIR::LObject* expression) {
  const DVIR::Tag* tag = DVIR::modelTagHandler()->getTagFor(expression);
  if (const auto* block = DVIR::tagAs<DVIR::BlockTag>(tag)) return "block " + block->getBlock()->getName();
  if (const auto* signal = DVIR::tagAs<DVIR::SignalTag>(tag)) {
    return "signal " + portName(signal->getSignal()->getSource()) + " -> " +
           portName(signal->getSignal()->getDestination());
  }
  return tag == nullptr ? "untagged" : "other";
}

// The distinct origins of the expressions under root, in pre-order of
// their first appearance.
inline std::vector<std::string> originsUnder(DVIR::LObject* root) {
  std::vector<DVIR::LObject*> nodes;
  DVIR::collectNodesIf(root, nodes, [](const DVIR::LObject* node) { return node->isExpression(); });
  std::vector<std::string> origins;
  for (DVIR::LObject* node : nodes) {
    const std::string origin = originOf(node);
    if (std::find(origins.begin(), origins.end(), origin) == origins.end()) origins.push_back(origin);
  }
  return origins;
}

}  // namespace modeltags

#endif  // DORVA_TESTS_ENGINE_BLOCKS_MODEL_TAGS_H
