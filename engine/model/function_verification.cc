// The per-function verification entries of BZModel (bz_model.h): for each
// generated function kind, its existence on both sides, its signature, and
// the slice-by-slice comparison of everything its body writes or calls.
#include <algorithm>
#include <iostream>
#include <map>
#include <set>

#include "engine/blocks/bz_block.h"
#include "engine/blocks/bz_interface.h"
#include "engine/blocks/bz_model_interface.h"
#include "engine/inspect/dump_files.h"
#include "engine/inspect/errors.h"
#include "engine/inspect/model_configuration.h"
#include "engine/inspect/result_tables.h"
#include "engine/inspect/verification_status.h"
#include "engine/ir/cfunction.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/factory.h"
#include "engine/ir/link_table.h"
#include "engine/ir/lvalue_paths.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/tree_walks.h"
#include "engine/ir/verbose.h"
#include "engine/model/bz_model.h"
#include "engine/model/verification_drivers.h"
#include "engine/passes/dim_analysis.h"
#include "engine/passes/scalarize_const.h"
#include "engine/tags/tag.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/tag_key.h"
#include "engine/transform/slicer.h"
#include "engine/verify/base_def.h"
#include "engine/verify/definition_recorder.h"
#include "engine/verify/read_only_writes.h"
#include "engine/verify/slice_def.h"
#include "engine/verify/temp_analysis.h"
#include "engine/verify/unexpected_objects.h"
#include "engine/verify/unlinked_def.h"
#include "engine/verify/untranslated_verdict.h"
#include "engine/verify/verifier.h"

