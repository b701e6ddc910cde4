/*
 * Tests the reading of a model's JSON file, the split of such a text into its blocks, and the hash
 * of numbered names, using GoogleTest. Documents written to a temporary folder, or a fixture file,
 * go through readModelFile, which either returns the whole description or hands the blocks to a
 * BlockReceiver and returns the rest. Several tests run both ways over one file and demand the
 * same result or the same refusal, so a change to one way has to be matched in the other. The
 * splitting tests work on text in memory: nextBlock advances through the blocks, and parseBlock or
 * rest is asked afterwards. A refusal is a ModelFileError whose text starts with the file's path.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/src/handle_hash.h"
#include "host/src/model_document.h"
#include "host/src/model_file.h"
#include "tests/support/temp_files.h"

namespace {

// Holds just the model name and a relative code folder. Leaving out headerFolder and topModel lets
// the first test see what the reader fills in for them.
const char* const kMinimal = R"({"model": "m", "codeFolder": "code"})";

// Reads the model file whole, or block by block into the receiver.
void readEitherWay(const std::string& path, bool blockByBlock, standin::BlockReceiver& receiver) {
  // The receiver is touched only in the block by block case. The returned description is dropped
  // because callers of this helper care only whether a ModelFileError comes out, and it passes
  // through to them.
  if (blockByBlock) {
    standin::readModelFile(path, receiver);
  } else {
    standin::readModelFile(path);
  }
}

// The file is put in the subfolder sub so that the expected sub/code differs from a path resolved
// against the temporary folder itself or the working directory.
TEST(ModelFile, PathsAreResolvedAgainstTheFilesFolder) {
  testsupport::TempFolder folder;
  const std::string path = folder.file("sub/m.json");
  testsupport::writeText(path, kMinimal);
  const standin::ModelDescription model = standin::readModelFile(path);
  EXPECT_EQ(model.model, "m");
  EXPECT_EQ(model.codeFolder, folder.file("sub/code"));
  // The document names no header folder, so it takes the code folder, already resolved against
  // sub.
  EXPECT_EQ(model.headerFolder, model.codeFolder);
  // Without a topModel field a file counts as a top model.
  EXPECT_TRUE(model.topModel);
}

TEST(ModelFile, TheFixtureReadsWithTypedProperties) {
  // DORVA_TEST_FIXTURES is joined to the path as adjacent string literals, so the build has to
  // define it as a quoted string.
  const standin::ModelDescription model = standin::readModelFile(DORVA_TEST_FIXTURES "/models/small.json");
  ASSERT_EQ(model.blocks.size(), 3u);
  const standin::BlockDescription* gain = model.findBlock(2);
  // Asserted rather than expected, because the pointer is dereferenced from here on and the test
  // must stop if handle 2 is not found.
  ASSERT_NE(gain, nullptr);
  EXPECT_EQ(gain->ktxName.value_or(""), "small/Gain");
  ASSERT_EQ(gain->sources.size(), 1u);
  // The outer index is the inport, the inner one the stretch of signal feeding it, so this is the
  // second stretch of the first inport.
  EXPECT_EQ(gain->sources[0][1].start, 3);
  // Looks a property up by name and gives its kind as an int, so that a missing name can come back
  // as -1 and show up as a failed comparison. The first property with the name wins.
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
  // Reached by position, unlike the properties above, so reordering the fixture's configSet or the
  // properties of its second entry breaks this line.
  EXPECT_EQ(model.configSet[1].properties[0].kind, PN_KIND_OBJECT_LIST);
  EXPECT_EQ(model.findBlockByBid("small:3:0")->dataStoreName.value_or(""), "small/DS");
}

// The finds answer from the index readModelFile builds, and from the list
// itself once blocks were added after it.
TEST(ModelFile, BlocksAreFoundByHandleAndBidBeforeAndAfterTheListChanges) {
  // Not const, unlike in the other tests, because a block is appended to the list below.
  standin::ModelDescription model = standin::readModelFile(DORVA_TEST_FIXTURES "/models/small.json");
  // Handle 99 and its bid must be unknown at first; otherwise the hits further down would not
  // prove that the appended block was found.
  EXPECT_EQ(model.findBlock(99), nullptr);
  EXPECT_EQ(model.findBlockByBid("small:99"), nullptr);
  standin::BlockDescription added;
  added.handle = 99;
  added.bid = "small:99";
  // Appending may move the whole vector to new memory. Pointers gained from earlier finds would
  // then dangle, which is why every lookup below is made afresh.
  model.blocks.push_back(added);
  // The order matters: the first round runs with the index as it was before the append, the second
  // after indexBlocks has rebuilt it.
  for (bool indexed : {false, true}) {
    if (indexed) model.indexBlocks();
    ASSERT_NE(model.findBlock(99), nullptr) << indexed;
    EXPECT_EQ(model.findBlock(99)->bid, "small:99") << indexed;
    // Comparing addresses shows that the find points into the model's own list, not at a copy.
    EXPECT_EQ(model.findBlockByBid("small:99"), &model.blocks.back()) << indexed;
    // Handle 2 is the fixture's second block. It was there before the append, so an index that
    // kept old addresses across a move of the vector would fail here.
    EXPECT_EQ(model.findBlock(2), &model.blocks[1]) << indexed;
  }
}

// Properties whose values look alike are each read as written, also when
// the blocks are handed over one by one (each parsed by itself, so that the
// values read before lie in documents of their own).
TEST(ModelFile, AlikePropertyValuesReadAsWritten) {
  // Keeps copies of the blocks, so that they can be compared after the reading has returned.
  struct Received : standin::BlockReceiver {
    void receive(const standin::BlockDescription& block) override { blocks.push_back(block); }
    // Empties the list, so that blocks handed over after a restart are not added to those from
    // before it.
    void restart() override { blocks.clear(); }
    std::vector<standin::BlockDescription> blocks;
  };
  testsupport::TempFolder folder;
  const std::string path = folder.file("m.json");
  // W alternates between 0.0 and -0.0, which compare equal, and V differs only in the field name
  // of block 3. A reader that reuses an earlier value on too loose a comparison would give some
  // block its neighbour's value.
  testsupport::writeText(path, R"({"model": "m", "codeFolder": "c", "blocks": {
      "1": {"bid": "a", "properties": {"W": [0.0], "V": {"x": 1}}},
      "2": {"bid": "b", "properties": {"W": [-0.0], "V": {"x": 1}}},
      "3": {"bid": "c", "properties": {"W": [0.0], "V": {"y": 1}}},
      "4": {"bid": "d", "properties": {"W": [-0.0], "V": {"x": 1}}}}})");
  Received received;
  standin::readModelFile(path, received);
  // The braced list holds its own copies of both block lists and lives as long as the loop, so the
  // temporary description returned by readModelFile may go at once.
  for (const auto& blocks : {standin::readModelFile(path).blocks, received.blocks}) {
    ASSERT_EQ(blocks.size(), 4u);
    for (std::size_t b = 0; b < blocks.size(); ++b) {
      // The sign bit is tested because -0.0 == 0.0 is true. Counting from zero, the blocks at 1
      // and 3 carry the minus sign.
      EXPECT_EQ(std::signbit(blocks[b].properties[0].array->real().at(0)), b % 2 == 1) << b;
      EXPECT_EQ(blocks[b].properties[1].array->fieldNames(), std::vector<std::string>{b == 2 ? "y" : "x"}) << b;
    }
  }
}

// A document splits into its blocks' texts and the rest, with "blocks": {},
// by its structure alone: brackets, quotes and colons within texts do not
// count. A document that cannot be split so is left to be parsed whole.
TEST(ModelFile, DocumentsSplitIntoTheirBlocks) {
  // The first case hides brackets and an escaped quote in a bid. In the second, the byte order
  // mark is dropped from the rest, the blank before the colon is kept, and the inner "blocks" of
  // property p stays part of block 7. In the third, the "blocks" inside configSet is left alone,
  // since only the one at the document's top level is split, and being empty it leaves the text
  // unchanged.
  const struct {
    std::string text;
    std::string rest;  // empty: no split
    // A flat list: even places hold keys without their quotes, odd places the value's text exactly
    // as written, blanks included.
    std::vector<std::string> blocks;  // key, then value
  } cases[] = {
      {R"({"model": "m", "blocks": {"1": {"bid": "a"}, "2": {"bid": "}{\"]"}}, "sortedBlocks": [1, 2]})",
       R"({"model": "m", "blocks": {}, "sortedBlocks": [1, 2]})",
       {"1", R"({"bid": "a"})", "2", R"({"bid": "}{\"]"})"}},
      {"\xEF\xBB\xBF{\"blocks\" : { \"7\" :{\"p\": {\"blocks\": {}}} } }", "{\"blocks\" : {} }",
       {"7", R"({"p": {"blocks": {}}})"}},
      {R"({"configSet": [{"blocks": {"1": {}}}], "blocks": {}})", R"({"configSet": [{"blocks": {"1": {}}}], "blocks": {}})",
       {}},
      {R"({"model": "m", "blocks": {"1": {}}})", R"({"model": "m", "blocks": {}})", {"1", "{}"}},
      // What the parser is left to refuse or to name: no blocks, a block that is no object, an escape in a
      // block's key, blocks given twice, a comma missing, text behind the document.
      {R"({"model": "m"})", "", {}},
      {R"({"blocks": {"1": []}})", "", {}},
      {R"({"blocks": {"\u0031": {}}})", "", {}},
      {R"({"blocks": {}, "blocks": {}})", "", {}},
      {R"({"blocks": {"1": {} "2": {}}})", "", {}},
      {R"({"blocks": {"1": {}}} {})", "", {}},
      {R"({"blocks": {"1": {"a": "unclosed}}})", "", {}},
      {"[]", "", {}},
  };
  for (const auto& c : cases) {
    // The case is const, and the split needs a text with spare room behind it, so each round works
    // on a copy of its own.
    std::string text = c.text;
    // simdjson may read a fixed number of bytes past the end of its input. Reserving them keeps
    // those reads inside the string's own memory.
    text.reserve(text.size() + standin::ModelDocument::kPadding);
    standin::SplitDocument split(text);
    std::vector<std::string> blocks;
    // nextBlock gives nothing both at the end of the blocks and where the text cannot be split.
    // Which of the two it was is told by failed and rest after the loop.
    while (const std::optional<standin::BlockText> block = split.nextBlock()) {
      blocks.emplace_back(block->key);
      blocks.emplace_back(block->value);
    }
    const std::optional<std::string> rest = split.rest();
    // Asserted because the rest is dereferenced below. An empty expected rest can stand for a
    // refusal, as a document that was split has at least its outer braces left.
    ASSERT_EQ(rest.has_value(), !c.rest.empty()) << c.text;
    EXPECT_EQ(split.failed(), c.rest.empty()) << c.text;
    // For a refused document the blocks are not compared, because some may have been handed out
    // before the fault was met: with the missing comma, block 1 comes before it.
    if (!rest) continue;
    EXPECT_EQ(*rest, c.rest);
    // The rest needs the same spare room as the input, since it is meant to be parsed next.
    EXPECT_GE(rest->capacity() - rest->size(), standin::ModelDocument::kPadding);
    EXPECT_EQ(blocks, c.blocks) << c.text;
  }
}

// A block parsed from the structure found for the whole text is the value
// a parser given the block's text alone makes, and is refused where that
// parser refuses it: brackets of the wrong kind, which the split does not
// check, and nesting one level beyond the block's limit.
TEST(ModelFile, BlocksParseFromTheWholeTextsStructureAsFromTheirOwnText) {
  // Wraps the given number of arrays in one object, so the block is depth + 1 levels deep.
  // kBlockNesting - 1 arrays therefore reach the limit exactly, and kBlockNesting arrays exceed it
  // by one.
  const auto nested = [](std::size_t depth) {
    return R"({"p": )" + std::string(depth, '[') + std::string(depth, ']') + "}";
  };
  // The accepted cases cover escapes, a surrogate pair and the ends of the 64-bit integer ranges.
  // The refused ones have mismatched brackets, a missing colon, a trailing comma and a cut-off
  // literal, all of which still split into a block.
  const struct {
    std::string block;
    bool accepted;
  } cases[] = {
      {"{}", true},
      {R"({"bid": "a", "p": [1, -2.5e3, true, false, null, {"q": []}]})", true},
      {R"({"s": "a\\\"\u00e9\n}", "k\u0041": "\ud83d\ude00"})", true},
      {R"({"u": 18446744073709551615, "i": -9223372036854775808, "d": 1e308, "z": -0.0})", true},
      {R"({"a": [1}])", false},
      {R"({"a": 1])", false},
      {R"({"a" 1})", false},
      {R"({"a": [1, 2,]})", false},
      {R"({"a": tru})", false},
      {nested(standin::kBlockNesting - 1), true},
      {nested(standin::kBlockNesting), false},
  };
  for (const auto& c : cases) {
    // A second block follows, so that a parse running past the end of the first would meet more
    // text instead of the end of the input.
    std::string text = R"({"blocks": {"1": )" + c.block + R"(, "2": {"x": 2}}})";
    text.reserve(text.size() + standin::ModelDocument::kPadding);
    standin::SplitDocument split(text);
    // Has to come before parseBlock, which takes no block argument and works on the one handed out
    // last.
    const std::optional<standin::BlockText> block = split.nextBlock();
    ASSERT_TRUE(block.has_value()) << c.block;
    // Holds for the malformed blocks too. In {"a": [1}] the depth goes 1, 2, 1, 0 without regard
    // to the kind of bracket, so the block ends at the final ] as it would with proper ones.
    ASSERT_EQ(block->value, c.block);
    // The caller supplies the document to parse into. Elements of simdjson's DOM refer to their
    // document, so it has to stay alive until the value has been compared.
    simdjson::dom::document parsed;
    const std::optional<standin::JsonValue> value = split.parseBlock(parsed);
    simdjson::dom::parser alone;
    // The depth is given explicitly so that both parsers refuse at the same level; otherwise
    // simdjson's own default limit would apply here and the last case would not be a fair
    // comparison.
    ASSERT_EQ(alone.allocate(c.block.size(), standin::kBlockNesting), simdjson::SUCCESS);
    auto own = alone.parse(c.block);
    // Checks the table against simdjson itself, so that a wrong accepted flag is told apart from a
    // fault in parseBlock, which the next line checks.
    EXPECT_EQ(own.error() == simdjson::SUCCESS, c.accepted) << c.block;
    ASSERT_EQ(value.has_value(), c.accepted) << c.block;
    if (value && own.error() == simdjson::SUCCESS) {
      // Both values are written out again without blanks and compared as text, which covers names,
      // order, strings and numbers at any depth.
      EXPECT_EQ(simdjson::minify(*value), simdjson::minify(own.value())) << c.block;
    }
  }
}

// Each bad document must be refused with a message naming the file and the field.
TEST(ModelFile, BadDocumentsNameTheFileAndTheField) {
  // The numbers sit just past a limit or would pass if cut short. Ports allows counts up to 65535,
  // so a port index ends at 65534. Port 1099511627776 is 2 to the 40th, whose low 32 bits are zero
  // and would read as port 0. Dimensions 65536 by 65536 give 4294967296 elements, above
  // 2147483647. Start 2 with width 2 ends at 4, outside a signal of 3 elements. The keys "1" and
  // "1.0", or "0" and "-0", are the same handle.
  const struct {
    std::string document;
    // A part of the message that must appear in it, not the whole. Where two blocks share the
    // ktxName m/A, the text "has 1 outports" shows that a source refers to the first of them, not
    // to the second with its 3.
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
       "field 'blocks.1.sources[0][0].port': expected a whole number from 0 to 65534"},
      {R"({"model": "m", "codeFolder": "c", "blocks": {"1": {"bid": "a", "properties": {}},
           "1.0": {"bid": "b", "properties": {}}}})", "field 'blocks.1.0': a second block with this handle"},
      {R"({"model": "m", "codeFolder": "c", "blocks": {"0": {"bid": "a", "properties": {}},
           "-0": {"bid": "b", "properties": {}}}})", "field 'blocks.-0': a second block with this handle"},
      {R"({"model": "m", "codeFolder": "c", "sortedBlocks": [4]})", "field 'sortedBlocks[0]': no block has this handle"},
      {R"({"model": "m", "codeFolder": "c", "blocks": {"16": {"bid": "a", "properties": {}}, "17": {"bid": "b",
           "properties": {}}}, "sortedBlocks": [17, 16, 32]})", "field 'sortedBlocks[2]': no block has this handle"},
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
      // Counts, widths, port indices and dimensions beyond what a model holds.
      {R"({"model": "m", "codeFolder": "c", "blocks": {"1": {"bid": "b", "properties": {"Ports": [-1, 1]}}}})",
       "field 'blocks.1.properties.Ports[0]': expected a whole number from 0 to 65535"},
      {R"({"model": "m", "codeFolder": "c", "blocks": {"1": {"bid": "b", "properties":
           {"Ports": [2147483647, 2147483647]}}}})",
       "field 'blocks.1.properties.Ports[0]': expected a whole number from 0 to 65535"},
      {R"({"model": "m", "codeFolder": "c", "blocks": {"1": {"bid": "b", "properties": {"Ports": [2, 1],
           "CompiledPortDataTypes": {"Inport": ["double"], "Outport": ["double"]}}}}})",
       "field 'blocks.1.properties.CompiledPortDataTypes.Inport': expected 2 entries, one per inport"},
      {R"({"model": "m", "codeFolder": "c", "blocks": {"1": {"bid": "b", "properties": {"Ports": [0, 1],
           "CompiledPortWidths": {"Inport": [], "Outport": [1e300]}}}}})",
       "field 'blocks.1.properties.CompiledPortWidths.Outport[0]': expected a whole number from 0 to 2147483647"},
      {R"({"model": "m", "codeFolder": "c", "blocks": {"1": {"bid": "b", "properties": {"Ports": [0, 1],
           "CompiledPortWidths": {"Inport": [], "Outport": {"class": "double", "dims": [1, 1], "data": [-3]}}}}}})",
       "field 'blocks.1.properties.CompiledPortWidths.Outport.data[0]': expected a whole number"},
      {R"({"model": "m", "codeFolder": "c", "blocks": {"1": {"bid": "b", "properties": {"Ports": [0, 1]},
           "sources": [[]]}}})",
       "field 'blocks.1.sources': lists 1 inports, the block has 0"},
      {R"({"model": "m", "codeFolder": "c", "blocks": {"1": {"bid": "b", "properties": {"Ports": [1, 0]},
           "sources": [[{"block": "x", "port": 1099511627776, "start": 0, "width": 1}]]}}})",
       "field 'blocks.1.sources[0][0].port': expected a whole number from 0 to 65534"},
      {R"({"model": "m", "codeFolder": "c", "blocks": {"1": {"bid": "b", "properties": {},
           "sources": [[{"block": "x", "port": 0, "start": 0.5, "width": 1}]]}}})",
       "field 'blocks.1.sources[0][0].start': expected a whole number"},
      {R"({"model": "m", "codeFolder": "c", "blocks": {
           "1": {"bid": "a", "ktxName": "m/A", "properties": {"Ports": [0, 1]}},
           "2": {"bid": "b", "properties": {"Ports": [1, 0]},
                 "sources": [[{"block": "m/A", "port": 1, "start": 0, "width": 1}]]}}})",
       "field 'blocks.2.sources[0][0].port': the block m/A has 1 outports"},
      {R"({"model": "m", "codeFolder": "c", "blocks": {
           "1": {"bid": "a", "ktxName": "m/A", "properties": {"Ports": [0, 1],
                 "CompiledPortWidths": {"Inport": [], "Outport": [3]}}},
           "2": {"bid": "b", "properties": {"Ports": [1, 0]},
                 "sources": [[{"block": "m/A", "port": 0, "start": 2, "width": 2}]]}}})",
       "field 'blocks.2.sources[0][0]': the elements from start to start + width lie outside the 3 elements"},
      {R"({"model": "m", "codeFolder": "c", "codeInfo": {"m": {"OutputFunction": {"Prototype": {"Name": "f",
           "Arguments": [{"Name": "u", "Dimensions": [65536, 65536]}]}}}}})",
       "field 'codeInfo.m.OutputFunction.Prototype.Arguments[0].Dimensions': the dimensions give more than 2147483647"},
      {R"({"model": "m", "codeFolder": "c", "codeInfo": {"m": {"OutputFunction": {"Prototype": {"Name": "f",
           "Arguments": [{"Name": "u", "Dimensions": [-2, 1]}]}}}}})",
       "field 'codeInfo.m.OutputFunction.Prototype.Arguments[0].Dimensions[0]': expected a whole number"},
      {R"({"model": "m", "codeFolder": "c", "blocks": {"1": {"bid": "b", "properties": {"W":
           {"class": "double", "dims": [4294967296, 4294967296], "data": []}}}}})",
       "field 'blocks.1.properties.W.dims[0]': more than 2147483647 elements"},
      {R"({"model": "m", "codeFolder": "c", "blocks": {"1": {"bid": "b", "properties": {"W":
           {"class": "double", "dims": [65536, 65536, 1], "data": []}}}}})",
       "field 'blocks.1.properties.W.dims': the dimensions give more than 2147483647 elements"},
      // A value equal to an accepted one but of another kind of number.
      {R"({"model": "m", "codeFolder": "c", "blocks": {"1": {"bid": "b", "properties": {
           "A": {"class": "int32", "dims": [1, 1], "data": [1]},
           "B": {"class": "int32", "dims": [1, 1], "data": [1.0]}}}}})",
       "field 'blocks.1.properties.B.data[0]': expected a 32-bit integer"},
      // A number beyond the signed 64-bit range is no 32-bit integer, whatever its low bits.
      {R"({"model": "m", "codeFolder": "c", "blocks": {"1": {"bid": "b", "properties": {"P": 18446744073709551615}}}})",
       "field 'blocks.1.properties.P': expected a 32-bit integer"},
      {R"({"model": "m", "codeFolder": "c", "blocks": {"1": {"bid": "b", "properties": {"W":
           {"class": "int32", "dims": [1, 1], "data": [18446744073709551615]}}}}})",
       "field 'blocks.1.properties.W.data[0]': expected a 32-bit integer"},
      // The document's shape: keys given twice, nesting without end, NUL bytes, whole numbers beyond 64 bits.
      {R"({"model": "m", "codeFolder": "c", "model": "n"})", "field 'model': the key is given twice"},
      {R"({"model": "m", "codeFolder": "c", "blocks": {"1": {"bid": "b", "bid": "c", "properties": {}}}})",
       "field 'blocks.1.bid': the key is given twice"},
      {std::string(R"({"model": "m", "codeFolder": "c"})") + std::string(1, '\0') + "trailing",
       "not a JSON document (a NUL byte at line 1, column 34)"},
      {R"({"model": "m", "codeFolder": "c", "blocks": {"1": {"bid": "b", "properties": {"P": [1e2, 100000000000000000000]}}}})",
       "field 'blocks.1.properties.P[1]': a whole number beyond 64 bits"},
      // The first problem in the order of the checks, whichever of them is met first in the text: a key given
      // twice before any other, then the blocks, then their connections (to a block before or after them).
      {R"({"model": "m", "codeFolder": "c", "blocks": {"1": {"properties": {}}, "2": {"bid": "b", "bid": "c",
           "properties": {}}}})", "field 'blocks.2.bid': the key is given twice"},
      {R"({"model": "m", "codeFolder": "c", "blocks": {"1": {"properties": {}}}, "failCalls": {"f": "x", "f": "y"}})",
       "field 'failCalls.f': the key is given twice"},
      {R"({"model": "m", "codeFolder": "c", "blocks": {"1": {"bid": "a", "properties": {}},
           "1": {"bid": "b", "properties": {}}}})", "field 'blocks.1': the key is given twice"},
      {R"({"model": "m", "codeFolder": "c", "blocks": {"1": {"bid": "a", "properties": {}}}, "blocks": {}})",
       "field 'blocks': the key is given twice"},
      {R"({"model": "m", "codeFolder": "c", "blocks": {
           "1": {"bid": "a", "ktxName": "m/A", "properties": {"Ports": [1, 1]},
                 "sources": [[{"block": "m/C", "port": 1, "start": 0, "width": 1}]]},
           "2": {"bid": "b", "ktxName": "m/B", "properties": {"Ports": [1, 0]},
                 "sources": [[{"block": "m/A", "port": 1, "start": 0, "width": 1}]]},
           "3": {"bid": "c", "ktxName": "m/C", "properties": {"Ports": [0, 1]}}}})",
       "field 'blocks.1.sources[0][0].port': the block m/C has 1 outports"},
      {R"({"model": "m", "codeFolder": "c", "blocks": {
           "1": {"bid": "a", "ktxName": "m/A", "properties": {"Ports": [0, 1]}},
           "2": {"bid": "b", "ktxName": "m/A", "properties": {"Ports": [0, 3]}},
           "3": {"bid": "c", "ktxName": "m/C", "properties": {"Ports": [1, 0]},
                 "sources": [[{"block": "m/A", "port": 2, "start": 0, "width": 1}]]}}})",
       "field 'blocks.3.sources[0][0].port': the block m/A has 1 outports"},
      {R"({"model": "m", "codeFolder": "c", "blocks": {
           "1": {"bid": "a", "properties": {"Ports": [1, 1]}, "destinations": [[], []]},
           "2": {"bid": "b", "properties": {"Ports": [-1, 0]}}}})",
       "field 'blocks.2.properties.Ports[0]': expected a whole number from 0 to 65535"},
  };
  // Takes the blocks that a reading with a receiver hands over.
  struct Received : standin::BlockReceiver {
    void receive(const standin::BlockDescription& block) override { bids.push_back(block.bid); }
    // Drops the bids gathered so far, so that a reading that starts again does not list a block
    // twice.
    void restart() override { bids.clear(); }
    std::vector<std::string> bids;
  };
  testsupport::TempFolder folder;
  const std::string path = folder.file("bad.json");
  for (const auto& c : cases) {
    testsupport::writeText(path, c.document);
    // Declared outside the try block because the second reading is compared with it.
    std::string message;
    try {
      standin::readModelFile(path);
      // Records the failure and goes on, so one wrongly accepted document does not hide the
      // results of the cases after it.
      ADD_FAILURE() << "accepted " << c.document;
    } catch (const standin::ModelFileError& e) {
      message = e.what();
      // With a start position of 0, rfind can match only at the very beginning, so a result of 0
      // means the message starts with the path.
      EXPECT_EQ(message.rfind(path + ": ", 0), 0u) << message;
      EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
    // Read block by block, the file gives the same message.
    Received received;
    try {
      standin::readModelFile(path, received);
      ADD_FAILURE() << "accepted block by block " << c.document;
    } catch (const standin::ModelFileError& e) {
      // Here the whole text has to agree, not just the expected part. A document with several
      // faults must thus be refused for the same one both ways, even though the blocks are met one
      // at a time.
      EXPECT_EQ(e.what(), message);
    }
  }
  // A file that cannot be opened is reported by the same exception type as a bad document, so
  // callers need one handler.
  EXPECT_THROW(standin::readModelFile(folder.file("absent.json")), standin::ModelFileError);
}

// An input or output argument of the model's own code information whose
// GraphicalID and Bid name other ports is refused, read whole or block by
// block; a Bid that names no block of the file, and a referenced model's
// code information, are left to the inspection.
TEST(ModelFile, CodeInformationThatContradictsItselfIsRefused) {
  // Root Inports 1 (m:1) and 2 (m:2), a subsystem's Inport (m:3), an Outport
  // (m:4) and the referenced model that writes it (m:5).
  const auto model = [](const std::string& arguments) {
    // Two entries must not be refused: the argument of r, whose I1 names an Outport, because r is
    // not the file's own model, and localDW, whose D1 claims neither input nor output. As localDW
    // takes place 0, the arguments under test start at index 1.
    return R"({"model": "m", "codeFolder": "c", "rootInports": [1, 2], "blocks": {
        "1": {"bid": "m:1", "properties": {"BlockType": "Inport"}},
        "2": {"bid": "m:2", "properties": {"BlockType": "Inport"}},
        "3": {"bid": "m:3", "properties": {"BlockType": "Inport"}},
        "4": {"bid": "m:4", "properties": {"BlockType": "Outport"}},
        "5": {"bid": "m:5", "properties": {"BlockType": "ModelReference"}}},
      "codeInfo": {"r": {"OutputFunction": {"Prototype": {"Name": "r_output", "Arguments": [
                     {"Name": "rtu_x", "Bid": "m:4", "GraphicalID": "I1"}]}}},
                   "m": {"OutputFunction": [], "UpdateFunction": {"Prototype": {"Name": "m_update", "Arguments": [
                     {"Name": "localDW", "Bid": "m:1", "GraphicalID": "D1"}, )" +
           arguments + "]}}}}}";
  };
  // Builds the JSON object by plain joining without escaping, so the texts passed in must hold no
  // quotes or backslashes.
  const auto argument = [](const char* name, const char* bid, const char* role) {
    return std::string(R"({"Name": ")") + name + R"(", "Bid": ")" + bid + R"(", "GraphicalID": ")" + role + R"("})";
  };
  // Two arguments that agree with rootInports [1, 2]. Cases that start with them put their own
  // argument at index 3.
  const std::string inputs = argument("rtu_a", "m:1", "I1") + ", " + argument("rtu_b", "m:2", "I2");
  // Ends in an open bracket; each refusal below continues with the index and the closing bracket.
  const char* const kPlace = "field 'codeInfo.m.UpdateFunction.Prototype.Arguments[";
  const struct {
    std::string arguments;
    const char* refusal;  // after kPlace; null when the file is read
  } cases[] = {
      {inputs + ", " + argument("rty_y", "m:4", "O1"), nullptr},
      {argument("rty_y", "m:5", "O1"), nullptr},
      {argument("rtu_a", "m:1", "I") + ", " + argument("rtu_x", "m:9", "I1"), nullptr},
      {argument("rtu_a", "m:1", "O1"),
       R"(1]': the argument rtu_a of m_update contradicts itself: its GraphicalID "O1" reads as an output, )"
       R"(its Bid "m:1" as the root Inport 1)"},
      {argument("rtu_b", "m:1", "I2") + ", " + argument("rtu_a", "m:2", "I1"),
       R"(1]': the argument rtu_b of m_update contradicts itself: its GraphicalID "I2" reads as the root )"
       R"(Inport 2, its Bid "m:1" as the root Inport 1)"},
      {inputs + ", " + argument("rtu_c", "m:3", "I3"),
       R"(3]': the argument rtu_c of m_update contradicts itself: its GraphicalID "I3" reads as the root )"
       R"(Inport 3, its Bid "m:3" as a block that is no root Inport)"},
      {argument("rty_y", "m:4", "I"),
       R"(1]': the argument rty_y of m_update contradicts itself: its GraphicalID "I" reads as an input, )"
       R"(its Bid "m:4" as a block that is no root Inport)"},
  };
  // Reading block by block needs a receiver, but only acceptance or refusal matters here, so the
  // blocks are dropped.
  struct Ignored : standin::BlockReceiver {
    void receive(const standin::BlockDescription&) override {}
    void restart() override {}
  } ignored;
  testsupport::TempFolder folder;
  const std::string path = folder.file("model.json");
  for (const auto& c : cases) {
    testsupport::writeText(path, model(c.arguments));
    for (const bool blockByBlock : {false, true}) {
      try {
        readEitherWay(path, blockByBlock, ignored);
        // Reached only when the reading did not throw, which is right just for the cases without a
        // refusal.
        EXPECT_EQ(c.refusal, nullptr) << "accepted " << c.arguments;
      } catch (const standin::ModelFileError& e) {
        // Asserted because the next line appends this pointer to a string, which is undefined for
        // a null pointer.
        ASSERT_NE(c.refusal, nullptr) << e.what();
        // Compared whole, so the wording, the place and both readings of the argument are fixed by
        // this test.
        EXPECT_EQ(e.what(), path + ": " + kPlace + c.refusal) << blockByBlock;
      }
    }
  }
}

// Read block by block, a file gives the blocks in file order and the same
// description otherwise, whether a block's source comes before or after it.
TEST(ModelFile, BlocksAreHandedOverInFileOrder) {
  struct Received : standin::BlockReceiver {
    void receive(const standin::BlockDescription& block) override { blocks.push_back(block); }
    void restart() override { blocks.clear(); }
    std::vector<standin::BlockDescription> blocks;
  };
  testsupport::TempFolder folder;
  const std::string later = folder.file("later.json");
  // Block 2 draws on m/A, which is described only after it, so its connection cannot be checked
  // until block 3 is known. Start 1 and width 2 end at element 3, exactly the width of the
  // outport, and are accepted.
  testsupport::writeText(later, R"({"model": "m", "codeFolder": "c", "rootInports": [3], "blocks": {
      "2": {"bid": "b", "ktxName": "m/B", "properties": {"Ports": [1, 0]},
            "sources": [[{"block": "m/A", "port": 0, "start": 1, "width": 2}]]},
      "3": {"bid": "a", "ktxName": "m/A", "properties": {"Ports": [0, 1],
            "CompiledPortWidths": {"Inport": [], "Outport": [3]}}, "destinations": [["m/B"]]}}})");
  for (const std::string& path : {std::string(DORVA_TEST_FIXTURES "/models/small.json"), later}) {
    const standin::ModelDescription whole = standin::readModelFile(path);
    Received received;
    const standin::ModelDescription head = standin::readModelFile(path, received);
    // The blocks went to the receiver, so the returned description carries everything but them.
    EXPECT_TRUE(head.blocks.empty());
    EXPECT_EQ(head.model, whole.model);
    EXPECT_EQ(head.rootInports, whole.rootInports);
    EXPECT_EQ(head.sortedBlocks, whole.sortedBlocks);
    EXPECT_EQ(head.configSet.size(), whole.configSet.size());
    // The counts are asserted here and for the sources below, because the loops index both sides
    // by the same number.
    ASSERT_EQ(received.blocks.size(), whole.blocks.size()) << path;
    for (std::size_t b = 0; b < whole.blocks.size(); ++b) {
      // Blocks are paired by position, not by handle, so one handed over out of order fails at
      // once.
      const standin::BlockDescription& x = received.blocks[b];
      const standin::BlockDescription& y = whole.blocks[b];
      EXPECT_EQ(x.handle, y.handle);
      EXPECT_EQ(x.bid, y.bid);
      EXPECT_EQ(x.ktxName, y.ktxName);
      EXPECT_EQ(x.properties.size(), y.properties.size());
      ASSERT_EQ(x.sources.size(), y.sources.size());
      for (std::size_t p = 0; p < x.sources.size(); ++p) {
        ASSERT_EQ(x.sources[p].size(), y.sources[p].size());
        for (std::size_t s = 0; s < x.sources[p].size(); ++s) EXPECT_EQ(x.sources[p][s].block, y.sources[p][s].block);
      }
      EXPECT_EQ(x.destinations, y.destinations);
      EXPECT_EQ(x.values.size(), y.values.size());
    }
  }
}

// Nesting is refused beyond the limit, however deep the document goes,
// without exhausting the call stack; the four levels around the property
// count as well, also when the blocks are read one by one.
TEST(ModelFile, NestingIsRefusedBeyondTheLimit) {
  struct Received : standin::BlockReceiver {
    void receive(const standin::BlockDescription&) override {}
    void restart() override {}
  };
  testsupport::TempFolder folder;
  const std::string path = folder.file("deep.json");
  // Puts depth arrays inside property P. The document, blocks, the block and properties are the
  // four objects around them, so a depth of 124 makes 128 levels and 125 makes 129.
  const auto writeNested = [&path](std::size_t depth) {
    testsupport::writeText(path, R"({"model": "m", "codeFolder": "c", "blocks": {"1": {"bid": "b", "properties": {"P": )" +
                                     std::string(depth, '[') + std::string(depth, ']') + "}}}}");
  };
  Received received;
  writeNested(124);
  EXPECT_NO_THROW(standin::readModelFile(path));
  EXPECT_NO_THROW(standin::readModelFile(path, received));
  // The first depth is one level too many; the second is deep enough to exhaust the stack of a
  // reader that descends by recursion before it checks the limit.
  for (const std::size_t depth : {std::size_t{125}, std::size_t{200000}}) {
    writeNested(depth);
    for (const bool byBlock : {false, true}) {
      try {
        readEitherWay(path, byBlock, received);
        ADD_FAILURE() << "accepted a nesting of " << depth << (byBlock ? " block by block" : "");
      } catch (const standin::ModelFileError& e) {
        const std::string message = e.what();
        // Only the start of the field's path is compared, since it goes on with one [0] per level.
        // For the same reason the failure output is cut to 200 characters.
        EXPECT_NE(message.find("field 'blocks.1.properties.P[0][0]"), std::string::npos) << message.substr(0, 200);
        EXPECT_NE(message.find("nested deeper than 128 levels"), std::string::npos) << message.substr(0, 200);
      }
    }
  }
}

// The host's tables place numbered names of consecutive numbers in consecutive cells: within
// a group of eight the hashes follow one another, the groups lie apart, and names that differ
// in anything but the number (its leading zeros, other digits, the text around it) hash apart.
TEST(NameHash, NumberedNamesFollowOneAnotherInGroupsOfEight) {
  const auto hash = [](const std::string& name) { return standin::nameHash(name); };
  // The groups cover 0 to 7, 16 to 23 and 32000 to 32007. Group 1 would cover 8 to 15 and go from
  // one digit to two between 9 and 10.
  for (int group : {0, 2, 4000}) {  // within one count of digits
    // Starts at 1 because each number is compared with the one before it, which must lie in the
    // same group: 17 with 16, up to 23 with 22.
    for (int i = 1; i < 8; i++) {
      const int n = group * 8 + i;
      EXPECT_EQ(hash("<Root>/Gain" + std::to_string(n)), hash("<Root>/Gain" + std::to_string(n - 1)) + 1) << n;
    }
  }
  // Shifting out the three low bits leaves the part shared by a group of eight. 15 ends one group
  // and 16 begins the next, so these parts must differ although the numbers are neighbours.
  EXPECT_NE(hash("<Root>/Gain16") >> 3, hash("<Root>/Gain15") >> 3);
  std::set<std::size_t> apart;
  // The last name is 2 to the 64th plus 7. A number gathered in 64 bits would wrap round to 7, and
  // the name must still not hash like "7".
  for (const char* name : {"x7", "x07", "x007", "7x", "x7y7", "x7y8", "x8y7", "y7", "x7 ", "model:7", "model", "", "7",
                           "18446744073709551623"}) {
    // insert reports false when the hash is already in the set, so the name printed is the later
    // one of a clashing pair.
    EXPECT_TRUE(apart.insert(standin::nameHash(name)).second) << name;
  }
  // A name without digits gets the standard library's hash unchanged.
  EXPECT_EQ(standin::nameHash("Gain"), std::hash<std::string_view>()("Gain"));
}

}  // namespace
