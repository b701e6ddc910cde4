/*
 * Lays out the text of a tag dump and picks the statements it covers. A dump writes the title
 * once, then for each statement found by the walk a heading and its own rows, whose fields line up
 * under the column heads.
 */
#include "engine/tags/tag_dump.h"

#include <ostream>

#include "engine/ir/expression_impl.h"
#include "engine/ir/statements.h"
#include "engine/ir/tree_walks.h"

namespace DVIR {

namespace {
constexpr std::size_t kFieldWidth = 20;
}  // namespace

void writeField(std::ostream& out, const std::string& text) {
  out << text;
  // "ExprID" is followed by 14 blanks; a text of 20 or more characters gets none.
  for (std::size_t i = text.size(); i < kFieldWidth; ++i) out << ' ';
}

void writeDumpTitle(std::ostream& out) {
  out << std::endl << "******** TAG INFORMATION FOR ALL NODES *********" << std::endl;
}

void writeStatementHeading(std::ostream& out, const ExpressionImpl* expression, const std::string& tagColumn) {
  out << std::endl << "Expr: ";
  printObject(out, expression) << std::endl;
  writeField(out, "ExprID");
  writeField(out, tagColumn);
  out << std::endl;
}

std::vector<StatExprImpl*> expressionStatementsUnder(LObject* root) {
  std::vector<LObject*> nodes;
  collectDistinctNodesIf(root, nodes,
                         [](const LObject* node) { return node != nullptr && node->getKind() == Kind::StatExpr; });
  std::vector<StatExprImpl*> statements;
  for (LObject* node : nodes) {
    auto* statement = static_cast<StatExprImpl*>(node);
    const ExpressionImpl* expression = statement->getExpression();
    // The null test must come first, since the kind is read through the pointer.
    if (expression != nullptr && expression->getKind() != Kind::Nop) statements.push_back(statement);
  }
  return statements;
}

}  // namespace DVIR
