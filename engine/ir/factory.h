// The process-wide creator and owner of every heap IR object. Objects are kept
// in creation order until the library is unloaded, when DVIR::FactoryCloser
// destroys the factory and with it every object, first created first.
//
// Each class has a named create operation (`createArrayType`) and a free
// creation function (`makeArrayType`, declared beside the class) that
// forwards to it. All of them follow the one rule of `create<T>`. A create
// operation is defined beside its class, in that class's layer: this header
// names the classes of the layers above only by declaration.
#ifndef DORVA_ENGINE_IR_FACTORY_H
#define DORVA_ENGINE_IR_FACTORY_H

#include <cstddef>
#include <cstdint>
#include <exception>
#include <iostream>
#include <new>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/ir/object.h"

namespace boost {
class any;
}  // namespace boost

namespace DVIR {

// Classes with a named create operation, by subsystem.
// -- IR core
class AggregateType;
class ArrayType;
class BuildInType;
class CFunction;
class EnumType;
class ExprAddressOfImpl;
class ExprArrowImpl;
class ExprAssignImpl;
class ExprBinaryImpl;
class ExprBracketsImpl;
class ExprBZFuncImpl;
class ExprCastImpl;
class ExprCondImpl;
class ExprConstImpl;
class ExprConstVectorImpl;
class ExprCtrlImpl;
class ExprDerefImpl;
class ExprDotImpl;
class ExprFuncImpl;
class ExprFuncVarImpl;
class ExprIndexImpl;
class ExprNopImpl;
class ExprPhiImpl;
class ExprPhiOpndImpl;
class ExprRangedVarImpl;
class ExprSegImpl;
class ExprSegOpndImpl;
class ExprUnaryImpl;
class ExprVarImpl;
class ExpressionImpl;
class FunctionType;
class InitComp;
class NamedType;
class PointerType;
class StatCompImpl;
class StatExprImpl;
class StatForImpl;
class StatIfImpl;
class SymbolTable;
class TObject;
class TranslationUnit;

// -- Inspection driver and results
class BZCode;
class BZRecordDesc;
class Option;
class ModelConfiguration;
class ReportData;

// -- Model reader
class ModelServices;
class BZModelInterface;
class BZHCWSInterface;
class BZBlock;
class BZInterface;
class BZPort;
class BZSignal;
class BZUnsupport;
class BZInport;
class BZOutport;
class BZBusCreator;
class BZBusSelector;
class BZBusAssignment;
class BZSignalConversion;
class BZGain;
class BZSum;
class BZProduct;
class BZAbs;
class BZMinMax;
class BZSaturate;
class BZDataTypeConversion;
class BZUnitDelay;
class BZDataStoreMemory;
class BZDataStoreRead;
class BZDataStoreWrite;
class BZSwitch;
class BZMultiPortSwitch;
class BZConstant;
class BZMath;
class BZTrigonometry;
class BZLogic;
class BZRelationalOperator;
class BZSFunction;
class BZModelReference;
class FIELD;

// -- Transforms, graphs and analyses
class IRGraph;
class LObject;
class Loop;

// -- Normalisation and lowering passes

// -- Traceability and verification
class BlockTag;
class CodeLineTag;
class CodeTagHandler;
class CompositeTag;
class ExprRef;
class BlockUnLinkedDef;
class CodeUnLinkedDef;
class InterfaceDef;
class InterfaceTag;
class KeyObject;
class LObjectVal;
class LinkTable;
class LinkedDef;
class ModelTagHandler;
class SignalTag;
class Slice;
class Slicer;
class Tag;
class TagAllContainer;
class TagHandler;
class TempDef;
class UnexpectedObjects;
class Verifier;

class Factory {
 public:
  // The single factory; the first call allocates it (without throwing).
  static Factory* instance() { return current_ != nullptr ? current_ : makeInstance(); }

  Factory(const Factory&) = delete;
  Factory& operator=(const Factory&) = delete;
  virtual ~Factory();

