// Named result tables: every finding of an inspection leaves the library as
// rows of text columns in a table declared by name. The store keeps the
// declarations and rows of the inspection; writeResultTables exports the
// tables that have rows into the host data file as one variable (the layout is
// in docs/result-file.md). Descriptors are factory-owned IR objects; the
// store keeps the rows.
#ifndef DORVA_ENGINE_INSPECT_RESULT_TABLES_H
#define DORVA_ENGINE_INSPECT_RESULT_TABLES_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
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

// Where full blocks of rows wait for the result file while the inspection
// runs: a file in the temporary folder, taken out of the folder as soon as
// it is made, so that it goes with the process however the process ends.
class RowSpool {
 public:
  // Null when no file can be made in the folder.
  static std::unique_ptr<RowSpool> open(const std::string& folder);
  RowSpool(const RowSpool&) = delete;
  RowSpool& operator=(const RowSpool&) = delete;
  ~RowSpool();

  // Appends the bytes to the file: their offset, or -1 when they could not
  // all be written.
  std::int64_t put(const char* bytes, std::size_t length);
  // Reads length bytes written at offset; false when they cannot be read.
  bool get(std::int64_t offset, char* bytes, std::size_t length) const;

 private:
  explicit RowSpool(int descriptor) : descriptor_(descriptor) {}

  int descriptor_;
  std::int64_t end_ = 0;
};

// The rows of one table, packed: per row its value count, then each value
// as its length, its bytes and a terminating NUL, in blocks that never move.
// A table of many short texts costs little more than the texts themselves.
// With a spool, each block but the last goes to the spool once it is full,
// and only the last stays in memory (a block the spool refuses stays too).
class PackedRows {
 public:
  explicit PackedRows(RowSpool* spool = nullptr) : spool_(spool) {}
  PackedRows(const PackedRows&) = delete;
  PackedRows& operator=(const PackedRows&) = delete;
  PackedRows(PackedRows&&) = default;
  PackedRows& operator=(PackedRows&&) = default;

  void append(const std::vector<std::string>& values);
  void append(const std::string_view* values, std::size_t count);
  std::size_t size() const { return count_; }

  // Reads the rows in the order of appending, one at a time.
  class Reader {
   public:
    explicit Reader(const PackedRows& rows) : rows_(rows) {}
    // The next row's values into `values`; false after the last row.
    bool next(std::vector<std::string>& values);
    // The same as texts that end at their first NUL, valid until the next
    // call: most are read in place.
    bool nextTexts(std::vector<const char*>& texts);
    // Whether a spooled block could not be read back: its rows read as
    // empty, so whatever was read is not to be used.
    bool failed() const { return failed_; }

   private:
    struct LoadedBlock {
      std::size_t index;
      std::unique_ptr<char[]> bytes;
    };

    // The bytes of block `index`: in place, or read back from the spool and
    // kept until a later row starts in another block.
    const char* block(std::size_t index);
    const char* lookUpBlock(std::size_t index);
    // Gives back the blocks read for earlier rows: all but the one reading
    // goes on in.
    void startRow();
    std::size_t number();
    void bytes(std::string& text, std::size_t length);
    void skipTerminator();
    // The next value as a NUL-terminated text, copied into `spare` when it
    // runs across blocks.
    const char* text(std::string& spare);

    const PackedRows& rows_;
    std::size_t row_ = 0;
    std::size_t block_ = 0;
    std::size_t offset_ = 0;
    std::vector<std::string> spares_;
    std::vector<LoadedBlock> loaded_;
    std::unique_ptr<char[]> spareBlock_;
    // The block asked for last, valid until the next row starts.
    std::size_t lastIndex_ = 0;
    const char* lastBytes_ = nullptr;
    bool failed_ = false;
  };

 private:
  static constexpr std::size_t kBlockBytes = 1 << 16;

