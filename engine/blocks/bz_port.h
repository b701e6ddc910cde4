// Ports and signals of model blocks. A BZPort is an input or output port of a
// block (bz_block.h); its variable name is the name under which the port's
// signal exists in the model's functions. A BZSignal is one connection from a
// source block's outport to a destination block's inport, the origin that
// verification results name. A BZSourceSegment is one actual source of an
// inport, as the model root's connectivity table (engine/model/bz_model.h) records it.
#ifndef DORVA_ENGINE_BLOCKS_BZ_PORT_H
#define DORVA_ENGINE_BLOCKS_BZ_PORT_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/ir/interned_name.h"
#include "engine/ir/object.h"

namespace DVIR {

class BZBlock;

class BZPort : public Object {
 public:
  // name: "inport" or "outport"; block is not owned; index: below 2^32.
  BZPort(const std::string& name, BZBlock* block, std::uint64_t index);
  BZPort(const BZPort&) = delete;
  BZPort& operator=(const BZPort&) = delete;

  const std::string& getName() const;
  BZBlock* getBlock() const { return block_; }
  std::uint64_t getIndex() const { return index_; }

  // index "_" name "_" block name "_" identifier, e.g. 0_inport_Gain1_1234:
  // unique within one load, different between runs. Valid until the block
  // is renamed.
  const std::string& getVariableName() const { return getVariableNameRef().text(); }
  // The held name itself, for variables and declarations to share.
  const NameRef& getVariableNameRef() const;

  // The variable name.
  void print(std::ostream& out) const override;

 private:
  // The name is kept once for all ports of that name; its number in the
  // list of port names sits beside the identifier (Object).
  BZBlock* block_;
  std::uint32_t index_;
  // The version of the block name the variable name was last made with (0
  // before it is made), and that name: the name is asked for at every use
  // of the port. It is held in the interned names, where the variable nodes
  // made of it hold it too, so the port keeps no copy of its own.
  mutable std::uint32_t variableNameVersion_ = 0;
  mutable std::optional<NameRef> variableName_;
};

// A new factory-owned port.
BZPort* createPort(const std::string& name, BZBlock* block, std::uint64_t index);

// The ports of one side of a block (bz_block.h), lent: valid until the
// block's ports of that side are made again.
class PortRange {
 public:
  PortRange(BZPort* const* first, std::size_t count) : first_(first), count_(count) {}

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  BZPort* operator[](std::size_t i) const { return first_[i]; }
  // std::out_of_range for an index at or beyond the size.
  BZPort* at(std::size_t i) const;
  BZPort* const* begin() const { return first_; }
  BZPort* const* end() const { return first_ + count_; }

 private:
  BZPort* const* first_;
  std::size_t count_;
};

class BZSignal : public Object {
 public:
  // source: an outport of the source block; destination: an inport of the
  // destination block. Neither is owned.
  BZSignal(BZPort* source, BZPort* destination);
  BZSignal(const BZSignal&) = delete;
  BZSignal& operator=(const BZSignal&) = delete;

  BZPort* getSource() const { return source_; }
  BZPort* getDestination() const { return destination_; }

  // "<parent>/<name>--><parent>/<name>" of the source and destination
  // blocks, and a line end.
  void print(std::ostream& out) const override;

 private:
  BZPort* source_;
  BZPort* destination_;
};

// One actual source of an inport: width elements of the source outport's
// signal from element start. An inport's segments laid end to end make up
// its signal.
struct BZSourceSegment {
  BZPort* source;  // not owned
  std::uint64_t start;
  std::uint64_t width;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_BLOCKS_BZ_PORT_H
