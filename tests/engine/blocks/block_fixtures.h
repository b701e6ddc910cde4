// Small model files for the block tests: blocks given as JSON objects by
// handle, a model "m" around them with one configuration option and code
// information for its output and initialize functions.
#ifndef DORVA_TESTS_ENGINE_BLOCKS_BLOCK_FIXTURES_H
#define DORVA_TESTS_ENGINE_BLOCKS_BLOCK_FIXTURES_H

#include <string>
#include <utility>

namespace blockfixtures {

// One block of model m (Parent "m", KTX name "m/<name>" unless given).
struct Block {
  Block(std::string bid, std::string type, std::string name, std::string inTypes, std::string outTypes,
        std::string inWidths = "", std::string outWidths = "", std::string extra = "", std::string ktxName = "")
      : bid(std::move(bid)),
        type(std::move(type)),
        name(std::move(name)),
        inTypes(std::move(inTypes)),
        outTypes(std::move(outTypes)),
        inWidths(std::move(inWidths)),
        outWidths(std::move(outWidths)),
        extra(std::move(extra)),
        ktxName(std::move(ktxName)) {}

  std::string bid;
  std::string type;
  std::string name;
  std::string inTypes;    // JSON list items, e.g. "\"double\", \"int8\""
  std::string outTypes;
  std::string inWidths;   // default: 1 per port
  std::string outWidths;
  std::string extra;      // further members of the block object, each with a leading ","
  std::string ktxName;    // "-" for none
  std::string properties; // further block properties, each with a leading ","

  std::string json() const {
    const std::string ktx = ktxName.empty() ? "m/" + name : ktxName;
    return R"({ "bid": ")" + bid + "\"" + (ktx == "-" ? "" : R"(, "ktxName": ")" + ktx + "\"") +
           R"(, "properties": { "BlockType": ")" + type + R"(", "Name": ")" + name +
           R"(", "Parent": "m", "Ports": [)" + std::to_string(count(inTypes)) + ", " +
           std::to_string(count(outTypes)) + R"(], "CompiledPortDataTypes": { "Inport": [)" + inTypes +
           R"(], "Outport": [)" + outTypes + R"(] }, "CompiledPortWidths": { "Inport": [)" +
           widths(inWidths, inTypes) + R"(], "Outport": [)" + widths(outWidths, outTypes) + "] }" + properties + " }" + extra + " }";
  }

  static int count(const std::string& list) {
    if (list.find('"') == std::string::npos) return 0;
    int commas = 0;
    for (char c : list) commas += c == ',';
    return commas + 1;
  }
  static std::string widths(const std::string& given, const std::string& types) {
    if (!given.empty() || count(types) == 0) return given;
    std::string ones = "1";
    for (int i = 1; i < count(types); ++i) ones += ", 1";
    return ones;
  }
};

// The model file text: the root inport and sorted handle lists, the
// "blocks" members ("\"1\": " + block.json(), ...), further top-level
// members, each with a leading ",", and further arguments of the output
// function after its block I/O argument rtB, each with a leading ",".
inline std::string model(const std::string& rootInports, const std::string& sortedBlocks, const std::string& blocks,
                         const std::string& more = "", bool ovtTarget = false,
                         const std::string& outputArguments = "") {
  return R"({ "model": "m", "codeFolder": ".", "rootInports": [)" + rootInports + R"(], "sortedBlocks": [)" +
         sortedBlocks + R"(], "blocks": { )" + blocks +
         R"( }, "configSet": [ { "component": "Code Generation", "properties": { "IsOVTTarget": )" +
         (ovtTarget ? "true" : "false") + R"( } } ],
         "codeInfo": { "m": {
           "OutputFunction": { "Prototype": { "Name": "m_output", "Arguments": [
             { "Name": "rtB", "Bid": "m:0", "GraphicalID": "B", "Type": "double", "PassByRef": true,
               "Dimensions": [] })" + outputArguments + R"( ] } },
           "UpdateFunction": [], "RegistrationFunction": { "Prototype": { "Name": "m_initialize", "Arguments": [] } },
           "InitConditionsFunction": [], "StartFunction": [] } } )" +
         more + " }";
}

}  // namespace blockfixtures

#endif  // DORVA_TESTS_ENGINE_BLOCKS_BLOCK_FIXTURES_H
