/*
 * Turns a model description into live host state: data-dictionary objects on one side, registered
 * host functions that answer by name on the other. StagedModel takes the blocks one at a time,
 * making a dictionary object and a served-model part from each, and its install() then adds the
 * configuration set and swaps the function registrations. installModel() feeds it from a finished
 * description, loadModel() lets the file reader feed it. The registered functions come from one
 * table of handlers, which check their arguments, ask the ServedModel and hand back a new array
 * through setResult(). installedNames records what has to be unregistered before the next model or
 * by uninstallModel().
 */
#include "host/src/model_host.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "host/include/pn.h"
#include "host/include/tvf.h"
#include "host/src/host_functions.h"
#include "host/src/served_model.h"
#include "host/src/value_parsing.h"

namespace standin {

namespace {

using Model = std::shared_ptr<const ServedModel>;
using Block = ServedModel::Block;
using Arrays = qzArray**;

// Each name serves twice: as the key in the handler table, under which the function is registered,
// and as the prefix of its error texts. A caller has to use exactly this spelling.
const char* const kGetActiveConfigSet = "dorva.internal.getActiveConfigSet";
const char* const kGetRootInportList = "dorva.internal.getRootInportList";
const char* const kGetBlockList = "dorva.internal.getBlockList";
const char* const kGetBid = "Brenza.ID.getBID";
const char* const kGetKtxName = "dorva.internal.getKTXName";
const char* const kGetDataStoreKtxName = "dorva.internal.getDataStoreKTXName";
const char* const kGetActualSrc = "dorva.internal.getActualSrc";
const char* const kGetActualDst = "dorva.internal.getActualDst";
const char* const kGetValue = "dorva.internal.getValue";
const char* const kGetHcwsFunSpec = "dorva.internal.getHCWSFunSpec";
const char* const kEvalStr = "dorva.internal.evalStr";
const char* const kExtractCodeInfo = "dorva.internal.extractCodeInfo";

// Handle of the configuration set's data-dictionary object.
double configSetHandle = 0;

// The host functions registered by installModel.
std::vector<std::string> installedNames;

// Argument checks -----------------------------------------------------------

void expectArguments(const char* function, int nrhs, int wanted) {
  // The handlers call this before they touch prhs, since the checks below index prhs without a
  // bound of their own. The count must match exactly; extra arguments are refused too.
  if (nrhs != wanted) {
    raiseHostError(std::string(function) + " expects " + std::to_string(wanted) + " arguments, got " +
                   std::to_string(nrhs) + ".");
  }
}

// The argument's position is zero-based in the code and one-based in the message: at 2 is reported
// as argument 3.
void expectText(const char* function, qzArray* prhs[], int at) {
  if (!qzIsChar(prhs[at])) raiseHostError(std::string(function) + ": argument " + std::to_string(at + 1) + " must be a text.");
}

// The text ends at the first null character, as qzArrayToStdString() reads it, so a padded char
// matrix gives just its leading text.
std::string textArgument(const char* function, qzArray* prhs[], int at) {
  expectText(function, prhs, at);
  return qzArrayToStdString(prhs[at]);
}

// A 1 x 1 double passes; a logical or int32 scalar is refused rather than converted. The count
// check also makes the read of element 0 below valid, as an empty double array has no such
// element.
double numberArgument(const char* function, qzArray* prhs[], int at) {
  if (!qzIsDouble(prhs[at]) || qzGetNumberOfElements(prhs[at]) != 1) {
    raiseHostError(std::string(function) + ": argument " + std::to_string(at + 1) + " must be one number.");
  }
  return qzGetPr(prhs[at])[0];
}

// The handle is looked up as the double it arrives as, without rounding.
const Block& blockArgument(const Model& model, const char* function, qzArray* prhs[], int at) {
  const double handle = numberArgument(function, prhs, at);
  const Block* block = model->findBlock(handle);
  // The dereference below counts on raiseHostError() not returning. std::to_string() prints a
  // double with six decimals, so the handle 12 appears as 12.000000 in the message.
  if (block == nullptr) raiseHostError(std::string(function) + ": no block has the handle " + std::to_string(handle) + ".");
  return *block;
}

// Port indexes count from zero. This checks the form of the number, not whether the block has such
// a port.
std::size_t portArgument(const char* function, qzArray* prhs[], int at) {
  const double port = numberArgument(function, prhs, at);
  // The round trip through size_t drops a fraction: 2.5 becomes 2 and differs, so it is refused,
  // while 2.0 comes back equal. The sign is tested first because the conversion of a negative
  // number such as -3 is undefined.
  if (port < 0 || port != static_cast<double>(static_cast<std::size_t>(port))) {
    raiseHostError(std::string(function) + ": the port index must be a non-negative integer.");
  }
  return static_cast<std::size_t>(port);
}

// For the functions that take a model name as their first argument: one model is installed at a
// time, and a question about another one is an error, not an empty answer.
void expectModel(const Model& model, const char* function, qzArray* prhs[]) {
  const std::string name = textArgument(function, prhs, 0);
  if (name != model->model()) raiseHostError(std::string(function) + ": the model '" + name + "' is not loaded.");
}

// Takes over result in both cases. A handler must not use or destroy the array after this call.
void setResult(int nlhs, Arrays plhs, qzArray* result) {
  if (nlhs >= 1) {
    plhs[0] = result;
  } else {
    // With no output asked for, plhs is left untouched and the array has no other owner, so it
    // would leak if it were not destroyed here.
    qzDestroyArray(result);
  }
}

// The row keeps the order of the list; an empty list gives a 1 x 0 array, not 0 x 0.
qzArray* handleRow(const std::vector<double>& handles) {
  qzArray* row = qzCreateDoubleMatrix_730(1, handles.size(), qzREAL);
  std::copy(handles.begin(), handles.end(), qzGetPr(row));
  return row;
}

// Absent and empty are different here: an absent text raises an error that names the block by its
// bid, while a present but empty one is returned as an empty string.
qzArray* optionalText(const Model& model, ServedModel::Text text, const Block& block, const char* what) {
  if (!text.present()) raiseHostError("The block " + std::string(model->text(block.bid)) + " has no " + what + ".");
  return qzCreateString(model->c_str(text));
}

// A referenced model's code information is found only in its own code
// folder.
void expectCodeFolder(const ServedModel& model, const std::string& name, const std::string& folder) {
  // A model that is not listed as referenced passes unchecked; this includes the installed model
  // itself unless the file lists it.
  const auto referenced = model.referencedCodeFolders().find(name);
  if (referenced == model.referencedCodeFolders().end()) return;
  std::error_code error;
  // equivalent() compares what the paths resolve to, so different spellings of one folder match.
  // With the error code passed in, a folder that does not exist gives false instead of an
  // exception and ends in the message below.
  if (!std::filesystem::equivalent(folder, referenced->second, error)) {
    raiseHostError("The code of the model '" + name + "' is in " + referenced->second + ", not in " + folder + ".");
  }
}

// Handlers ------------------------------------------------------------------

using Handler = void (*)(const Model&, int, Arrays, int, Arrays);

// The lambdas capture nothing and get the model as a parameter, so they convert to plain function
// pointers and one table, built on first use, serves each model installed later. install() and
// modelHostFunctionNames() both walk it, so a new entry here is registered and listed without
// further changes.
const std::vector<std::pair<std::string, Handler>>& handlers() {
  static const std::vector<std::pair<std::string, Handler>> table = {
      {kGetActiveConfigSet,
       [](const Model& model, int nlhs, Arrays plhs, int nrhs, Arrays prhs) {
         expectArguments(kGetActiveConfigSet, nrhs, 1);
         expectModel(model, kGetActiveConfigSet, prhs);
         // The handle comes from the file-level variable at the time of the call, not from the
         // served model passed in; install() sets it.
         setResult(nlhs, plhs, qzCreateDoubleScalar(configSetHandle));
       }},
      {kGetRootInportList,
       [](const Model& model, int nlhs, Arrays plhs, int nrhs, Arrays prhs) {
         expectArguments(kGetRootInportList, nrhs, 1);
         expectModel(model, kGetRootInportList, prhs);
         setResult(nlhs, plhs, handleRow(model->rootInports()));
       }},
      {kGetBlockList,
       [](const Model& model, int nlhs, Arrays plhs, int nrhs, Arrays prhs) {
         expectArguments(kGetBlockList, nrhs, 1);
         expectModel(model, kGetBlockList, prhs);
         setResult(nlhs, plhs, handleRow(model->sortedBlocks()));
       }},
      {kGetBid,
       [](const Model& model, int nlhs, Arrays plhs, int nrhs, Arrays prhs) {
         expectArguments(kGetBid, nrhs, 1);
         setResult(nlhs, plhs, qzCreateString(model->c_str(blockArgument(model, kGetBid, prhs, 0).bid)));
       }},
      {kGetKtxName,
       [](const Model& model, int nlhs, Arrays plhs, int nrhs, Arrays prhs) {
         expectArguments(kGetKtxName, nrhs, 1);
         const Block& block = blockArgument(model, kGetKtxName, prhs, 0);
         setResult(nlhs, plhs, optionalText(model, block.ktxName, block, "generated-code name"));
       }},
      {kGetDataStoreKtxName,
       [](const Model& model, int nlhs, Arrays plhs, int nrhs, Arrays prhs) {
         expectArguments(kGetDataStoreKtxName, nrhs, 1);
         const Block& block = blockArgument(model, kGetDataStoreKtxName, prhs, 0);
         setResult(nlhs, plhs, optionalText(model, block.dataStoreName, block, "data store"));
       }},
      {kGetActualSrc,
       [](const Model& model, int nlhs, Arrays plhs, int nrhs, Arrays prhs) {
         expectArguments(kGetActualSrc, nrhs, 2);
         const Block& block = blockArgument(model, kGetActualSrc, prhs, 0);
         const std::size_t port = portArgument(kGetActualSrc, prhs, 1);
         const auto segments = model->sources(block, port);
         const std::size_t rows = segments.size();
         // Cells are stored column by column, so a segment's four values lie rows apart. With two
         // segments, the second one (r = 1) fills the cells 1, 3, 5 and 7: block name, port, start
         // and width. No segments give a 0 x 4 table.
         qzArray* table = qzCreateCellMatrix(rows, 4);
         std::size_t r = 0;
         for (const ServedModel::Segment& segment : segments) {
           qzSetCell_730(table, r, qzCreateString(model->c_str(segment.block)));
           qzSetCell_730(table, rows + r, qzCreateDoubleScalar(segment.port));
           qzSetCell_730(table, 2 * rows + r, qzCreateDoubleScalar(segment.start));
           qzSetCell_730(table, 3 * rows + r, qzCreateDoubleScalar(segment.width));
           ++r;
         }
         setResult(nlhs, plhs, table);
       }},
      {kGetActualDst,
       [](const Model& model, int nlhs, Arrays plhs, int nrhs, Arrays prhs) {
         expectArguments(kGetActualDst, nrhs, 2);
         const Block& block = blockArgument(model, kGetActualDst, prhs, 0);
         const std::size_t port = portArgument(kGetActualDst, prhs, 1);
         const auto names = model->destinations(block, port);
         // A column with one cell per destination name; a port without destinations gives a 0 x 1
         // cell array.
         qzArray* list = qzCreateCellMatrix(names.size(), 1);
         std::size_t i = 0;
         for (const ServedModel::Text name : names) qzSetCell_730(list, i++, qzCreateString(model->c_str(name)));
         setResult(nlhs, plhs, list);
       }},
      {kGetValue,
       [](const Model& model, int nlhs, Arrays plhs, int nrhs, Arrays prhs) {
         expectArguments(kGetValue, nrhs, 3);
         const std::string text = textArgument(kGetValue, prhs, 0);
         // The second argument must be a text but is not used for the answer.
         expectText(kGetValue, prhs, 1);
         // An unknown bid is no error: the block stays null and the text is parsed as numbers
         // instead.
         const Block* block = model->findBlockByBid(textArgument(kGetValue, prhs, 2));
         const ServedModel::Value* listed = block != nullptr ? model->findValue(*block, text) : nullptr;
         std::vector<double> parsed;
         if (listed == nullptr) {
           // A value listed for the block wins over parsing, so a text that looks like a number
           // can still be given another value by the model file. A text that is neither listed nor
           // numeric leaves parsed empty.
           if (auto numbers = parseNumbers(text)) parsed = std::move(*numbers);
         }
         // Exactly one of the two sources is used below. Both are read through a plain pointer and
         // a count, so the copying is the same for either; the pointer stays valid because parsed
         // outlives the copies.
         const double* real = listed != nullptr ? model->numbers(*listed) : parsed.data();
         const std::size_t count = listed != nullptr ? listed->count : parsed.size();
         const bool complex = listed != nullptr && listed->complex;
         // No numbers give 0 x 0, otherwise the result is a row: three numbers make it 1 x 3.
         qzArray* result = qzCreateDoubleMatrix_730(count == 0 ? 0 : 1, count, complex ? qzCOMPLEX : qzREAL);
         std::copy(real, real + count, qzGetPr(result));
         // A complex value keeps its real parts first and its imaginary parts right after them.
         // With count 2, the numbers 0 and 1 are real and 2 and 3 imaginary.
         if (complex) std::copy(real + count, real + 2 * count, qzGetPi(result));
         setResult(nlhs, plhs, result);
       }},
      {kGetHcwsFunSpec,
       [](const Model& model, int nlhs, Arrays plhs, int nrhs, Arrays prhs) {
         expectArguments(kGetHcwsFunSpec, nrhs, 2);
         const std::string function = textArgument(kGetHcwsFunSpec, prhs, 0);
         if (textArgument(kGetHcwsFunSpec, prhs, 1) != "OutputFcnSpec") {
           raiseHostError(std::string(kGetHcwsFunSpec) + ": only \"OutputFcnSpec\" is known.");
         }
         const auto found = model->legacyPrototypes().find(function);
         // A function without a listed prototype gets an empty text, not an error, so the caller
         // has to test for that.
         setResult(nlhs, plhs, qzCreateString(found != model->legacyPrototypes().end() ? found->second.c_str() : ""));
       }},
      {kEvalStr,
       [](const Model&, int nlhs, Arrays plhs, int nrhs, Arrays prhs) {
         expectArguments(kEvalStr, nrhs, 1);
         // The answer depends on the text alone, which is why the model parameter has no name. A
         // text without a value gives an empty 0 x 0 double.
         const auto value = evaluateHelperCall(textArgument(kEvalStr, prhs, 0));
         setResult(nlhs, plhs, value ? qzCreateDoubleScalar(*value) : qzCreateDoubleMatrix_730(0, 0, qzREAL));
       }},
      {kExtractCodeInfo,
       [](const Model& model, int, Arrays, int nrhs, Arrays prhs) {
         expectArguments(kExtractCodeInfo, nrhs, 3);
         const std::string folder = textArgument(kExtractCodeInfo, prhs, 0);
         const std::string name = textArgument(kExtractCodeInfo, prhs, 1);
         const std::string path = textArgument(kExtractCodeInfo, prhs, 2);
         const auto found = model->codeInfo().find(name);
         // This lookup and the folder check come before the file is opened for writing, so a
         // refused request does not touch a file already at that path.
         if (found == model->codeInfo().end()) raiseHostError("There is no code information for the model '" + name + "'.");
         expectCodeFolder(*model, name, folder);
         TVFile* file = tvfOpen(path.c_str(), "w");
         if (file == nullptr) raiseHostError("Cannot create the code-information file " + path + ".");
         tvfPutVariable(file, "DORVACodeInfo", found->second.get());
         // The close is checked as well, since buffered output may fail as late as that.
         if (tvfClose(file) != 0) raiseHostError("Cannot write the code-information file " + path + ".");
       }},
  };
  return table;
}

// Data dictionary -------------------------------------------------------------

double nextHandle = 0;

// Declared ahead because addProperties() and addComponent() call each other: an object-list
// property holds components, which have properties of their own.
void addProperties(PNInterface* object, const std::vector<PropertyDescription>& properties);

// The object takes its handle before its properties are added, so a parent's number comes before
// those of the components nested in it.
PNInterface* addComponent(const ComponentDescription& component) {
  PNInterface* object = addDataDictionaryObject(++nextHandle);
  object->setDisplayName(component.name);
  addProperties(object, component.properties);
  return object;
}

// Keeps the order of the list, and finishes one component with all it contains before it starts
// the next.
std::vector<PNInterface*> addComponents(const std::vector<ComponentDescription>& components) {
  std::vector<PNInterface*> objects;
  for (const ComponentDescription& component : components) objects.push_back(addComponent(component));
  return objects;
}

void addProperties(PNInterface* object, const std::vector<PropertyDescription>& properties) {
  object->reserveProperties(properties.size());
  for (const PropertyDescription& p : properties) {
    switch (p.kind) {
      case PN_KIND_BOOLEAN: object->addBoolean(p.name, p.boolean); break;
      case PN_KIND_DOUBLE: object->addDouble(p.name, p.number); break;
      // A missing text is passed on as a null pointer, which keeps it apart from an empty string.
      case PN_KIND_STRING: object->addString(p.name, p.text ? p.text->c_str() : nullptr); break;
      // at(0) throws std::out_of_range if the description holds no number, where [0] would read
      // past the end. The enumeration index below is read the same way.
      case PN_KIND_INT32: object->addInt32(p.name, p.ints.at(0)); break;
      case PN_KIND_ENUMERATION: object->addEnumeration(p.name, p.enumerators, p.ints.at(0)); break;
      case PN_KIND_INT32_VECTOR: object->addInt32Vector(p.name, p.ints); break;
      case PN_KIND_ARRAY: object->addArray(p.name, p.array); break;  // the model's arrays are never changed
      case PN_KIND_OBJECT_LIST: object->addObjectList(p.name, addComponents(p.components)); break;
    }
  }
}

// A model installed block by block: each block's data-dictionary object and
// its part of the served model are made as the block comes, with the objects
// of the model installed before set aside; install() puts the model in
// place of that one. A model never installed leaves the one before in
// place.
class StagedModel : public BlockReceiver {
 public:
  // Members are constructed before this body runs, so previous_ exists before restart() clears the
  // dictionary. The call resolves to this class's own restart(), since it is made from the
  // constructor.
  StagedModel() { restart(); }
  // A copy would carry its own installed_ flag, and its destructor would restore the earlier
  // dictionary a second time.
  StagedModel(const StagedModel&) = delete;
  StagedModel& operator=(const StagedModel&) = delete;
  ~StagedModel() override {
    // Also runs when an exception leaves installModel() or loadModel() before the switch, for
    // example when the model file has an error halfway through its blocks.
    if (!installed_) previous_.restore();
  }

