// Small text helpers shared by the code writers of the node generator:
// comment blocks, argument lists and the names the generated files go by.
#ifndef NORBA_FRONTEND_AST_NODEGEN_CODE_TEXT_H
#define NORBA_FRONTEND_AST_NODEGEN_CODE_TEXT_H

#include <ostream>
#include <string>
#include <vector>

namespace norba {
namespace nodegen {

// Where the generated files are included from and what made them.
struct GeneratedNames {
  std::string description;    // the description file, for the banner
  std::string nodesHeader;    // include path of the node classes' header
  std::string visitorHeader;  // include path of the visitor's header
};

// The first line of every generated file.
std::string generatedBanner(const GeneratedNames& names);

// The include guard macro of an include path.
std::string includeGuard(const std::string& includePath);

// `lines` as "//" comment lines at `indent` blanks, re-wrapped to stay
// within 90 columns; nothing for no lines.
void writeComment(std::ostream& out, int indent, const std::vector<std::string>& lines);

// "head(a, b, c)tail" placed at `column` of a line that begins at `indent`
// blanks: on one line when it fits in 90 columns, else with one item per
// line at four more blanks than `indent`.
std::string callText(int indent, int column, const std::string& head,
                     const std::vector<std::string>& items, const std::string& tail);

}  // namespace nodegen
}  // namespace norba

#endif  // NORBA_FRONTEND_AST_NODEGEN_CODE_TEXT_H
