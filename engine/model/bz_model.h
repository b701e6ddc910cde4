// The model root: what the model reader learns about the one model that is
// inspected, and the per-function verification entries that compare it with
// the generated code. The entry (engine/entry/entry.h) holds it for one
// inspection. Its neighbours: the function interfaces
// (engine/blocks/bz_model_interface.h), the blocks (engine/blocks/bz_block.h,
// made by engine/blocks/block_creation.h), which see the model root through
// the services it implements (engine/blocks/model_services.h), and the signal
// and state tables of the generated header (header_tables.cc).
//
// The build reads the configuration set, the five function interfaces, the
// header tables and the host's block lists, connects the blocks and lets each
// emit its statements into the five function bodies. The verification
// entries (function_verification.cc) check each generated function's
// existence and signature, run both sides through their transform drivers
// (verification_drivers.h) and compare the slices of every output and call
// with the verifier (engine/verify/verifier.h).
#ifndef DORVA_ENGINE_MODEL_BZ_MODEL_H
#define DORVA_ENGINE_MODEL_BZ_MODEL_H

#include <cstdint>
#include <istream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/blocks/model_services.h"
#include "engine/blocks/sub_model.h"
#include "engine/ir/object.h"
#include "engine/ir/statements.h"

namespace DVIR {

class BZBlock;
class BZInterface;
class BZModelInterface;
class CFunction;
class ExpressionImpl;
class LinkTable;
class ModelConfiguration;
class Slice;
class Slicer;
class SymbolTable;
class TObject;
class TransformDriver;
enum class PipelineKind;

// Block path -> member names of a structure of the generated header, in
// declaration order.
using HeaderTable = std::map<std::string, std::vector<std::string>>;

class BZModel : public Object, public ModelServices {
 public:
  // codeFolder and codeInfoFolder end in "/".
  BZModel(std::string name, std::string codeFolder, std::string codeInfoFolder, std::string targetName,
          bool notTopModel);
  BZModel(const BZModel&) = delete;
  BZModel& operator=(const BZModel&) = delete;

  // Makes the model's global scope a copy of the code's global scope (an
  // empty scope for null).
  void attachSymbolTable(SymbolTable* codeGlobals);

  // Attaches an empty scope unless one is attached, then reads the
  // configuration set, the five interfaces, the header tables and
  // the block lists, resolves the sources of every block but the inports and
  // builds the functions; with the verbose switch writes the listing
  // "<name>_expected.txt" into the current folder. Gives true; a failure
  // raises a message-identified error.
  bool buildModel();
  // Makes the five interfaces (output, update, initialize, start, init);
  // true when all five exist.
  bool buildInterfaces();
  // Creates a block for each handle that the host function answers for the
  // model and appends it to the blocks; false, and nothing appended, when
  // the call fails.
  bool readBlockList(const std::string& hostFunctionName);
  // Lets every block emit the statements of each function it has into its
  // bodies, with that function's interface bound, and appends the bodies to
  // the model's five bodies. True.
  bool buildFunctions();
  // The interface that the blocks' statements of a code-information kind
  // are built with: the output interface for the update of a target with
  // one step function ("IsOVTTarget"), the initialize interface for the
  // start and init of the top model, else the kind's own. Null before
  // buildInterfaces.
  BZModelInterface* bindingInterface(int kind) const override;
  // While buildFunctions runs a build operation: the kind word of the
  // function whose verification the body joins ("output", "update",
  // "initialize", "start" or "init"); "" outside a build.
  const std::string& functionBeingBuilt() const override { return functionBeingBuilt_; }
  // Declares each of the table's declarations in the model's symbol table,
  // replacing the object of a name already declared there (or in a parent).
  void declareInterfaceVariables(const SymbolTable& table);
  // The same for the interface's parameter, dwork, input and output tables.
  void declareInterfaceTables(const BZInterface* interface);

  // The generated name of each function ("" when the code has none); each
  // call loads the code information anew.
  std::string getOutputFunctionName() const;
  std::string getUpdateFunctionName() const;
  std::string getInitializeFunctionName() const;
  std::string getStartFunctionName() const;
  std::string getInitFunctionName() const;