namespace DVIR {

namespace {

// One "INTERFACE_VERIFICATION_STATUS" row.
void interfaceRow(const std::string& kind, const BZInterface* interface, int status, const char* reason) {
  appendResultRow("INTERFACE_VERIFICATION_STATUS", kind, interface->getName(), verificationStatusName(status), reason);
}

// A new variable of the name, tagged with the interface in the model tag
// handler: the model side of an interface link.
ExprVarImpl* interfaceVariable(const std::string& name, BZInterface* interface) {
  // Each call makes a fresh variable, so the links of one interface share the interface tag and
  // not one variable object.
  ExprVarImpl* variable = makeVar(name);
  tagWithInterface(modelTagHandler(), interface, variable);
  return variable;
}

// Compares one slice pair, with the verbose report of the outcome; true on
// a match.
bool compareSlices(Slice* model, Slice* code, const std::string& kind) {
  // The model slice goes first and the code slice second; the callers keep that order, also when
  // the model side is a zero slice.
  Verifier verifier(model, code, true, kind);
  const bool match = verifier.verify();
  if (verboseFlag) {
    if (match) {
      std::cout << " passed" << std::endl;
    } else {
      std::cout << " failed" << std::endl << verifier.getLog() << std::endl;
    }
    // This comes after verify() and is done for a match as well as for a mismatch, but only in
    // verbose mode.
    verifier.writeDotFiles(kind);
  }
  return match;
}

}  // namespace

// -- The entries

std::uint32_t BZModel::verifyKind(BZInterface* interface, CFunction* code, StatCompImpl& body, PipelineKind pipeline,
                                  const std::string& kind) {
  // Both drivers are only built here. They run later, inside verifyFunction or
  // recordMissingSlices, so a function that fails the existence check never has its code pipeline
  // run. The prefixes "c_" and "m_" keep the two sides of one kind apart by name.
  std::unique_ptr<TransformDriver> codeDriver = makeCodeDriver(pipeline, "c_" + kind, code, configuration_);
  std::unique_ptr<TransformDriver> modelDriver =
      makeModelDriver(pipeline, "m_" + kind, body, symbolTable_, configuration_);
  return verifyFunction(interface, code, *modelDriver, *codeDriver, kind);
}

// This entry and the four after it differ only in the interface, body and pipeline they hand to
// verifyKind. The code function may be null, which is how a missing function reaches the existence
// check. The result is a failure count, with 0 for no counted failure.
std::uint32_t BZModel::verifyOutput(CFunction* code, const std::string& kind) {
  return verifyKind(outputInterface_, code, outputBody_, PipelineKind::Step, kind);
}
std::uint32_t BZModel::verifyUpdate(CFunction* code, const std::string& kind) {
  return verifyKind(updateInterface_, code, updateBody_, PipelineKind::Step, kind);
}
std::uint32_t BZModel::verifyInitialize(CFunction* code, const std::string& kind) {
  return verifyKind(initializeInterface_, code, initializeBody_, PipelineKind::Initialize, kind);
}
std::uint32_t BZModel::verifyStart(CFunction* code, const std::string& kind) {
  return verifyKind(startInterface_, code, startBody_, PipelineKind::Initialize, kind);
}
// Init sets the initial conditions again at a reset, on state that is not
// zero then: its zero assignments are compared like any other.
std::uint32_t BZModel::verifyInit(CFunction* code, const std::string& kind) {
  return verifyKind(initInterface_, code, initBody_, PipelineKind::Reset, kind);
}

// -- The steps

std::uint32_t BZModel::verifyFunction(BZInterface* interface, CFunction* code, TransformDriver& modelDriver,
                                      TransformDriver& codeDriver, const std::string& kind) {
  // Filled first by the existence check with the function names and then by verifyInterface with
  // the arguments; it becomes the interface definition of this kind only when both sides exist.
  LinkTable links;
  const int existence = checkInterfaceDefined(interface, code, kind, links);
  if (interface == nullptr || !interface->isDefined()) {
    // The code information names no such function: it is missing all the
    // same when the model's body of the kind computes something that no
    // other function runs.
    if (existence != 0 || code != nullptr || interface == nullptr || runsWithinAnotherFunction(modelDriver)) {
      // Reached with 1 when the code has a function that the interface side does not define, and
      // with 0 when neither side has one and nothing needs reporting.
      return static_cast<std::uint32_t>(existence);
    }
    return failMissingFunction(interface, modelDriver, codeDriver, kind);
  }
  // The interface is defined from here on, so a nonzero result can only mean that the code
  // function is null. Past this block, code can be dereferenced.
  if (existence != 0) {
    emitInterfaceRow("MODEL_INTERFACE_DESC", kind, interface, *this, modelDriver.getSlicer(), codeDriver.getSlicer());
    declareArguments(interface);
    // The returned count of slices is dropped on purpose: the missing function already counts as
    // one failure, and the slices are recorded so that their blocks fail with it.
    recordMissingSlices(modelDriver, kind);
    return static_cast<std::uint32_t>(existence);
  }
  dumpCodeFunction(code);
  const std::uint32_t signature = verifyInterface(interface, code, kind, links);
  definitionRecorder().addInterfaceDef(links.makeInterfaceDef(kind));
  std::uint32_t temporaries = 0;
  {
    // The inner scope ends the analysis before the pipelines start; only its count and the
    // definition made from its link table are kept.
    TempAnalysis analysis(code, kind);
    temporaries = analysis.check();
    definitionRecorder().addTempDef(analysis.getLinkTable().makeTempDef(kind));
  }
  const ReadOnlyWrites readOnlyWrites(code, readOnlyArgumentNames(interface), kind);
  // The arguments are declared with their interface types before either pipeline runs, as in the
  // missing-function branch above.
  declareArguments(interface);
  modelDriver.run();
  codeDriver.run();
  emitInterfaceRow("MODEL_INTERFACE_DESC", kind, interface, *this, modelDriver.getSlicer(), codeDriver.getSlicer());
  // These names decide which variables verifyBody compares. Plain inputs and parameters are not
  // among them; writes to those are the business of readOnlyWrites.
  const std::vector<std::string> names = collectArgumentNames(interface);
  // Calls must keep their order except in an initialize function, hence the negated isInitialize()
  // as the ordered flag.
  const std::uint32_t body =
      verifyBody(names, modelDriver.getSlicer(), codeDriver.getSlicer(), !interface->isInitialize(), kind);
  failUntranslatedFunction(*code, *modelDriver.getSlicer(), names, kind);
  definitionRecorder().addUnexpectedObjects(
      Factory::instance()->createUnexpectedObjects(kind, codeDriver.getRoot(), codeTagHandler()));
  // The code pipeline has read the data file by now.
  return signature + temporaries + readOnlyWrites.report(codeDataGlobals()) + body;
}

// These are the arguments the generated function may read but not write. They are gathered by
// name, since the check works on the code function and not on the interface.
std::set<std::string> BZModel::readOnlyArgumentNames(const BZInterface* interface) const {
  std::set<std::string> names;
  for (std::size_t i = 0; i < interface->getArgumentCount(); ++i) {
    if (interface->isInputOrParameter(i)) names.insert(interface->getArgumentName(i));
  }
  return names;
}

// Goes through the whole argument list, read-only ones included, because the bodies can refer to
// them even where they are not compared.
void BZModel::declareArguments(const BZInterface* interface) {
  for (std::size_t i = 0; i < interface->getArgumentCount(); ++i) {
    declareVariable(interface->getArgumentName(i), interface->getArgumentType(i));
  }
}

// Tells whether a body without a function of its own is expected to be so. The test is by address:
// verifyKind passes the member bodies by reference, so the driver's root is the very object
// compared here. The update body counts on an OVT target, the start and init bodies when this is
// the top model.
bool BZModel::runsWithinAnotherFunction(const TransformDriver& modelDriver) const {
  const LObject* body = modelDriver.getRoot();
  const bool ovtTarget = configuration_ != nullptr && configuration_->isOVTTarget();
  return (ovtTarget && body == &updateBody_) || (!notTopModel_ && (body == &startBody_ || body == &initBody_));
}

// Handles an interface that is not defined and has no code function. The model pipeline is run to
// see whether the body computes something: no slices means nothing is missing and the result is 0,
// while five slices still give one failure, not five.
std::uint32_t BZModel::failMissingFunction(BZInterface* interface, TransformDriver& modelDriver,
                                           TransformDriver& codeDriver, const std::string& kind) {
  if (recordMissingSlices(modelDriver, kind) == 0) return 0;
  if (verboseFlag) std::cout << "undefined interface found : " << kind << std::endl;
  interfaceRow(kind, interface, StatusFail, "UNDEFINED");
  emitInterfaceRow("MODEL_INTERFACE_DESC", kind, interface, *this, modelDriver.getSlicer(), codeDriver.getSlicer());
  return 1;
}

// Runs the model pipeline itself, since the slicer has nothing to list before that; callers must
// not have run it already. Assignment and call slices are both recorded as unlinked on the model
// side, and the count tells whether the body does anything.
std::size_t BZModel::recordMissingSlices(TransformDriver& modelDriver, const std::string& kind) {
  modelDriver.run();
  const Slicer* slicer = modelDriver.getSlicer();
  std::size_t count = 0;
  for (const SliceList* slices : {&slicer->assignmentSlices(), &slicer->callSlices()}) {
    for (Slice* slice : *slices) recordUnlinkedSlice(slice, true, kind);
    count += slices->size();
  }
  return count;
}

// Returns 0 when both sides exist or both are absent, and 1 when just one exists. The name link is
// added only if both are there, so the caller has to tell the two zero cases apart by testing the
// interface again.
int BZModel::checkInterfaceDefined(BZInterface* interface, CFunction* code, const std::string& kind,
                                   LinkTable& links) {
  const bool defined = interface != nullptr && interface->isDefined();
  if (defined && code != nullptr) {
    links.addLinked(interfaceVariable(interface->getName(), interface), code->getNameVariable());
    return 0;
  }
  if (defined) {
    if (verboseFlag) std::cout << "undefined interface found : " << interface->getName() << std::endl;
    interfaceRow(kind, interface, StatusFail, "UNDEFINED");
    return 1;
  }
  if (code != nullptr) {
    if (verboseFlag) std::cout << "unexpected interface found when checking for : " << code->getName() << std::endl;
    return 1;
  }
  return 0;
}

// The arguments are all compared before the result type is tested, so a
// function without arguments has its result type tested too.
std::uint32_t BZModel::verifyInterface(BZInterface* interface, CFunction* code, const std::string& kind,
                                       LinkTable& links) {
  if (verboseFlag) std::cout << "=== Verify interface : " << interface->getName() << " ===" << std::endl;
  // The parameters and result are read from this type, so a function without one stops the
  // verification with an internal error and is not counted as a mismatch.
  FunctionType* function = code->getFunctionType();
  if (function == nullptr) {
    throwMessage(Dorva::dorva::ERROR_INTERNAL("the code function " + code->getName() + " has no function type"));
  }
  const std::size_t count = interface->getArgumentCount();
  if (count != function->getParameterCount()) {
    if (verboseFlag) {
      std::cout << "Size mismatch : " << std::endl;
      printObject(std::cout, interface) << std::endl;
      printObject(std::cout, function) << std::endl;
    }
    interfaceRow(kind, interface, StatusFail, "NUMARG_MISMATCH");
    ExprVarImpl* variable = interfaceVariable(interface->getName(), interface);
    // With different counts there is no reliable pairing by position, so each code parameter is
    // recorded as unlinked against the interface itself. The whole mismatch counts as one failure,
    // and neither types, names nor the result are looked at.
    for (std::size_t i = 0; i < function->getParameterCount(); ++i) {
      links.addUnlinked(variable, function->getParameterVariable(i));
    }
    return 1;
  }
  std::uint32_t failures = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const TObject* expectedType = interface->getArgumentType(i);
    const TObject* actualType = function->getParameterType(i);
    // A type that is absent on either side counts as a mismatch, which also keeps equals() from
    // being called on null.
    const bool typeMatches = expectedType != nullptr && actualType != nullptr && expectedType->equals(actualType);
    if (!typeMatches) {
      if (verboseFlag) {
        std::cout << "Type mismatch at position " << i << " : " << std::endl;
        printObject(std::cout, expectedType) << std::endl;
        printObject(std::cout, actualType) << std::endl;
      }
      interfaceRow(kind, interface, StatusFail, "ARGTYPE_MISMATCH");
      ++failures;
    }
    // Tested independently of the type, so one argument can add two failures and two rows. For
    // example, two arguments of which the first has a wrong type and a wrong name give 2, and a
    // non-void result would raise that to 3.
    const bool nameMatches = interface->getArgumentName(i) == function->getParameterName(i);
    if (!nameMatches) {
      if (verboseFlag) {
        std::cout << "Arg name mismatch at position " << i << " : " << std::endl
                  << interface->getArgumentName(i) << std::endl
                  << function->getParameterName(i) << std::endl;
      }
      interfaceRow(kind, interface, StatusFail, "ARGNAME_MISMATCH");
      ++failures;
    }
    // The link is added for a mismatch too, marked as failed, so that the interface definition
    // covers each argument.
    links.addComparison(interfaceVariable(interface->getArgumentName(i), interface), function->getParameterVariable(i),
                        typeMatches && nameMatches);
  }
  const TObject* result = function->getReturnType();
  // Generated entry functions hand results back through their arguments, so a missing result type
  // is treated like a non-void one.
  if (result == nullptr || !result->isVoid()) {
    if (verboseFlag) {
      std::cout << "Return mismatch : " << std::endl << "Expected Void Type" << std::endl;
      printObject(std::cout, result) << std::endl;
    }
    interfaceRow(kind, interface, StatusFail, "RETURNTYPE_MISMATCH");
    return failures + 1;
  }
  if (verboseFlag) std::cout << (failures == 0 ? "passed" : "failed") << std::endl;
  if (failures == 0) interfaceRow(kind, interface, StatusPassed, "PASSED");
  return failures;
}

