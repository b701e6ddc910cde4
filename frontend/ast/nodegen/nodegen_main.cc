// norba_nodegen DESCRIPTION OUTPUT_FOLDER
// Reads the syntax-tree node catalogue and writes the node classes, their
// debug dump and the visitor (syntax_tree_nodes.h/.cc, syntax_tree_dump.cc,
// ast_visitor.h/.cc) into OUTPUT_FOLDER, which must exist. Each file is
// written beside its place and renamed over it, so a failed run leaves no
// half-written file.
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>

#include "frontend/ast/nodegen/catalogue_reader.h"
#include "frontend/ast/nodegen/dump_code_writer.h"
#include "frontend/ast/nodegen/node_code_writer.h"
#include "frontend/ast/nodegen/visitor_code_writer.h"

namespace {

using norba::nodegen::Catalogue;
using norba::nodegen::GeneratedNames;

// The shape shared by all five generators. They only write to a stream, so main can run them from
// one table and leave file handling to writeFile.
typedef std::function<void(const Catalogue&, const GeneratedNames&, std::ostream&)> Writer;

// Returns false after reporting the failure and removing the temporary file. Binary mode keeps
// each "\n" a single byte on every platform.
bool writeFile(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing pushes out the buffered text, so the test after it catches a failed open, a failed
    // write and a failed last flush alike. Tested before the close, a full disk could go
    // unnoticed.
    out.close();
    if (!out) {
      std::cerr << "norba_nodegen: cannot write " << temporary << "\n";
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::cerr << "norba_nodegen: cannot replace " << path << "\n";
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // argc counts the program name, so two arguments make 3. A usage error exits with 2, every later
  // failure with 1.
  if (argc != 3) {
    std::cerr << "usage: norba_nodegen DESCRIPTION OUTPUT_FOLDER\n";
    return 2;
  }
  const std::string description = argv[1];
  const std::string folder = argv[2];
  std::ifstream in(description);
  if (!in) {
    std::cerr << "norba_nodegen: cannot read " << description << "\n";
    return 1;
  }
  Catalogue catalogue;
  try {
    catalogue = norba::nodegen::readCatalogue(in, description);
  } catch (const norba::nodegen::CatalogueError& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is kept;
  // "a/b/nodes.txt" gives "nodes.txt".
  const std::string base = description.substr(description.find_last_of('/') + 1);
  const GeneratedNames names{"frontend/ast/" + base, "frontend/ast/syntax_tree_nodes.h",
                             "frontend/ast/ast_visitor.h"};
  const struct {
    const char* file;
    Writer writer;
  } outputs[] = {
      {"syntax_tree_nodes.h", norba::nodegen::writeNodesHeader},
      {"syntax_tree_nodes.cc", norba::nodegen::writeNodesSource},
      {"syntax_tree_dump.cc", norba::nodegen::writeDumpSource},
      {"ast_visitor.h", norba::nodegen::writeVisitorHeader},
      {"ast_visitor.cc", norba::nodegen::writeVisitorSource},
  };
  // Each text is complete in memory before its file is touched. The first failure ends the run,
  // and outputs already renamed into place stay replaced.
  for (const auto& output : outputs) {
    std::ostringstream text;
    output.writer(catalogue, names, text);
    if (!writeFile(folder + "/" + output.file, text.str())) return 1;
  }
  return 0;
}
