// The code data file read through the code reader: its global scope with the
// values of its definitions, a file that is absent, one that does not
// preprocess, and the constant scalarisation reading it through the
// installed reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/codereader/code_data_reader.h"
#include "engine/inspect/model_configuration.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/factory.h"
#include "engine/ir/statements.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/translation_unit.h"
#include "engine/passes/scalarize_const.h"
#include "host/include/host_exceptions.h"
#include "tests/support/temp_files.h"

namespace DVIR {
namespace {

namespace fs = std::filesystem;

class CodeDataReaderTest : public testing::Test {
 protected:
  void SetUp() override {
    codeFolder = folder.file("code") + "/";
    headerFolder = folder.file("include") + "/";
    tempFolder = folder.file("tmp");
    fs::create_directories(tempFolder);
    testsupport::writeText(headerFolder + "m.h",
                           "typedef double real_T;\n"
                           "typedef struct { real_T a; real_T b[2]; } P_m_T;\n"
                           "extern P_m_T m_P;\nextern real_T gain;\n");
    testsupport::writeText(codeFolder + "m_data.c",
                           "#include \"m.h\"\nP_m_T m_P = { 2.0, { 3.0, 4.0 } };\nreal_T gain = 1.5;\n");
    resetCodeDataGlobals();
  }
  void TearDown() override {
    setCodeDataFileReader(nullptr);
    resetCodeDataGlobals();
  }

  CodeDataFile dataFile(const std::string& baseName) const {
    return CodeDataFile{codeFolder, baseName, headerFolder, tempFolder};
  }

