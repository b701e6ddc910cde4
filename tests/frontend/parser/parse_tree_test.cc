// Parse-tree mode's pieces: printing and counting trees, the actions that build and merge
// nodes, and the token source that makes the leaves.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "frontend/base/exceptions.h"
#include "frontend/base/string_intern_table.h"
#include "frontend/base/trace.h"
#include "frontend/parser/cc_symbol_names.h"
#include "frontend/parser/lexer.h"
#include "frontend/parser/parse_tree.h"
#include "frontend/parser/parse_tree_mode.h"
#include "lexer_test_support.h"

namespace norba {
namespace {

// A node with the given leaves as children.
PTreeNode* withChildren(PTreeNodePool& pool, const char* name,
                        std::initializer_list<const char*> leaves) {
  PTreeNode* node = pool.make(name);
  for (const char* leaf : leaves) node->children[node->childCount++] = pool.make(leaf);
  return node;
}

std::string printed(const PTreeNode* node, int flags = 0) {
  std::ostringstream out;
  node->printTree(out, flags);
  return out.str();
}

// Builds a statement whose first child has two readings. The banner takes its name from the first
// reading, cut at the blank, so "Expr stmt" gives "Expr" even above the "Decl" reading. Readings
// are indented one step deeper than the banners.
TEST(ParseTree, PrintsAmbiguitiesAroundTheirReadings) {
  PTreeNodePool pool;
  PTreeNode* root = pool.make("Statement");
  PTreeNode* first = withChildren(pool, "Expr stmt", {"a", "b"});
  first->nextAlternative = withChildren(pool, "Decl", {"c"});
  root->children[root->childCount++] = first;
  root->children[root->childCount++] = pool.make("TOK_SEMICOLON");
  EXPECT_EQ(printed(root),
            "Statement\n"
            "  --------- ambiguous Expr: 1 of 2 ---------\n"
            "    Expr stmt\n"
            "      a\n"
            "      b\n"
            "  --------- ambiguous Expr: 2 of 2 ---------\n"
            "    Decl\n"
            "      c\n"
            "  --------- end of ambiguous Expr ---------\n"
            "  TOK_SEMICOLON\n");
  // Printing starts at the last reading, which has no further alternative, so there are no
  // banners. PF_EXPAND adds the children's names after the arrow.
  EXPECT_EQ(printed(first->nextAlternative, PTreeNode::PF_EXPAND), "Decl -> c\n  c\n");

  std::ostringstream address;
  // The expected address is written by a stream too, because the text form of a pointer depends on
  // the platform.
  address << static_cast<const void*>(root->children[1]);
  EXPECT_EQ(printed(root->children[1], PTreeNode::PF_ADDRS),
            "TOK_SEMICOLON (" + address.str() + ")\n");
  // The trace system has the same effect as PF_ADDRS although the flags are 0. It is process-wide
  // state, so it is removed again for the tests that follow.
  addTraceSystem("ptreeAddrs");
  EXPECT_EQ(printed(root->children[1]), "TOK_SEMICOLON (" + address.str() + ")\n");
  traceRemoveSys("ptreeAddrs");
}

TEST(ParseTree, CountsDistinctTrees) {
  PTreeNodePool pool;
  PTreeNode* pair = withChildren(pool, "A", {"x", "y"});
  pair->nextAlternative = withChildren(pool, "A", {"x", "y"});
  EXPECT_EQ(pair->countTrees(), 2);
  EXPECT_EQ(pair->treeCount, 2);

  // Two ambiguous children multiply; a third reading of the parent adds its own count.
  PTreeNode* top = pool.make("B");
  top->children[top->childCount++] = pair;
  top->children[top->childCount++] = pair;
  top->nextAlternative = withChildren(pool, "B", {"z"});
  // Each of the two child positions offers 2 trees, giving 2 * 2 = 4, and the other reading of the
  // parent adds 1. The shared child counts once per position.
  EXPECT_EQ(top->countTrees(), 5);
  // The pool counts nodes made, not uses: 3 + 3 for the two "A" readings, 1 for the first "B" and
  // 2 for the second with its leaf.
  EXPECT_EQ(pool.size(), 9);
}

TEST(ParseTree, DeepListsPrintAndCountWithoutRecursion) {
  PTreeNodePool pool;
  // Wraps the list in one more node per round, so depth 0 is a single node and depth n is a chain
  // of n + 1 nodes.
  auto listOfDepth = [&pool](int depth) {
    PTreeNode* list = pool.make("List");
    for (int i = 0; i < depth; i++) {
      PTreeNode* longer = pool.make("List");
      longer->children[longer->childCount++] = list;
      list = longer;
    }
    return list;
  };
  // At this depth one call frame per node could exhaust the stack, so the count has to work
  // without recursion.
  EXPECT_EQ(listOfDepth(300000)->countTrees(), 1);
  // Node d of the printed list is "List" and a newline after 2d blanks.
  const long depth = 3000;
  std::ostringstream out;
  listOfDepth(depth)->printTree(out);
  // Nodes 0 to depth give 5 characters each, and the blanks 2 * (0 + 1 + ... + depth) add up to
  // depth * (depth + 1). For 3000 that is 15005 + 9003000.
  EXPECT_EQ(static_cast<long>(out.str().size()), (depth + 1) * 5 + depth * (depth + 1));
}

// Tables with two productions: 0 of two symbols and 1 of eleven.
class ParseTreeActionsTest : public ::testing::Test {
 protected:
  ParseTreeActionsTest() : tables(3, 2, 1, 2, 0, 0), actions(names, tables, pool) {
    tables.setProdInfo(0, 2, 0);
    tables.setProdInfo(1, 11, 1);
  }

