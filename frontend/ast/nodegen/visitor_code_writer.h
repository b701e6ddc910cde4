// Writes the visitor of a catalogue: ASTVisitor with one visit and postvisit
// pair per plain class and family, in description order, and
// DelegatorASTVisitor, which forwards every call to a client.
#ifndef NORBA_FRONTEND_AST_NODEGEN_VISITOR_CODE_WRITER_H
#define NORBA_FRONTEND_AST_NODEGEN_VISITOR_CODE_WRITER_H

#include <ostream>

#include "frontend/ast/nodegen/code_text.h"
#include "frontend/ast/nodegen/node_catalogue.h"

namespace norba {
namespace nodegen {

void writeVisitorHeader(const Catalogue& catalogue, const GeneratedNames& names, std::ostream& out);
void writeVisitorSource(const Catalogue& catalogue, const GeneratedNames& names, std::ostream& out);

}  // namespace nodegen
}  // namespace norba

#endif  // NORBA_FRONTEND_AST_NODEGEN_VISITOR_CODE_WRITER_H