// Picks the arguments whose writes the body must get right: outputs and DWork in each case, and
// block signals only when they matter beyond the function itself. An argument with several of
// these roles is still listed once. A null interface gives an empty list.
std::vector<std::string> BZModel::collectArgumentNames(const BZInterface* interface) const {
  std::vector<std::string> names;
  if (interface == nullptr) return names;
  // Block signals written by the output function count when a separate update function reads them,
  // since a wrong value would then carry over into that function. For the initialize function they
  // count when it takes them as arguments.
  const bool blockSignals = (interface == outputInterface_ && updateReadsBlockSignals()) ||
                            (interface == initializeInterface_ && initializeTakesBlockSignals());
  for (std::size_t i = 0; i < interface->getArgumentCount(); ++i) {
    if (interface->isOutputArgument(i) || interface->isDWorkArgument(i) ||
        (blockSignals && interface->isBlockIOArgument(i))) {
      names.push_back(interface->getArgumentName(i));
    }
  }
  return names;
}

// Being defined is not enough: the interface must also be the one bound for registration, and it
// must declare at least one block signal.
bool BZModel::initializeTakesBlockSignals() const {
  return initializeInterface_ != nullptr && initializeInterface_->isDefined() &&
         bindingInterface(CodeInfoRegistration) == initializeInterface_ &&
         !initializeInterface_->blockIO().getDeclarations().empty();
}

