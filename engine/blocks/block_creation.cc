/*
 * Turns one host block into a finished block object. createBlock reads the block's type text,
 * BlockTypeTable maps it to an index, and blockCreators maps that index to a function that calls
 * the matching factory operation; an index without a creator leads to createUnsupport. The new
 * object then gets its host object and type, reads its parameters and makes its function bodies,
 * in that order. Both lookup maps are built from constant lists on first use and stay unchanged
 * afterwards.
 */
#include "engine/blocks/block_creation.h"

#include "engine/blocks/arithmetic_blocks.h"
#include "engine/blocks/bz_block.h"
#include "engine/blocks/bz_model_reference.h"
#include "engine/blocks/bz_sfunction.h"
#include "engine/blocks/bz_unsupport.h"
#include "engine/blocks/math_blocks.h"
#include "engine/blocks/property_readers.h"
#include "engine/blocks/routing_blocks.h"
#include "engine/blocks/selection_blocks.h"
#include "engine/blocks/state_blocks.h"
#include "engine/inspect/errors.h"
#include "engine/ir/factory.h"

namespace DVIR {

// A name's position is its index, so "Gain" has index 2, and inserting a name in the middle shifts
// those after it. The creators are keyed through indexOf and follow such a shift by themselves.
const char* const BlockTypeTable::kNames[BlockTypeTable::kSize] = {
    "Inport", "Outport", "Gain", "UnitDelay",
    "Switch", "BusCreator", "BusSelector", "BusAssignment",
    "DataStoreRead", "DataStoreWrite", "ModelReference", "Logic",
    "RelationalOperator", "Constant", "Sum", "Product",
    "DataTypeConversion", "Abs", "Math", "Saturate",
    "S-Function", "MinMax", "Trigonometry", "MultiPortSwitch",
    "DataStoreMemory", "SignalConversion",
};

const std::map<std::string, int>& BlockTypeTable::byName() {
  static const std::map<std::string, int> table = [] {
    std::map<std::string, int> made;
    for (std::size_t i = 0; i < kSize; ++i) made.emplace(kNames[i], static_cast<int>(i));
    return made;
  }();
  return table;
}

int BlockTypeTable::indexOf(const std::string& blockType) {
  const auto found = byName().find(blockType);
  return found != byName().end() ? found->second : -1;
}

namespace {

using BlockCreator = BZBlock* (*)(ModelServices*);

// Taking the factory operation as a template argument gives each block class a plain function of
// the one type BlockCreator, with the result converted to the base class, so that they all fit in
// one map.
template <class Block, Block* (Factory::*create)(ModelServices*)>
BZBlock* creatorOf(ModelServices* model) {
  return (Factory::instance()->*create)(model);
}

// The creation operation of each supported type, by
// table index; a type outside the table is made a BZUnsupport.
const std::map<int, BlockCreator>& blockCreators() {
  static const std::map<int, BlockCreator> creators = [] {
    const std::pair<const char*, BlockCreator> byType[] = {
        {"Inport", &creatorOf<BZInport, &Factory::createBZInport>},
        {"Outport", &creatorOf<BZOutport, &Factory::createBZOutport>},
        {"BusCreator", &creatorOf<BZBusCreator, &Factory::createBZBusCreator>},
        {"BusSelector", &creatorOf<BZBusSelector, &Factory::createBZBusSelector>},
        {"BusAssignment", &creatorOf<BZBusAssignment, &Factory::createBZBusAssignment>},
        {"SignalConversion", &creatorOf<BZSignalConversion, &Factory::createBZSignalConversion>},
        {"Gain", &creatorOf<BZGain, &Factory::createBZGain>},
        {"Sum", &creatorOf<BZSum, &Factory::createBZSum>},
        {"Product", &creatorOf<BZProduct, &Factory::createBZProduct>},
        {"Abs", &creatorOf<BZAbs, &Factory::createBZAbs>},
        {"MinMax", &creatorOf<BZMinMax, &Factory::createBZMinMax>},
        {"Saturate", &creatorOf<BZSaturate, &Factory::createBZSaturate>},
        {"DataTypeConversion", &creatorOf<BZDataTypeConversion, &Factory::createBZDataTypeConversion>},
        {"UnitDelay", &creatorOf<BZUnitDelay, &Factory::createBZUnitDelay>},
        {"DataStoreMemory", &creatorOf<BZDataStoreMemory, &Factory::createBZDataStoreMemory>},
        {"DataStoreRead", &creatorOf<BZDataStoreRead, &Factory::createBZDataStoreRead>},
        {"DataStoreWrite", &creatorOf<BZDataStoreWrite, &Factory::createBZDataStoreWrite>},
        {"Switch", &creatorOf<BZSwitch, &Factory::createBZSwitch>},
        {"MultiPortSwitch", &creatorOf<BZMultiPortSwitch, &Factory::createBZMultiPortSwitch>},
        {"Constant", &creatorOf<BZConstant, &Factory::createBZConstant>},
        {"Math", &creatorOf<BZMath, &Factory::createBZMath>},
        {"Trigonometry", &creatorOf<BZTrigonometry, &Factory::createBZTrigonometry>},
        {"Logic", &creatorOf<BZLogic, &Factory::createBZLogic>},
        {"RelationalOperator", &creatorOf<BZRelationalOperator, &Factory::createBZRelationalOperator>},
        {"S-Function", &creatorOf<BZSFunction, &Factory::createBZSFunction>},
        {"ModelReference", &creatorOf<BZModelReference, &Factory::createBZModelReference>},
    };
    // Each type above must be spelled exactly as in kNames. A name missing there would be stored
    // under -1, the index createBlock also gets for an unknown block type, and its creator would
    // then serve the unknown types instead of createUnsupport.
    std::map<int, BlockCreator> made;
    for (const auto& [type, creator] : byType) made.emplace(BlockTypeTable::indexOf(type), creator);
    return made;
  }();
  return creators;
}

BZBlock* createUnsupport(ModelServices* model) { return Factory::instance()->createBZUnsupport(model); }

}  // namespace

BZBlock* createBlock(PNInterface* object, ModelServices* model) {
  const std::string blockType = getStringProperty(object, "BlockType");
  const auto creator = blockCreators().find(BlockTypeTable::indexOf(blockType));
  BZBlock* block = creator != blockCreators().end() ? creator->second(model) : createUnsupport(model);
  if (block == nullptr) throwMessage(Dorva::dorva::ERROR_INTERNAL("no block object made for a block of type " + blockType));
  // The object must be set before readParameters, which reads the block's properties from it. A
  // block of an unsupported type goes through the same steps, so it too gets its name and ports
  // and can be found as a source.
  block->setObject(object);
  block->setBlockType(blockType);
  block->readParameters();
  block->createFunctionBodies();
  return block;
}

}  // namespace DVIR
