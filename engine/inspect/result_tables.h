// Named result tables: every finding of an inspection leaves the library as
// rows of text columns in a table declared by name. The store keeps the
// declarations and rows of the inspection; writeResultTables exports the
// tables that have rows into the host data file as one variable (the layout is
// in docs/result-file.md). Descriptors and rows are factory-owned IR objects.
#ifndef DORVA_ENGINE_INSPECT_RESULT_TABLES_H
#define DORVA_ENGINE_INSPECT_RESULT_TABLES_H

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/ir/object.h"
#include "host/include/host_exceptions.h"

namespace DVIR {

// The declaration of one table: its column names in order.
class BZRecordDesc : public Object {
 public:
  explicit BZRecordDesc(std::vector<std::string> columns) : columns_(std::move(columns)) {}
  const std::vector<std::string>& columns() const { return columns_; }
  void print(std::ostream&) const override {}

 private:
  std::vector<std::string> columns_;
};

// One row: a text per column of the descriptor that was current when it was
// made. The descriptor is factory-owned and outlives the row.
class BZRecord : public Object {
 public:
  BZRecord(std::vector<std::string> values, BZRecordDesc* descriptor)
      : values_(std::move(values)), descriptor_(descriptor) {}
  const std::vector<std::string>& values() const { return values_; }
  BZRecordDesc* descriptor() const { return descriptor_; }
  void print(std::ostream&) const override {}

 private:
  std::vector<std::string> values_;
  BZRecordDesc* descriptor_;
};

// The process-wide store: declared tables and rows, both by table name in
// ascending byte order. A name is among the rows only once it has a row.
class ResultTableStore {
 public:
  static ResultTableStore& instance();
  ResultTableStore(const ResultTableStore&) = delete;
  ResultTableStore& operator=(const ResultTableStore&) = delete;

  // Replaces the table's descriptor; earlier rows keep theirs.
  void declare(const std::string& name, std::vector<std::string> columns);
  // Raises std::invalid_argument for an undeclared table or a row whose
  // length differs from the column count.
  void append(const std::string& name, std::vector<std::string> values);
  // Forgets every declaration and row (the objects stay with the factory).
  void clear();

  const std::map<std::string, BZRecordDesc*>& declared() const { return declared_; }
  const std::map<std::string, std::vector<BZRecord*>>& rows() const { return rows_; }

 private:
  ResultTableStore() = default;

  std::map<std::string, BZRecordDesc*> declared_;
  std::map<std::string, std::vector<BZRecord*>> rows_;
  // The table the last row went to: rows come in runs per table, and map
  // nodes stay put, so the next row of the run finds both without a search.
  const std::string* lastName_ = nullptr;
  BZRecordDesc** lastDescriptor_ = nullptr;
  std::vector<BZRecord*>* lastRows_ = nullptr;
};

void declareResultTable(const std::string& name, std::vector<std::string> columns);

// The sixteen standard tables, in their order of declaration.
void declareStandardResultTables();

void appendResultRow(const std::string& name, std::vector<std::string> values);

// appendResultRow("PROFILER", name, time, count): one value per column.
template <class... Values>
void appendResultRow(const std::string& name, std::string first, Values&&... rest) {
  std::vector<std::string> values;
  values.reserve(1 + sizeof...(rest));
  values.push_back(std::move(first));
  (values.emplace_back(std::forward<Values>(rest)), ...);
  appendResultRow(name, std::move(values));
}

// Writes the tables that have rows as the variable into the host data file at
// path. Gives 0 when the file was written and closed, 1 otherwise; failures
// are printed on the host's console.
int writeResultTables(std::string path, std::string variable);

// Declares the table with the columns "FAILURECODE", "DESCRIPTION", "COUNT".
void declareFailureTable(const std::string& name);

// Declares the table with the one column "ERROR_MESSAGE" and adds a row per
// message of the exception: its own message, then its causes in order.
void writeErrorMessages(const zb::except::IUserException& exception, const std::string& name);

}  // namespace DVIR

#endif  // DORVA_ENGINE_INSPECT_RESULT_TABLES_H
