// Making the block object of one host block: the table of supported block
// types and createBlock, which picks the block class by the block's
// "BlockType", reads its parameters and creates its bodies. The model root
// (engine/model/bz_model.h) calls it once per block handle.
#ifndef DORVA_ENGINE_BLOCKS_BLOCK_CREATION_H
#define DORVA_ENGINE_BLOCKS_BLOCK_CREATION_H

#include <cstddef>
#include <map>
#include <string>

class PNInterface;

namespace DVIR {

class BZBlock;
class ModelServices;

// The supported block types: 26 names, each with its index (its position).
struct BlockTypeTable {
  static constexpr std::size_t kSize = 26;
  static const char* const kNames[kSize];
  // Name -> index, made from kNames at load.
  static const std::map<std::string, int>& byName();
  // The index of an exactly matching name; -1 for any other text.
  static int indexOf(const std::string& blockType);
};

// The block of the data-dictionary object (not owned; it must outlive the
// block): the class of its "BlockType" (BZUnsupport for a type outside the
// table), with its object, type, parameters and bodies set. The block is
// factory-owned. Host errors of the reads pass.
BZBlock* createBlock(PNInterface* object, ModelServices* model);

}  // namespace DVIR

#endif  // DORVA_ENGINE_BLOCKS_BLOCK_CREATION_H