  testsupport::TempFolder folder;
  std::string codeFolder, headerFolder, tempFolder;
};

TEST_F(CodeDataReaderTest, GivesTheGlobalScopeWithTheDefinitionsValues) {
  SymbolTable* globals = readCodeDataFile(dataFile("m_data"));
  ASSERT_NE(globals, nullptr);
  EXPECT_TRUE(fs::exists(tempFolder + "/m_data.i")) << "the temporary folder is joined with one separator";
  ASSERT_TRUE(globals->hasValue("m_P"));
  EXPECT_EQ(globals->getValue("m_P")->getKind(), Kind::InitComp);
  EXPECT_EQ(globals->getValue("m_P")->getOperandCount(), 2u);
  ASSERT_TRUE(globals->hasValue("gain"));
  ASSERT_EQ(globals->getValue("gain")->getKind(), Kind::Const);
  EXPECT_EQ(static_cast<ExprConstImpl*>(globals->getValue("gain"))->getValue(), 1.5);
}

// Only what the model's code can reach has a value: a static definition is
// another object than the one its name means there, and an initialiser with
// an element left untranslated gives none; the record stays with the file's
// translation for the report.
TEST_F(CodeDataReaderTest, GivesNoValueTheCodeCannotRelyOn) {
  testsupport::writeText(codeFolder + "s_data.c",
                         "#include \"m.h\"\nstatic real_T hidden = 3.0;\nreal_T gain = 1.5;\n"
                         "P_m_T m_P = { 2.0, { [1] = 4.0 } };\n");
  SymbolTable* globals = readCodeDataFile(dataFile("s_data"));
  ASSERT_NE(globals, nullptr);
  EXPECT_TRUE(globals->contains("hidden"));
  EXPECT_FALSE(globals->hasValue("hidden"));
  EXPECT_TRUE(globals->hasValue("gain"));
  EXPECT_FALSE(globals->hasValue("m_P"));
  ASSERT_NE(codeDataUnit(), nullptr);
  ASSERT_EQ(codeDataUnit()->getUntranslated().size(), 1u);
  EXPECT_EQ(codeDataUnit()->getUntranslated()[0].construct, "designated initialiser");
  EXPECT_EQ(codeDataUnit()->getUntranslated()[0].line, 4);
  forgetCodeDataUnit();
  EXPECT_EQ(codeDataUnit(), nullptr);
}

// C fills a nested aggregate whose braces are left out from the values that
// follow, and a list longer than its object is no value of it; the value
// read by position would be another, so such a list gives none and is
// recorded. A list of zeros is zero however its braces stand.
TEST_F(CodeDataReaderTest, BracesThatDoNotFollowTheTypeGiveNoValue) {
  struct Case {
    const char* initialiser;
    bool hasValue;
    const char* construct;
  };
  const Case cases[] = {
      {"{ 2.0, { 3.0, 4.0 } }", true, nullptr},
      {"{ 2.0, 3.0, 4.0 }", false, "initialiser without the braces of a nested aggregate"},
      {"{ 2.0, 3.0 }", false, "initialiser without the braces of a nested aggregate"},
      {"{ 2.0, { 3.0, 4.0, 5.0 } }", false, "initialiser of more values than its object holds"},
      {"{ 2.0, { 3.0 }, 1.0 }", false, "initialiser of more values than its object holds"},
      {"{ 0.0, 0 }", true, nullptr},
  };
  int file = 0;
  for (const Case& c : cases) {
    const std::string name = "b" + std::to_string(++file) + "_data";
    testsupport::writeText(codeFolder + name + ".c",
                           std::string("#include \"m.h\"\nP_m_T m_P = ") + c.initialiser + ";\n");
    SymbolTable* globals = readCodeDataFile(dataFile(name));
    ASSERT_NE(globals, nullptr) << c.initialiser;
    EXPECT_EQ(globals->hasValue("m_P"), c.hasValue) << c.initialiser;
    ASSERT_NE(codeDataUnit(), nullptr);
    const auto& records = codeDataUnit()->getUntranslated();
    ASSERT_EQ(records.size(), c.construct == nullptr ? 0u : 1u) << c.initialiser;
    if (c.construct != nullptr) {
      EXPECT_EQ(records[0].construct, c.construct) << c.initialiser;
      EXPECT_EQ(records[0].line, 2) << c.initialiser;
    }
  }
  forgetCodeDataUnit();
}

// The basic types of the generated code's types header, which the reader
// reads through its rewritten copy (boolean_T as bool).
constexpr char kTypesHeader[] =
    "typedef signed char int8_T;\ntypedef unsigned char uint8_T;\ntypedef short int16_T;\n"
    "typedef unsigned short uint16_T;\ntypedef int int32_T;\ntypedef unsigned int uint32_T;\n"
    "typedef float real32_T;\ntypedef double real64_T;\ntypedef double real_T;\n"
    "typedef unsigned char boolean_T;\ntypedef unsigned long ulong_T;\ntypedef char char_T;\n";

// Each initialiser is stored as C converts it to its object's type (gcc's
// values); where C leaves the conversion undefined, or the value is none the
// reader can hold exactly, the object has no value and the initialiser is
// recorded.
TEST_F(CodeDataReaderTest, InitialisersAreStoredAsCConvertsThemToTheirTypes) {
  testsupport::writeText(headerFolder + "ktxtypes.h", kTypesHeader);
  struct Case {
    const char* declaration;  // of x
    double stored;
    const char* record;  // the construct recorded instead of a value
  };
  const Case cases[] = {
      {"boolean_T x = 0.5;", 0, nullptr},
      {"boolean_T x = 1.5;", 1, nullptr},
      {"boolean_T x = 2U;", 2, nullptr},
      {"boolean_T x = -1;", 255, nullptr},
      {"boolean_T x = 256;", 0, nullptr},
      {"_Bool x = 0.5;", 1, nullptr},
      {"_Bool x = 2;", 1, nullptr},
      {"_Bool x = -0.0;", 0, nullptr},
      {"int8_T x = 3.7;", 3, nullptr},
      {"int8_T x = -3.7;", -3, nullptr},
      {"int8_T x = 200;", -56, nullptr},
      {"int8_T x = 0x80;", -128, nullptr},
      {"int8_T x = 300.0;", 0, "floating value out of the range of its integer type"},
      {"uint8_T x = -1;", 255, nullptr},
      {"uint8_T x = 0x1FFu;", 255, nullptr},
      {"uint8_T x = -0.5;", 0, nullptr},
      {"uint8_T x = -1.5;", 0, "floating value out of the range of its integer type"},
      {"int16_T x = 40000;", -25536, nullptr},
      {"int16_T x = 40000.0;", 0, "floating value out of the range of its integer type"},
      {"uint16_T x = 70000;", 4464, nullptr},
      {"int32_T x = 3000000000U;", -1294967296, nullptr},
      {"int32_T x = 'A';", 65, nullptr},
      {"int32_T x = '\\xff';", -1, nullptr},
      {"int32_T x = 2147483648.0;", 0, "floating value out of the range of its integer type"},
      {"uint32_T x = -1;", 4294967295.0, nullptr},
      {"uint32_T x = 1e9;", 1000000000, nullptr},
      {"char_T x = 200;", -56, nullptr},
      {"ulong_T x = -1;", 0, "integer value the reader cannot hold exactly"},
      {"real32_T x = 0.1;", static_cast<double>(0.1f), nullptr},
      {"real32_T x = 16777217;", 16777216, nullptr},
      {"real32_T x = 0x1p-3;", 0.125, nullptr},
      {"real32_T x = 1e39;", 0, "floating value out of the range of single"},
      {"real_T x = 0.1f;", static_cast<double>(0.1f), nullptr},
      {"real_T x = -2.5;", -2.5, nullptr},
      {"real_T x = 1 / 2;", 0, nullptr},
      {"real_T x = 1.0 / 4;", 0.25, nullptr},
      {"real_T x = 16777217 - 16777216.0F;", 0, nullptr},
      {"int8_T x = (1 + 2) * 100;", 44, nullptr},
      {"uint8_T x = (uint8_T)300 + 1;", 45, nullptr},
      {"int16_T x = 1 << 15;", -32768, nullptr},
      {"int32_T x = 2147483647 + 1;", 0, "signed overflow in a constant expression"},
      {"int32_T x = 1 / 0;", 0, "division by zero in a constant expression"},
      {"boolean_T x = (boolean_T)0.5;", 0, "cast to a boolean type the reader cannot tell from the cast"},
      {"int32_T y = 2; int32_T x = y;", 0, "initialiser that is no constant expression the reader evaluates"},
  };
  int file = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declaration);
    const std::string name = "t" + std::to_string(++file) + "_data";
    testsupport::writeText(codeFolder + name + ".c", std::string("#include \"ktxtypes.h\"\n") + c.declaration + "\n");
    SymbolTable* globals = readCodeDataFile(dataFile(name));
    ASSERT_NE(globals, nullptr);
    ASSERT_NE(codeDataUnit(), nullptr);
    const auto& records = codeDataUnit()->getUntranslated();
    if (c.record != nullptr) {
      EXPECT_FALSE(globals->hasValue("x"));
      ASSERT_EQ(records.size(), 1u);
      EXPECT_EQ(records[0].construct, c.record);
      EXPECT_EQ(records[0].text, "x");
      continue;
    }
    EXPECT_TRUE(records.empty());
    ASSERT_TRUE(globals->hasValue("x"));
    ASSERT_EQ(globals->getValue("x")->getKind(), Kind::Const);
    EXPECT_EQ(static_cast<ExprConstImpl*>(globals->getValue("x"))->getValue(), c.stored);
  }
  forgetCodeDataUnit();
}