  // -- Header tables: the block signals and block states structures of
  // "<codeFolder><name>.h". False only when the header cannot be opened.
  bool readBlockSignalsTable();
  bool readBlockStatesTable();
  // Both, from one reading of the header.
  bool readHeaderTables();
  // Reads lines until one holds a match of the expression; false at the end.
  // `required`, when given, is a text that every matching line holds: lines
  // without it are passed over without the pattern.
  static bool skipToMatchingLine(const std::string& expression, std::istream& stream,
                                 const char* required = nullptr);
  // Reads the structure that follows (up to its closing brace) and enters
  // each member line under the block path of its comment.
  static void parseStructMembers(std::istream& stream, HeaderTable& table);
  // The blocks grow the tables by an empty entry for a path they lack.
  HeaderTable& getSignalsTable() { return signalsTable_; }
  HeaderTable& getStatesTable() { return statesTable_; }
  // The signals-table members of the block path (a copy); a path the table
  // lacks gets an empty entry.
  std::vector<std::string> getSignalMembers(const std::string& blockPath);
  // One new member access "v->member" per signals-table member of the block
  // path, v one new variable node (for all of them) of the first block I/O
  // argument of the interface (not owned); none without such an argument or
  // path.
  std::vector<ExpressionImpl*> signalFieldExpressions(const std::string& blockPath,
                                                      const BZInterface* interface) override;
  // The same for the states table and the first work-variable argument.
  std::vector<std::string> getStateMembers(const std::string& blockPath);
  std::vector<ExpressionImpl*> stateFieldExpressions(const std::string& blockPath, const BZInterface* interface);
  // The block's one state member as such an access; a new nop when it has
  // none or several (several print a "TO DO: " line with the verbose
  // switch).
  ExpressionImpl* dworkExpression(const std::string& blockPath, const BZInterface* interface) override;
  // The value that an input reads from a source outport (not owned) in the
  // function being built: a new variable of the port's variable, except in
  // an update function of its own, which reads a signal that the output
  // function computed back from the block signals structure: the source
  // block's member for the port, when the structure holds one per outport.
  ExpressionImpl* sourceSignal(const BZPort* outport) override;

  // -- Services for the blocks.
  // A built-in type name or one the symbol table (or a parent) declares.
  bool isKnownTypeName(const std::string& typeName) const override;
  // The shared built-in type, the declared type, or else a new named type of
  // that name without underlying type (factory-owned).
  TObject* typeForName(const std::string& typeName) const override;
  // The type that the symbol table (or a parent) declares for the name; null
  // when none or when the declared object is not a type.
  TObject* declaredType(const std::string& name) const override;
  TObject* declaredType(const NameRef& name) const override;
  // The argument name that the interface (a model interface; not owned)
  // records for the root inport or outport of the BID; "" when none.
  std::string identifierForBID(const std::string& bid, BZInterface* interface) const override;
  // Blocks by generated-code name (the first registered keeps the name).
  BlockNames& getBlocksByKtxName() override { return blocksByKtxName_; }
  Connectivity& getConnectivity() override { return connectivity_; }
  // Through the model tag handler.
  void tagSignalExpressions(LObject* assignment, BZSignal* signal) override;
  // Every block in the order read: root inports, then the sorted list.
  // Blocks are factory-owned.
  const std::vector<BZBlock*>& getBlocks() const { return blocks_; }

