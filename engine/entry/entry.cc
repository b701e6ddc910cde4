#include "engine/entry/entry.h"

#include <exception>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/blocks/interface_registry.h"
#include "engine/codereader/code_data_reader.h"
#include "engine/codereader/front_end_parse.h"
#include "engine/codereader/parse_driver.h"
#include "engine/codereader/translate_unit.h"
#include "engine/codereader/untranslated_report.h"
#include "engine/inspect/configuration_access.h"
#include "engine/inspect/errors.h"
#include "engine/inspect/host_evaluator.h"
#include "engine/inspect/model_configuration.h"
#include "engine/inspect/profiler.h"
#include "engine/inspect/result_tables.h"
#include "engine/ir/inspection_context.h"
#include "engine/ir/ir_error.h"
#include "engine/ir/translation_unit.h"
#include "engine/ir/verbose.h"
#include "engine/model/bz_model.h"
#include "engine/model/unsupported_forms.h"
#include "engine/report/report_data.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/tag_key.h"
#include "frontend/base/exceptions.h"
#include "host/include/bzsv.h"
#include "host/include/host_exceptions.h"
#include "preprocessor/types_header.h"

const char* dorva2_version = DORVA_VERSION;
const char* dorva2_build_date = DORVA_BUILD_DATE;

namespace DVIR {

namespace {

struct InspectionOptions {
  std::string modelName;
  std::string codeFolder;    // ends in "/"
  std::string headerFolder;  // ends in "/"
  std::string resultFile;
  bool notTopModel = false;
  bool verbose = false;
  std::string tempFolder;
  std::string targetName;
  std::string statusFile;
  std::string dataFileName;
};

InspectionOptions readOptions(const qzArray* configuration) {
  InspectionOptions options;
  options.modelName = getStringOption(configuration, "getModelName");
  options.codeFolder = withSeparator(getStringOption(configuration, "getDerivedCodeFolder"));
  options.headerFolder = withSeparator(getStringOption(configuration, "getHeaderPath"));
  options.resultFile = getStringOption(configuration, "getTvfFile");
  options.notTopModel = !getBoolOption(configuration, "getTopModel", 0);
  options.verbose = getBoolOption(configuration, "getVerbose", 0);
  options.tempFolder = getStringOption(configuration, "getTempDir");
  options.targetName = getStringOption(configuration, "getTargetName");
  options.statusFile = options.codeFolder + "Verification_Status";
  options.dataFileName = options.modelName + "_data";
  return options;
}

// Each inspection starts from a clean state: nothing of an earlier inspection
// in the same load reaches this one's result file. The working state of the
// reading, the building and the passes lives in the inspection's context;
// these are the services that last for the load.
void resetInspectionState() {
  ResultTableStore::instance().clear();
  if (ReportData* report = ReportData::instance()) report->reset();
  resetInterfaceRegistry();
  quop::resetTypesHeaderRewrite();
  resetTagHandlers();
  releaseSyntaxTrees();
}

// Lets go of the syntax trees when the inspection ends, however it ends: the
// code IR holds what it needs of them.
class SyntaxTreesReleased {
 public:
  SyntaxTreesReleased() = default;
  SyntaxTreesReleased(const SyntaxTreesReleased&) = delete;
  SyntaxTreesReleased& operator=(const SyntaxTreesReleased&) = delete;
  ~SyntaxTreesReleased() { releaseSyntaxTrees(); }
};

void progress(const char* line) {
  if (verboseFlag) std::cout << line << std::endl;
}

// The IR raises its messages through this hook, so that they become the host
// errors of the entry's handler.
void raiseIrMessageAsHostError(IrMessage message, const std::string& text) {
  switch (message) {
    case IrMessage::UnsupportedStatExpr:
      throwMessage(Dorva::dorva::ERROR_UNSUPPORTED_STAT_EXPR(text));
    case IrMessage::Internal:
      throwMessage(Dorva::dorva::ERROR_INTERNAL(text));
  }
  throwMessage(Dorva::dorva::ERROR_INTERNAL(std::string(irMessageName(message)) + ": " + text));
}

// The phases of an inspection, from reading the code to writing the result
// file. resultWritten receives what writing the result file gave.
std::uint32_t runPhases(const InspectionOptions& options, int& resultWritten) {
  progress("=== PARSING TARGET CODE ===");
  BZModel model(options.modelName, options.codeFolder, options.codeFolder, options.targetName, options.notTopModel);
  if (!parseSourceFile(options.codeFolder, options.modelName, options.headerFolder,
                       withSeparator(options.tempFolder))) {
    throwMessage(Dorva::dorva::ERROR_NORBA(modelSourcePath(options.codeFolder, options.modelName)));
  }
  TranslationUnit* code = translateParsedTree();
  if (code == nullptr) throwMessage(Dorva::dorva::ERROR_INTERNAL("no code root for " + options.modelName));
  Profiler parsingCode("PARSING_CODE");

  progress("=== PARSING MODEL ===");
  model.attachSymbolTable(&code->getGlobalScope());
  model.buildModel();
  Profiler parsingModel("PARSING_MODEL");

  ModelConfiguration* configuration = model.getConfiguration();
  configuration->addOption("CCodePath", OPTION_TEXT, options.codeFolder);
  configuration->addOption("CodeDataFileName", OPTION_TEXT, options.dataFileName);
  configuration->addOption("CodeHeaderPath", OPTION_TEXT, options.headerFolder);
  configuration->addOption("TempDir", OPTION_TEXT, options.tempFolder);

  progress("=== START VERIFICATION ===");
  std::uint32_t failures = 0;
  failures += model.verifyOutput(code->findFunction(model.getOutputFunctionName()), "output");
  failures += model.verifyUpdate(code->findFunction(model.getUpdateFunctionName()), "update");
  failures += model.verifyInitialize(code->findFunction(model.getInitializeFunctionName()), "initialize");
  failures += model.verifyStart(code->findFunction(model.getStartFunctionName()), "start");
  failures += model.verifyInit(code->findFunction(model.getInitFunctionName()), "init");
  failures += reportUntranslatedConstructs(*code);
  if (const TranslationUnit* data = codeDataUnit()) failures += reportUntranslatedConstructs(*data);
  failures += reportUnsupportedForms(model);
  Profiler verificationEngine("VERIFICATION_ENGINE");

  // The report looks no slot up: the slot keys' index goes before its
  // result rows grow.
  releaseSlotKeyIndex();
  progress("=== REPORT DATA PROCESSING ===");
  ReportData* report = ReportData::instance();
  if (report == nullptr) throwMessage(Dorva::dorva::ERROR_INTERNAL("no report data"));
  report->computeStatuses();
  Profiler prepareReport("PREPARE_REPORT");
  report->prepare(model);
  Profiler exportResults("EXPORT_RESULTS");
  if (verboseFlag) {
    std::ofstream status(options.statusFile, std::ios::out | std::ios::trunc);
    if (status) report->print(status);
  }
  Profiler endOfVerification("END_OF_VERIFICAION");

  resultWritten = writeResultTables(options.resultFile, "verification_data");
  progress("=== VERIFICATION FINISHED ===");
  return failures;
}

// Records the messages of the exception in "ERRORS", declares
// "INSPECTION_FAILURES" and writes the result file.
void recordFailure(const zb::except::IUserException& exception, const InspectionOptions& options) {
  writeErrorMessages(exception, "ERRORS");
  declareFailureTable("INSPECTION_FAILURES");
  writeResultTables(options.resultFile, "verification_data");
}

// Raises the message and records it like a caught host user exception.
[[noreturn]] void failWith(const textres::BaseMsgID& message, const InspectionOptions& options) {
  try {
    throwMessage(message);
  } catch (const zb::except::IUserException& exception) {
    recordFailure(exception, options);
    throw;
  }
}

std::uint32_t inspect(qzArray* arguments) {
  const InspectionOptions options = readOptions(arguments);
  // Dropped when the inspection ends, after the syntax trees.
  const InspectionContext context;
  resetInspectionState();
  // The rows wait in the temporary folder until the result file is written.
  ResultTableStore::instance().spoolTo(withSeparator(options.tempFolder));
  declareStandardResultTables();
  verboseFlag = options.verbose ? 1 : 0;
  setIrMessageRaiser(raiseIrMessageAsHostError);
  installHostEvaluator();
  installInterfaceResultLookup();
  installCodeDataFileReader();
  Profiler initPoint("INIT_POINT");
  CSimpleAllAllocListsGuard guard(0, nullptr);
  const SyntaxTreesReleased treesReleased;
  int resultWritten = 0;
  std::uint32_t failures = 0;
  try {
    failures = runPhases(options, resultWritten);
  } catch (const Quillon::System::FatalException&) {
    guard.status = 1;
    throw;
  } catch (const zb::except::IUserException& exception) {
    guard.status = 1;
    recordFailure(exception, options);
    throw;
  } catch (const std::exception& exception) {
    guard.status = 1;
    failWith(Dorva::dorva::ERROR_INTERNAL(exception.what()), options);
  } catch (const norba::xBase& exception) {
    guard.status = 1;
    failWith(Dorva::dorva::ERROR_INTERNAL(exception.msg.c_str()), options);
  } catch (...) {
    guard.status = 1;
    failWith(Dorva::dorva::ERROR_INTERNAL("an exception of unknown type"), options);
  }
  // A result file that could not be written is a failed inspection, not a
  // count: the host learns it as an error.
  if (resultWritten != 0) throwMessage(Dorva::dorva::ERROR_RESULT_FILE(options.resultFile));
  return failures;
}

}  // namespace

}  // namespace DVIR

std::uint32_t dorvaMain(qzArray* arguments) {
  try {
    return DVIR::inspect(arguments);
  } catch (const std::exception& exception) {
    DVIR::throwMessage(Dorva::dorva::ERROR_INTERNAL(exception.what()));
  }
}
