/*
 * Exercises how SubModel loads a model's code information from a file that a host function writes,
 * and how it answers queries from that data. Each test installs a model described in JSON and
 * calls loadCodeInfo, which returns an empty string on success and the failure text otherwise.
 * Functions are then looked up by kind number and arguments by index. Later tests replace the host
 * function to control the file's content and count extractions.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/blocks/sub_model.h"
#include "host/include/tvf.h"
#include "host/src/host_functions.h"
#include "tests/support/installed_model.h"

namespace {

using DVIR::SubModel;

// Output with three arguments, no update, an initialize function without
// arguments, and an init function whose object lacks its prototype.
const char* const kModel = R"({
  "model": "m", "codeFolder": ".",
  "codeInfo": { "m": {
    "OutputFunction": { "Prototype": { "Name": "m_output", "Arguments": [
      { "Name": "u", "Bid": "m:1", "GraphicalID": "I1", "Type": "int16", "PassByRef": true, "Dimensions": [2, 3] },
      { "Name": "y", "Bid": "m:2", "GraphicalID": "O1", "Type": "double", "PassByRef": false, "Dimensions": [1, 1] },
      { "Name": "dw", "Bid": "m:3", "GraphicalID": "D", "Type": "uint8", "PassByRef": true, "Dimensions": [] } ] } },
    "UpdateFunction": [],
    "RegistrationFunction": { "Prototype": { "Name": "m_initialize", "Arguments": [] } },
    "InitConditionsFunction": { "Other": 1 }
  } } })";

TEST(SubModel, AnswersFromTheLoadedCodeInformation) {
  testsupport::InstalledModel model(kModel);
  SubModel info("m");
  ASSERT_EQ(info.loadCodeInfo(model.folder()), "");
  EXPECT_TRUE(std::filesystem::exists(model.file("m_DORVAcodeInfo.tvf")));

  // Presence needs only an object: kind 3 counts although it lacks a prototype, while the empty
  // UpdateFunction list counts as no function. Numbers outside the known kinds, such as -1, answer
  // false.
  const struct {
    int kind;
    bool present;
  } kinds[] = {{0, true}, {1, false}, {2, true}, {3, true}, {4, false}, {5, false}, {-1, false}};
  for (const auto& k : kinds) EXPECT_EQ(info.hasFunction(k.kind), k.present) << "kind " << k.kind;
  // The caller owns the array codeFunctionInfo returns, hence the deleter; unique_ptr skips it for
  // the null expected here.
  std::unique_ptr<qzArray, void (*)(qzArray*)> outside(info.codeFunctionInfo(5), qzDestroyArray);
  EXPECT_EQ(outside.get(), nullptr);

  EXPECT_EQ(info.getFunctionName(0), "m_output");
  EXPECT_EQ(info.getFunctionName(2), "m_initialize");
  EXPECT_EQ(info.getArgumentCount(0), 3u);
  EXPECT_EQ(info.getArgumentCount(2), 0u);

  // The element count is the product of the dimensions: [2, 3] gives 6, and the empty list of dw
  // gives 1, the empty product.
  const struct {
    const char *name, *bid, *graphical, *type;
    bool byRef;
    double elements;
  } arguments[] = {{"u", "m:1", "I1", "int16", true, 6.0},
                   {"y", "m:2", "O1", "double", false, 1.0},
                   {"dw", "m:3", "D", "uint8", true, 1.0}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(info.getArgumentName(0, i), arguments[i].name);
    EXPECT_EQ(info.getArgumentBid(0, i), arguments[i].bid);
    EXPECT_EQ(info.getArgumentGraphicalID(0, i), arguments[i].graphical);
    EXPECT_EQ(info.getArgumentType(0, i), arguments[i].type);
    EXPECT_EQ(info.getArgumentPassByRef(0, i), arguments[i].byRef);
    EXPECT_EQ(info.getArgumentElementCount(0, i), arguments[i].elements);
  }
}

// A function without a prototype, and an object never loaded, answer neutral values instead of
// failing. The element count falls back to 1, not 0.
TEST(SubModel, MissingPropertiesReadAsEmpty) {
  testsupport::InstalledModel model(kModel);
  SubModel info("m");
  ASSERT_EQ(info.loadCodeInfo(model.folder()), "");
  EXPECT_EQ(info.getFunctionName(3), "");
  EXPECT_EQ(info.getArgumentCount(3), 0u);
  EXPECT_EQ(info.getArgumentName(3, 0), "");
  EXPECT_FALSE(info.getArgumentPassByRef(3, 0));
  EXPECT_EQ(info.getArgumentElementCount(3, 0), 1.0);

  SubModel unloaded("m");
  EXPECT_FALSE(unloaded.hasFunction(0));
  EXPECT_EQ(unloaded.getFunctionName(0), "");
}

// The folder and file name are joined without a separator, so "code" yields
// "codem_DORVAcodeInfo.tvf". Callers must pass a folder that already ends in one.
TEST(SubModel, TheFileNameRunsOnFromTheFolderText) {
  testsupport::InstalledModel model(kModel);
  SubModel info("m");
  ASSERT_EQ(info.loadCodeInfo(model.file("code")), "");
  EXPECT_TRUE(std::filesystem::exists(model.file("codem_DORVAcodeInfo.tvf")));
}

// Replaces the host's extraction within a scope; on exit the name is unregistered.
class ReplacedExtraction {
 public:
  explicit ReplacedExtraction(standin::HostFunction function) {
    standin::registerHostFunction(kName, std::move(function));
  }
  // The function registered before is not put back, so loads that need it must come before the
  // first replacement.
  ~ReplacedExtraction() { standin::unregisterHostFunction(kName); }

 private:
  static constexpr const char* kName = "dorva.internal.extractCodeInfo";
};

TEST(SubModel, LoadFailuresAnswerTheirText) {
  testsupport::InstalledModel model(R"({ "model": "m", "codeFolder": ".",
      "codeInfo": { "m": { "OutputFunction": [] } },
      "failCalls": { "dorva.internal.extractCodeInfo": "the generator is busy" } })");
  const std::string path = model.folder() + "m_DORVAcodeInfo.tvf";
  // A host error's message comes back unchanged.
  EXPECT_EQ(SubModel("m").loadCodeInfo(model.folder()), "the generator is busy");
  {
    // The call succeeds but leaves no file, so the failure appears only on opening it.
    ReplacedExtraction nothingWritten([](int, qzArray**, int, qzArray**) {});
    EXPECT_EQ(SubModel("m").loadCodeInfo(model.folder()), "Could not open file" + path);
  }
  {
    // Here the file opens, but its one variable has another name.
    ReplacedExtraction otherVariable([path](int, qzArray**, int, qzArray**) {
      TVFile* file = tvfOpen(path.c_str(), "w");
      qzArray* value = qzCreateDoubleScalar(1);
      tvfPutVariable(file, "Other", value);
      // Putting the variable leaves the array with its creator, which must still destroy it.
      qzDestroyArray(value);
      tvfClose(file);
    });
    EXPECT_EQ(SubModel("m").loadCodeInfo(model.folder()), "Could not find DORVACodeInfo in " + path);
  }
}

TEST(SubModel, AMemoKeepsWhatWasLoadedUntilItEnds) {
  testsupport::InstalledModel model(kModel);
  int extractions = 0;
  ReplacedExtraction counted([&extractions, &model](int, qzArray**, int, qzArray**) {
    ++extractions;
    TVFile* file = tvfOpen(model.file("m_DORVAcodeInfo.tvf").c_str(), "w");
    qzArray* value = qzCreateDoubleScalar(1);
    tvfPutVariable(file, "DORVACodeInfo", value);
    qzDestroyArray(value);
    tvfClose(file);
  });
  {
    DVIR::CodeInfoMemo memo;
    DVIR::CodeInfoMemo inner;  // leaves the outer one in use
    EXPECT_EQ(DVIR::CodeInfoMemo::current(), &memo);
    // Each pass uses a new SubModel, so the single extraction can only come from the memo.
    for (int load = 0; load < 3; ++load) EXPECT_EQ(SubModel("m").loadCodeInfo(model.folder()), "");
    EXPECT_EQ(extractions, 1);
    // Another path is asked for once too.
    EXPECT_EQ(SubModel("m").loadCodeInfo(model.file("code")), "Could not open file" + model.file("code") + "m_DORVAcodeInfo.tvf");
    // The replacement writes one fixed file, so this load fails, yet the host was asked.
    EXPECT_EQ(extractions, 2);
  }
  EXPECT_EQ(DVIR::CodeInfoMemo::current(), nullptr);
  // The file from before still exists; without a memo, extraction runs again anyway.
  EXPECT_EQ(SubModel("m").loadCodeInfo(model.folder()), "");
  EXPECT_EQ(extractions, 3);
}

// An empty message returned as it is would read as success, so a text naming the function takes
// its place.
TEST(SubModel, AHostErrorWithoutMessageIsNoSuccess) {
  testsupport::InstalledModel model(R"({ "model": "m", "codeFolder": ".",
      "codeInfo": { "m": { "OutputFunction": [] } },
      "failCalls": { "dorva.internal.extractCodeInfo": "" } })");
  EXPECT_EQ(SubModel("m").loadCodeInfo(model.folder()), "dorva.internal.extractCodeInfo failed without a message");
}

TEST(SubModel, AModelWithoutCodeInformationFailsInTheHost) {
  testsupport::InstalledModel model(R"({ "model": "m", "codeFolder": "." })");
  EXPECT_NE(SubModel("other").loadCodeInfo(model.folder()).find("no code information for the model 'other'"),
            std::string::npos);
}

}  // namespace
