// Small C sources through the front end and the translator, for the code
// reader's tests: each source is written to a file of its own, parsed with
// the rules the parse driver uses and translated; the IR is printed without
// object identifiers.
#ifndef DORVA_TESTS_ENGINE_CODEREADER_TRANSLATED_SOURCE_H
#define DORVA_TESTS_ENGINE_CODEREADER_TRANSLATED_SOURCE_H

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <boost/regex.hpp>

#include "engine/codereader/translate_unit.h"
#include "engine/ir/cfunction.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/object.h"
#include "tests/support/temp_files.h"
#include "engine/ir/symbol_table.h"
#include "engine/ir/translation_unit.h"
#include "engine/ir/tree_walks.h"
#include "engine/ir/untranslated_construct.h"
#include "frontend/parser/language_options.h"
#include "tests/support/grammar_parse.h"

namespace DVIR {
namespace translated_source {

// Parses the C text with the grammar's actions; the tree is kept for the
// process, as the parse driver keeps it.
inline norba::TranslationUnit* parseFile(const std::string& path) {
  norba::LanguageOptions lang;
  lang.setDefaultCplusplus();  // the rules the parse driver uses
  return norba::parseWithGrammarActions(path, lang);
}

// The file that parseSource wrote last.
inline std::string lastSourcePath;

inline norba::TranslationUnit* parseSource(const std::string& text) {
  // Named after the test, since ctest runs the tests in parallel processes.
  static int counter = 0;
  lastSourcePath = (testsupport::processTempFolder() /
                    ("translate_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                     std::to_string(counter++) + ".i"))
                       .string();
  std::ofstream(lastSourcePath) << text;
  return parseFile(lastSourcePath);
}

inline TranslationUnit* translateSource(const std::string& text) {
  norba::TranslationUnit* tree = parseSource(text);
  EXPECT_NE(tree, nullptr) << text;
  return tree == nullptr ? makeTranslationUnit() : translateTranslationUnit(tree);
}

// The printed form without object identifiers and statement numbers, with
// white space collapsed, so that expectations do not depend on creation order.
inline std::string normalised(const std::string& text) {
  static const boost::regex refs("(?<![\\w.])\\d+(?![\\w.])");
  static const boost::regex blanks("\\s+");
  std::string out = boost::regex_replace(text, boost::regex("\\{id_\\d+\\}"), "");
  out = boost::regex_replace(out, boost::regex("(?<=[=)])\\.\\d+"), "");
  out = boost::regex_replace(out, boost::regex("(?<![\\w.])\\d+ := "), "");
  out = boost::regex_replace(out, refs, "#");
  out = boost::regex_replace(out, blanks, " ");
  if (!out.empty() && out.front() == ' ') out.erase(0, 1);
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

inline std::string printed(const Object* object) {
  std::ostringstream out;
  printObject(out, object);
  return normalised(out.str());
}

// "name: type" for each declaration of the table, in order.
inline std::vector<std::string> declarations(const SymbolTable& table) {
  std::vector<std::string> lines;
  for (const SymbolTable::Declaration& d : table.getDeclarations()) {
    lines.push_back(d.first.text() + ": " + printed(d.second));
  }
  return lines;
}

// The printed body of the unit's function at the index.
inline std::string bodyOf(TranslationUnit* unit, std::size_t index = 0) {
  if (unit->getNodes().size() <= index) return "<no function>";
  return printed(&static_cast<CFunction*>(unit->getNodes()[index])->getBody());
}

// "construct@line" of each untranslated record of the function, in order.
inline std::vector<std::string> constructsAtLines(const CFunction& function) {
  std::vector<std::string> records;
  for (const UntranslatedConstruct& r : function.getUntranslated()) {
    records.push_back(r.construct + "@" + std::to_string(r.line));
  }
  return records;
}

// "target = value" of each assignment of the function's body, in order,
// each side written by the given short form.
inline std::vector<std::string> assignmentsOf(CFunction& function, std::string (*form)(const ExpressionImpl*)) {
  std::vector<LObject*> assignments;
  collectNodesIf(&function.getBody(), assignments, [](const LObject* node) { return node->getKind() == Kind::Assign; });
  std::vector<std::string> texts;
  for (LObject* node : assignments) {
    const auto* assignment = static_cast<const ExpressionImpl*>(node);
    texts.push_back(form(assignment->getOperand(0)) + " = " + form(assignment->getOperand(1)));
  }
  return texts;
}

}  // namespace translated_source
}  // namespace DVIR

#endif  // DORVA_TESTS_ENGINE_CODEREADER_TRANSLATED_SOURCE_H
