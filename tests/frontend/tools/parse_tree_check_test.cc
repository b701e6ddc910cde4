// Parse-tree mode on the committed fixture, and the check that a tree's leaves are its tokens.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "frontend/parser/language_options.h"
#include "frontend/tools/parse_tree_check.h"

namespace norba {
namespace {

TEST(ParseTreeCheck, SampleParsesAndItsLeavesAreItsTokens) {
  LanguageOptions lang;
  lang.setCLanguage();
  const std::string path = std::string(DORVA_TEST_FIXTURES) + "/lexer/sample.i";
  const RecordedParseTree tree = parseTreeOfFile(path.c_str(), lang);
  ASSERT_TRUE(tree.parsed);
  EXPECT_EQ(tree.lexErrors, 0);
  EXPECT_EQ(tree.tokenLeaves.size(), 522u);  // the end of input included
  EXPECT_EQ(checkLeavesAreTheTokens(tree.root, tree.tokenLeaves), "");
}

// Each top-level form and each term of a sum nests the tree of the whole one level deeper;
// the tree's walks keep their pending nodes on the heap, so such files parse at any length,
// far beyond the depth the grammar's own values are held to.
TEST(ParseTreeCheck, LongFlatFilesParse) {
  std::string declarations;
  for (int i = 0; i < 12000; i++) declarations += "int v" + std::to_string(i) + ";\n";
  std::string sum = "double u;\ndouble f(void) { return u";
  for (int i = 0; i < 12000; i++) sum += " + u";
  sum += "; }\n";
  LanguageOptions lang;
  lang.setCLanguage();
  for (const std::string& source : {declarations, sum}) {
    const std::string path = testing::TempDir() + "flat.i";
    std::ofstream(path) << source;
    const RecordedParseTree tree = parseTreeOfFile(path.c_str(), lang);
    ASSERT_TRUE(tree.parsed) << source.substr(0, 40);
    EXPECT_EQ(checkLeavesAreTheTokens(tree.root, tree.tokenLeaves), "");
  }
}

class LeafFaults : public ::testing::Test {
 protected:
  PTreeNode* leaf() {
    PTreeNode* l = pool.make("TOK_NAME");
    tokens.push_back(l);
    return l;
  }
  PTreeNode* node(const char* name, std::initializer_list<PTreeNode*> children) {
    PTreeNode* n = pool.make(name);
    for (PTreeNode* c : children) n->children[n->childCount++] = c;
    return n;
  }

  PTreeNodePool pool;
  std::vector<const PTreeNode*> tokens;
};

TEST_F(LeafFaults, AreNamed) {
  PTreeNode* a = leaf();
  PTreeNode* b = leaf();
  PTreeNode* c = leaf();
  PTreeNode* empty = node("Opt", {});

  EXPECT_EQ(checkLeavesAreTheTokens(node("R", {node("X", {a, empty, b}), c}), tokens), "");
  EXPECT_EQ(checkLeavesAreTheTokens(node("R", {a, c, b}), tokens),
            "below R, tokens 3 to 3 follow tokens 1 to 1");
  EXPECT_EQ(checkLeavesAreTheTokens(node("R", {a, b}), tokens),
            "the tree covers tokens 1 to 2 of 3");

  PTreeNode* ambiguous = node("A", {a, b});
  ambiguous->nextAlternative = node("A", {b});
  EXPECT_EQ(checkLeavesAreTheTokens(node("R", {ambiguous, c}), tokens),
            "the readings of A cover tokens 1 to 2 and tokens 2 to 2");

  std::vector<const PTreeNode*> repeated = {a, b, a};
  EXPECT_EQ(checkLeavesAreTheTokens(node("R", {a, b}), repeated),
            "token 3 has the leaf of an earlier token");
}

}  // namespace
}  // namespace norba
