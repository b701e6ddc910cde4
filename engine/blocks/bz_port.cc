/*
 * Gives each port a variable name made of its index, port name, block name and identifier, and
 * prints signals as the paths of the two blocks they join. Port names are stored once in a shared
 * list, and a port holds just the number of its name. The variable name is built on first use,
 * kept in the port and rebuilt when the block's name version has changed.
 */
#include "engine/blocks/bz_port.h"

#include <charconv>
#include <deque>
#include <mutex>
#include <ostream>
#include <stdexcept>

#include "engine/blocks/bz_block.h"
#include "engine/ir/factory.h"

namespace DVIR {

namespace {

// The port names, each kept once and known by its number: "inport" and
// "outport" are the first two, read without a lock; a port of another name
// adds it to the list behind them, whose entries stay where they are as it
// grows.
const std::string kKnownNames[] = {"inport", "outport"};
constexpr std::size_t kKnownCount = sizeof kKnownNames / sizeof kKnownNames[0];

// The guard protects the list. A deque is used because appending leaves references to its entries
// valid, which getName relies on after it has released the lock.
struct OtherNames {
  std::mutex guard;
  std::deque<std::string> names;
};

OtherNames& otherNames() {
  static OtherNames all;
  return all;
}

// The fixed names have the numbers 0 and 1, so the first other name gets 2, the next one 3.
std::uint16_t portNameNumber(const std::string& name) {
  for (std::size_t i = 0; i < kKnownCount; ++i) {
    if (kKnownNames[i] == name) return static_cast<std::uint16_t>(i);
  }
  OtherNames& other = otherNames();
  // Held over both search and append, so two threads cannot add the same name twice.
  const std::lock_guard<std::mutex> lock(other.guard);
  for (std::size_t i = 0; i < other.names.size(); ++i) {
    if (other.names[i] == name) return static_cast<std::uint16_t>(kKnownCount + i);
  }
  // The sum is the number the new name would get: 65535 still fits in 16 bits, 65536 is refused.
  if (kKnownCount + other.names.size() > 0xFFFF) throw std::length_error("BZPort: too many port names");
  other.names.push_back(name);
  return static_cast<std::uint16_t>(kKnownCount + other.names.size() - 1);
}

}  // namespace

BZPort::BZPort(const std::string& name, BZBlock* block, std::uint64_t index)
    : Object(portNameNumber(name)), block_(block), index_(static_cast<std::uint32_t>(index)) {}

const std::string& BZPort::getName() const {
  const std::size_t number = besideId();
  if (number < kKnownCount) return kKnownNames[number];
  OtherNames& other = otherNames();
  const std::lock_guard<std::mutex> lock(other.guard);
  return other.names[number - kKnownCount];
}

const NameRef& BZPort::getVariableNameRef() const {
  static const std::string noName;
  // One is added so that a block's version 0 differs from the 0 that marks a name not made yet.
  const std::string& blockName = block_ != nullptr ? block_->getName() : noName;
  // A port without a block has the one version 1.
  const std::uint32_t version = block_ != nullptr ? block_->getNameVersion() + 1 : 1;
  if (variableNameVersion_ != version) {
    // 24 characters hold any 64-bit number, which has at most 20 digits, so the conversion does
    // not run out of room.
    char index[24];
    char identifier[24];
    const std::size_t indexLength =
        static_cast<std::size_t>(std::to_chars(index, index + sizeof index, index_).ptr - index);
    const std::size_t identifierLength =
        static_cast<std::size_t>(std::to_chars(identifier, identifier + sizeof identifier, id()).ptr - identifier);
    const std::string& name = getName();
    std::string made;
    // The 3 is for the underscores: 0_inport_Gain1_1234 needs 1 + 6 + 5 + 4 + 3 = 19 characters.
    made.reserve(indexLength + name.size() + blockName.size() + identifierLength + 3);
    made.append(index, indexLength);
    made.push_back('_');
    made.append(name);
    made.push_back('_');
    made.append(blockName);
    made.push_back('_');
    made.append(identifier, identifierLength);
    // Replaces the held name, which ends the life of references returned for the old one.
    variableName_.emplace(made);
    variableNameVersion_ = version;
  }
  return *variableName_;
}

void BZPort::print(std::ostream& out) const { out << getVariableName(); }

BZPort* Factory::createBZPort(const std::string& name, BZBlock* block, std::uint64_t index) {
  return create<BZPort>(name, block, index);
}

BZPort* createPort(const std::string& name, BZBlock* block, std::uint64_t index) {
  return Factory::instance()->createBZPort(name, block, index);
}

// The checked counterpart of operator[], which does not test the index.
BZPort* PortRange::at(std::size_t i) const {
  if (i >= count_) throw std::out_of_range("PortRange::at: no port " + std::to_string(i));
  return first_[i];
}

BZSignal::BZSignal(BZPort* source, BZPort* destination) : source_(source), destination_(destination) {}

void BZSignal::print(std::ostream& out) const {
  // A null port or one without a block prints nothing, so such a signal still shows its arrow with
  // that side empty.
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