  void receive(const BlockDescription& block) override {
    // The configuration set's objects take the handles after the blocks'.
    lastHandle_ = std::max(lastHandle_, std::floor(block.handle));
    PNInterface* object = addDataDictionaryObject(block.handle);
    // The bid stands in as display name for a block without a generated-code name.
    object->setDisplayName(block.ktxName.value_or(block.bid));
    addProperties(object, block.properties);
    served_->addBlock(block);
  }

  // Undoes what receive() built: dictionary objects, highest handle and served blocks go together,
  // so that blocks sent again from the first are not added twice. previous_ is kept for the
  // destructor.
  void restart() override {
    clearDataDictionary();
    lastHandle_ = 0;
    served_ = std::make_shared<ServedModel>();
  }

  // Adds the configuration set and registers the host functions of the
  // model, whose blocks were received.
  void install(const ModelDescription& model) {
    // lastHandle_ is rounded down, and the increment below still passes the highest block: handles
    // 3 and 7.5 leave 7, so the set gets 8. Its first component then gets 9, a component nested in
    // that one 10, and the second component 11.
    nextHandle = lastHandle_;
    PNInterface* set = addDataDictionaryObject(++nextHandle);
    set->setDisplayName(model.model + " configuration set");
    set->addObjectList("Components", addComponents(model.configSet));
    configSetHandle = set->handle();
    // Done before the old functions are unregistered: if it throws, they are still registered and
    // the destructor puts the old objects back.
    served_->finish(model);
    // The old names go before the new ones are registered. Most models share the same names, so
    // the other order would remove the new functions again.
    for (const std::string& name : installedNames) unregisterHostFunction(name);
    installedNames.clear();
    // From here on the destructor leaves the new dictionary in place.
    installed_ = true;
    const Model served = served_;
    for (const auto& entry : handlers()) {
      const Handler handler = entry.second;
      // Each function holds its own share of the served model, which therefore lives on after this
      // StagedModel is gone. The handlers see it as const.
      registerHostFunction(entry.first, [served, handler](int nlhs, Arrays plhs, int nrhs, Arrays prhs) {
        handler(served, nlhs, plhs, nrhs, prhs);
      });
      installedNames.push_back(entry.first);
    }
    for (const auto& failing : model.failCalls) {
      const std::string text = failing.second;
      // Registered after the handlers, so a listed name that is also in the table ends up failing.
      // The text is captured by value because the description may be gone when the function is
      // called. Such a name stands in installedNames twice.
      registerHostFunction(failing.first, [text](int, Arrays, int, Arrays) { raiseHostError(text); });
      installedNames.push_back(failing.first);
    }
  }