bool BZModel::updateReadsBlockSignals() const {
  return updateInterface_ != nullptr && updateInterface_->isDefined() &&
         bindingInterface(CodeInfoUpdate) == updateInterface_ && !updateInterface_->blockIO().getDeclarations().empty();
}

namespace {

// The target of an assignment slice; null for any other root.
const ExpressionImpl* assignedTarget(const Slice& slice) {
  // The assignment keeps its target as operand 0 and its value as operand 1; calleeCall below
  // relies on the second.
  const ExpressionImpl* root = slice.getRoot();
  return root != nullptr && root->getKind() == Kind::Assign ? root->getOperand(0) : nullptr;
}

// An access path with its dereferences dropped and arrows written as dots:
// *y, y[k] and y->m all reach into what y points to.
std::string storagePath(std::string path) {
  // Only used to compare places, never to print or look up a path, because the result no longer
  // tells a pointer from what it points to.
  path.erase(std::remove(path.begin(), path.end(), '*'), path.end());
  // The search resumes at the last replacement: "a->b->c" becomes "a.b->c" and then "a.b.c".
  for (std::size_t at = path.find("->"); at != std::string::npos; at = path.find("->", at)) path.replace(at, 2, ".");
  return path;
}

// Whether one access path lies within the other: equal, or the longer one
// continues the shorter with a member or an element.
bool pathsNest(const std::string& a, const std::string& b) {
  const std::string first = storagePath(a);
  const std::string second = storagePath(b);
  const std::string& shorter = first.size() <= second.size() ? first : second;
  const std::string& longer = first.size() <= second.size() ? second : first;
  if (longer.compare(0, shorter.size(), shorter) != 0) return false;
  // The next character must start a member or an element, or else a common beginning would be
  // enough. "y.a" contains "y.a[2]" and "y.a.b", but not "y.ab".
  return longer.size() == shorter.size() || longer[shorter.size()] == '.' || longer[shorter.size()] == '[';
}

// Whether two assignments of one variable may write a common element: not
// when both write constant element ranges of one array that do not meet,
// nor when neither access path lies within the other.
bool writesMeet(const Slice& a, const Slice& b) {
  const ExpressionImpl* first = assignedTarget(a);
  const ExpressionImpl* second = assignedTarget(b);
  if (first == nullptr || second == nullptr) return false;
  if (first->getKind() == Kind::Subscript && second->getKind() == Kind::Subscript &&
      identifierPathOf(first->getOperand(0)) == identifierPathOf(second->getOperand(0))) {
    const IndexRange one = constantIndexRange(first->getOperand(1));
    const IndexRange other = constantIndexRange(second->getOperand(1));
    if (one.valid && other.valid) {
      // Ranges are half open, from start up to start + count. Start 0 with count 4 and start 4
      // with count 2 do not meet, since 4 < 4 is false; start 3 with count 2 does meet the first,
      // as 3 < 4 and 0 < 5.
      return one.start < other.start + other.count && other.start < one.start + one.count;
    }
    // Same array but an index that is not constant: an overlap cannot be ruled out, so it is
    // assumed.
    return true;
  }
  return pathsNest(identifierPathOf(first), identifierPathOf(second));
}

}  // namespace

