// Writes parse tables as C++ source that rebuilds them over literal arrays: a class
// derived from ParseTables whose constructor points every field at static data, and a
// function that returns a new instance. Shared by the table generator (tablegen_main.cc)
// and ParseTables::emitConstructionCode (frontend/parser); needs only the standard library.
#ifndef NORBA_GRAMMAR_TABLE_SOURCE_WRITER_H
#define NORBA_GRAMMAR_TABLE_SOURCE_WRITER_H

#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace norba {
namespace grammar {

// An array field: its elements already written as C++ expressions; empty when absent.
struct SourceArray {
  std::vector<std::string> elements;
  size_t elementBytes = 0;  // for the storage-size comment
};

// A field of pointers into another array: per element the offset into that array, or -1 for
// a null pointer; empty when absent.
struct SourcePointerTable {
  std::vector<long> offsets;
};

// Every field of a ParseTables record that the construction code assigns.
struct TableSource {
  long numTerms = 0, numNonterms = 0, numStates = 0, numProds = 0;
  long actionCols = 0, actionRows = 0, gotoCols = 0, gotoRows = 0;
  long ambigTableSize = 0, startState = 0, finalProductionIndex = 0;
  long bigProductionListSize = 0, errorBitsRowSize = 0, uniqueErrorRows = 0;
  SourceArray actionTable, gotoTable, prodInfo, stateSymbol, ambigTable, nontermOrder, errorBits;
  SourcePointerTable errorBitsPointers;
  SourceArray actionIndexMap;
  SourcePointerTable actionRowPointers;
  SourceArray gotoIndexMap;
  SourcePointerTable gotoRowPointers;
};

// Writes the class `prefix`_ParseTables and the function `function` (written as given, so a
// member function is passed qualified: "Class::make") that returns a new instance.
void writeConstructionCode(std::ostream& out, const TableSource& source, const std::string& prefix,
                           const std::string& function);

// Element texts in decimal.
template <class T>
std::vector<std::string> decimalElements(const T* data, size_t count) {
  std::vector<std::string> out;
  out.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    out.push_back(std::to_string(static_cast<long>(data[i])));
  }
  return out;
}

// Element texts of error-bit bytes, "0x%02X".
std::vector<std::string> hexByteElements(const unsigned char* data, size_t count);

// Element texts of production records, "{rhsLen,lhsIndex}".
std::vector<std::string> productionElements(const std::vector<std::pair<int, int>>& info);

}  // namespace grammar
}  // namespace norba

#endif
