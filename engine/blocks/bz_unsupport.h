// The block of every type that the model reader does not support: it reads
// what every block has (bz_block.h), and its output assigns a nop to each
// outport after the input assignments (BZBlock::buildUnsupportedOutput).
#ifndef DORVA_ENGINE_BLOCKS_BZ_UNSUPPORT_H
#define DORVA_ENGINE_BLOCKS_BZ_UNSUPPORT_H

#include "engine/blocks/bz_block.h"

namespace DVIR {

class BZUnsupport : public BZBlock {
 public:
  explicit BZUnsupport(ModelServices* model) : BZBlock(model) {}

  // "UNSUPPORTED: " and the block print.
  void print(std::ostream& out) const override;
  bool hasOutputFunction() const override { return true; }
  // The input assignments, then outport i := nop for every outport in order.
  void buildOutput() override;
  bool isUnsupport() const override { return true; }
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_BLOCKS_BZ_UNSUPPORT_H
