// Malformed and hostile input through the `dorva` runner, run as a user runs
// it: every case ends within a time limit with exit status 2 (0 for input
// that is read on with a warning) and a message that names the file and the
// field or line, leaves nothing in the temporary folder and never leaves a
// result file half written.
#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/src/array_json.h"
#include "tests/support/temp_files.h"

namespace {

namespace fs = std::filesystem;
using standin::Json;

const char* const kSentinel = "{\"sentinel\": true}\n";

// One run's inputs: a copy of the example package (the model file and its
// code folder) that a case changes, and the runner's arguments.
struct Package {
  explicit Package(const testsupport::TempFolder& folder)
      : modelPath(folder.file("model.json")),
        codePath(folder.file("code/gain.c")),
        resultPath(folder.file("results/result.tvf")),
        tempFolder(folder.file("tmp")),
        model(Json::parse(testsupport::readText(DORVA_SOURCE_DIR "/examples/gain/gain.json"))),
        code(testsupport::readText(DORVA_SOURCE_DIR "/examples/gain/gain_code/gain.c")),
        arguments{modelPath, "--result", resultPath},
        namedFile(modelPath) {
    model["codeFolder"] = "code";
    model["headerFolder"] = "code";
  }

  // The generated code with its one statement replaced.
  void setStatement(const std::string& statement) {
    const std::string original = "*rty_Out1 = 2.0 * *rtu_In1;";
    code.replace(code.find(original), original.size(), statement);
  }
  Json& block(const char* handle) { return model["blocks"][handle]; }
  Json& properties(const char* handle) { return block(handle)["properties"]; }