// Members and elements take the types their declarations give, through
// typedef names of typedef names; a part without a value leaves the whole
// object without one, and the record names the part.
TEST_F(CodeDataReaderTest, MembersAndElementsAreStoredAtTheirOwnTypes) {
  testsupport::writeText(headerFolder + "ktxtypes.h", kTypesHeader);
  testsupport::writeText(headerFolder + "p.h",
                         "#include \"ktxtypes.h\"\ntypedef boolean_T flag_T;\ntypedef flag_T flags_T[2];\n"
                         "typedef struct { int8_T i; flags_T f; _Bool b; } Inner_T;\n"
                         "typedef struct { real32_T s; Inner_T in; uint8_T u[2]; real_T *p; } P_p_T;\n");
  testsupport::writeText(codeFolder + "p_data.c",
                         "#include \"p.h\"\nP_p_T p_P = { 0.1, { 3.7, { 0.5, 2 }, 0.5 }, { -1, 256 }, 0 };\n"
                         "P_p_T q_P = { 0.0, { 0, { 0, 0 }, 0 }, { 1.5e3, 0 }, 0 };\n");
  SymbolTable* globals = readCodeDataFile(dataFile("p_data"));
  ASSERT_NE(globals, nullptr);
  ASSERT_TRUE(globals->hasValue("p_P"));
  std::vector<double> values;
  std::vector<const ExpressionImpl*> pending{globals->getValue("p_P")};
  while (!pending.empty()) {
    const ExpressionImpl* next = pending.front();
    pending.erase(pending.begin());
    if (next->getKind() == Kind::InitComp) {
      for (std::size_t i = 0; i < next->getOperandCount(); ++i) pending.insert(pending.begin() + i, next->getOperand(i));
    } else if (next->getKind() == Kind::Const) {
      values.push_back(static_cast<const ExprConstImpl*>(next)->getValue());
    }
  }
  EXPECT_EQ(values, (std::vector<double>{static_cast<double>(0.1f), 3, 0, 2, 1, 255, 0, 0}));
  EXPECT_FALSE(globals->hasValue("q_P"));
  const auto& records = codeDataUnit()->getUntranslated();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].construct, "floating value out of the range of its integer type");
  EXPECT_EQ(records[0].text, "q_P.u[0]");
  EXPECT_EQ(records[0].line, 3);
  forgetCodeDataUnit();
}