  // -- Per-function verification (function_verification.cc).
  // The entries: the code function of that kind (null when the code lacks
  // it) and the kind word; each makes the code-side, then the model-side
  // driver of its kind and answers verifyFunction's failure count.
  std::uint32_t verifyOutput(CFunction* code, const std::string& kind);
  std::uint32_t verifyUpdate(CFunction* code, const std::string& kind);
  std::uint32_t verifyInitialize(CFunction* code, const std::string& kind);
  std::uint32_t verifyStart(CFunction* code, const std::string& kind);
  std::uint32_t verifyInit(CFunction* code, const std::string& kind);
  // Existence, then (both sides present) the signature, the argument
  // declarations, both drivers (model first), the interface description
  // row and the body; the sum of the failures. A function that the code
  // lacks while the model needs it (its interface defined, or the model's
  // statements of the kind leaving slices that no other function runs)
  // counts one failure, and its model slices are recorded as not found.
  std::uint32_t verifyFunction(BZInterface* interface, CFunction* code, TransformDriver& modelDriver,
                               TransformDriver& codeDriver, const std::string& kind);
  // 0 when the function exists on both sides or on neither; 1 (with the
  // "UNDEFINED" row when the model has it) otherwise. Links the interface's
  // name variable with the code function's.
  int checkInterfaceDefined(BZInterface* interface, CFunction* code, const std::string& kind, LinkTable& links);
  // The argument count, each argument's type and name, and the result type
  // against the code function's signature: one failure and one
  // "INTERFACE_VERIFICATION_STATUS" row per mismatch, "PASSED" without any.
  // Records each argument pair in the links.
  std::uint32_t verifyInterface(BZInterface* interface, CFunction* code, const std::string& kind, LinkTable& links);
  // The names of the interface's input and parameter arguments, which its
  // function may only read (engine/verify/read_only_writes.h).
  std::set<std::string> readOnlyArgumentNames(const BZInterface* interface) const;
  // The names of the interface's output and work-variable arguments; for
  // the output function of a model whose update function of its own reads
  // the block signals structure, its block I/O arguments too: what the
  // output function leaves there is what the update computes with. The
  // initialize function's block I/O arguments too: what it leaves there is
  // the start-up state.
  std::vector<std::string> collectArgumentNames(const BZInterface* interface) const;
  // Per argument name, each model slice against the code slice of the same
  // access path; then the calls (matchFunctions). One failure per mismatch
  // and per slice without a partner. A code path whose model slice is a zero
  // dropped at start-up is compared with that zero. The slicers are not
  // owned.
  std::uint32_t verifyBody(const std::vector<std::string>& names, Slicer* modelSlicer, Slicer* codeSlicer,
                           bool ordered, const std::string& kind);
  // Pairs the call slices of both sides by callee from the last call back
  // (in order, or each over the whole code list), compares each pair and
  // counts the mismatches and the calls left without a partner.
  std::uint32_t matchFunctions(Slicer* modelSlicer, Slicer* codeSlicer, bool ordered, const std::string& kind);
  // The position of the code call that partners the model call among those
  // before `cursor` that are not matched yet: of the calls of its name, the
  // last that compares equal, else the last; the list's size when none has
  // its name.
  static std::size_t findPartner(Slice& model, const std::vector<Slice*>& codeCalls, std::size_t cursor,
                                 const std::set<const Slice*>& matched);
  // With the verbose switch: the code function into "<name>_cg.txt".
  void dumpCodeFunction(const CFunction* code) const;

  const std::string& getName() const { return name_; }
  std::string getCodeInfoFolder() const override { return codeInfoFolder_; }
  std::string getTargetName() const override { return targetName_; }
  bool isNotTopModel() const override { return notTopModel_; }
  // Null until buildModel; factory-owned.
  ModelConfiguration* getConfiguration() const { return configuration_; }
  // The model side's global scope; null until attachSymbolTable; factory-owned.
  SymbolTable* getSymbolTable() const override { return symbolTable_; }
  // The five interfaces; null until buildInterfaces; factory-owned.
  BZModelInterface* getOutputInterface() const override { return outputInterface_; }
  BZModelInterface* getUpdateInterface() const { return updateInterface_; }
  BZModelInterface* getInitializeInterface() const { return initializeInterface_; }
  BZModelInterface* getStartInterface() const { return startInterface_; }
  BZModelInterface* getInitInterface() const { return initInterface_; }
  // The model's statements of each function kind.
  StatCompImpl& getOutputBody() { return outputBody_; }
  StatCompImpl& getUpdateBody() { return updateBody_; }
  StatCompImpl& getInitializeBody() { return initializeBody_; }
  StatCompImpl& getStartBody() { return startBody_; }
  StatCompImpl& getInitBody() { return initBody_; }

  // "model" and the name, the configuration options, the blocks, the
  // connectivity table and the five interfaces.
  void print(std::ostream& out) const override;