// An unexpected write in the code can spoil an element that the model computes correctly, so the
// model slices it may touch fail too. Only the records are added; the caller has already counted
// the unexpected write.
void BZModel::failOverwritten(const Slice& unexpected, const SliceMap& model, const std::string& kind) {
  for (const auto& entry : model) {
    if (writesMeet(unexpected, *entry.second)) recordUnlinkedSlice(entry.second, true, kind);
  }
}

std::uint32_t BZModel::verifyBody(const std::vector<std::string>& names, Slicer* modelSlicer, Slicer* codeSlicer,
                                  bool ordered, const std::string& kind) {
  if (verboseFlag) std::cout << "=== Verify body ===" << std::endl;
  std::uint32_t failures = 0;
  // The loop below visits only the given names, so with no names at all a code assignment would go
  // unnoticed. It counts as one failure however many assignments there are.
  if (names.empty() && !codeSlicer->assignmentSlices().empty()) {
    if (verboseFlag) std::cout << "Error: unexpected defines in C" << std::endl;
    failures = 1;
  }
  for (const std::string& name : names) {
    if (verboseFlag) std::cout << name << " : " << std::endl;
    SliceMap model = modelSlicer->slicesForVariable(name);
    SliceMap code = codeSlicer->slicesForVariable(name);
    // Both sides cut into the same element ranges, so that the slices pair by
    // access path.
    DimAnalysis(&model, &code).run();
    // What the model sets to zero at start-up is left out of its slices;
    // code that writes such a path is compared with that zero.
    const SliceMap zeroes = modelSlicer->zeroSlicesForVariable(name);
    for (const auto& [path, slice] : model) {
      if (verboseFlag) std::cout << path << " --> ";
      const auto partner = code.find(path);
      if (partner == code.end()) {
        if (verboseFlag) std::cout << "error: expected variable not defined " << std::endl;
        recordUnlinkedSlice(slice, true, kind);
        ++failures;
      } else {
        // An unlinked slice gets this through recordUnlinkedSlice, so a paired slice needs the
        // call here.
        failUnsupportedBlocksIn(*slice, kind);
        if (!compareSlices(slice, partner->second, kind)) ++failures;
      }
    }
    for (const auto& [path, slice] : code) {
      // Paths found on both sides were compared in the first loop; what remains was written by the
      // code alone.
      if (model.count(path) != 0) continue;
      const auto zero = zeroes.find(path);
      // A zero slice is consulted only if the code writes the path. Code that leaves out the zero
      // assignment therefore causes no failure here.
      if (zero != zeroes.end()) {
        if (verboseFlag) std::cout << path << " --> ";
        if (!compareSlices(zero->second, slice, kind)) ++failures;
        continue;
      }
      if (verboseFlag) std::cout << path << std::endl << "error: unexpected variable define found " << std::endl;
      recordUnlinkedSlice(slice, false, kind);
      ++failures;
      failOverwritten(*slice, model, kind);
    }
  }
  failures += matchFunctions(modelSlicer, codeSlicer, ordered, kind);
  if (verboseFlag) std::cout << (failures != 0 ? "failed" : "passed") << std::endl;
  return failures;
}

