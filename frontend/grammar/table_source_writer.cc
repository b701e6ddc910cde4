/*
 * Prints C++ source for a ParseTables subclass whose constructor fills its fields from static
 * arrays, followed by a function that returns a new instance. Scalars come first, then arrays,
 * then the pointer tables built on them; a pointer table's generated loop adds offsets to its base
 * field, so that field has to be assigned earlier in the output. Array elements arrive as finished
 * text and are printed unchanged, and the helpers at the end produce such text from bytes and
 * number pairs.
 */
#include "frontend/grammar/table_source_writer.h"

namespace norba {
namespace grammar {
namespace {

const char* const kSourceName = "table_source_writer.cc";

// Zero counts as one digit, since the loop divides only from 10 upwards.
int digits(size_t n) {
  int d = 1;
  while (n >= 10) {
    n /= 10;
    ++d;
  }
  return d;
}

class ConstructionCodeWriter {
 public:
  explicit ConstructionCodeWriter(std::ostream& out) : out_(out) {}

  void count(const char* name, long value, const char* cast = "") {
    out_ << "  " << name << " = " << cast << value << ";\n";
  }

  // A static array and the assignment of the field to it; an absent array assigns NULL.
  void array(const char* type, const char* name, const SourceArray& a, size_t rowLength) {
    // C++ has no zero-length arrays, so an empty one becomes a null pointer. Returning here also
    // keeps an empty array with a row length of zero away from the division in staticData().
    if (a.elements.empty()) {
      out_ << "  " << name << " = NULL;\n";
      return;
    }
    staticData(type, name, a, rowLength);
    // The static data is const, so the generated code casts that away to get a plain pointer for
    // the field.
    out_ << "  " << name << " = const_cast<" << type << "*>(" << name << "_static);\n\n";
  }

  // An array of pointers into `base`, made at run time from a static table of offsets.
  void pointerTable(const char* type, const char* name, const char* base,
                    const SourcePointerTable& table) {
    // A negative offset stands for a null pointer. If no offset is set, or the table is empty, the
    // whole field becomes NULL and nothing is allocated.
    bool anySet = false;
    for (long ofs : table.offsets) {
      anySet = anySet || ofs >= 0;
    }
    if (!anySet) {
      out_ << "  // offset table is empty\n" << "  " << name << " = NULL;\n\n";
      return;
    }
    size_t count = table.offsets.size();
    out_ << "  " << name << " = new " << type << " [" << count << "];\n";
    SourceArray offsets;
    offsets.elements = decimalElements(table.offsets.data(), count);
    // Used only for the storage size printed in the generated comment; the emitted array is
    // declared as int in any case.
    offsets.elementBytes = sizeof(int);
    std::string offsetsName = std::string(name) + "_offsets";
    staticData("int", offsetsName.c_str(), offsets, 16);
    out_ << "  int const *" << offsetsName << " = " << offsetsName << "_static;\n\n";
    // The loop variables are local to the generated loop and the other names carry the field's
    // name, so several pointer tables can share one constructor body.
    out_ << "  for (int i=0; i < " << count << "; i++) {\n"
         << "    int ofs = " << offsetsName << "[i];\n"
         << "    if (ofs >= 0) {\n"
         << "      " << name << "[i] = " << base << " + ofs;\n"
         << "    }\n"
         << "    else {\n"
         << "      " << name << "[i] = NULL;\n"
         << "    }\n"
         << "  }\n\n";
  }

 private:
  void staticData(const char* type, const char* name, const SourceArray& a, size_t rowLength) {
    size_t count = a.elements.size();
    // Rounds up so that a partial last row counts: 50 elements in rows of 16 give (50 + 15) / 16 =
    // 4 rows.
    size_t rows = (count + rowLength - 1) / rowLength;
    if (count > 25) {
      out_ << "  // storage size: " << count * a.elementBytes << " bytes\n";
      // Rows and columns are stated only when the last row is full, as the product would otherwise
      // not match the element count.
      if (count % rowLength == 0) {
        out_ << "  // rows: " << rows << "  cols: " << rowLength << "\n";
      }
    }
    out_ << "  static " << type << " const " << name << "_static[" << count << "] = {";
    // Row labels run from 0 to rows - 1, so none is wider than this and the padding below cannot
    // go negative, which would wrap to a huge unsigned length. With 12 rows the width is 2 and row
    // 3 gets one space.
    int width = digits(rows);
    for (size_t i = 0; i < count; ++i) {
      if (i % rowLength == 0) {
        std::string row = std::to_string(i / rowLength);
        out_ << "\n    /*" << std::string(width - row.size(), ' ') << row << "*/ ";
      }
      // The comma after the last element is valid in a C++ initializer list, so it needs no
      // special case.
      out_ << a.elements[i] << ", ";
    }
    out_ << "\n" << "  };\n";
  }

