/*
 * Checks the Graphviz text of IR graphs character by character, blanks included. The expected text
 * is assembled from the same pieces the output has: a vertex record with its header and rows, then
 * the edge lines and the closing brace. Ids are read from the nodes at run time, so the
 * expectations hold whatever ids the objects get. Graphs with several vertices are compared whole
 * or from the first edge on, and rowsOf cuts out the rows of a single block.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/ir/builtin_type.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/factory.h"
#include "engine/ir/math_mode.h"
#include "engine/ir/statements.h"
#include "engine/transform/graphviz_writer.h"
#include "engine/transform/ir_graph.h"
#include "transform_fixtures.h"

namespace {

using namespace DVIR;

// The head stops inside an open font element: vertex() appends the kind and id, then closes the
// font, cell and row itself before adding the rows and the tail.
const std::string kVertexHead =
    " [style = \"filled\" shape = \"Mrecord\" label =<"
    " <table border=\"0\" cellborder=\"0\" cellpadding=\"3\" bgcolor=\"white\"> "
    " <tr><td bgcolor=\"black\" align=\"center\" colspan=\"2\"><font color=\"white\"> ";
const std::string kVertexTail = " </table> >] ;\n";

std::string dot(const IRGraph& graph) {
  std::ostringstream out;
  graph.print(out);
  return out.str();
}

std::string vertex(int index, const std::string& kind, const Object* node,
                   const std::string& rows) {
  return std::to_string(index) + kVertexHead + kind + "(" + std::to_string(node->id()) + ")" +
         " </font></td></tr> \n" + rows + kVertexTail;
}

// The line break belongs to expression rows only. The rows for "if" and "else" have none, which is
// why the tests spell those out instead of calling this.
std::string row(const std::string& text) { return "<tr><td align=\"left\"> " + text + "</td></tr>\n"; }

std::string id(const Object* node) { return std::to_string(node->id()); }

TEST(GraphvizText, EmptyGraphIsHeaderAndClosingLine) {
  IRGraph graph;
  EXPECT_EQ(dot(graph), "digraph G {\n}\n");
}

TEST(GraphvizText, LabelEscaping) {
  // Each special character becomes its escape with a blank on both sides, and blanks already in
  // the text stay, so "a < b" ends up with two on each side. The ampersand of a fresh escape is
  // not escaped again: "<" gives "&lt;" and not "&amp;lt;".
  const struct {
    const char* text;
    const char* escaped;
  } cases[] = {
      {"a<b", "a &lt; b"},
      {"a < b", "a  &lt;  b"},
      {"&x", " &amp; x"},
      {"x>=y", "x &gt; =y"},
      {"'\"", " &apos;  &quot; "},
      {"{id_3}", " \\{; id_3 \\}; "},
      {"plain", "plain"},
  };
  for (const auto& c : cases) EXPECT_EQ(escapeGraphvizLabel(c.text), c.escaped) << c.text;
}

TEST(GraphvizText, EveryEdgeKindHasItsLabelAndColour) {
  dorva_test::Nodes n;
  IRGraph graph;
  const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
  for (int kind = 0; kind < 9; ++kind) {
    // Each kind needs its own target, since a second edge between the same two nodes would replace
    // the first one's kind. The source is vertex 0 and the target of kind k is vertex k + 1, so
    // "0->6" shows kind 5, the data edge.
    graph.addEdge(n["from"], n[names[kind]], static_cast<DepType>(kind));
  }
  std::string text = dot(graph);
  // Vertex records are printed ahead of the edges, so cutting at the first edge drops them all.
  std::string edges = text.substr(text.find("0->1"));
  EXPECT_EQ(edges,
            "0->1  [label=\"ctrl\" ] ;\n"
            "0->2  [label=\"ctrl_t\" ] ;\n"
            "0->3  [label=\"ctrl_f\" ] ;\n"
            "0->4  [] ;\n"
            "0->5  [] ;\n"
            "0->6  [label=\"data\" ] ;\n"
            "0->7  [label=\"linked\"dir=both color=\"green:green\"] ;\n"
            "0->8  [label=\"failed\"dir=both color=\"red:red\"] ;\n"
            "0->9  [] ;\n"
            "}\n");
}

TEST(GraphvizText, BlocksListTheirStatementLinesAsRows) {
  StatCompImpl* entry = makeStatComp();
  ExprVarImpl* i = makeVar("i");
  ExprVarImpl* j = makeVar("j");
  ExprVarImpl* y = makeVar("y");
  ExprBinaryImpl* sum = makeAdd(i, j);
  ExprAssignImpl* assign = makeAssign(y, sum);
  entry->append(makeStatExpr(assign));
  StatCompImpl* empty = makeStatComp();
  IRGraph graph;
  graph.addEdge(entry, empty, DepType::CtrlTrue);

  // The assignment prints over two lines: the sum, then the assignment.
  const std::string sumRow = row(id(sum) + " := (unknown)((unknown)(i \\{; id_" + id(i) +
                                 " \\}; ) + (unknown)(j \\{; id_" + id(j) + " \\}; ))");
  // The assignment refers to the sum by its id, because the sum was already printed in the row
  // above.
  const std::string assignRow =
      row("(unknown)(y \\{; id_" + id(y) + " \\}; ) =." + id(assign) + " " + id(sum));
  EXPECT_EQ(dot(graph), "digraph G {\n" + vertex(0, "stat_comp", entry, sumRow + assignRow) +
                            vertex(1, "stat_comp", empty, "") + "0->1  [label=\"ctrl_t\" ] ;\n}\n");
}

TEST(GraphvizText, HeaderOfASaturatingOperatorIsEscapedWithItsMark) {
  ExprBinaryImpl* less = makeLess(makeVar("a"), makeVar("b"));
  setSaturation(less, 1);
  IRGraph graph;
  graph.addNode(less);
  const std::string text = dot(graph);
  // One of the two blanks before the escape ends the fixed header text and the other comes from
  // the escaping, which also puts the blank before ".sat_on".
  EXPECT_NE(text.find("<font color=\"white\">  &lt; .sat_on(" + id(less) + ") </font>"),
            std::string::npos)
      << text;
}

// A block holding one if statement on c whose branches hold the given
// variables.
StatCompImpl* blockWithIf(const std::vector<const char*>& thenNames,
                          const std::vector<const char*>& elseNames, ExprVarImpl*& condition) {
  // The condition is handed back to the caller, who needs its id for the expected row. Every call
  // replaces it with a new variable.
  condition = makeVar("c");
  StatIfImpl* branch = Factory::instance()->createStatIfImpl(condition);
  // Both branches are set even when no names are given, so the tests meet an empty branch rather
  // than a missing one.
  branch->setThen(makeStatComp());
  branch->setElse(makeStatComp());
  for (const char* name : thenNames) branch->getThen()->append(makeStatExpr(makeVar(name)));
  for (const char* name : elseNames) branch->getElse()->append(makeStatExpr(makeVar(name)));
  StatCompImpl* block = makeStatComp();
  block->append(branch);
  return block;
}

std::string rowsOf(StatCompImpl* block) {
  IRGraph graph;
  graph.addNode(block);
  std::string text = dot(graph);
  const std::string from = " </font></td></tr> \n";
  // The rows lie between the end of the header and the first tail, which is enough because the
  // graph has a single vertex.
  const std::size_t start = text.find(from) + from.size();
  return text.substr(start, text.find(kVertexTail) - start);
}

// Keeps the blank after the closing brace, as the "if" row does. Expression rows lose it, so their
// expected text is written out without it.
std::string varRow(const char* name, const Object* node) {
  return std::string(name) + " \\{; id_" + id(node) + " \\}; ";
}

TEST(GraphvizText, IfStatementRowsShowElseOnlyWhenItHoldsStatements) {
  ExprVarImpl* c = nullptr;
  StatCompImpl* both = blockWithIf({"x"}, {"y"}, c);
  // The cast holds because blockWithIf appends the if statement and nothing else.
  auto* branch = static_cast<StatIfImpl*>(both->statements().front());
  const StatementImpl* x = branch->getThen()->getStatements()->front();
  const StatementImpl* y = branch->getElse()->getStatements()->front();
  // The if row keeps its text whole; expression rows are trimmed.
  const std::string ifRow = "<tr><td align=\"left\"> if(" + varRow("c", c) + ")</td></tr>";
  EXPECT_EQ(rowsOf(both),
            ifRow + row("x \\{; id_" + id(static_cast<const StatExprImpl*>(x)->getExpression()) + " \\};") +
                "<tr><td align=\"left\"> else </td></tr>" +
                row("y \\{; id_" + id(static_cast<const StatExprImpl*>(y)->getExpression()) + " \\};"));

  // From here c is the condition of this second block; the first block's expected row was already
  // built from the old one.
  StatCompImpl* noBranches = blockWithIf({}, {}, c);
  EXPECT_EQ(rowsOf(noBranches), "<tr><td align=\"left\"> if(" + varRow("c", c) + ")</td></tr>");
}

TEST(GraphvizText, NodesThatAreNeitherExpressionsNorSimpleStatementsPrintUnknown) {
  StatCompImpl* block = makeStatComp();
  // A for statement gives one placeholder row, with nothing printed about its parts.
  block->append(Factory::instance()->createStatForImpl());
  EXPECT_EQ(rowsOf(block), row("unknown obj"));
}

}  // namespace
