// The Graphviz "dot" text of an IRGraph (ir_graph.h): one Mrecord vertex per
// node, labelled by an HTML-like table whose black header names the node's
// kind and identifier and whose rows are the node's statement and expression
// lines, and one edge per graph edge labelled by its DepType.
#ifndef DORVA_ENGINE_TRANSFORM_GRAPHVIZ_WRITER_H
#define DORVA_ENGINE_TRANSFORM_GRAPHVIZ_WRITER_H

#include <iosfwd>
#include <string>

namespace DVIR {

class IRGraph;

// Writes the whole text: "digraph G {", the vertices in vertex order, the
// edges in edge-list order, "}". Keeps no state.
void writeGraphviz(std::ostream& out, const IRGraph& graph);

// Label escaping: & < > ' " { } each become a blank-framed entity
// (" &amp; ", " &lt; ", ..., " \{; ", " \}; "); & goes first, so the
// ampersands of later entities stay as they are.
std::string escapeGraphvizLabel(const std::string& text);

}  // namespace DVIR

#endif  // DORVA_ENGINE_TRANSFORM_GRAPHVIZ_WRITER_H
