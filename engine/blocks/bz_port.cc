#include "engine/blocks/bz_port.h"

#include <charconv>
#include <ostream>
#include <set>

#include "engine/blocks/bz_block.h"
#include "engine/ir/factory.h"

namespace DVIR {

namespace {

// The port names, each kept once: there are two of them ("inport" and
// "outport") for any number of ports.
const std::string* sharedName(std::string name) {
  static std::set<std::string> names;
  return &*names.insert(std::move(name)).first;
}

}  // namespace

BZPort::BZPort(std::string name, BZBlock* block, std::uint64_t index)
    : name_(sharedName(std::move(name))), block_(block), index_(index) {}

const std::string& BZPort::getVariableName() const {
  static const std::string noName;
  const std::string& blockName = block_ != nullptr ? block_->getName() : noName;
  // A port without a block has the one version 1.
  const std::uint32_t version = block_ != nullptr ? block_->getNameVersion() + 1 : 1;
  if (variableNameVersion_ != version) {
    char index[24];
    char identifier[24];
    const std::size_t indexLength =
        static_cast<std::size_t>(std::to_chars(index, index + sizeof index, index_).ptr - index);
    const std::size_t identifierLength =
        static_cast<std::size_t>(std::to_chars(identifier, identifier + sizeof identifier, id()).ptr - identifier);
    variableName_.assign(index, indexLength);
    variableName_.reserve(indexLength + name_->size() + blockName.size() + identifierLength + 3);
    variableName_.push_back('_');
    variableName_.append(*name_);
    variableName_.push_back('_');
    variableName_.append(blockName);
    variableName_.push_back('_');
    variableName_.append(identifier, identifierLength);
    variableNameVersion_ = version;
  }
  return variableName_;
}

void BZPort::print(std::ostream& out) const { out << getVariableName(); }

BZPort* Factory::createBZPort(const std::string& name, BZBlock* block, std::uint64_t index) {
  return create<BZPort>(name, block, index);
}

BZPort* createPort(const std::string& name, BZBlock* block, std::uint64_t index) {
  return Factory::instance()->createBZPort(name, block, index);
}

BZSignal::BZSignal(BZPort* source, BZPort* destination) : source_(source), destination_(destination) {}

void BZSignal::print(std::ostream& out) const {
  const auto path = [&out](const BZPort* port) {
    const BZBlock* block = port != nullptr ? port->getBlock() : nullptr;
    if (block != nullptr) out << block->getParent() << "/" << block->getName();
  };
  path(source_);
  out << "-->";
  path(destination_);
  out << "\n";
}

BZSignal* Factory::createBZSignal(BZPort* source, BZPort* destination) {
  return create<BZSignal>(source, destination);
}

}  // namespace DVIR
