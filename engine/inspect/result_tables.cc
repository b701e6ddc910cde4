#include "engine/inspect/result_tables.h"

#include <stdexcept>

#include "engine/inspect/errors.h"
#include "engine/ir/factory.h"
#include "host/include/kyt.h"
#include "host/include/tvf.h"

namespace DVIR {

BZRecordDesc* Factory::createBZRecordDesc(std::vector<std::string> columns) {
  return create<BZRecordDesc>(std::move(columns));
}

BZRecord* Factory::createBZRecord(std::vector<std::string> values, BZRecordDesc* descriptor) {
  return create<BZRecord>(std::move(values), descriptor);
}

ResultTableStore& ResultTableStore::instance() {
  static ResultTableStore store;
  return store;
}

void ResultTableStore::declare(const std::string& name, std::vector<std::string> columns) {
  BZRecordDesc* descriptor = Factory::instance()->createBZRecordDesc(std::move(columns));
  if (descriptor != nullptr) declared_[name] = descriptor;
}

void ResultTableStore::append(const std::string& name, std::vector<std::string> values) {
  if (lastName_ == nullptr || *lastName_ != name) {
    const auto found = declared_.find(name);
    if (found == declared_.end()) throw std::invalid_argument("a row for the undeclared result table " + name);
    lastName_ = &found->first;
    lastDescriptor_ = &found->second;
    // The table's row list is made with its first row.
    const auto table = rows_.find(name);
    lastRows_ = table != rows_.end() ? &table->second : nullptr;
  }
  BZRecordDesc* descriptor = *lastDescriptor_;
  if (values.size() != descriptor->columns().size()) {
    throw std::invalid_argument("a row of " + std::to_string(values.size()) + " values for the result table " + name +
                                " of " + std::to_string(descriptor->columns().size()) + " columns");
  }
  BZRecord* row = Factory::instance()->createBZRecord(std::move(values), descriptor);
  if (row == nullptr) return;
  if (lastRows_ == nullptr) lastRows_ = &rows_[name];
  lastRows_->push_back(row);
}

void ResultTableStore::clear() {
  declared_.clear();
  rows_.clear();
  lastName_ = nullptr;
  lastDescriptor_ = nullptr;
  lastRows_ = nullptr;
}

void declareResultTable(const std::string& name, std::vector<std::string> columns) {
  ResultTableStore::instance().declare(name, std::move(columns));
}

void declareStandardResultTables() {
  struct Table {
    const char* name;
    std::vector<std::string> columns;
  };
  static const Table standard[] = {
      {"TEMP_VAR", {"NAME", "STATUS", "FUNC", "REASON"}},
      {"MODEL_VERIFICATION_STATUS", {"ID", "STATUS", "SLICE_OP", "FUNC"}},
      {"CODE_VERIFICATION_STATUS", {"ID", "STATUS", "SLICE_OP", "FUNC"}},
      {"INTERFACE_VERIFICATION_STATUS", {"FUNC", "NAME", "STATUS", "REASON"}},
      {"MODEL_TRACEABILITY", {"ID1", "ID2"}},
      {"CODE_TRACEABILITY", {"ID1", "ID2"}},
      {"TEMPVAR_TRACEABILITY", {"ID1", "ID2"}},
      {"MODEL_ELIM_TRACEABILITY", {"ID1", "ID2"}},
      {"CODE_ELIM_TRACEABILITY", {"ID1", "ID2"}},
      {"MODEL_SLICE", {"SLICE_OP", "ID", "FUNC", "STATUS"}},
      {"CODE_SLICE", {"SLICE_OP", "ID", "FUNC", "STATUS"}},
      {"CODE_DESC", {"ID", "LINE_NUM", "COLUMN_NUM", "FILE_NAME"}},
      {"BLOCK_DESC", {"ID", "BID"}},
      {"HIDDEN_BLOCK_DESC", {"ID", "NAME", "BLOCKTYPE", "BID", "DESTBID"}},
      {"MODEL_INTERFACE_DESC", {"ID", "FUNC", "NAME", "MODEL_IP", "CODE_SLICES"}},
      {"PROFILER", {"NAME", "TIME", "OBJECT"}},
  };
  for (const Table& table : standard) declareResultTable(table.name, table.columns);
}

void appendResultRow(const std::string& name, std::vector<std::string> values) {
  ResultTableStore::instance().append(name, std::move(values));
}

namespace {

// The rows of one table as a 1 x R structure array whose fields are the
// columns of the table's current descriptor.
qzArray* tableData(const BZRecordDesc& descriptor, const std::vector<BZRecord*>& rows) {
  std::vector<const char*> fields;
  for (const std::string& column : descriptor.columns()) fields.push_back(column.c_str());
  const std::size_t dims[] = {1, rows.size()};
  qzArray* data = qzCreateStructArray_730(2, dims, static_cast<int>(fields.size()), fields.data());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const auto& values = rows[r]->values();
    for (std::size_t c = 0; c < fields.size() && c < values.size(); ++c) {
      qzSetField_730(data, r, fields[c], qzCreateString(values[c].c_str()));
    }
  }
  return data;
}

qzArray* tablesCell(const ResultTableStore& store) {
  const std::size_t dims[] = {1, store.rows().size()};
  qzArray* cell = qzCreateCellArray_730(2, dims);
  std::size_t index = 0;
  for (const auto& table : store.rows()) {
    const char* fields[] = {"name", "data"};
    const std::size_t one[] = {1, 1};
    qzArray* entry = qzCreateStructArray_730(2, one, 2, fields);
    qzSetField_730(entry, 0, "name", qzCreateString(table.first.c_str()));
    qzSetField_730(entry, 0, "data", tableData(*store.declared().at(table.first), table.second));
    qzSetCell_730(cell, index++, entry);
  }
  return cell;
}

}  // namespace

int writeResultTables(std::string path, std::string variable) {
  TVFile* file = tvfOpen(path.c_str(), "w");
  if (file == nullptr) {
    kytPrintf("Error creating file %s\n", path.c_str());
    kytPrintf("(Do you have write permission in this directory?)\n");
    return 1;
  }
  qzArray* cell = tablesCell(ResultTableStore::instance());
  if (tvfPutVariable(file, variable.c_str(), cell) != 0) {
    kytPrintf("%s :  Error using tvfPutVariable on line %d\n", "src2/bzrawdata", 223);
    qzDestroyArray(cell);
    tvfClose(file);
    return 1;
  }
  qzDestroyArray(cell);
  if (tvfClose(file) != 0) {
    kytPrintf("Error closing file %s\n", path.c_str());
    return 1;
  }
  return 0;
}

void declareFailureTable(const std::string& name) { declareResultTable(name, {"FAILURECODE", "DESCRIPTION", "COUNT"}); }

void writeErrorMessages(const zb::except::IUserException& exception, const std::string& name) {
  const Quillon::TException::TExceptionEnvelope envelope(exception, nullptr, false);
  std::vector<std::string> messages;
  collectExceptionMessages(envelope, messages);
  declareResultTable(name, {"ERROR_MESSAGE"});
  for (const std::string& message : messages) appendResultRow(name, std::vector<std::string>{message});
}

}  // namespace DVIR
