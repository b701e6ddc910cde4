// The definitions a link table makes of its pairs (engine/ir/link_table.h):
// they belong to the verification layer, so they are defined here.
#include <string>
#include <utility>

#include "engine/ir/factory.h"
#include "engine/ir/link_table.h"
#include "engine/verify/base_def.h"
#include "engine/verify/temp_analysis.h"

namespace DVIR {

namespace {

// The factory's creation of the definition over the table's model nodes
// (the keys of its maps) and code nodes (their values).
template <class Definition>
Definition* makeDefinition(const LinkTable& table, const std::string& functionName,
                           Definition* (Factory::*create)(const LinkTable&, const std::string&, LinkTable::NodeSet,
                                                          LinkTable::NodeSet)) {
  LinkTable::NodeSet modelNodes, codeNodes;
  table.collectModelNodes(modelNodes);
  table.collectCodeNodes(codeNodes);
  return (Factory::instance()->*create)(table, functionName, std::move(modelNodes), std::move(codeNodes));
}

}  // namespace

InterfaceDef* LinkTable::makeInterfaceDef(const std::string& functionName) const {
  return makeDefinition(*this, functionName, &Factory::createInterfaceDef);
}

TempDef* LinkTable::makeTempDef(const std::string& functionName) const {
  return makeDefinition(*this, functionName, &Factory::createTempDef);
}

}  // namespace DVIR
