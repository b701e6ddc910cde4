// The blocks that keep state in work variables of the generated code: the
// unit delay, and the data store with its memory, read and write blocks.
// Each binds its work variable w0 to its member of the generated states
// structure (engine/model/bz_model.h, dworkExpression) for the function being built. The
// base is in bz_block.h; the selection blocks are in selection_blocks.h.
#ifndef DORVA_ENGINE_BLOCKS_STATE_BLOCKS_H
#define DORVA_ENGINE_BLOCKS_STATE_BLOCKS_H

#include <string>

#include "engine/blocks/bz_block.h"

namespace DVIR {

// Output y0 := w0, update w0 := u0, init w0 := initial value (member by
// member for a structure, run_time_param.h StructParam).
class BZUnitDelay : public BZBlock {
 public:
  explicit BZUnitDelay(ModelServices* model) : BZBlock(model) {}
  bool hasOutputFunction() const override { return true; }
  bool hasUpdateFunction() const override { return true; }
  bool hasInitFunction() const override { return true; }
  // The fields, then w0 from the block's own states member.
  void bindVariables(BZInterface* interface) override;
  void buildOutput() override;
  void buildUpdate() override;
  void buildInit() override;
  bool isUnitDelay() const override { return true; }
  // Also "X0", evaluated for outport 0's element type into params[0].
  bool readParameters() override;

  const std::string& getInitialValue() const { return initialValue_; }

 private:
  // The states member against the model's type of the state, outport 0's:
  // a member declared otherwise fails the block (declared_types.h).
  void checkStateType();

  std::string initialValue_;
};

// Owns a data store; its start function sets the store to the initial value.
class BZDataStoreMemory : public BZBlock {
 public:
  explicit BZDataStoreMemory(ModelServices* model) : BZBlock(model) {}
  bool hasStartFunction() const override { return true; }
  // The fields, w0 from the block's own states member, then params[0]: the
  // initial value evaluated for w0's element type.
  void bindVariables(BZInterface* interface) override;
  // w0 := p0 (member by member for a structure), without input assignments.
  void buildStart() override;
  // Also "InitialValue".
  bool readParameters() override;

  const std::string& getInitialValue() const { return initialValue_; }

 private:
  std::string initialValue_;
};

// y0 := w0, w0 the store of the memory block.
class BZDataStoreRead : public BZBlock {
 public:
  explicit BZDataStoreRead(ModelServices* model) : BZBlock(model) {}
  bool hasOutputFunction() const override { return true; }
  // The fields, then the memory block (dataStoreBlock) and w0.
  void bindVariables(BZInterface* interface) override;
  // No input assignments.
  void buildOutput() override;
  bool isDataStoreRead() const override { return true; }
  // One work variable.
  bool readParameters() override;
};

// Writes its input into the store of the memory block.
class BZDataStoreWrite : public BZBlock {
 public:
  explicit BZDataStoreWrite(ModelServices* model) : BZBlock(model) {}
  bool hasOutputFunction() const override { return true; }
  // The fields, then the memory block (dataStoreBlock) and w0.
  void bindVariables(BZInterface* interface) override;
  // Input assignments, then C := u0 and w0 := C, C a copy of u0's node.
  void buildOutput() override;
  bool isDataStoreWrite() const override { return true; }
  // One work variable.
  bool readParameters() override;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_BLOCKS_STATE_BLOCKS_H
