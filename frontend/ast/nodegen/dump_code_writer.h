// Writes the debug dump of a catalogue: every class's dumpTree and
// dumpToStdout, from the dump entries of the description. The line forms and
// the annotation and ambiguity blocks it calls are hand-written in
// frontend/ast/tree_dump.h.
#ifndef NORBA_FRONTEND_AST_NODEGEN_DUMP_CODE_WRITER_H
#define NORBA_FRONTEND_AST_NODEGEN_DUMP_CODE_WRITER_H

#include <ostream>

#include "frontend/ast/nodegen/code_text.h"
#include "frontend/ast/nodegen/node_catalogue.h"

namespace norba {
namespace nodegen {

void writeDumpSource(const Catalogue& catalogue, const GeneratedNames& names, std::ostream& out);

}  // namespace nodegen
}  // namespace norba

#endif  // NORBA_FRONTEND_AST_NODEGEN_DUMP_CODE_WRITER_H
