// The code data file read through the code reader: its global scope with the
// values of its definitions, a file that is absent, one that does not
// preprocess, and the constant scalarisation reading it through the
// installed reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