  std::string modelPath, codePath, resultPath, tempFolder;
  Json model;
  std::string modelText;  // when not empty, written instead of the model
  bool writeModel = true;
  std::string code;
  std::vector<std::string> arguments;
  std::string namedFile;  // the file the message must name
  bool namesLine = false;  // ... followed by ":<line>:"
};

struct BadInput {
  const char* name;
  std::function<void(Package&)> prepare;
  const char* expected;  // besides the file, the messages hold this
  int status = 2;        // 0 for input read on with a warning
};

void PrintTo(const BadInput& input, std::ostream* out) { *out << input.name; }

std::string repeated(const std::string& text, int count, const std::string& separator) {
  std::string out;
  for (int i = 0; i < count; ++i) out += (i == 0 ? "" : separator) + text;
  return out;
}

// The text of a model whose block 2 is given a second time.
std::string withRepeatedKey(const Json& model, const std::string& key) {
  std::string text = model.dump();
  const std::string member = "\"" + key + "\":";
  const std::string::size_type at = text.find(member);
  return text.substr(0, at) + member + "1," + text.substr(at);
}

// count closing characters, a hundred to a line (the preprocessor refuses
// longer source lines of its own accord).
std::string closers(char closer, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += (i % 100 == 99 ? std::string(1, closer) + "\n" : std::string(1, closer));
  return out;
}

void codeProblem(Package& package, const std::string& statement) {
  package.setStatement(statement);
  package.namedFile = package.codePath;
  package.namesLine = true;
}

const BadInput kBadInputs[] = {
    // Not JSON, or JSON of another shape.
    {"TruncatedJson", [](Package& p) { p.modelText = p.model.dump().substr(0, 200); }, "not a JSON document"},
    {"EmptyFile", [](Package& p) { p.modelText = " "; }, "not a JSON document"},
    {"BinaryBytes", [](Package& p) { p.modelText = std::string("\xff\xfe\x00\x01garbage", 11); }, "not a JSON document"},
    {"NulByteAfterTheDocument", [](Package& p) { p.modelText = p.model.dump() + std::string(1, '\0') + "{}"; },
     "not a JSON document (a NUL byte at line 1, column"},
    {"DocumentIsAnArray", [](Package& p) { p.modelText = "[1, 2]"; }, "field '(document)': expected an object"},
    {"RepeatedKey", [](Package& p) { p.modelText = withRepeatedKey(p.model, "model"); },
     "field 'model': the key is given twice"},
    {"RepeatedBlockHandle", [](Package& p) { p.modelText = withRepeatedKey(p.model, "2"); },
     "field 'blocks.2': the key is given twice"},
    {"NestedTwoHundredThousandDeep",
     [](Package& p) {
       p.modelText = R"({"model": "gain", "codeFolder": "code", "configSet": )" + std::string(200000, '[') +
                     std::string(200000, ']') + "}";
     },
     "nested deeper than 128 levels"},
    // Wrong types and unknown fields.
    {"ModelNameIsANumber", [](Package& p) { p.model["model"] = 3; }, "field 'model': expected a text"},
    {"UnknownField", [](Package& p) { p.model["colour"] = 1; }, "field 'colour': unknown field"},
    {"TopModelIsAText", [](Package& p) { p.model["topModel"] = "yes"; }, "field 'topModel': expected true or false"},
    {"BlockKeyIsNoHandle", [](Package& p) { p.model["blocks"]["x"] = p.block("1"); },
     "field 'blocks.x': a block key must be a numeric handle"},
    {"SortedBlockIsNoBlock", [](Package& p) { p.model["sortedBlocks"] = {2, 9}; },
     "field 'sortedBlocks[1]': no block has this handle"},
    // Counts, widths, port indices and dimensions beyond what the model holds.
    {"HugePortCounts", [](Package& p) { p.properties("2")["Ports"] = {2147483647, 2147483647}; },
     "field 'blocks.2.properties.Ports[0]': expected a whole number from 0 to 65535"},
    {"NegativePortCount", [](Package& p) { p.properties("2")["Ports"] = {1, -1}; },
     "field 'blocks.2.properties.Ports[1]': expected a whole number"},
    {"MorePortsThanTypes", [](Package& p) { p.properties("2")["Ports"] = {3, 1}; },
     "field 'blocks.2.properties.CompiledPortDataTypes.Inport': expected 3 entries, one per inport"},
    {"HugeWidth", [](Package& p) { p.properties("2")["CompiledPortWidths"]["Outport"] = {1e300}; },
     "field 'blocks.2.properties.CompiledPortWidths.Outport[0]': expected a whole number from 0 to 2147483647"},
    {"NegativeWidth", [](Package& p) { p.properties("2")["CompiledPortWidths"]["Inport"] = {-4}; },
     "field 'blocks.2.properties.CompiledPortWidths.Inport[0]': expected a whole number"},
    {"FractionalWidth", [](Package& p) { p.properties("3")["CompiledPortWidths"]["Inport"] = {1.5}; },
     "field 'blocks.3.properties.CompiledPortWidths.Inport[0]': expected a whole number"},
    {"NegativeSourcePort", [](Package& p) { p.block("2")["sources"][0][0]["port"] = -7; },
     "field 'blocks.2.sources[0][0].port': expected a whole number from 0 to 65534"},
    {"HugeSourcePort", [](Package& p) { p.block("2")["sources"][0][0]["port"] = 1099511627776.0; },
     "field 'blocks.2.sources[0][0].port': expected a whole number from 0 to 65534"},
    {"SourcePortTheSourceLacks", [](Package& p) { p.block("3")["sources"][0][0]["port"] = 1; },
     "field 'blocks.3.sources[0][0].port': the block gain/Gain has 1 outports"},
    {"SourceBeyondTheSourceWidth", [](Package& p) { p.block("3")["sources"][0][0]["width"] = 2; },
     "field 'blocks.3.sources[0][0]': the elements from start to start + width lie outside"},
    {"SourcesOfMoreInportsThanTheBlockHas",
     [](Package& p) { p.block("2")["sources"].push_back(p.block("2")["sources"][0]); },
     "field 'blocks.2.sources': lists 2 inports, the block has 1"},
    {"DimensionsThatOverflow",
     [](Package& p) {
       p.model["codeInfo"]["gain"]["OutputFunction"]["Prototype"]["Arguments"][0]["Dimensions"] = {65536, 65536};
     },
     "field 'codeInfo.gain.OutputFunction.Prototype.Arguments[0].Dimensions': the dimensions give more than"},
    {"NegativeDimension",
     [](Package& p) {
       p.model["codeInfo"]["gain"]["OutputFunction"]["Prototype"]["Arguments"][1]["Dimensions"] = {1, -1};
     },
     "field 'codeInfo.gain.OutputFunction.Prototype.Arguments[1].Dimensions[1]': expected a whole number"},
    // Code information whose GraphicalID and Bid name other ports.
    {"InputArgumentReadAsAnOutput",
     [](Package& p) {
       p.model["codeInfo"]["gain"]["OutputFunction"]["Prototype"]["Arguments"][0]["GraphicalID"] = "O1";
     },
     "field 'codeInfo.gain.OutputFunction.Prototype.Arguments[0]': the argument rtu_In1 of gain_output contradicts "
     "itself: its GraphicalID \"O1\" reads as an output, its Bid \"gain:1\" as the root Inport 1"},
    {"InputArgumentOfAnotherInport",
     [](Package& p) {
       p.model["codeInfo"]["gain"]["OutputFunction"]["Prototype"]["Arguments"][0]["GraphicalID"] = "I2";
     },
     "field 'codeInfo.gain.OutputFunction.Prototype.Arguments[0]': the argument rtu_In1 of gain_output contradicts "
     "itself: its GraphicalID \"I2\" reads as the root Inport 2, its Bid \"gain:1\" as the root Inport 1"},
    {"HostArrayThatOverflows",
     [](Package& p) {
       p.properties("2")["Table"] = Json{{"class", "double"}, {"dims", {65536, 65536, 2}}, {"data", Json::array()}};
     },
     "field 'blocks.2.properties.Table.dims': the dimensions give more than 2147483647 elements"},
    // Paths.
    {"NoModelFile", [](Package& p) { p.writeModel = false; }, "cannot open the model file"},
    {"ModelFileIsAFolder",
     [](Package& p) {
       p.writeModel = false;
       fs::create_directories(p.modelPath);
     },
     "a folder, not a model file"},
    {"ResultPathIsAFolder",
     [](Package& p) {
       p.arguments = {p.modelPath, "--result", fs::path(p.resultPath).parent_path().string()};
       p.namedFile = p.arguments.back();
     },
     "is a folder, not a file"},
    {"ResultFolderIsMissing",
     [](Package& p) {
       p.arguments = {p.modelPath, "--result", p.resultPath + ".d/result.tvf"};
       p.namedFile = p.arguments.back();
     },
     "Cannot write the result file"},
    {"TemporaryFolderIsMissing",
     [](Package& p) {
       p.arguments.insert(p.arguments.end(), {"--temp-dir", p.tempFolder + "/absent"});
       p.namedFile = p.tempFolder + "/absent";
     },
     "is no existing folder"},
    {"CodeFolderIsMissing",
     [](Package& p) {
       p.model["codeFolder"] = "nowhere";
       p.namedFile = fs::path(p.modelPath).parent_path().string() + "/nowhere/gain.c";
     },
     "Cannot read or parse the generated code"},
    // Generated code nested deeper than a call stack holds, or malformed.
    {"ExpressionNestedTwoHundredThousandDeep",
     [](Package& p) { codeProblem(p, "*rty_Out1 = " + repeated("-", 200000, "\n") + " *rtu_In1;"); },
     "the code nests too deeply"},
    {"SumOfTwoHundredThousandTerms",
     [](Package& p) { codeProblem(p, "*rty_Out1 = " + repeated("*rtu_In1", 200000, " +\n") + ";"); },
     "the code nests too deeply"},
    {"ParenthesesTwoHundredThousandDeep",
     [](Package& p) {
       codeProblem(p, "*rty_Out1 = " + repeated("(", 200000, "\n") + "*rtu_In1" + closers(')', 200000) + ";");
     },
     "the code nests too deeply"},
    {"BlocksTwoHundredThousandDeep",
     [](Package& p) {
       codeProblem(p, repeated("{", 200000, "\n") + "*rty_Out1 = *rtu_In1;" + closers('}', 200000));
     },
     "the code nests too deeply"},
    {"SyntaxError", [](Package& p) { codeProblem(p, "*rty_Out1 = 2.0 * ;"); }, "Parse error"},
    // A structure that holds itself has no size (and its initialiser no end).
    {"StructHoldingItself",
     [](Package& p) {
       codeProblem(p, "struct S2 { struct S2 s1; double x; } l = { {1}, 2 };\n*rty_Out1 = 2.0 * *rtu_In1;");
     },
     "member `s1' of a struct or union not defined before it"},
    // NUL bytes: read as white space with a warning, an error where they may lie within a literal.
    {"NulByteInALiteral",
     [](Package& p) { codeProblem(p, "*rty_Out1 = 2.0 * *rtu_In1; (void)\"a" + std::string(1, '\0') + "b\";"); },
     "error: NUL byte at column"},
    {"NulByteInACommentNearTheTop",
     [](Package& p) {
       codeProblem(p, "*rty_Out1 = 2.0 * *rtu_In1;");
       p.code.replace(p.code.find(" * gain.c"), 2, std::string(" *") + std::string(1, '\0'));
     },
     ":2: warning: Read 1 NUL byte(s) as white space", 0},
};

struct RunOutcome {
  bool finished = false;
  int status = -1;  // exit status, or 128 + signal
  std::string output;  // standard output, then standard error
};

// Runs the runner with TMPDIR set to the package's temporary folder; gives
// up (killing it) after the time limit.
RunOutcome runRunner(const Package& package, const testsupport::TempFolder& folder) {
  const std::string outPath = folder.file("runner.out");
  const std::string errPath = folder.file("runner.err");
  const pid_t child = fork();
  if (child == 0) {
    setenv("TMPDIR", package.tempFolder.c_str(), 1);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv{const_cast<char*>(DORVA_RUNNER_PATH)};
    for (const std::string& argument : package.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(DORVA_RUNNER_PATH, argv.data());
    _exit(127);
  }
  RunOutcome outcome;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return outcome;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  outcome.finished = true;
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  outcome.output = testsupport::readText(outPath) + testsupport::readText(errPath);
  return outcome;
}

// Writes the package's code folder and makes its temporary and result folders.
void writeCode(const Package& package, const testsupport::TempFolder& folder) {
  for (const char* name : {"gain.h", "ktxtypes.h", "gain_data.c"}) {
    testsupport::writeText(folder.file(std::string("code/") + name),
                           testsupport::readText(std::string(DORVA_SOURCE_DIR "/examples/gain/gain_code/") + name));
  }
  testsupport::writeText(package.codePath, package.code);
  fs::create_directories(package.tempFolder);
  fs::create_directories(fs::path(package.resultPath).parent_path());
}

std::string regexEscaped(const std::string& text) {
  return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

class RunnerBadInput : public testing::TestWithParam<BadInput> {};

TEST_P(RunnerBadInput, EndsWithItsStatusNamingTheFileAndLeavesNothingBehind) {
  const BadInput& input = GetParam();
  testsupport::TempFolder folder;
  Package package(folder);
  input.prepare(package);
  if (package.writeModel) {
    testsupport::writeText(package.modelPath, package.modelText.empty() ? package.model.dump(1) : package.modelText);
  }
  writeCode(package, folder);
  testsupport::writeText(package.resultPath, kSentinel);

  const RunOutcome outcome = runRunner(package, folder);
  ASSERT_TRUE(outcome.finished) << "the runner did not finish in time";
  EXPECT_EQ(outcome.status, input.status) << outcome.output.substr(0, 2000);
  EXPECT_NE(outcome.output.find(package.namedFile), std::string::npos) << outcome.output.substr(0, 2000);
  EXPECT_NE(outcome.output.find(input.expected), std::string::npos) << outcome.output.substr(0, 2000);
  if (package.namesLine) {
    EXPECT_TRUE(std::regex_search(outcome.output, std::regex(regexEscaped(package.namedFile) + ":[0-9]+:")))
        << outcome.output.substr(0, 2000);
  }
  EXPECT_TRUE(fs::is_empty(package.tempFolder)) << "a temporary folder is left behind";
  // The earlier result stays, or the inspection replaced it whole.
  const std::string result = testsupport::readText(package.resultPath);
  if (result != kSentinel) {
    const Json written = Json::parse(result, nullptr, false);
    EXPECT_TRUE(written.is_object() && written.contains("verification_data")) << result.substr(0, 500);
  }
  for (const auto& entry : fs::directory_iterator(fs::path(package.resultPath).parent_path())) {
    EXPECT_EQ(entry.path().filename().string().find(".part."), std::string::npos) << entry.path();
  }
}

// An inspection that ends on a signal is reported with the signal, and its
// temporary folder goes all the same.
TEST(Runner, ACrashingInspectionIsReportedAndLeavesNoTemporaryFolder) {
  testsupport::TempFolder folder;
  Package package(folder);
  testsupport::writeText(package.modelPath, package.model.dump(1));
  fs::create_directories(package.tempFolder);
  package.arguments.insert(package.arguments.end(), {"--library", DORVA_CRASHING_LIBRARY});
  const RunOutcome outcome = runRunner(package, folder);
  ASSERT_TRUE(outcome.finished);
  EXPECT_EQ(outcome.status, 128 + SIGABRT);
  EXPECT_NE(outcome.output.find("the inspection was ended by signal " + std::to_string(SIGABRT)), std::string::npos)
      << outcome.output;
  EXPECT_TRUE(fs::is_empty(package.tempFolder));
}

// Code nested just within the parser's limits is inspected to its end: the
// recursive walks over it fit the inspection's stack, also in the sanitizer
// build, whose frames are several times larger.
TEST(Runner, CodeNestedJustWithinTheParserLimitsIsInspected) {
  const std::string deepStatements[] = {
      "*rty_Out1 = " + repeated("*rtu_In1", 4900, " +\n") + ";",
      "*rty_Out1 = " + repeated("-", 4900, "\n") + " *rtu_In1;",
  };
  for (const std::string& statement : deepStatements) {
    testsupport::TempFolder folder;
    Package package(folder);
    package.setStatement(statement);
    testsupport::writeText(package.modelPath, package.model.dump(1));
    writeCode(package, folder);
    const RunOutcome outcome = runRunner(package, folder);
    ASSERT_TRUE(outcome.finished);
    EXPECT_LT(outcome.status, 2) << outcome.output.substr(0, 2000);
    EXPECT_NE(outcome.output.find("finished with"), std::string::npos) << outcome.output.substr(0, 2000);
    EXPECT_TRUE(fs::is_empty(package.tempFolder));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RunnerBadInput, testing::ValuesIn(kBadInputs),
                         [](const testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

}  // namespace