  // The creation rule: construct, keep, return. A standard exception during
  // construction or keeping prints its text and a line end on standard output
  // and yields null; nothing is kept then. Other exceptions pass.
  //
  // Most objects are built in place in the factory's own storage (see
  // Arena below), so that keeping one costs no list entry; an object too
  // large or too aligned for it, or whose Object part does not start it, is
  // allocated on its own and listed.
  template <class T, class... Args>
  T* create(Args&&... args) {
    if constexpr (fitsArena<T>()) {
      if (objectStartsAt<T>()) return createInPlace<T>(std::forward<Args>(args)...);
    }
    return createListed<T>(std::forward<Args>(args)...);
  }

  // Named create operations, one per class, by subsystem. Each is defined
  // beside its class as `return create<Class>(args...);`.

  // -- IR core
  BuildInType* createBuildInType(std::int32_t kind);
  AggregateType* createAggregateType(const std::string& name);
  ArrayType* createArrayType(TObject* element, ExpressionImpl* dimension);
  EnumType* createEnumType(const std::string& name);
  FunctionType* createFunctionType(TObject* returnType);
  NamedType* createNamedType(const std::string& name, TObject* underlying);
  PointerType* createPointerType(TObject* pointee);
  SymbolTable* createSymbolTable();
  StatCompImpl* createStatCompImpl();
  StatExprImpl* createStatExprImpl(ExpressionImpl* expression);
  StatIfImpl* createStatIfImpl(ExpressionImpl* condition);
  StatForImpl* createStatForImpl();
  CFunction* createCFunction(TranslationUnit* unit);
  TranslationUnit* createTranslationUnit();
  ExprBinaryImpl* createExprBinaryImpl(ExpressionImpl* left, ExpressionImpl* right,
                                       std::int32_t kind);
  ExprUnaryImpl* createExprUnaryImpl(ExpressionImpl* operand, std::int32_t kind);
  ExprAssignImpl* createExprAssignImpl(ExpressionImpl* target, ExpressionImpl* value);
  ExprCastImpl* createExprCastImpl(ExpressionImpl* operand, TObject* target);
  ExprCondImpl* createExprCondImpl(ExpressionImpl* condition, ExpressionImpl* thenValue,
                                   ExpressionImpl* elseValue);
  ExprVarImpl* createExprVarImpl(const std::string& name);
  // A variable with an empty name, which names itself "<identifier>_temp".
  ExprVarImpl* createTemporaryVar();
  ExprNopImpl* createExprNopImpl();
  ExprConstImpl* createExprConstImpl(double value);
  ExprConstVectorImpl* createExprConstVectorImpl(const std::vector<double>& values);
  ExprBracketsImpl* createExprBracketsImpl(ExpressionImpl* array, ExpressionImpl* index);
  ExprAddressOfImpl* createExprAddressOfImpl(ExpressionImpl* operand);
  ExprDerefImpl* createExprDerefImpl(ExpressionImpl* pointer);
  ExprArrowImpl* createExprArrowImpl(ExpressionImpl* pointer, const std::string& field);
  ExprDotImpl* createExprDotImpl(ExpressionImpl* aggregate, const std::string& field);
  ExprRangedVarImpl* createExprRangedVarImpl(ExpressionImpl* variable, std::uint64_t start,
                                             std::uint64_t count);
  ExprIndexImpl* createExprIndexImpl(std::uint64_t start, std::uint64_t count,
                                     std::uint64_t stride);
  ExprFuncImpl* createExprFuncImpl(ExprVarImpl* callee, const std::vector<ExpressionImpl*>& arguments);
  ExprBZFuncImpl* createExprBZFuncImpl(ExpressionImpl* callee,
                                       const std::vector<ExpressionImpl*>& arguments);
  ExprFuncVarImpl* createExprFuncVarImpl(ExpressionImpl* written, std::uint64_t position,
                                         ExpressionImpl* call);
  ExprPhiImpl* createExprPhiImpl();
  ExprPhiOpndImpl* createExprPhiOpndImpl(ExpressionImpl* value, ExpressionImpl* control);
  ExprCtrlImpl* createExprCtrlImpl(ExpressionImpl* condition, std::int32_t branchCode);
  ExprSegImpl* createExprSegImpl();
  ExprSegOpndImpl* createExprSegOpndImpl(ExpressionImpl* source, std::uint64_t start,
                                         std::uint64_t count);
  InitComp* createInitComp();