// Pairs calls from the last to the first, then reports what is left on either side. With ordered
// set, model calls A, B against code calls B, A pair only B: the cursor drops from 2 to 1, A lies
// beyond it, and the leftover A on each side gives 2 failures. Unordered, both calls find a
// partner.
std::uint32_t BZModel::matchFunctions(Slicer* modelSlicer, Slicer* codeSlicer, bool ordered, const std::string& kind) {
  const SliceList& modelCalls = modelSlicer->callSlices();
  const SliceList& codeCalls = codeSlicer->callSlices();
  // Holds slices of both sides, told apart by their addresses. It keeps a code call from serving
  // two model calls and drives the leftover loops below.
  std::set<const Slice*> matched;
  std::uint32_t failures = 0;
  // The code calls before the cursor are still to be searched, last first.
  std::size_t cursor = codeCalls.size();
  for (std::size_t m = modelCalls.size(); m-- > 0;) {
    if (cursor == 0) break;
    // The full range is searched again for each model call; the matched set alone then excludes
    // the calls already used.
    if (!ordered) cursor = codeCalls.size();
    Slice* model = modelCalls[m];
    if (verboseFlag) std::cout << model->getName() << " : " << std::endl;
    const std::size_t partnerAt = findPartner(*model, codeCalls, cursor, matched);
    if (partnerAt == codeCalls.size()) {
      cursor = 0;
      break;
    }
    Slice* partner = codeCalls[partnerAt];
    cursor = partnerAt + 1;  // just after the partner: the next ordered search starts there
    matched.insert(model);
    matched.insert(partner);
    failUnsupportedBlocksIn(*model, kind);
    if (!compareSlices(model, partner, kind)) ++failures;
  }
  for (Slice* model : modelCalls) {
    if (matched.count(model) != 0) continue;
    if (verboseFlag) std::cout << model->getName() << " --> " << "error: expected func not defined " << std::endl;
    recordUnlinkedSlice(model, true, kind);
    ++failures;
  }
  for (Slice* code : codeCalls) {
    if (matched.count(code) != 0) continue;
    if (verboseFlag) std::cout << code->getName() << " --> " << "error: unexpected func found " << std::endl;
    recordUnlinkedSlice(code, false, kind);
    ++failures;
    // A function the model calls, called once more: the blocks that call
    // it fail with it.
    for (Slice* model : modelCalls) {
      // Unmatched model calls were recorded in the loop above, so only matched ones are added
      // here. This adds records, not failures.
      if (matched.count(model) != 0 && model->getName() == code->getName()) recordUnlinkedSlice(model, true, kind);
    }
    // An extra call can also change data through its arguments, which affects blocks that have
    // nothing to do with the called function.
    failWrittenThrough(*code, *modelSlicer, kind);
  }
  return failures;
}

