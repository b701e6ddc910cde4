// Writes the node classes of a catalogue: the header with every class and
// its fields, and the source with kind names, down-casts, constructors,
// destructors, deep copies and visitor walks.
#ifndef NORBA_FRONTEND_AST_NODEGEN_NODE_CODE_WRITER_H
#define NORBA_FRONTEND_AST_NODEGEN_NODE_CODE_WRITER_H

#include <ostream>

#include "frontend/ast/nodegen/code_text.h"
#include "frontend/ast/nodegen/node_catalogue.h"

namespace norba {
namespace nodegen {

void writeNodesHeader(const Catalogue& catalogue, const GeneratedNames& names, std::ostream& out);
void writeNodesSource(const Catalogue& catalogue, const GeneratedNames& names, std::ostream& out);

}  // namespace nodegen
}  // namespace norba

#endif  // NORBA_FRONTEND_AST_NODEGEN_NODE_CODE_WRITER_H
