// The base class of every model block: what the model reader reads for each
// block (identifier, names, its data-dictionary object and handle, ports),
// the expressions its semantics work with (work variables, bound signal
// members, parameter values) and one statement body per generated function
// it contributes to. Blocks are made by createBlock (block_creation.h),
// connected and asked to emit their statements by the model root
// (engine/model/bz_model.h), which they see through its services
// (model_services.h); ports and signals are in bz_port.h, property readers
// in property_readers.h. The reading and connecting steps are defined in
// block_connectivity.cc.
#ifndef DORVA_ENGINE_BLOCKS_BZ_BLOCK_H
#define DORVA_ENGINE_BLOCKS_BZ_BLOCK_H

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/blocks/bz_port.h"
#include "engine/blocks/operand_conversion.h"
#include "engine/inspect/compact_text.h"
#include "engine/ir/object.h"

class PNInterface;
struct qzArray_tag;

namespace DVIR {

class BZInterface;
class ModelServices;
class Expression;
class ExpressionImpl;
class LObject;
class StatCompImpl;
class StatementImpl;
class TObject;

class BZBlock : public Object {
 public:
  // model: the model root that holds the block, not owned. Every text and list empty, no object, handle 0, no
  // bodies.
  explicit BZBlock(ModelServices* model);
  BZBlock(const BZBlock&) = delete;
  BZBlock& operator=(const BZBlock&) = delete;

  // "BLOCK (<type>): <name>(<ktx name>)", the lists inports, dworks, params
  // and outports, then each body the block has under its function label.
  void print(std::ostream& out) const override;

  // -- The generated functions the block contributes to (base: none).
  virtual bool hasOutputFunction() const { return false; }
  virtual bool hasUpdateFunction() const { return false; }
  virtual bool hasRegistrationFunction() const { return false; }
  virtual bool hasStartFunction() const { return false; }
  virtual bool hasInitFunction() const { return false; }

  // Binds the fields to the block's members of the generated signals
  // structure, reached through the interface of the function being built
  // (not owned); the previous fields are replaced.
  virtual void bindVariables(BZInterface* interface);

  // Each appends the block's statements of that function to the statement
  // on top of the block stack (base: nothing).
  virtual void buildOutput() {}
  virtual void buildUpdate() {}
  virtual void buildInit() {}
  virtual void buildRegistration() {}
  virtual void buildStart() {}

  // -- Block class predicates (base: false; the class of that name: true).
  virtual bool isInport() const { return false; }
  virtual bool isOutport() const { return false; }
  virtual bool isGain() const { return false; }
  virtual bool isUnitDelay() const { return false; }
  virtual bool isSwitch() const { return false; }
  virtual bool isBusCreator() const { return false; }
  virtual bool isBusSelector() const { return false; }
  virtual bool isBusAssignment() const { return false; }
  virtual bool isDataStoreRead() const { return false; }
  virtual bool isDataStoreWrite() const { return false; }
  virtual bool isModelReference() const { return false; }
  virtual bool isLogic() const { return false; }
  virtual bool isRelationalOperator() const { return false; }
  virtual bool isConstant() const { return false; }
  virtual bool isSum() const { return false; }
  virtual bool isProduct() const { return false; }
  virtual bool isDataTypeConversion() const { return false; }
  virtual bool isUnsupport() const { return false; }
  virtual bool isSignalConversion() const { return false; }
  virtual bool isSFunction() const { return false; }

  // Reads what every block has: BID, Parent, Name, KTX name, ports, port
  // types and widths. Block classes call it first, then read their own
  // properties. True.
  virtual bool readParameters();
  // One new empty body per function the block has; the others stay null.
  virtual void createFunctionBodies();

  // -- Reading steps (block_connectivity.cc).
  // BID through "Brenza.ID.getBID"; a host error passes.
  bool readBid();
  // KTX name through "dorva.internal.getKTXName", registered in the model's
  // blocksByKtxName unless taken; false (and no name) when the call fails.
  bool readKtxName();
  // Inports and outports as the "Ports" property counts them.
  bool createPorts();
  void createInports(std::int32_t count);
  void createOutports(std::int32_t count);
  // Declares each port variable in the model's symbol table with its
  // compiled data type; false without compiled types or at the first port
  // whose type cannot be made.
  bool readPortDataTypes();
  // Redeclares each port variable of compiled width above 1 as an array of
  // that width; false without compiled widths.
  bool readPortWidths();