  // A block in memory (bytes) or in the spool at offset (bytes null).
  struct Block {
    std::unique_ptr<char[]> bytes;
    std::int64_t offset;
  };

  // Starts a new last block, once the last one is full.
  void startBlock();
  void putNumber(std::size_t number);
  void putBytes(const char* bytes, std::size_t length);

  RowSpool* spool_;
  std::vector<Block> blocks_;
  std::size_t lastUsed_ = kBlockBytes;  // bytes used of the last block
  std::size_t count_ = 0;
};

// The process-wide store: declared tables and rows, both by table name in
// ascending byte order. A name is among the rows only once it has a row.
// Rows are kept packed by the store rather than as one object each: a large
// model's tables hold hundreds of thousands of rows.
class ResultTableStore {
 public:
  static ResultTableStore& instance();
  ResultTableStore(const ResultTableStore&) = delete;
  ResultTableStore& operator=(const ResultTableStore&) = delete;

  // Replaces the table's descriptor; earlier rows keep their values.
  void declare(const std::string& name, std::vector<std::string> columns);
  // Raises std::invalid_argument for an undeclared table or a row whose
  // length differs from the column count.
  void append(const std::string& name, const std::vector<std::string>& values);
  void append(const std::string& name, const std::string_view* values, std::size_t count);
  // Forgets every declaration and row (the descriptors stay with the factory)
  // and closes the spool.
  void clear();
  // From now on, full blocks of new tables' rows wait in a file of the
  // folder (a path that ends in its separator) instead of in memory; an
  // empty path, or a folder where no file can be made, keeps them in memory.
  void spoolTo(const std::string& folder);

  const std::map<std::string, BZRecordDesc*>& declared() const { return declared_; }
  const std::map<std::string, PackedRows>& tables() const { return rows_; }
  // The table's rows in the order of appending, each a text per column;
  // empty for a table without rows.
  std::vector<std::vector<std::string>> rows(const std::string& name) const;

 private:
  ResultTableStore() = default;
  // The table's row list, found (or made with the table's first row) after
  // checking the row's length against the table's columns.
  PackedRows& rowsFor(const std::string& name, std::size_t count);

  std::unique_ptr<RowSpool> spool_;
  std::map<std::string, BZRecordDesc*> declared_;
  std::map<std::string, PackedRows> rows_;
  // The table the last row went to: rows come in runs per table, and map
  // nodes stay put, so the next row of the run finds both without a search.
  const std::string* lastName_ = nullptr;
  BZRecordDesc** lastDescriptor_ = nullptr;
  PackedRows* lastRows_ = nullptr;
};

void declareResultTable(const std::string& name, std::vector<std::string> columns);

// The sixteen standard tables, in their order of declaration.
void declareStandardResultTables();

void appendResultRow(const std::string& name, std::vector<std::string> values);

void appendResultRow(const std::string& name, const std::string_view* values, std::size_t count);

// appendResultRow("PROFILER", name, time, count): one value per column.
template <class... Values>
void appendResultRow(const std::string& name, const std::string& first, const Values&... rest) {
  const std::string_view values[] = {first, std::string_view(rest)...};
  appendResultRow(name, values, 1 + sizeof...(rest));
}

// Writes the tables that have rows as the variable into the host data file at
// path, handing the host each table's packed rows a row at a time
// (tvfPutTextTablesVariable), so that no host array is made per value. Gives
// 0 when the file was written and closed, 1 otherwise; failures are printed
// on the host's console.
int writeResultTables(std::string path, std::string variable);

// Declares the table with the columns "FAILURECODE", "DESCRIPTION", "COUNT".
void declareFailureTable(const std::string& name);

// Declares the table with the one column "ERROR_MESSAGE" and adds a row per
// message of the exception: its own message, then its causes in order.
void writeErrorMessages(const zb::except::IUserException& exception, const std::string& name);

}  // namespace DVIR

#endif  // DORVA_ENGINE_INSPECT_RESULT_TABLES_H