 private:
  SetAsideDictionary previous_;
  double lastHandle_ = 0;
  std::shared_ptr<ServedModel> served_;
  bool installed_ = false;
};

}  // namespace

// Built once from the handler table and in its order; names that a model file adds through its
// failing calls are not included.
const std::vector<std::string>& modelHostFunctionNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const auto& entry : handlers()) all.push_back(entry.first);
    return all;
  }();
  return names;
}

// If a block or the configuration set raises an error, staged is destroyed without having been
// installed and brings the earlier objects back.
void installModel(const ModelDescription& model) {
  StagedModel staged;
  for (const BlockDescription& block : model.blocks) staged.receive(block);
  staged.install(model);
}

std::shared_ptr<const ModelDescription> loadModel(const std::string& path) {
  // The blocks are installed as they are read, so that the full description
  // of a large model is never made.
  StagedModel staged;
  // The reader calls receive() for each block and may call restart() to begin again. The returned
  // description has an empty block list, and install() takes from it the configuration set and the
  // rest.
  ModelDescription model = readModelFile(path, staged);
  staged.install(model);
  // The data dictionary and the host functions answer from their own
  // copies now: of the description, only what configures the inspection is
  // kept.
  auto kept = std::make_shared<ModelDescription>();
  // Moved out only after install(), which still reads the description. The fields not named here
  // keep their defaults in the answer: its block list is empty, so findBlock() on it gives null.
  kept->file = std::move(model.file);
  kept->model = std::move(model.model);
  kept->codeFolder = std::move(model.codeFolder);
  kept->headerFolder = std::move(model.headerFolder);
  kept->targetName = std::move(model.targetName);
  kept->topModel = model.topModel;
  return kept;
}

// With nothing installed there are no names to unregister, and just the dictionary is cleared.
void uninstallModel() {
  for (const std::string& name : installedNames) unregisterHostFunction(name);
  installedNames.clear();
  clearDataDictionary();
}

}  // namespace standin