  // -- Connectivity.
  // Records the actual source segments of every inport in the model's
  // connectivity table ("dorva.internal.getActualSrc"); a source that no
  // block registered is skipped. True.
  bool resolveActualSources();
  // Appends, for every inport and each of its segments, the assignment of
  // the source slice to the inport variable's slice to the block-stack top.
  // Answers the number of inports.
  std::size_t buildInputAssignments();
  // With as many fields as outports: appends field i := outport i's variable
  // for each outport to the block-stack top.
  void assignOutputFields();
  // The data-store memory block whose store this block reads or writes: the
  // block registered under the name that "dorva.internal.getDataStoreKTXName"
  // answers (not owned), or null. A host error passes.
  BZBlock* readDataStoreKtxName();
  // The block that stands for this one downstream (not owned): among the
  // blocks each outport feeds ("dorva.internal.getActualDst", by KTX name),
  // the destination of the first hidden one, else the first referenced-model
  // or S-Function block, else the first. Raises ERROR_HIDDENBLOCK with the
  // block's name when it feeds no block.
  BZBlock* getActualDst() const;
  // Marks every binary, unary, cast and assignment node under root with the
  // rounding mode of that name (Floor for an unknown one) and the saturation
  // flag.
  void applyRoundingMode(const std::string& roundingModeName, bool saturate, StatementImpl* root);
  // applyRoundingMode on the body being built (the block-stack top). Where
  // that body rounds a value to an integer (an integer division, a floating
  // value converted to an integer type) by a mode the lowering does not
  // model (Ceiling, Convergent, Nearest, Round), the body is rebuilt in the
  // unsupported form and the block records the mode as its reason.
  void applyBodyRoundingMode(const std::string& roundingModeName, bool saturate);

  // -- Forms the model side cannot represent (reported by
  // engine/model/unsupported_forms.h).
  struct UnsupportedForm {
    std::string function;  // kind word of the function it fails: "output", "initialize", ...
    std::string reason;    // what the model side cannot represent, for the failure row
  };
  // Records why the block's statements of the function being built
  // (ModelServices::functionBeingBuilt) cannot stand for what the block
  // computes; the block then fails in that function with a row giving the
  // reason. A form recorded before for the same function and reason is not
  // recorded again.
  void recordUnsupportedForm(const std::string& reason);
  // The same for the function of that kind word.
  void recordUnsupportedForm(const std::string& function, const std::string& reason);
  const std::vector<UnsupportedForm>& getUnsupportedForms() const;
  // A parameter value that the block could not read at its type: `value`
  // (factory-owned, not owned here) is the nop standing for it in the
  // block's params, kept with the reason until the statements that use it
  // are built.
  void keepValueFailure(const ExpressionImpl* value, std::string reason);
  // Records the reason of each kept value that the statements under root
  // (the body just built) use as an unsupported form of the function being
  // built: a value no statement uses fails nothing.
  void recordValueFailuresUnder(LObject* root);
  // The output statements of a block whose form is not supported: the input
  // assignments, then outport i := nop for every outport in order, so that
  // nothing downstream verifies against a guess.
  void buildUnsupportedOutput();
  // Whether every inport and every parameter value is one element or as wide
  // as outport 0, as an element-wise operation needs; otherwise (a matrix
  // product, an operation over the elements of one input into a narrower
  // output, limits wider than the signal) the block records the widths as its
  // reason, builds the unsupported output and answers false.
  bool operandWidthsFitOutput();

  // -- Operands of another type than the output (operand_conversion.h).
  // The operand node, of type `type`, as the block computes with it: cast to
  // outport 0's base type where operandConversion says so, else the node
  // itself; null where the block's form is not supported, after recording
  // why and building the unsupported output (the caller builds nothing
  // more).
  ExpressionImpl* operandAtOutputType(ExpressionImpl* operand, TObject* type, OperandUse use, bool saturate);

  // -- Accessors.
  std::string getBid() const { return bid_.str(); }
  std::string getBlockType() const { return *blockType_; }
  std::string getKtxName() const { return ktxName_.str(); }
  std::string getParent() const { return *parent_; }
  const std::string& getName() const { return name_; }
  // Counts the changes of the name, so that the ports know when the
  // variable names they made with it are out of date.
  std::uint32_t getNameVersion() const { return nameVersion_; }
  // The block path: the Parent text, "/", the Name text, then a line end.
  void printPath(std::ostream& out) const;
  ModelServices* getModel() const { return model_; }
  // The data-dictionary object; not owned, null before createBlock sets it.
  PNInterface* getObject() const { return object_; }
  void setObject(PNInterface* object) { object_ = object; }
  void setBlockType(const std::string& blockType);
  double getHandle() const { return handle_; }
  void setHandle(double handle) { handle_ = handle; }
  // The block that owns the data store a data store read or write block
  // accesses (not owned); null for every other block and until bound.
  BZBlock* dataStoreBlock() const { return rare_ ? rare_->dataStoreBlock : nullptr; }
  void setDataStoreBlock(BZBlock* block);