namespace {

// The call that a call slice evaluates, under the controls it runs under.
const ExpressionImpl* calleeCall(const Slice& slice) {
  // Each PhiOpnd wraps the value in its operand 0, so the loop peels off the controls until the
  // call is reached. A value that is not a call gives null.
  const ExpressionImpl* value = slice.getRoot() != nullptr ? slice.getRoot()->getOperand(1) : nullptr;
  while (value != nullptr && value->getKind() == Kind::PhiOpnd) value = value->getOperand(0);
  return value != nullptr && value->getKind() == Kind::Func ? value : nullptr;
}

// The access paths that a call argument lets the callee write below: the
// location whose address it is, or what a pointer or array points to.
std::vector<std::string> pathsReachedThrough(const ExpressionImpl* argument) {
  while (argument != nullptr && argument->getKind() == Kind::Cast) argument = argument->getOperand(0);
  // Arguments with no variable at their root, such as constants, give the callee no place to
  // write.
  if (argument == nullptr || rootVariableName(argument).empty()) return {};
  if (argument->getKind() == Kind::AddressOf) return {identifierPathOf(argument->getOperand(0))};
  const std::string path = identifierPathOf(argument);
  // Both spellings are needed because isWithin compares text as it stands: "*p" covers a direct
  // dereference and "p" covers an element such as p[0].
  return {"*" + path, path};
}

// Works in one direction only, unlike pathsNest: the path must equal the prefix or lie below it.
bool isWithin(const std::string& path, const std::string& prefix) {
  return path.compare(0, prefix.size(), prefix) == 0 &&
         (path.size() == prefix.size() || path[prefix.size()] == '.' || path[prefix.size()] == '[');
}

}  // namespace

// Fails the model assignments whose targets an unexpected code call may write through its
// arguments. This is judged from the argument expressions alone, not from what the callee does,
// and it leaves the failure count to the caller.
void BZModel::failWrittenThrough(const Slice& codeCall, const Slicer& modelSlicer, const std::string& kind) {
  const ExpressionImpl* call = calleeCall(codeCall);
  if (call == nullptr) return;
  std::vector<std::string> prefixes;
  for (std::size_t i = 0; i < call->getOperandCount(); ++i) {
    for (const std::string& path : pathsReachedThrough(call->getOperand(i))) prefixes.push_back(path);
  }
  for (Slice* model : modelSlicer.assignmentSlices()) {
    const ExpressionImpl* target = model->getRoot() != nullptr ? model->getRoot()->getOperand(0) : nullptr;
    if (target == nullptr || !isLValueKind(target)) continue;
    const std::string path = identifierPathOf(target);
    for (const std::string& prefix : prefixes) {
      if (!isWithin(path, prefix)) continue;
      recordUnlinkedSlice(model, true, kind);
      // One matching prefix is enough; going on could record the same slice twice.
      break;
    }
  }
}

