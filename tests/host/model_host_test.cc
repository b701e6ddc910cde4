/*
 * Calls the host's functions by name against an installed model and checks the arrays, errors and
 * files they give back. The installed model is state shared between these calls: loadModel puts it
 * in place, the functions answer from it, and uninstallModel takes it away so that the next test
 * does not inherit it. Errors arrive in two ways: an untrapped call throws, while
 * kytCallTORVEXWithTrap hands back an object whose message and identifier can be read. Some tests
 * write their own model into a temporary folder. The configuration object and the text parsers at
 * the end need no model.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "host/include/hob.h"
#include "host/include/host_exceptions.h"
#include "host/include/kyt.h"
#include "host/include/pn.h"
#include "host/include/tvf.h"
#include "host/src/configuration_object.h"
#include "host/src/host_functions.h"
#include "host/src/model_host.h"
#include "host/src/value_parsing.h"
#include "tests/support/temp_files.h"

namespace {

using Array = std::unique_ptr<qzArray, void (*)(qzArray*)>;
// Ties the array to qzDestroyArray. A pointer taken with hold(...).get() inside an expression is
// valid only until that full expression ends.
Array hold(qzArray* array) { return Array(array, qzDestroyArray); }

// Calls a host function with the arguments (which it takes over) and one result.
Array call(const char* name, std::vector<qzArray*> arguments) {
  qzArray* result = nullptr;
  std::vector<Array> held;
  // held takes ownership before the call, so the arguments are freed even when the call throws.
  // The raw pointers in arguments stay usable until then.
  for (qzArray* argument : arguments) held.push_back(hold(argument));
  kytCallTORVEX(1, &result, static_cast<int>(arguments.size()), arguments.data(), name);
  return hold(result);
}

// Installs small.json anew for each test and removes it afterwards, also when an assertion ended
// the test early.
class ModelHost : public testing::Test {
 protected:
  void SetUp() override { model_ = standin::loadModel(DORVA_TEST_FIXTURES "/models/small.json"); }
  void TearDown() override { standin::uninstallModel(); }
  std::shared_ptr<const standin::ModelDescription> model_;
};

TEST_F(ModelHost, BlockListsAndBlockNamesComeFromTheModelFile) {
  // Blocks are identified by numeric handles held as doubles, so the lists are read with qzGetPr.
  auto roots = call("dorva.internal.getRootInportList", {qzCreateString("small")});
  ASSERT_EQ(qzGetNumberOfElements(roots.get()), 1u);
  EXPECT_EQ(qzGetPr(roots.get())[0], 1);
  auto sorted = call("dorva.internal.getBlockList", {qzCreateString("small")});
  ASSERT_EQ(qzGetNumberOfElements(sorted.get()), 2u);
  EXPECT_EQ(qzGetPr(sorted.get())[1], 3);

  // Handle 2 is turned into an object and then back into an array. The temporary handle array
  // lives until the conversion has returned.
  PNInterface* gain = pnxtConvertFromTorvex(PNInterfaceType::getType(), hold(qzCreateDoubleScalar(2)).get());
  qzArray* object = pnxtConvertToTorvex(PNInterfaceType::getType(), gain);
  // call destroys what it is given, so each call gets its own copy and object stays with this test
  // until it is destroyed below.
  EXPECT_EQ(qzArrayToStdString(call("Brenza.ID.getBID", {qzCreateSharedDataCopy(object)}).get()), "small:2");
  EXPECT_EQ(qzArrayToStdString(call("dorva.internal.getKTXName", {qzCreateSharedDataCopy(object)}).get()),
            "small/Gain");
  qzDestroyArray(object);
  EXPECT_EQ(qzArrayToStdString(call("dorva.internal.getDataStoreKTXName", {qzCreateDoubleScalar(3)}).get()),
            "small/DS");

  // Block 3 has no generated-code name: the trapped call returns the error.
  qzArray* result = nullptr;
  // Unlike call, the trapped form leaves the argument with the caller, who must destroy it whether
  // or not the call failed.
  qzArray* argument = qzCreateDoubleScalar(3);
  auto trap = hold(kytCallTORVEXWithTrap(1, &result, 1, &argument, "dorva.internal.getKTXName"));
  qzDestroyArray(argument);
  ASSERT_NE(trap.get(), nullptr);
  EXPECT_EQ(result, nullptr);
  EXPECT_NE(qzArrayToStdString(hold(qzGetProperty_730(trap.get(), 0, "message")).get()).find("small:3:0"),
            std::string::npos);
}

TEST_F(ModelHost, SourcesAndDestinationsHaveTheirShapes) {
  // The cell has one row per source and its elements are stored column by column, so an element's
  // index is column * rows + row. With 2 rows, row 1 of column 2 is 2 * 2 + 1 = 5 and row 0 of
  // column 3 is 6.
  auto sources = call("dorva.internal.getActualSrc", {qzCreateDoubleScalar(2), qzCreateDoubleScalar(0)});
  ASSERT_TRUE(qzIsCell(sources.get()));
  ASSERT_EQ(sources->get_dimensions()[0], 2u);
  ASSERT_EQ(sources->get_dimensions()[1], 4u);
  EXPECT_EQ(qzArrayToStdString(qzGetCell_730(sources.get(), 1)), "small/In1");
  EXPECT_EQ(qzGetPr(qzGetCell_730(sources.get(), 2 * 2 + 1))[0], 3);  // start of row 1
  EXPECT_EQ(qzGetPr(qzGetCell_730(sources.get(), 3 * 2 + 0))[0], 2);  // width of row 0
  // A port past the block's last one gives a list with zero rows, not an error.
  auto none = call("dorva.internal.getActualSrc", {qzCreateDoubleScalar(2), qzCreateDoubleScalar(4)});
  EXPECT_EQ(none->get_dimensions()[0], 0u);

  auto destinations = call("dorva.internal.getActualDst", {qzCreateDoubleScalar(1), qzCreateDoubleScalar(0)});
  ASSERT_EQ(destinations->get_dimensions()[0], 2u);
  EXPECT_EQ(qzArrayToStdString(qzGetCell_730(destinations.get(), 1)), "small/Out1");
}

TEST_F(ModelHost, ValuesComeFromTheTableOrAStrictNumberReader) {
  // Looks the text up among the values of the block with BID small:2 first. Text not listed there
  // must read as plain numbers, otherwise the answer is an empty array.
  const auto value = [](const char* text) {
    return call("dorva.internal.getValue", {qzCreateString(text), qzCreateString("double"), qzCreateString("small:2")});
  };
  auto listed = value("K");
  ASSERT_EQ(qzGetNumberOfElements(listed.get()), 3u);
  EXPECT_EQ(qzGetPr(listed.get())[2], 3);
  EXPECT_TRUE(qzIsComplex(value("C").get()));
  // Commas and blanks both separate numbers, even mixed within one list.
  auto parsed = value("[4, 5 6]");
  ASSERT_EQ(qzGetNumberOfElements(parsed.get()), 3u);
  EXPECT_EQ(qzGetPr(parsed.get())[2], 6);
  // K alone is listed, but an expression around it is not computed. Neither are function calls, as
  // the next check shows.
  EXPECT_TRUE(qzIsEmpty(value("K + 1").get()));
  EXPECT_TRUE(qzIsEmpty(value("system('ls')").get()));
}

TEST_F(ModelHost, PrototypesAndHelperCallsAnswer) {
  auto prototype = call("dorva.internal.getHCWSFunSpec", {qzCreateString("legacy_fcn"), qzCreateString("OutputFcnSpec")});
  EXPECT_EQ(qzArrayToStdString(prototype.get()), "double y1 = legacy_fcn(double u1)");
  // An unknown function gives an empty text instead of an error, so callers have to test for that.
  auto unknown = call("dorva.internal.getHCWSFunSpec", {qzCreateString("other"), qzCreateString("OutputFcnSpec")});
  EXPECT_EQ(qzArrayToStdString(unknown.get()), "");
  // The argument 0.10000000000000001 is 0.1 written with 17 significant digits and reads back as
  // the same double. sqrt, below, is not among the helpers and gives an empty array.
  auto minimum = call("dorva.internal.evalStr", {qzCreateString("bz_min(3, 0.10000000000000001)")});
  ASSERT_EQ(qzGetNumberOfElements(minimum.get()), 1u);
  EXPECT_DOUBLE_EQ(qzGetPr(minimum.get())[0], 0.1);
  EXPECT_TRUE(qzIsEmpty(call("dorva.internal.evalStr", {qzCreateString("sqrt(4)")}).get()));
}

TEST_F(ModelHost, CodeInformationIsWrittenAsADataFile) {
  testsupport::TempFolder folder;
  const std::string path = folder.file("small_DORVAcodeInfo.tvf");
  qzArray* arguments[] = {qzCreateString(folder.path().c_str()), qzCreateString("small"), qzCreateString(path.c_str())};
  // Asks for no results, as the function's product is the file at path. A null trap means success;
  // EXPECT rather than ASSERT lets the loop below free the arguments after a failure too.
  EXPECT_EQ(kytCallTORVEXWithTrap(0, nullptr, 3, arguments, "dorva.internal.extractCodeInfo"), nullptr);
  for (qzArray* argument : arguments) qzDestroyArray(argument);
  TVFile* file = tvfOpen(path.c_str(), "r");
  ASSERT_NE(file, nullptr);
  // The variable belongs to the caller and must outlive the file, which is closed before info is
  // read.
  auto info = hold(tvfGetVariable(file, "DORVACodeInfo"));
  tvfClose(file);
  ASSERT_TRUE(qzIsObject(info.get()));
  auto output = hold(qzGetProperty_730(info.get(), 0, "OutputFunction"));
  auto prototype = hold(qzGetProperty_730(output.get(), 0, "Prototype"));
  EXPECT_EQ(qzArrayToStdString(hold(qzGetProperty_730(prototype.get(), 0, "Name")).get()), "small_step");
  auto update = hold(qzGetProperty_730(info.get(), 0, "UpdateFunction"));
  EXPECT_TRUE(qzIsEmpty(update.get()));
}

TEST(ModelHostReferencedModels, CodeInformationComesOnlyFromTheModelsCodeFolder) {
  testsupport::TempFolder folder;
  // The folder of r is relative to the folder of m.json. No folder sub is created, so the
  // \"sub/..\" part has to be resolved from the text of the path.
  testsupport::writeText(folder.file("m.json"), R"({"model": "m", "codeFolder": ".",
      "codeInfo": {"r": {"OutputFunction": []}}, "referencedModels": {"r": {"codeFolder": "sub/../r_code"}}})");
  std::filesystem::create_directories(folder.file("r_code"));
  std::filesystem::create_directories(folder.file("other"));
  standin::loadModel(folder.file("m.json"));
  // Gives the error's message, or an empty text when the extraction succeeded.
  const auto extract = [&](const std::string& codeFolder) {
    const std::string path = folder.file("r_DORVAcodeInfo.tvf");
    qzArray* arguments[] = {qzCreateString(codeFolder.c_str()), qzCreateString("r"), qzCreateString(path.c_str())};
    auto trap = hold(kytCallTORVEXWithTrap(0, nullptr, 3, arguments, "dorva.internal.extractCodeInfo"));
    for (qzArray* argument : arguments) qzDestroyArray(argument);
    return trap == nullptr ? std::string() : qzArrayToStdString(hold(qzGetProperty_730(trap.get(), 0, "message")).get());
  };
  // A different spelling of the same folder, with \"..\" and a trailing slash, is accepted. An
  // existing but different folder is refused with a message that starts with the expected place,
  // hence the comparison with 0.
  EXPECT_EQ(extract(folder.file("other") + "/../r_code/"), "");
  EXPECT_EQ(extract(folder.file("other") + "/").find("The code of the model 'r' is in " + folder.file("r_code")), 0u);
  EXPECT_NE(extract(folder.file("absent")), "");
  standin::uninstallModel();
}

// Blocks are found by handle and BID, the first of a BID answering; lists
// end with the ports the file lists.
TEST(ModelHostBlocks, TheFirstBlockOfABidAnswersAndListsEndWithTheirPorts) {
  testsupport::TempFolder folder;
  // Handles 7 and -2.5 share the BID m:1. Handle 7 comes first in the file though it is the larger
  // number, so K must answer {1, 2} and not {9}.
  testsupport::writeText(folder.file("m.json"), R"({"model": "m", "codeFolder": ".", "blocks": {
      "7": {"bid": "m:1", "ktxName": "m/A", "properties": {},
            "sources": [[], [{"block": "m/B", "port": 1, "start": 2, "width": 3}]], "destinations": [["m/B"]],
            "values": {"K": [1, 2], "L": {"real": [3], "imag": [4]}}},
      "-2.5": {"bid": "m:1", "properties": {}, "values": {"K": [9]}},
      "0": {"bid": "m:3", "dataStoreName": "m/DS", "properties": {}, "destinations": [[], ["m/A", "m/C"]]}}})");
  standin::loadModel(folder.file("m.json"));
  const auto text = [](Array array) { return qzArrayToStdString(array.get()); };
  // Flattens an answer for comparison: the real parts, then the first imaginary part if there is
  // one. L, with real 3 and imaginary 4, becomes {3, 4}; an empty answer becomes an empty vector.
  const auto value = [](const char* parameter) {
    auto answer = call("dorva.internal.getValue", {qzCreateString(parameter), qzCreateString("double"),
                                                   qzCreateString("m:1")});
    std::vector<double> numbers(qzGetPr(answer.get()), qzGetPr(answer.get()) + qzGetNumberOfElements(answer.get()));
    if (qzIsComplex(answer.get())) numbers.push_back(qzGetPi(answer.get())[0]);
    return numbers;
  };
  EXPECT_EQ(value("K"), (std::vector<double>{1, 2}));
  EXPECT_EQ(value("L"), (std::vector<double>{3, 4}));
  EXPECT_EQ(value("M"), std::vector<double>{});
  EXPECT_EQ(text(call("Brenza.ID.getBID", {qzCreateDoubleScalar(-2.5)})), "m:1");
  // -0.0 equals 0.0 although its bits differ, so it must find the block with the key \"0\".
  EXPECT_EQ(text(call("Brenza.ID.getBID", {qzCreateDoubleScalar(-0.0)})), "m:3");
  EXPECT_EQ(text(call("dorva.internal.getDataStoreKTXName", {qzCreateDoubleScalar(0)})), "m/DS");
  EXPECT_THROW(call("Brenza.ID.getBID", {qzCreateDoubleScalar(8)}), zb::except::IUserException);

  // Covers a port with an empty list, a port with entries, a port past the end and a block without
  // the list. Ports count from 0: port 1 of block 0 has two destinations, port 0 none.
  const struct {
    const char* function;
    double handle;
    double port;
    std::size_t rows;
    const char* first;  // the first row's block name
  } lists[] = {{"dorva.internal.getActualSrc", 7, 0, 0, ""},  {"dorva.internal.getActualSrc", 7, 1, 1, "m/B"},
               {"dorva.internal.getActualSrc", 7, 2, 0, ""},  {"dorva.internal.getActualSrc", -2.5, 0, 0, ""},
               {"dorva.internal.getActualDst", 7, 0, 1, "m/B"}, {"dorva.internal.getActualDst", 7, 1, 0, ""},
               {"dorva.internal.getActualDst", 0, 0, 0, ""},  {"dorva.internal.getActualDst", 0, 1, 2, "m/A"}};
  for (const auto& l : lists) {
    auto list = call(l.function, {qzCreateDoubleScalar(l.handle), qzCreateDoubleScalar(l.port)});
    ASSERT_EQ(list->get_dimensions()[0], l.rows) << l.function << " " << l.handle << " " << l.port;
    if (l.rows > 0) {
      EXPECT_EQ(qzArrayToStdString(qzGetCell_730(list.get(), 0)), l.first);
    }
  }
  // With a single row the element index is the column: block name, port, start, width.
  auto segment = call("dorva.internal.getActualSrc", {qzCreateDoubleScalar(7), qzCreateDoubleScalar(1)});
  EXPECT_EQ(qzGetPr(qzGetCell_730(segment.get(), 1))[0], 1);
  EXPECT_EQ(qzGetPr(qzGetCell_730(segment.get(), 2))[0], 2);
  EXPECT_EQ(qzGetPr(qzGetCell_730(segment.get(), 3))[0], 3);
  standin::uninstallModel();
}

// Blocks asked for by handle in any order, again and again, answer with
// their own BIDs; a handle no block has answers with an error.
TEST(ModelHostBlocks, HandlesAskedInAnyOrderFindTheirBlocks) {
  testsupport::TempFolder folder;
  // Handle 4 stands after 5, so the file's order is not the numeric order and a search may not
  // rely on sorted handles.
  testsupport::writeText(folder.file("m.json"), R"({"model": "m", "codeFolder": ".", "blocks": {
      "1": {"bid": "m:1", "properties": {}}, "2": {"bid": "m:2", "properties": {}},
      "3": {"bid": "m:3", "properties": {}}, "5": {"bid": "m:5", "properties": {}},
      "4": {"bid": "m:4", "properties": {}}}})");
  standin::loadModel(folder.file("m.json"));
  // Mixes repeats, steps forward and jumps back, so that an answer depending on the previous
  // lookup would show up.
  for (const double handle : {1.0, 1.0, 2.0, 3.0, 5.0, 4.0, 3.0, 1.0, 4.0, 4.0, 5.0, 2.0}) {
    auto bid = call("Brenza.ID.getBID", {qzCreateDoubleScalar(handle)});
    EXPECT_EQ(qzArrayToStdString(bid.get()), "m:" + std::to_string(static_cast<int>(handle)));
  }
  EXPECT_THROW(call("Brenza.ID.getBID", {qzCreateDoubleScalar(6)}), zb::except::IUserException);
  // A failed lookup must not disturb the next one.
  EXPECT_EQ(qzArrayToStdString(call("Brenza.ID.getBID", {qzCreateDoubleScalar(5)}).get()), "m:5");
  standin::uninstallModel();
}

TEST_F(ModelHost, FailuresAreHostUserExceptionsWithTheirCause) {
  try {
    call("dorva.internal.getBlockList", {qzCreateString("other")});
    FAIL() << "no exception";
  } catch (const zb::except::IUserException& e) {
    // The outer message names only the function; the reason is in its single cause.
    EXPECT_EQ(e.GetMessageTxt(), "Error in host function 'dorva.internal.getBlockList'.");
    ASSERT_EQ(e.GetCauses().size(), 1u);
    EXPECT_NE(e.GetCauses()[0]->GetMessageTxt().find("'other' is not loaded"), std::string::npos);
  }
  EXPECT_THROW(call("no.such.function", {}), zb::except::IUserException);
  EXPECT_THROW(call("Brenza.ID.getBID", {qzCreateString("not a handle")}), zb::except::IUserException);
  // The object comes from the host and is not destroyed here. An unknown property throws the same
  // exception type without any host function being called.
  PNInterface* gain = standin::findDataDictionaryObject(2);
  EXPECT_THROW(gain->getProperty("Colour", false), zb::except::IUserException);
}

// What the host holds of the installed model: each data-dictionary object by
// handle (name and property count) and each block's BID and first source.
std::vector<std::string> installedModelSummary() {
  std::vector<std::string> summary;
  // Each handle adds two entries, object then BID, so the entries of handle h start at index 2 *
  // (h + 1). Handles without a block are included, to notice blocks that should not be there.
  for (double handle = -1; handle <= 10; ++handle) {
    const PNInterface* object = standin::findDataDictionaryObject(handle);
    summary.push_back(object == nullptr ? "none"
                                        : object->displayName() + " " + std::to_string(object->propertyCount()));
    qzArray* result = nullptr;
    qzArray* argument = qzCreateDoubleScalar(handle);
    auto trap = hold(kytCallTORVEXWithTrap(1, &result, 1, &argument, "Brenza.ID.getBID"));
    qzDestroyArray(argument);
    // Only a successful call leaves a result to own, so result is held in that branch alone.
    summary.push_back(trap == nullptr ? qzArrayToStdString(hold(result).get()) : "no block");
  }
  auto sources = call("dorva.internal.getActualSrc", {qzCreateDoubleScalar(2), qzCreateDoubleScalar(0)});
  summary.push_back(qzArrayToStdString(qzGetCell_730(sources.get(), 1)));
  return summary;
}

// Loading installs the blocks as they are read; the model reads the same as
// one whose whole description is installed, and a load that fails leaves the
// model installed before in place, objects and functions.
TEST(ModelHostLoading, BlockByBlockAsAWholeAndAfterAFailedLoad) {
  const std::string path = DORVA_TEST_FIXTURES "/models/small.json";
  // The description read and installed in one piece is the reference for the two comparisons
  // below.
  standin::installModel(standin::readModelFile(path));
  const std::vector<std::string> whole = installedModelSummary();
  standin::uninstallModel();
  standin::loadModel(path);
  EXPECT_EQ(installedModelSummary(), whole);
  // Index 6 is the object of handle 2, with its name and 7 properties. This pins the reference
  // itself, since two equally wrong summaries would compare equal.
  EXPECT_EQ(whole[2 * 3], "small/Gain 7");

  testsupport::TempFolder folder;
  // Block 1 is well formed and block 2 has a faulty Ports entry, so the load breaks off midway.
  // Both handles also exist in small.json, which would reveal a partial replacement.
  testsupport::writeText(folder.file("bad.json"), R"({"model": "bad", "codeFolder": ".", "blocks": {
      "1": {"bid": "bad:1", "properties": {"BlockType": "Gain"}},
      "2": {"bid": "bad:2", "properties": {"Ports": [1]}}}})");
  EXPECT_THROW(standin::loadModel(folder.file("bad.json")), standin::ModelFileError);
  EXPECT_EQ(installedModelSummary(), whole);
  standin::uninstallModel();
}

TEST(ModelHostFailCalls, ANamedCallFailsWithTheGivenText) {
  testsupport::TempFolder folder;
  testsupport::writeText(folder.file("m.json"),
                         R"({"model": "m", "codeFolder": ".", "failCalls": {"dorva.internal.getBlockList": "no list"}})");
  standin::loadModel(folder.file("m.json"));
  qzArray* result = nullptr;
  qzArray* name = qzCreateString("m");
  auto trap = hold(kytCallTORVEXWithTrap(1, &result, 1, &name, "dorva.internal.getBlockList"));
  qzDestroyArray(name);
  ASSERT_NE(trap.get(), nullptr);
  EXPECT_EQ(qzArrayToStdString(hold(qzGetProperty_730(trap.get(), 0, "message")).get()), "no list");
  standin::uninstallModel();
  // Removing the model also removes its functions, so the same call now fails with the identifier
  // for an undefined function.
  EXPECT_FALSE(standin::hasHostFunction("dorva.internal.getBlockList"));
  name = qzCreateString("m");
  auto gone = hold(kytCallTORVEXWithTrap(1, &result, 1, &name, "dorva.internal.getBlockList"));
  qzDestroyArray(name);
  ASSERT_NE(gone.get(), nullptr);
  EXPECT_EQ(qzArrayToStdString(hold(qzGetProperty_730(gone.get(), 0, "identifier")).get()),
            "Dorva:host:undefinedFunction");
}

TEST(ConfigurationObject, TheEightMethodsAnswerTheValues) {
  standin::ConfigurationValues values;
  values.modelName = "m";
  values.codeFolder = "code";
  values.verbose = true;
  values.topModel = false;
  auto configuration = hold(standin::makeConfigurationObject(values));
  HOBInterfacePtr element = omGetArrayElement(configuration.get(), 0);
  ASSERT_TRUE(element);
  const HOBNameID classID = element->getClass()->getNameID();
  // Calls a method by name on the object's class. The object is only lent as input, while the
  // output belongs to the caller.
  const auto method = [&](const char* name) {
    qzArray* output = nullptr;
    qzArray* input = configuration.get();
    omCallMethod(classID, HOBNameID(name), HOBGetPublicClient(), 1, &output, 1, &input, false);
    return hold(output);
  };
  EXPECT_EQ(qzArrayToStdString(method("getModelName").get()), "m");
  EXPECT_EQ(qzArrayToStdString(method("getDerivedCodeFolder").get()), "code");
  EXPECT_TRUE(qzIsLogical(method("getVerbose").get()));
  EXPECT_EQ(qzGetLogicals(method("getTopModel").get())[0], 0);
  // No target name was set, and the method still answers with a text. An unknown method throws
  // instead.
  EXPECT_EQ(qzArrayToStdString(method("getTargetName").get()), "");
  EXPECT_THROW(method("getColour"), zb::except::IUserException);
}

TEST(ValueParsing, OnlyNumbersAndListedHelperCallsEvaluate) {
  EXPECT_EQ(standin::parseNumbers(" -1.5e3 "), std::vector<double>{-1500});
  // An empty list is a valid result without numbers, unlike the texts below, which give no result
  // at all. One bad item rejects the whole list.
  EXPECT_EQ(standin::parseNumbers("[]"), std::vector<double>{});
  EXPECT_FALSE(standin::parseNumbers("2*3"));
  EXPECT_FALSE(standin::parseNumbers("[1 x]"));
  EXPECT_EQ(standin::evaluateHelperCall("pow(-2, 3)"), -8);
  // The two remainders differ in sign: rt_modd follows the divisor (-7 = -3 * 3 + 2), fmod the
  // dividend (-7 = -2 * 3 - 1).
  EXPECT_EQ(standin::evaluateHelperCall("rt_modd(-7, 3)"), 2);
  EXPECT_EQ(standin::evaluateHelperCall("fmod(-7, 3)"), -1);
  // A zero divisor, or a negative base with a fractional exponent, has no real result, so no value
  // is given. A wrong argument count or a name as argument is refused as well.
  EXPECT_FALSE(standin::evaluateHelperCall("fmod(7, 0)"));
  EXPECT_FALSE(standin::evaluateHelperCall("pow(-8, 0.3333)"));
  EXPECT_FALSE(standin::evaluateHelperCall("fabs(1, 2)"));
  EXPECT_FALSE(standin::evaluateHelperCall("fabs(x)"));
}

}  // namespace