  // Ports, work variables, parameters and bound fields: factory-owned
  // objects, not owned here. The port ranges are valid until the ports of
  // that side are made again.
  PortRange getInports() const { return PortRange(ports_.get(), inportCount_); }
  PortRange getOutports() const { return PortRange(ports_.get() + inportCount_, outportCount_); }
  const std::vector<ExpressionImpl*>& getFields() const { return fields_; }
  std::size_t getDWorkCount() const { return rare_ ? rare_->dworks.size() : 0; }
  std::size_t getParamCount() const { return params_.size(); }
  // std::out_of_range for an index at or beyond the size.
  ExpressionImpl* getDWork(std::size_t i) const;
  ExpressionImpl* getParam(std::size_t i) const { return params_.at(i); }
  // A new variable node of the port's variable; std::out_of_range for an
  // index at or beyond the number of ports.
  ExpressionImpl* getInportVariable(std::size_t i) const;
  ExpressionImpl* getOutportVariable(std::size_t i) const;
  // Handles of a new variable node of the port's variable, or of a new nop
  // node when there is no such port.
  Expression inportExpression(std::size_t i) const;
  Expression outportExpression(std::size_t i) const;
  // Handles of dworks[i] or params[i] itself, or of a new nop node when out
  // of range.
  Expression dworkExpression(std::size_t i) const;
  Expression paramExpression(std::size_t i) const;
  // The type that the model's symbol table declares for the port's variable;
  // null when undeclared or there is no such port.
  TObject* getInportType(std::size_t i) const;
  TObject* getOutportType(std::size_t i) const;
  // That type with every array level replaced by its element type; null when
  // the port's variable is undeclared.
  TObject* getInportBaseType(std::size_t i) const;
  TObject* getOutportBaseType(std::size_t i) const;

  // The bodies of each function kind (factory-owned); null for a kind the
  // block lacks.
  StatCompImpl* getOutputBody() const { return outputBody_; }
  StatCompImpl* getUpdateBody() const { return rare_ ? rare_->updateBody : nullptr; }
  StatCompImpl* getRegistrationBody() const { return rare_ ? rare_->registrationBody : nullptr; }
  StatCompImpl* getStartBody() const { return rare_ ? rare_->startBody : nullptr; }
  StatCompImpl* getInitBody() const { return rare_ ? rare_->initBody : nullptr; }

 protected:
  std::vector<ExpressionImpl*>& dworks() { return rare().dworks; }
  std::vector<ExpressionImpl*>& params() { return params_; }

 private:
  // Declares or redeclares the port variables from one field ("Inport" or
  // "Outport") of a compiled-port property.
  bool declarePortTypes(const qzArray_tag* types, PortRange ports);
  void declarePortWidths(const qzArray_tag* widths, PortRange ports);
  std::vector<BZPort*> makePorts(const char* name, std::int32_t count);
  // Keeps the ports of both sides in one list of the block's own.
  void placePorts(PortRange inports, PortRange outports);
  // The known blocks the outports feed, outport by outport, in host order.
  std::vector<BZBlock*> readActualDestinations() const;
  BZBlock* actualDestination(std::set<const BZBlock*>& chain) const;

  // What most blocks lack (a Gain has none of it): made on first write.
  struct Rare {
    BZBlock* dataStoreBlock = nullptr;
    std::vector<ExpressionImpl*> dworks;
    std::vector<UnsupportedForm> unsupportedForms;
    std::vector<std::pair<const ExpressionImpl*, std::string>> valueFailures;
    StatCompImpl* updateBody = nullptr;
    StatCompImpl* registrationBody = nullptr;
    StatCompImpl* startBody = nullptr;
    StatCompImpl* initBody = nullptr;
  };
  Rare& rare();

  // Texts of this block alone, mostly too long to sit inside a string.
  CompactText bid_;
  std::string name_;
  CompactText ktxName_;
  // Texts that many blocks share, kept once for the process (sharedText).
  const std::string* parent_;
  const std::string* blockType_;
  ModelServices* model_;
  PNInterface* object_ = nullptr;
  double handle_ = 0;
  // The inports, then the outports; a block's ports are few and made once.
  std::unique_ptr<BZPort*[]> ports_;
  std::uint32_t inportCount_ = 0;
  std::uint32_t outportCount_ = 0;
  std::vector<ExpressionImpl*> fields_;
  std::vector<ExpressionImpl*> params_;
  StatCompImpl* outputBody_ = nullptr;
  std::unique_ptr<Rare> rare_;
  // Last, so that a derived class's small members fill the padding behind it.
  std::uint32_t nameVersion_ = 0;
};

// True when the block's BID ends in ":0" (a block the code generator hid).
bool isHiddenBlock(const BZBlock* block);

// The number of elements of a value of the type: the product of an array's
// constant dimensions, one for anything else.
std::uint64_t elementCount(const TObject* type);

// The reason recorded for a block whose operand width does not fit:
// "<what> of <width> elements into <target> of <expected> elements is not
// supported".
std::string widthMismatchReason(const std::string& what, std::uint64_t width, const std::string& target,
                                std::uint64_t expected);

}  // namespace DVIR

#endif  // DORVA_ENGINE_BLOCKS_BZ_BLOCK_H