// Several calls of one function (instances of one referenced model) may
// stand in another order; the one that compares equal is the partner.
std::size_t BZModel::findPartner(Slice& model, const SliceList& codeCalls, std::size_t cursor,
                                 const std::set<const Slice*>& matched) {
  // Remembers the nearest candidate of the right name. If none compares equal, that one is
  // returned, so the caller reports a failed comparison rather than a missing call; the list size
  // means that no name matched.
  std::size_t first = codeCalls.size();
  for (std::size_t at = cursor; at-- > 0;) {
    Slice* candidate = codeCalls[at];
    if (matched.count(candidate) != 0 || candidate->getName() != model.getName()) continue;
    if (first == codeCalls.size()) first = at;
    // A trial only: the empty kind and the bare compare() leave the reported verification to
    // compareSlices afterwards.
    Verifier trial(&model, candidate, true, "");
    if (trial.compare(model.getRoot(), candidate->getRoot())) return at;
  }
  return first;
}

// The failure is counted by the caller.
void BZModel::recordUnlinkedSlice(Slice* slice, bool modelSide, const std::string& kind) {
  // The two sides get different verdicts: a model slice without a partner failed to verify, while
  // a code slice without one is unexpected. Only the model side has blocks to mark as unsupported.
  Factory* factory = Factory::instance();
  if (modelSide) {
    if (slice != nullptr) failUnsupportedBlocksIn(*slice, kind);
    definitionRecorder().addUnLinkedDef(factory->createBlockUnLinkedDef(slice, StatusFailedToVerify, kind));
  } else {
    definitionRecorder().addUnLinkedDef(factory->createCodeUnLinkedDef(slice, StatusUnexpected, kind));
  }
}

void BZModel::failUnsupportedBlocksIn(const Slice& modelSlice, const std::string& kind) {
  // Leaves early when the model has no unsupported outputs, which saves the walk over the slice.
  if (!unsupportedOutputs_ || modelSlice.getRoot() == nullptr) return;
  TagHandler* handler = modelTagHandler();
  TagObjectSet blocks;
  // Blocks come from two places: the tag on the slice root, and the tags of the Nop expressions
  // inside it, which are looked up by the slot that holds them.
  flattenTags(handler->getTagFor(modelSlice.getRoot()), BlockTagKind, blocks);
  std::vector<ExpressionImpl**> slots;
  collectAllDistinctExprSlots(modelSlice.getRoot(), slots);
  for (ExpressionImpl** slot : slots) {
    if (*slot == nullptr || (*slot)->getKind() != Kind::Nop) continue;
    flattenTags(handler->getTag(keyForSlot(slot)), BlockTagKind, blocks);
  }
  for (Object* object : blocks) {
    // The cast relies on the BlockTagKind filter above, which limits the set to blocks.
    auto* block = static_cast<BZBlock*>(object);
    if (!block->isUnsupport()) continue;
    // Once per block: its other slices fail with it all the same.
    if (block->getUnsupportedForms().empty()) block->recordUnsupportedForm(kind, "the block type is not supported");
  }
}

void BZModel::dumpCodeFunction(const CFunction* code) const {
  // The name goes through safeFileStem because it becomes part of a file name.
  if (verboseFlag && code != nullptr) writeObjectToFile(safeFileStem(code->getName()) + "_cg.txt", code);
}

void emitInterfaceRow(const std::string& table, const std::string& kind, BZInterface* interface, BZModel& model,
                      const Slicer* modelSlicer, const Slicer* codeSlicer) {
  if (interface == nullptr) return;
  // The model column is NOT_EMPTY if there is an argument to compare or a call slice, so an
  // interface with inputs only and no calls shows EMPTY. The code column looks at slices alone.
  // Either slicer may be null and then adds nothing.
  const bool modelVerifies = !model.collectArgumentNames(interface).empty() ||
                             (modelSlicer != nullptr && !modelSlicer->callSlices().empty());
  const bool codeHasSlices = codeSlicer != nullptr &&
                             (!codeSlicer->assignmentSlices().empty() || !codeSlicer->callSlices().empty());
  appendResultRow(table, std::to_string(interface->id()), kind, interface->getName(),
                  modelVerifies ? "NOT_EMPTY" : "EMPTY", codeHasSlices ? "NOT_EMPTY" : "EMPTY");
}

}  // namespace DVIR
