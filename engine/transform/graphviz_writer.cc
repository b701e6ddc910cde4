/*
 * Turns a graph into dot text in two passes, vertices first and then edges, both naming a vertex
 * by its number in the graph. The rows of a vertex come from a recursive descent that unfolds
 * expression statements, compounds and ifs into one flat table; whatever else it meets goes to the
 * expression printer. Printed text is escaped before it enters the HTML-like label, since a bare <
 * or & would be read there as markup.
 */
#include "engine/transform/graphviz_writer.h"

#include <ostream>
#include <sstream>
#include <vector>

#include <boost/algorithm/string/replace.hpp>

#include "engine/ir/expression_impl.h"
#include "engine/ir/language_object.h"
#include "engine/ir/statements.h"
#include "engine/ir/utilities.h"
#include "engine/transform/ir_graph.h"

namespace DVIR {

namespace {

const char* const kRowStart = "<tr><td align=\"left\"> ";
const char* const kRowEnd = "</td></tr>";

// The text between the brackets of an edge statement.
std::string edgeAttributes(DepType kind) {
  // Jump and Back fall to the default, so their edges are drawn without a label.
  switch (kind) {
    case DepType::Ctrl:
      return "label=\"ctrl\" ";
    case DepType::CtrlTrue:
      return "label=\"ctrl_t\" ";
    case DepType::CtrlFalse:
      return "label=\"ctrl_f\" ";
    case DepType::Data:
      return "label=\"data\" ";
    case DepType::Linked:
      return "label=\"linked\"dir=both color=\"green:green\"";
    case DepType::Failed:
      return "label=\"failed\"dir=both color=\"red:red\"";
    default:
      return "";
  }
}

// One row per non-empty line of the node's printed expression text.
void writeExpressionRows(std::ostream& out, const LObject* node) {
  std::ostringstream printed;
  if (node != nullptr && node->isExpression()) {
    printObject(printed, node);
  } else {
    printed << "unknown obj";
  }
  std::vector<std::string> lines;
  // Escaping may run before the split because no entity contains a newline, so the line breaks of
  // the printed text survive.
  splitTokens(escapeGraphvizLabel(printed.str()), "\n", lines);
  for (const std::string& line : lines) out << kRowStart << line << kRowEnd << "\n";
}

void writeStatementRows(std::ostream& out, const LObject* node) {
  // A null node takes kind 0 instead of being asked for its kind; writeExpressionRows makes its
  // own null test.
  const NodeKind kind = node == nullptr ? 0 : node->getKind();
  if (kind == Kind::StatExpr) {
    writeStatementRows(out, static_cast<const StatExprImpl*>(node)->getExpression());
  } else if (kind == Kind::StatComp) {
    for (const StatementImpl* statement : static_cast<const StatCompImpl*>(node)->statements()) {
      writeStatementRows(out, statement);
    }
  } else if (kind == Kind::StatIf) {
    const auto* branch = static_cast<const StatIfImpl*>(node);
    std::ostringstream condition;
    condition << "if(";
    printObject(condition, branch->getCondition());
    condition << ")";
    out << kRowStart << escapeGraphvizLabel(condition.str()) << kRowEnd;
    // Without this test a missing then part would reach the expression printer and show up as an
    // "unknown obj" row.
    if (branch->getThen() != nullptr) writeStatementRows(out, branch->getThen());
    if (branch->hasElse()) {
      out << "<tr><td align=\"left\"> else </td></tr>";
      writeStatementRows(out, branch->getElse());
    }
  } else {
    writeExpressionRows(out, node);
  }
}

void writeVertex(std::ostream& out, IRGraph::Vertex vertex, const LObject* node) {
  out << vertex << " [style = \"filled\" shape = \"Mrecord\" label =<"
      << " <table border=\"0\" cellborder=\"0\" cellpadding=\"3\" bgcolor=\"white\"> "
      << " <tr><td bgcolor=\"black\" align=\"center\" colspan=\"2\"><font color=\"white\"> "
      << escapeGraphvizLabel(nodeKindName(node)) << "(" << (node == nullptr ? 0 : node->id())
      << ")"
      << " </font></td></tr> \n";
  writeStatementRows(out, node);
  out << " </table> >] ;\n";
}

}  // namespace

std::string escapeGraphvizLabel(const std::string& text) {
  static const char* const kEntities[][2] = {
      {"&", " &amp; "},  {"<", " &lt; "},  {">", " &gt; "}, {"'", " &apos; "},
      {"\"", " &quot; "}, {"{", " \\{; "}, {"}", " \\}; "},
  };
  std::string escaped = text;
  // For example "a<b&c" first becomes "a<b &amp; c" and then "a &lt; b &amp; c". The text put in
  // for a brace contains that brace again, which is harmless because replace_all does not rescan
  // what it has inserted.
  for (const auto& entity : kEntities) boost::replace_all(escaped, entity[0], entity[1]);
  return escaped;
}

void writeGraphviz(std::ostream& out, const IRGraph& graph) {
  out << "digraph G {\n";
  for (IRGraph::Vertex vertex = 0; vertex < graph.vertexCount(); ++vertex) {
    writeVertex(out, vertex, graph.nodeAt(vertex));
  }
  for (const IRGraph::EdgeRecord& edge : graph.edgeList()) {
    out << edge.source << "->" << edge.target << "  [" << edgeAttributes(edge.kind) << "] ;\n";
  }
  out << "}\n";
}

}  // namespace DVIR
