// Reads a node catalogue (node_catalogue.h) from its description text; the
// format is explained at the top of frontend/ast/syntax_tree.nodes.
#ifndef NORBA_FRONTEND_AST_NODEGEN_CATALOGUE_READER_H
#define NORBA_FRONTEND_AST_NODEGEN_CATALOGUE_READER_H

#include <istream>
#include <stdexcept>
#include <string>

#include "frontend/ast/nodegen/node_catalogue.h"

namespace norba {
namespace nodegen {

// A description that cannot be read; the text is "<source>:<line>: <reason>".
class CatalogueError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads and checks a whole description; `source` names it in errors.
Catalogue readCatalogue(std::istream& in, const std::string& source);

}  // namespace nodegen
}  // namespace norba

#endif  // NORBA_FRONTEND_AST_NODEGEN_CATALOGUE_READER_H