  // -- Inspection driver and results
  BZRecordDesc* createBZRecordDesc(std::vector<std::string> columns);
  Option* createOption(int type, boost::any value);
  ModelConfiguration* createModelConfiguration(std::string modelName);
  ReportData* createReportData();
  BZCode* createBZCode(std::int32_t line, std::int32_t column, const std::string& fileName);

  // -- Model reader
  BZModelInterface* createBZModelInterface(std::int32_t kind, SymbolTable* typeScope,
                                           const std::string& codeInfoFolder, const std::string& modelName);
  BZHCWSInterface* createBZHCWSInterface(std::int32_t kind, SymbolTable* typeScope, const std::string& prototype);
  BZPort* createBZPort(const std::string& name, BZBlock* block, std::uint64_t index);
  BZSignal* createBZSignal(BZPort* source, BZPort* destination);
  FIELD* createFIELD();
  BZUnsupport* createBZUnsupport(ModelServices* model);
  BZInport* createBZInport(ModelServices* model);
  BZOutport* createBZOutport(ModelServices* model);
  BZBusCreator* createBZBusCreator(ModelServices* model);
  BZBusSelector* createBZBusSelector(ModelServices* model);
  BZBusAssignment* createBZBusAssignment(ModelServices* model);
  BZSignalConversion* createBZSignalConversion(ModelServices* model);
  BZGain* createBZGain(ModelServices* model);
  BZSum* createBZSum(ModelServices* model);
  BZProduct* createBZProduct(ModelServices* model);
  BZAbs* createBZAbs(ModelServices* model);
  BZMinMax* createBZMinMax(ModelServices* model);
  BZSaturate* createBZSaturate(ModelServices* model);
  BZDataTypeConversion* createBZDataTypeConversion(ModelServices* model);
  BZUnitDelay* createBZUnitDelay(ModelServices* model);
  BZDataStoreMemory* createBZDataStoreMemory(ModelServices* model);
  BZDataStoreRead* createBZDataStoreRead(ModelServices* model);
  BZDataStoreWrite* createBZDataStoreWrite(ModelServices* model);
  BZSwitch* createBZSwitch(ModelServices* model);
  BZMultiPortSwitch* createBZMultiPortSwitch(ModelServices* model);
  BZConstant* createBZConstant(ModelServices* model);
  BZMath* createBZMath(ModelServices* model);
  BZTrigonometry* createBZTrigonometry(ModelServices* model);
  BZLogic* createBZLogic(ModelServices* model);
  BZRelationalOperator* createBZRelationalOperator(ModelServices* model);
  BZSFunction* createBZSFunction(ModelServices* model);
  BZModelReference* createBZModelReference(ModelServices* model);

  // -- Transforms, graphs and analyses
  IRGraph* createIRGraph();
  Loop* createLoop(LObject* header, StatForImpl* statement);

  // -- Normalisation and lowering passes

  // -- Traceability and verification
  BlockTag* createBlockTag(BZBlock* block, KeyObject* key, std::int32_t stage);
  SignalTag* createSignalTag(BZSignal* signal, KeyObject* key, std::int32_t stage);
  CompositeTag* createCompositeTag(std::vector<Tag*> parents, KeyObject* key, std::int32_t stage);
  CodeLineTag* createCodeLineTag(BZCode* line, KeyObject* key, std::int32_t stage);
  InterfaceTag* createInterfaceTag(BZInterface* interface, KeyObject* key, std::int32_t stage);
  CodeTagHandler* createCodeTagHandler();
  ModelTagHandler* createModelTagHandler();
  TagAllContainer* createTagAllContainer(IRGraph* graph, TagHandler* handler);
  Slice* createSlice(ExpressionImpl* root, const std::string& name);
  Slicer* createSlicer(IRGraph* graph, const std::string& ownerName, TagHandler* handler);
  LinkedDef* createLinkedDef(Slice* modelSlice, Slice* codeSlice, std::int32_t status,
                             const std::string& functionName, const LinkTable& table);
  Verifier* createVerifier(Slice* modelSlice, Slice* codeSlice, bool checkTypes, const std::string& functionName);
  BlockUnLinkedDef* createBlockUnLinkedDef(Slice* slice, std::int32_t status, const std::string& functionName);
  CodeUnLinkedDef* createCodeUnLinkedDef(Slice* slice, std::int32_t status, const std::string& functionName);
  UnexpectedObjects* createUnexpectedObjects(const std::string& functionName, LObject* codeRoot,
                                             TagHandler* handler);
  InterfaceDef* createInterfaceDef(const LinkTable& table, const std::string& functionName,
                                   std::set<LObject*, ObjectIdLess> modelNodes,
                                   std::set<LObject*, ObjectIdLess> codeNodes);
  TempDef* createTempDef(const LinkTable& table, const std::string& functionName,
                         std::set<LObject*, ObjectIdLess> modelNodes, std::set<LObject*, ObjectIdLess> codeNodes);