 private:
  // The header's text; false when it cannot be opened.
  bool readHeaderText(std::string& text) const;
  // The table of the structure that follows the first line matching the
  // start expression, read from the text in place.
  static void parseHeaderTable(std::string& text, const char* startExpression, HeaderTable& table);
  // One "v->member" per member that the table lists for the path, v one new
  // variable node named after the first declaration of arguments; none
  // without either.
  std::vector<ExpressionImpl*> memberExpressions(const std::string& blockPath, const SymbolTable& arguments,
                                                 HeaderTable& table);
  std::uint32_t verifyKind(BZInterface* interface, CFunction* code, StatCompImpl& body, PipelineKind pipeline,
                           const std::string& kind);
  // Whether the driver's body is part of another function's body: update
  // within output on a target with one step function, start and init within
  // initialize in the top model.
  bool runsWithinAnotherFunction(const TransformDriver& modelDriver) const;
  // Whether the update is a function of its own whose interface has a block
  // I/O argument.
  bool updateReadsBlockSignals() const;
  // Whether the initialize function is given the block signals structure,
  // which it finds zeroed at start-up like the states.
  bool initializeTakesBlockSignals() const;
  // The initialize function runs once on zeroed memory: every block signal
  // member it is given holds zero before its statements run. When it is
  // given the block signals, each block's members are set to zero ahead of
  // the initialize body (every scalar of them), tagged with the block, so
  // that code that zeroes them there (a memset of the structure, an explicit
  // zero) compares with that zero and code that writes them another value
  // does not (start_up_zeros.cc).
  void zeroAtStartUp();
  // A kind that the code information lacks while the model's body of it
  // leaves slices to compare: one failure with the "UNDEFINED" row, and the
  // slices recorded as not found. 0 when the body leaves nothing.
  std::uint32_t failMissingFunction(BZInterface* interface, TransformDriver& modelDriver,
                                    TransformDriver& codeDriver, const std::string& kind);
  // Runs the model driver of a function the code lacks and records each of
  // its slices as not found, so that the blocks it holds fail; answers
  // their number.
  std::size_t recordMissingSlices(TransformDriver& modelDriver, const std::string& kind);
  // Declares the name in the symbol table, replacing the object of a name
  // already declared there (or in a parent).
  void declareVariable(const std::string& name, Object* object);
  // The same for each argument of the interface, with its type.
  void declareArguments(const BZInterface* interface);
  // The record of a slice without a partner in the report data.
  void recordUnlinkedSlice(Slice* slice, bool modelSide, const std::string& kind);
  // A model slice that is compared or recorded as not found: each block of
  // a type without a class whose nop output the slice holds records its
  // type as its unsupported form in the function of that kind word, once.
  // A block whose outputs reach no compared slice fails nothing.
  void failUnsupportedBlocksIn(const Slice& modelSlice, const std::string& kind);
  // A code call the model does not make, given the address of an output or
  // a state (or a pointer to one): the model slices of what it may write
  // there are recorded as not verified, so that their blocks fail with it.
  void failWrittenThrough(const Slice& codeCall, const Slicer& modelSlicer, const std::string& kind);
  // A code assignment of an output or a state that pairs with no model
  // slice (a write of some elements over what a loop wrote before): the
  // model slices of the elements it may write were compared with another
  // write or not at all, so they are recorded as not verified and their
  // blocks fail with it.
  void failOverwritten(const Slice& unexpected, const std::map<std::string, Slice*>& model, const std::string& kind);

  // Keeps the code information once read for the rest of the inspection.
  CodeInfoMemo codeInfoMemo_;
  std::string name_;
  std::string codeFolder_;
  std::string codeInfoFolder_;
  std::string targetName_;
  bool notTopModel_;
  std::string functionBeingBuilt_;
  ModelConfiguration* configuration_ = nullptr;
  // Whether a block of a type without a class has an outport: only then do
  // compared slices need a look for its nops.
  bool unsupportedOutputs_ = false;
  BZModelInterface* outputInterface_ = nullptr;
  BZModelInterface* updateInterface_ = nullptr;
  BZModelInterface* initializeInterface_ = nullptr;
  BZModelInterface* startInterface_ = nullptr;
  BZModelInterface* initInterface_ = nullptr;
  std::vector<BZBlock*> blocks_;
  StatCompImpl outputBody_;
  StatCompImpl updateBody_;
  StatCompImpl initializeBody_;
  StatCompImpl startBody_;
  StatCompImpl initBody_;
  // Keyed by the blocks' own texts of their names.
  BlockNames blocksByKtxName_;
  Connectivity connectivity_;
  HeaderTable signalsTable_;
  HeaderTable statesTable_;
  SymbolTable* symbolTable_ = nullptr;
  // The built-in type typeForName gave last: the blocks' port types repeat.
  mutable std::string lastBuiltInName_;
  mutable TObject* lastBuiltInType_ = nullptr;
};

// The "MODEL_INTERFACE_DESC" row of a function interface: its id, the kind
// text, its name, "EMPTY" or "NOT_EMPTY" for what the model side verifies
// (an output or work-variable argument, or a call slice) and for the code
// side's slices. The slicers are not owned; either may be null (no slices).
void emitInterfaceRow(const std::string& table, const std::string& kind, BZInterface* interface, BZModel& model,
                      const Slicer* modelSlicer, const Slicer* codeSlicer);

}  // namespace DVIR

#endif  // DORVA_ENGINE_MODEL_BZ_MODEL_H