  std::ostream& out_;
};

}  // namespace

void writeConstructionCode(std::ostream& out, const TableSource& s, const std::string& prefix,
                           const std::string& function) {
  out << "// this makes a ParseTables from some literal data;\n"
      << "// the code is written by ParseTables::emitConstructionCode()\n"
      << "// in " << kSourceName << "\n"
      << "class " << prefix << "_ParseTables : public ParseTables {\n"
      << "public:\n"
      << "  " << prefix << "_ParseTables();\n"
      << "};\n"
      << "\n"
      << prefix << "_ParseTables::" << prefix << "_ParseTables()\n"
      << "  : ParseTables(false /*owning*/)\n"
      << "{\n";

  ConstructionCodeWriter w(out);
  w.count("numTerms", s.numTerms);
  w.count("numNonterms", s.numNonterms);
  w.count("numStates", s.numStates);
  w.count("numProds", s.numProds);
  w.count("actionCols", s.actionCols);
  w.count("actionRows", s.actionRows);
  w.count("gotoCols", s.gotoCols);
  w.count("gotoRows", s.gotoRows);
  w.count("ambigTableSize", s.ambigTableSize);
  w.count("startState", s.startState, "(StateId)");
  w.count("finalProductionIndex", s.finalProductionIndex);
  w.count("bigProductionListSize", s.bigProductionListSize);
  w.count("errorBitsRowSize", s.errorBitsRowSize);
  w.count("uniqueErrorRows", s.uniqueErrorRows);
  out << "\n";

  // The column count as row length puts one table row on each labelled line. It must not be zero
  // when the array has elements, because staticData() divides by it.
  w.array("ActionEntry", "actionTable", s.actionTable, static_cast<size_t>(s.actionCols));
  w.array("GotoEntry", "gotoTable", s.gotoTable, static_cast<size_t>(s.gotoCols));
  w.array("ParseTables::ProdInfo", "prodInfo", s.prodInfo, 16);
  w.array("SymbolId", "stateSymbol", s.stateSymbol, 16);
  w.array("ActionEntry", "ambigTable", s.ambigTable, 16);
  w.array("NtIndex", "nontermOrder", s.nontermOrder, 16);
  w.array("ErrorBitsEntry", "errorBits", s.errorBits, static_cast<size_t>(s.errorBitsRowSize));
  w.pointerTable("ErrorBitsEntry*", "errorBitsPointers", "errorBits", s.errorBitsPointers);
  w.array("TermIndex", "actionIndexMap", s.actionIndexMap, 16);
  w.pointerTable("ActionEntry*", "actionRowPointers", "actionTable", s.actionRowPointers);
  w.array("NtIndex", "gotoIndexMap", s.gotoIndexMap, 16);
  w.pointerTable("GotoEntry*", "gotoRowPointers", "gotoTable", s.gotoRowPointers);

  // These fields get no data from the TableSource; the generated constructor sets them to NULL.
  for (const char* name : {"firstWithTerminal", "firstWithNonterminal", "bigProductionList",
                           "productionsForState", "ambigStateTable"}) {
    out << "  " << name << " = NULL;\n";
  }
  out << "}\n"
      << "\n"
      << "\n"
      << "ParseTables *" << function << "()\n"
      << "{\n"
      << "  return new " << prefix << "_ParseTables;\n"
      << "}\n"
      << "\n";
}

std::vector<std::string> hexByteElements(const unsigned char* data, size_t count) {
  std::vector<std::string> out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    // Four characters and the terminating null fit, as a byte needs at most two hex digits; 10
    // becomes 0x0A.
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", data[i]);
    out.push_back(text);
  }
  return out;
}

std::vector<std::string> productionElements(const std::vector<std::pair<int, int>>& info) {
  std::vector<std::string> out;
  out.reserve(info.size());
  for (const auto& p : info) {
    // Each pair becomes a braced initializer for one array element, so (3, 7) is written as {3,7}.
    out.push_back("{" + std::to_string(p.first) + "," + std::to_string(p.second) + "}");
  }
  return out;
}

}  // namespace grammar
}  // namespace norba