  SemanticValue reduce(int production, const SemanticValue* values) {
    // Goes through the function pointer with the actions object as first argument, the way a
    // parser calls a reduction.
    return actions.reductionFunction()(&actions, production, values, LOC_UNKNOWN);
  }
  static PTreeNode* node(SemanticValue v) { return reinterpret_cast<PTreeNode*>(v); }
  SemanticValue leaf(const char* name) { return reinterpret_cast<SemanticValue>(pool.make(name)); }

  // Members are constructed in this order, and actions is built from the three before it, so it
  // must stay last.
  CCTrivialActions names;
  ParseTables tables;
  PTreeNodePool pool;
  ParseTreeActions actions;
};

TEST_F(ParseTreeActionsTest, ReductionsMakeNamedNodesOverTheirValues) {
  const SemanticValue values[] = {leaf("p"), leaf("q")};
  PTreeNode* made = node(reduce(0, values));
  // Production 0 has nonterminal 0 on its left side, and the new node takes that nonterminal's
  // name.
  EXPECT_STREQ(made->symbolName, "empty");
  ASSERT_EQ(made->childCount, 2);
  EXPECT_EQ(made->children[1], node(values[1]));
  EXPECT_STREQ(actions.nonterminalSymbolName(2), "File");
  EXPECT_STREQ(actions.terminalSymbolName(TOK_SEMICOLON), "TOK_SEMICOLON");

  SemanticValue eleven[11] = {};
  try {
    // Production 1 has eleven symbols, more than a node can hold. Returning normally is the
    // failure here, hence ADD_FAILURE after the call.
    reduce(1, eleven);
    ADD_FAILURE();
  } catch (const x_assert& e) {
    EXPECT_EQ(e.condition, "info.rhsLen <= PTreeNode::MAXCHILDREN");
  }
}

TEST_F(ParseTreeActionsTest, MergesChainReadingsBehindTheFirst) {
  const SemanticValue first = leaf("A1");
  SemanticValue value = first;
  for (const char* name : {"A2", "A3", "A4"}) {
    // A new reading goes directly behind the first one: A1A2, then A1A3A2, then A1A4A3A2. The
    // first node stays the head, so pointers to it that are already stored see the later readings.
    value = actions.mergeAlternatives(0, value, leaf(name), LOC_UNKNOWN);
    EXPECT_EQ(value, first);
  }
  std::string chain;
  for (PTreeNode* n = node(first); n; n = n->nextAlternative) chain += n->symbolName;
  EXPECT_EQ(chain, "A1A4A3A2");

  addTraceSystem("ptreeactMerge");
  ::testing::internal::CaptureStdout();
  // Nonterminal 2 is "File", the name that the trace line must show.
  actions.mergeAlternatives(2, first, leaf("A5"), LOC_UNKNOWN);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "%%% ptreeactMerge: File\n");
  traceRemoveSys("ptreeactMerge");
}

TEST(ParseTreeLexer, MakesALeafPerTokenAndDelegatesDescriptions) {
  const std::string path = testing::writeInputFile("x +=");
  const LanguageOptions lang = testing::cplusplusOptions();
  Lexer lexer(globalStringTable(), lang, path.c_str());
  CCTrivialActions names;
  PTreeNodePool pool;
  // Wraps the lexer rather than copying it: advancing the wrapper also advances the lexer, which
  // the comparisons in the loop rely on.
  ParseTreeLexer leaves(&lexer, &names, pool);

  std::string seen;
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(leaves.tokenType, lexer.tokenType);
    EXPECT_EQ(leaves.tokenLoc, lexer.tokenLoc);
    const PTreeNode* leaf = reinterpret_cast<const PTreeNode*>(leaves.tokenValue);
    EXPECT_EQ(leaf->childCount, 0);
    // The wrapper's token value is now a leaf, yet the description still shows the text "x",
    // because it comes from the wrapped lexer.
    seen += std::string(leaf->symbolName) + "/" + leaves.describeToken().c_str() + " ";
    leaves.nextTokenFunction()(&leaves);
  }
  EXPECT_EQ(seen, "TOK_NAME/<name>: x TOK_PLUSEQUAL/+= TOK_EOF/<EOF> ");
  EXPECT_EQ(leaves.describeTokenKind(TOK_ARROW), "->");
  // One leaf is made at construction and one by each of the three advances, the last of which is
  // made at the end of input.
  EXPECT_EQ(pool.size(), 4);
}

}  // namespace
}  // namespace norba
