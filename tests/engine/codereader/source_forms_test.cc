// Forms of the read sources that leave nothing in the syntax tree but change
// what the compiled program does: trigraph sequences, and attributes or
// pragmas that run a function without a call or let another definition
// replace one. Each is found with its file and line, and the translation of
// the parsed file records it, so that the inspection fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/codereader/front_end_parse.h"
#include "engine/codereader/parse_driver.h"
#include "engine/codereader/source_forms.h"
#include "engine/codereader/translate_unit.h"
#include "engine/ir/translation_unit.h"
#include "tests/support/temp_files.h"

namespace DVIR {
namespace {

std::vector<std::string> described(const std::vector<SourceFinding>& findings) {
  std::vector<std::string> texts;
  for (const SourceFinding& f : findings) {
    texts.push_back(f.construct + " " + f.text + " " + f.file + ":" + std::to_string(f.line));
  }
  return texts;
}

TEST(SourceForms, SpellingsCompilersReadApartWithTheirLines) {
  EXPECT_EQ(described(spellingsReadApartIn("y = 2.5 * u; // ?\?/\ny = 2.0 * u;\n?\?=define K 1\n", "m.c")),
            (std::vector<std::string>{"trigraph sequence ?\?/ m.c:1", "trigraph sequence ?\?= m.c:3"}));
  // In a run of question marks the last two count; other pairs are no trigraph.
  EXPECT_EQ(described(spellingsReadApartIn("/* what??\?) */\n/* ?\? ?x ?\? */", "m.c")),
            (std::vector<std::string>{"trigraph sequence ?\?) m.c:1"}));
  // A backslash before blanks at a line's end; a splice proper, and a CR LF line end, are no finding.
  EXPECT_EQ(described(spellingsReadApartIn("y = 2.5;\n// note \\ \t\ny = 2.0;\n#define K 1 \\\n + 2\nx = 1; \\\r\n", "m.c")),
            (std::vector<std::string>{"backslash and white space at a line's end \\ m.c:2"}));
  // Both kinds in turn, each on its own line, and blanks after a backslash at the text's end.
  EXPECT_EQ(described(spellingsReadApartIn("a\n?\?=\nb \\ \n\n?\?(\nc \\\t", "m.c")),
            (std::vector<std::string>{"trigraph sequence ?\?= m.c:2", "backslash and white space at a line's end \\ m.c:3",
                                      "trigraph sequence ?\?( m.c:5", "backslash and white space at a line's end \\ m.c:6"}));
}

TEST(SourceForms, AttributesPragmasAndAssemblerThatRunOrReplaceCode) {
  const struct {
    const char* text;
    std::vector<std::string> found;
  } cases[] = {
      {"__attribute__((constructor)) static void f(void) {}\n", {"attribute constructor m.c:1"}},
      {"int x;\nstatic void f(void) __attribute__ ((__destructor__, unused));\n", {"attribute destructor m.c:2"}},
      {"#line 7 \"h.h\"\nvoid g(void) __attribute((weak));\n", {"attribute weak h.h:7"}},
      {"extern P_T k __attribute__((alias(\"m_P\")));\n", {"attribute alias m.c:1"}},
      {"void f(void) { double t __attribute__((cleanup(done))) = 0; }\n", {"attribute cleanup m.c:1"}},
      {"static void (*p)(void) __attribute__((section(\".init_array\"))) = f;\n",
       {"attribute section(\".init_array\") m.c:1"}},
      {"#pragma weak gain_output\n", {"pragma weak #pragma weak gain_output m.c:1"}},
      {"int a;\n#pragma redefine_extname alias m_P\n",
       {"pragma redefine_extname #pragma redefine_extname alias m_P m.c:2"}},
      // Assembler text outside a body and assembler names can alias objects.
      {"extern P_T k __asm__(\"m_P\");\n", {"asm __asm__ m.c:1"}},
      {"int a;\n__asm__(\".set k, m_P\");\n", {"asm __asm__ m.c:2"}},
      {"void f(void)\n{\n  { extern int k asm(\"m_P\"); k = 1; }\n  __asm__ volatile (\"\" : : : \"memory\");\n}\n",
       {"asm asm m.c:3"}},
      // Placement and layout change nothing the reader reads.
      {"const double k __attribute__((section(\".calib\"), aligned(8))) = 2.0;\n#pragma weakly\n", {}},
      // Literals are no code.
      {"const char *s = \"__attribute__((constructor))\";\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(described(runningFormsIn(c.text, "m.c")), c.found) << c.text;
}

// The parse of a file leaves its findings to the file's translation, which
// records them at file scope.
TEST(SourceForms, TheTranslationOfTheParsedFileRecordsThem) {
  testsupport::TempFolder folder;
  const std::string code = folder.file("code") + "/";
  const std::string temp = folder.file("tmp") + "/";
  std::filesystem::create_directories(temp);
  testsupport::writeText(code + "m.c", "double k = 2.0;\n__attribute__((constructor)) static void tune(void) { k = 3.0; }\n");
  ASSERT_TRUE(parseSourceFile(code, "m", code, temp));
  TranslationUnit* unit = translateTranslationUnit(syntaxTreeRoot());
  ASSERT_EQ(unit->getUntranslated().size(), 1u);
  EXPECT_EQ(unit->getUntranslated()[0].construct, "attribute");
  EXPECT_EQ(unit->getUntranslated()[0].text, "constructor");
  EXPECT_EQ(unit->getUntranslated()[0].file, code + "m.c");
  EXPECT_EQ(unit->getUntranslated()[0].line, 2);
  EXPECT_TRUE(takeSourceFindings().empty()) << "the findings are taken once";
}

}  // namespace
}  // namespace DVIR
