#include <gtest/gtest.h>

#include <string>

#include "host/src/model_file.h"
#include "tests/support/temp_files.h"

namespace {

const char* const kMinimal = R"({"model": "m", "codeFolder": "code"})";

TEST(ModelFile, PathsAreResolvedAgainstTheFilesFolder) {
  testsupport::TempFolder folder;
  const std::string path = folder.file("sub/m.json");
  testsupport::writeText(path, kMinimal);
  const standin::ModelDescription model = standin::readModelFile(path);
  EXPECT_EQ(model.model, "m");
  EXPECT_EQ(model.codeFolder, folder.file("sub/code"));
  EXPECT_EQ(model.headerFolder, model.codeFolder);
  EXPECT_TRUE(model.topModel);
}

TEST(ModelFile, TheFixtureReadsWithTypedProperties) {
  const standin::ModelDescription model = standin::readModelFile(DORVA_TEST_FIXTURES "/models/small.json");
  ASSERT_EQ(model.blocks.size(), 3u);
  const standin::BlockDescription* gain = model.findBlock(2);
  ASSERT_NE(gain, nullptr);
  EXPECT_EQ(gain->ktxName.value_or(""), "small/Gain");
  ASSERT_EQ(gain->sources.size(), 1u);
  EXPECT_EQ(gain->sources[0][1].start, 3);
  const auto kindOf = [gain](const std::string& name) {
    for (const auto& p : gain->properties) {
      if (p.name == name) return static_cast<int>(p.kind);
    }
    return -1;
  };
  EXPECT_EQ(kindOf("Ports"), PN_KIND_INT32_VECTOR);
  EXPECT_EQ(kindOf("Gain"), PN_KIND_STRING);
  EXPECT_EQ(kindOf("SaturateOnIntegerOverflow"), PN_KIND_BOOLEAN);
  EXPECT_EQ(kindOf("CompiledPortDataTypes"), PN_KIND_ARRAY);
  EXPECT_EQ(model.configSet[1].properties[0].kind, PN_KIND_OBJECT_LIST);
  EXPECT_EQ(model.findBlockByBid("small:3:0")->dataStoreName.value_or(""), "small/DS");
}

// Each bad document must be refused with a message naming the file and the field.
TEST(ModelFile, BadDocumentsNameTheFileAndTheField) {
  const struct {
    const char* document;
    const char* expected;
  } cases[] = {
      {"{ \"model\": ", "not a JSON document"},
      {"[]", "field '(document)': expected an object"},
      {R"({"codeFolder": "c"})", "field 'model': missing"},
      {R"({"model": 3, "codeFolder": "c"})", "field 'model': expected a text"},
      {R"({"model": "../up", "codeFolder": "c"})", "field 'model': expected a name of letters"},
      {R"({"model": "m", "codeFolder": "c", "colour": 1})", "field 'colour': unknown field"},
      {R"({"model": "m", "codeFolder": "c", "topModel": "yes"})", "field 'topModel': expected true or false"},
      {R"({"model": "m", "codeFolder": "c", "blocks": {"x": {"bid": "b", "properties": {}}}})",
       "field 'blocks.x': a block key must be a numeric handle"},
      {R"({"model": "m", "codeFolder": "c", "blocks": {"1": {"properties": {}}}})", "field 'blocks.1.bid': missing"},
      {R"({"model": "m", "codeFolder": "c", "blocks": {"1": {"bid": "b", "properties": {},
           "sources": [[{"block": "x", "port": "0", "start": 0, "width": 1}]]}}})",
       "field 'blocks.1.sources[0][0].port': expected a number"},
      {R"({"model": "m", "codeFolder": "c", "blocks": {"1": {"bid": "a", "properties": {}},
           "1.0": {"bid": "b", "properties": {}}}})", "field 'blocks.1.0': a second block with this handle"},
      {R"({"model": "m", "codeFolder": "c", "sortedBlocks": [4]})", "field 'sortedBlocks[0]': no block has this handle"},
      {R"({"model": "m", "codeFolder": "c", "configSet": [{"component": "S", "properties": {"E":
           {"type": "enum", "value": "z", "values": ["a"]}}}]})",
       "field 'configSet[0].properties.E.value': not among the listed values"},
      {R"({"model": "m", "codeFolder": "c", "blocks": {"1": {"bid": "b", "properties": {"W":
           {"class": "double", "dims": [1, 2], "data": [1]}}}}})",
       "field 'blocks.1.properties.W.data': expected 2 elements"},
      {R"({"model": "m", "codeFolder": "c", "failCalls": {"f": 1}})", "field 'failCalls.f': expected a text"},
      {R"({"model": "m", "codeFolder": "c", "referencedModels": {"../r": {"codeFolder": "r"}}})",
       "field 'referencedModels.../r': expected a model name"},
      {R"({"model": "m", "codeFolder": "c", "referencedModels": {"r": {"folder": "r"}}})",
       "field 'referencedModels.r.folder': unknown field"},
      {R"({"model": "m", "codeFolder": "c", "referencedModels": {"r": {}}})",
       "field 'referencedModels.r.codeFolder': missing"},
      {R"({"model": "m", "codeFolder": "c", "blocks": {"1": {"bid": "b", "properties": {"Ports": [1]}}}})",
       "field 'blocks.1.properties.Ports': expected the input and output port counts"},
  };
  testsupport::TempFolder folder;
  const std::string path = folder.file("bad.json");
  for (const auto& c : cases) {
    testsupport::writeText(path, c.document);
    try {
      standin::readModelFile(path);
      ADD_FAILURE() << "accepted " << c.document;
    } catch (const standin::ModelFileError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind(path + ": ", 0), 0u) << message;
      EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
  }
  EXPECT_THROW(standin::readModelFile(folder.file("absent.json")), standin::ModelFileError);
}

}  // namespace
