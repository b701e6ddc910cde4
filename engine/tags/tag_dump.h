// Pieces shared by the two tag dumps (tag_handler.h, tag_all_container.h):
// the padded field of a dump row and the expression statements a dump walks.
#ifndef DORVA_ENGINE_TAGS_TAG_DUMP_H
#define DORVA_ENGINE_TAGS_TAG_DUMP_H

#include <iosfwd>
#include <string>
#include <vector>

namespace DVIR {

class ExpressionImpl;
class LObject;
class StatExprImpl;

// The text left-aligned in a field of 20 characters; longer texts whole.
void writeField(std::ostream& out, const std::string& text);

// A line end, the title "******** TAG INFORMATION FOR ALL NODES *********"
// and a line end.
void writeDumpTitle(std::ostream& out);

// One statement's heading: a line end, "Expr: " and the expression's print,
// a line end, then the column heads "ExprID" and `tagColumn` in fields and a
// line end.
void writeStatementHeading(std::ostream& out, const ExpressionImpl* expression, const std::string& tagColumn);

// The expression statements under root, pre-order, whose expression is
// present and not a nop.
std::vector<StatExprImpl*> expressionStatementsUnder(LObject* root);

}  // namespace DVIR

#endif  // DORVA_ENGINE_TAGS_TAG_DUMP_H