  // Number of objects the factory holds.
  std::size_t objectCount() const { return count_; }

 private:
  Factory() = default;
  friend struct FactoryCloser;
  static Factory* makeInstance();

  // Objects of up to kArenaMaxBytes bytes, aligned to at most kArenaAlign,
  // are built in an arena of their size: chunks of equal slots, filled in
  // order and never freed before the factory. The objects are found again
  // by walking the slots, so none needs a list entry.
  static constexpr std::size_t kArenaAlign = 16;
  static constexpr std::size_t kArenaGrain = 8;
  static constexpr std::size_t kArenaMaxBytes = 512;
  static constexpr std::size_t kArenaCount = kArenaMaxBytes / kArenaGrain + 1;

  template <class T>
  static constexpr bool fitsArena() {
    return sizeof(T) <= kArenaMaxBytes && alignof(T) <= kArenaAlign && sizeof(T) % kArenaGrain == 0;
  }
  // Whether a T's Object part lies at its start (true unless another base
  // comes first), so that a slot's address is the object's.
  template <class T>
  static bool objectStartsAt() {
    T* const probe = reinterpret_cast<T*>(std::uintptr_t{1} << 20);
    return static_cast<void*>(static_cast<Object*>(probe)) == static_cast<void*>(probe);
  }

  struct Chunk {
    char* begin;
    char* end;  // the end of its slots (of the slots filled, for the last chunk)
  };
  struct Arena {
    std::vector<Chunk> chunks;
    char* next = nullptr;   // the free slot in the last chunk
    char* limit = nullptr;  // the end of the last chunk
  };

  template <class T, class... Args>
  T* createInPlace(Args&&... args) {
    Arena& arena = arenas_[sizeof(T) / kArenaGrain];
    char* place = nullptr;
    try {
      place = arena.next != arena.limit ? arena.next : addChunk(arena, sizeof(T));
      arena.next = place + sizeof(T);
      T* object = new (place) T(std::forward<Args>(args)...);
      ++count_;
      return object;
    } catch (const std::exception& e) {
      if (place != nullptr) giveBack(arena, place, sizeof(T));
      std::cout << e.what() << std::endl;
      return nullptr;
    } catch (...) {
      if (place != nullptr) giveBack(arena, place, sizeof(T));
      throw;
    }
  }

  template <class T, class... Args>
  T* createListed(Args&&... args) {
    T* object = nullptr;
    try {
      object = new T(std::forward<Args>(args)...);
      listed_.push_back(object);
      ++count_;
      return object;
    } catch (const std::exception& e) {
      delete object;
      std::cout << e.what() << std::endl;
      return nullptr;
    }
  }

  // Opens a new chunk for slots of `size` bytes; answers its first slot.
  char* addChunk(Arena& arena, std::size_t size);
  // A slot whose construction failed: the last one is taken back, an
  // earlier one (objects were made while it was built) is skipped for good.
  void giveBack(Arena& arena, char* place, std::size_t size);

  static Factory* current_;

  Arena arenas_[kArenaCount];
  // Slots whose construction failed, in no order (rare).
  std::vector<const char*> deadSlots_;
  // The objects built apart, in creation order.
  std::vector<Object*> listed_;
  std::size_t count_ = 0;
};

// Static holder that destroys the factory at unload.
struct FactoryCloser {
  Factory* factory = nullptr;
  virtual ~FactoryCloser();
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_FACTORY_H
