// Test helper: reads the variable "verification_data" of a result file back
// into table name -> column names and rows of texts, in file order.
#ifndef DORVA_TESTS_SUPPORT_RESULT_FILE_H
#define DORVA_TESTS_SUPPORT_RESULT_FILE_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/include/qz_array.h"
#include "host/include/tvf.h"

namespace testsupport {

struct ResultTable {
  std::string name;
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
};

// The tables in file order; throws std::runtime_error when the file or the
// variable cannot be read or does not have the result layout.
inline std::vector<ResultTable> readResultTables(const std::string& path) {
  TVFile* file = tvfOpen(path.c_str(), "r");
  if (file == nullptr) throw std::runtime_error("cannot read " + path);
  std::unique_ptr<qzArray, void (*)(qzArray*)> cell(tvfGetVariable(file, "verification_data"), qzDestroyArray);
  tvfClose(file);
  if (!qzIsCell(cell.get()) || qzGetM(cell.get()) != 1) throw std::runtime_error("no 1 x N cell in " + path);
  std::vector<ResultTable> tables;
  for (std::size_t i = 0; i < qzGetNumberOfElements(cell.get()); ++i) {
    const qzArray* entry = qzGetCell_730(cell.get(), i);
    const qzArray* data = qzGetField_730(entry, 0, "data");
    if (!qzIsStruct(data)) throw std::runtime_error("a table without data in " + path);
    ResultTable table;
    table.name = qzArrayToStdString(qzGetField_730(entry, 0, "name"));
    for (int f = 0; f < qzGetNumberOfFields(data); ++f) table.columns.push_back(qzGetFieldNameByNumber(data, f));
    for (std::size_t r = 0; r < qzGetNumberOfElements(data); ++r) {
      std::vector<std::string> row;
      for (const std::string& column : table.columns) {
        const qzArray* value = qzGetField_730(data, r, column.c_str());
        if (!qzIsChar(value)) throw std::runtime_error("a value that is no text in " + path);
        row.push_back(qzArrayToStdString(value));
      }
      table.rows.push_back(std::move(row));
    }
    tables.push_back(std::move(table));
  }
  return tables;
}

inline const ResultTable* findTable(const std::vector<ResultTable>& tables, const std::string& name) {
  for (const ResultTable& table : tables) {
    if (table.name == name) return &table;
  }
  return nullptr;
}

}  // namespace testsupport

#endif  // DORVA_TESTS_SUPPORT_RESULT_FILE_H