TEST_F(CodeDataReaderTest, AnAbsentFileGivesNothing) {
  EXPECT_EQ(readCodeDataFile(dataFile("absent_data")), nullptr);
}

TEST_F(CodeDataReaderTest, AFileThatDoesNotPreprocessStopsTheInspection) {
  testsupport::writeText(codeFolder + "broken_data.c", "#include \"none.h\"\nint x;\n");
  testing::internal::CaptureStderr();
  try {
    readCodeDataFile(dataFile("broken_data"));
    ADD_FAILURE() << "a data file that does not preprocess must raise";
  } catch (const zb::except::IUserException& e) {
    EXPECT_EQ(e.GetMessageID(), "Dorva:dorva:ERROR_QUOP");
  }
  testing::internal::GetCapturedStderr();
}

TEST_F(CodeDataReaderTest, TheConstantScalarisationReadsThroughTheInstalledReader) {
  installCodeDataFileReader();
  ModelConfiguration* options = Factory::instance()->createModelConfiguration("m");
  options->addOption("CCodePath", OPTION_TEXT, codeFolder);
  options->addOption("CodeDataFileName", OPTION_TEXT, "m_data");
  options->addOption("CodeHeaderPath", OPTION_TEXT, headerFolder);
  options->addOption("TempDir", OPTION_TEXT, tempFolder);
  StatCompImpl* body = makeStatComp();
  body->append(makeStatExpr(makeAssign(makeVar("y"), makeVar("gain"))));

  makeScalarizeConst(body, makeSymbolTable(), options, nullptr)->run();
  ASSERT_NE(codeDataGlobals(), nullptr);
  ASSERT_EQ(body->statements().size(), 2u);
  const ExpressionImpl* prepended = static_cast<StatExprImpl*>(body->statements().front())->getExpression();
  ASSERT_EQ(prepended->getKind(), Kind::Assign);
  EXPECT_EQ(static_cast<ExprVarImpl*>(prepended->getOperand(0))->getName(), "gain");
  EXPECT_EQ(static_cast<ExprConstImpl*>(prepended->getOperand(1))->getValue(), 1.5);
}

}  // namespace
}  // namespace DVIR
