// Pieces shared by the two tag dumps (tag_handler.h, tag_all_container.h):
// the padded field of a dump row and the expression statements a dump walks.
#ifndef DORVA_ENGINE_TAGS_TAG_DUMP_H
#define DORVA_ENGINE_TAGS_TAG_DUMP_H

#include <iosfwd>
#include <string>
#include <vector>

namespace DVIR {

class LObject;
class StatExprImpl;

// The text left-aligned in a field of 20 characters; longer texts whole.
void writeField(std::ostream& out, const std::string& text);

// The expression statements under root, pre-order, whose expression is
// present and not a nop.
std::vector<StatExprImpl*> expressionStatementsUnder(LObject* root);

}  // namespace DVIR

#endif  // DORVA_ENGINE_TAGS_TAG_DUMP_H
