/*
 * Collects result rows under table names and exports them as one variable of the host data file. A
 * table has to be declared before its first row; the row's length is checked against the
 * descriptor, then the row is packed into 65536-byte blocks, which a spool can move out to an
 * unlinked temporary file. Reading goes through a Reader, which fetches spooled blocks back as a
 * row needs them. The export hands tables and rows to the host through two callbacks that share
 * one TableSource.
 */
#include "engine/inspect/result_tables.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

#include "engine/inspect/errors.h"
#include "engine/ir/factory.h"
#include "host/include/kyt.h"
#include "host/include/tvf.h"

namespace DVIR {

BZRecordDesc* Factory::createBZRecordDesc(std::vector<std::string> columns) {
  return create<BZRecordDesc>(std::move(columns));
}

std::unique_ptr<RowSpool> RowSpool::open(const std::string& folder) {
  // Without this test an empty folder would put the file in the current directory.
  if (folder.empty()) return nullptr;
  std::string path = folder + "result_rows.XXXXXX";
  // mkostemp overwrites the six X in place with the name it chose, hence the writable path;
  // O_CLOEXEC keeps the descriptor out of programs the process starts.
  const int descriptor = mkostemp(path.data(), O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  // Out of the folder at once: the open file lasts until it is closed.
  if (unlink(path.c_str()) != 0) {
    close(descriptor);
    return nullptr;
  }
  return std::unique_ptr<RowSpool>(new RowSpool(descriptor));
}

RowSpool::~RowSpool() { close(descriptor_); }

// Writes at end_ and moves end_ only after the last byte is out, so after a failed write the next
// put overwrites the partial bytes.
std::int64_t RowSpool::put(const char* bytes, std::size_t length) {
  const std::int64_t offset = end_;
  for (std::size_t done = 0; done < length;) {
    // pwrite may take fewer bytes than asked, so the loop goes on from done; a result of 0 counts
    // as failure instead of looping for ever.
    const ssize_t written = pwrite(descriptor_, bytes + done, length - done, static_cast<off_t>(offset + done));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return -1;
    done += static_cast<std::size_t>(written);
  }
  end_ += static_cast<std::int64_t>(length);
  return offset;
}

bool RowSpool::get(std::int64_t offset, char* bytes, std::size_t length) const {
  for (std::size_t done = 0; done < length;) {
    const ssize_t read = pread(descriptor_, bytes + done, length - done, static_cast<off_t>(offset + done));
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) return false;
    done += static_cast<std::size_t>(read);
  }
  return true;
}

// Runs when a byte has to be stored and the last block is full, so the last block itself stays in
// memory. A spooled block keeps its place in blocks_ with null bytes and its offset, and the
// Reader can go on addressing blocks by index.
void PackedRows::startBlock() {
  std::unique_ptr<char[]> bytes;
  if (spool_ != nullptr && !blocks_.empty()) {
    Block& full = blocks_.back();
    full.offset = spool_->put(full.bytes.get(), kBlockBytes);
    // A spooled block's memory becomes the new block.
    if (full.offset >= 0) bytes = std::move(full.bytes);
  }
  // Left uninitialised: each byte is written before it is read.
  if (bytes == nullptr) bytes.reset(new char[kBlockBytes]);
  blocks_.push_back(Block{std::move(bytes), -1});
  lastUsed_ = 0;
}

void PackedRows::putBytes(const char* bytes, std::size_t length) {
  while (length > 0) {
    if (lastUsed_ == kBlockBytes) startBlock();
    const std::size_t part = std::min(length, kBlockBytes - lastUsed_);
    std::memcpy(blocks_.back().bytes.get() + lastUsed_, bytes, part);
    lastUsed_ += part;
    bytes += part;
    length -= part;
  }
}

namespace {

// Numbers are written seven bits a byte, the last byte below 128.
std::size_t numberLength(std::size_t number) {
  std::size_t length = 1;
  for (; number >= 0x80; number >>= 7) ++length;
  return length;
}

// Stores the low seven bits first and gives the position after the number. For 300 the bytes are
// 0xAC (44 with the high bit set) and 0x02, since 300 = 2 * 128 + 44; numberLength gives 2 for it.
char* putNumberAt(char* at, std::size_t number) {
  for (; number >= 0x80; number >>= 7) *at++ = static_cast<char>((number & 0x7F) | 0x80);
  *at++ = static_cast<char>(number);
  return at;
}

}  // namespace

void PackedRows::putNumber(std::size_t number) {
  char bytes[10];
  putBytes(bytes, static_cast<std::size_t>(putNumberAt(bytes, number) - bytes));
}

void PackedRows::append(const std::vector<std::string>& values) {
  std::vector<std::string_view> views(values.begin(), values.end());
  append(views.data(), views.size());
}

// Sizes the whole row first, then takes one of two paths that store the same bytes. The row {"ab",
// "c"} takes 8: one for the count 2, four for "ab" (length, two letters, NUL) and three for "c".
void PackedRows::append(const std::string_view* values, std::size_t count) {
  const std::string_view* const end = values + count;
  std::size_t length = numberLength(count);
  for (const std::string_view* value = values; value != end; ++value) {
    length += numberLength(value->size()) + value->size() + 1;
  }
  // Before the first block lastUsed_ equals kBlockBytes, so no room is left and blocks_.back() is
  // not reached on an empty list.
  if (length <= kBlockBytes - lastUsed_) {
    // The common case: the row fits in the last block.
    char* at = putNumberAt(blocks_.back().bytes.get() + lastUsed_, count);
    for (const std::string_view* value = values; value != end; ++value) {
      at = putNumberAt(at, value->size());
      std::memcpy(at, value->data(), value->size());
      at += value->size();
      *at++ = '\0';
    }
    lastUsed_ += length;
    ++count_;
    return;
  }
  putNumber(count);
  for (const std::string_view* value = values; value != end; ++value) {
    putNumber(value->size());
    putBytes(value->data(), value->size());
    putBytes("", 1);
  }
  ++count_;
}

// Remembers the last answer, since number() asks at every byte. The null test covers the start,
// when lastIndex_ is 0 but nothing was looked up.
const char* PackedRows::Reader::block(std::size_t index) {
  if (index == lastIndex_ && lastBytes_ != nullptr) return lastBytes_;
  lastIndex_ = index;
  lastBytes_ = lookUpBlock(index);
  return lastBytes_;
}

// Tries memory, then the blocks already read back, then the spool. The pointer stays good while
// loaded_ grows, because the arrays themselves do not move.
const char* PackedRows::Reader::lookUpBlock(std::size_t index) {
  const Block& block = rows_.blocks_[index];
  if (block.bytes != nullptr) return block.bytes.get();
  for (const LoadedBlock& loaded : loaded_) {
    if (loaded.index == index) return loaded.bytes.get();
  }
  std::unique_ptr<char[]> bytes = std::move(spareBlock_);
  if (bytes == nullptr) bytes.reset(new char[kBlockBytes]);
  if (!rows_.spool_->get(block.offset, bytes.get(), kBlockBytes)) {
    // Zeros read as rows without values, so the reading still ends.
    failed_ = true;
    std::memset(bytes.get(), 0, kBlockBytes);
  }
  loaded_.push_back(LoadedBlock{index, std::move(bytes)});
  return loaded_.back().bytes.get();
}

void PackedRows::Reader::startRow() {
  // A row that starts at a block's end starts in the next one.
  const std::size_t current = offset_ == kBlockBytes ? block_ + 1 : block_;
  // The cached pointer may lead into a buffer that is given back below and then filled with
  // another block.
  lastBytes_ = nullptr;
  for (std::size_t i = 0; i < loaded_.size();) {
    if (loaded_[i].index == current) {
      ++i;
      continue;
    }
    spareBlock_ = std::move(loaded_[i].bytes);
    loaded_.erase(loaded_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Copies a value that may run across blocks. Moving on to the next block waits until a byte is
// wanted, so after the last row no block past the end is asked for.
void PackedRows::Reader::bytes(std::string& text, std::size_t length) {
  text.clear();
  while (length > 0) {
    if (offset_ == kBlockBytes) {
      ++block_;
      offset_ = 0;
    }
    const std::size_t part = std::min(length, kBlockBytes - offset_);
    text.append(block(block_) + offset_, part);
    offset_ += part;
    length -= part;
  }
}

const char* PackedRows::Reader::text(std::string& spare) {
  const std::size_t length = number();
  if (offset_ == kBlockBytes) {
    ++block_;
    offset_ = 0;
  }
  // Strictly less, since the NUL needs a byte too: with 10 bytes left a text of 9 is read in
  // place, while one of 10 has its NUL in the next block and is copied.
  if (length < kBlockBytes - offset_) {
    // The text and its terminator lie in one block: read in place.
    const char* text = block(block_) + offset_;
    offset_ += length + 1;
    return text;
  }
  bytes(spare, length);
  skipTerminator();
  return spare.c_str();
}

void PackedRows::Reader::skipTerminator() {
  if (offset_ == kBlockBytes) {
    ++block_;
    offset_ = 0;
  }
  ++offset_;
}

// Reverses putNumberAt: 0xAC gives 44, 0x02 shifted by 7 gives 256, together 300. The block end is
// tested at each byte because a number can be split between two blocks.
std::size_t PackedRows::Reader::number() {
  std::size_t number = 0;
  for (unsigned shift = 0;; shift += 7) {
    if (offset_ == kBlockBytes) {
      ++block_;
      offset_ = 0;
    }
    const auto byte = static_cast<unsigned char>(block(block_)[offset_++]);
    number |= static_cast<std::size_t>(byte & 0x7F) << shift;
    if (byte < 0x80) return number;
  }
}

bool PackedRows::Reader::next(std::vector<std::string>& values) {
  if (row_ == rows_.count_) return false;
  ++row_;
  startRow();
  values.resize(number());
  for (std::string& value : values) {
    bytes(value, number());
    skipTerminator();
  }
  return true;
}

bool PackedRows::Reader::nextTexts(std::vector<const char*>& texts) {
  if (row_ == rows_.count_) return false;
  ++row_;
  startRow();
  texts.resize(number());
  // Sized before the first text is taken: growing spares_ later would move the strings and could
  // leave earlier pointers dangling.
  if (spares_.size() < texts.size()) spares_.resize(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = text(spares_[i]);
  return true;
}

ResultTableStore& ResultTableStore::instance() {
  static ResultTableStore store;
  return store;
}

void ResultTableStore::declare(const std::string& name, std::vector<std::string> columns) {
  BZRecordDesc* descriptor = Factory::instance()->createBZRecordDesc(std::move(columns));
  // The cached lastDescriptor_ points at the map's slot, so a table declared again is checked
  // against its new columns at the next row.
  if (descriptor != nullptr) declared_[name] = descriptor;
}

// Finds the table, or reuses the one of the row before, and checks the row before a list is made,
// so a refused row leaves no empty table behind to be exported.
PackedRows& ResultTableStore::rowsFor(const std::string& name, std::size_t count) {
  if (lastName_ != &name && (lastName_ == nullptr || *lastName_ != name)) {
    const auto found = declared_.find(name);
    if (found == declared_.end()) throw std::invalid_argument("a row for the undeclared result table " + name);
    lastName_ = &found->first;
    lastDescriptor_ = &found->second;
    // The table's row list is made with its first row.
    const auto table = rows_.find(name);
    lastRows_ = table != rows_.end() ? &table->second : nullptr;
  }
  BZRecordDesc* descriptor = *lastDescriptor_;
  if (count != descriptor->columns().size()) {
    throw std::invalid_argument("a row of " + std::to_string(count) + " values for the result table " + name +
                                " of " + std::to_string(descriptor->columns().size()) + " columns");
  }
  // The spool is fixed here for the life of the list: a table whose first row came before spoolTo
  // keeps its blocks in memory.
  if (lastRows_ == nullptr) lastRows_ = &rows_.try_emplace(name, spool_.get()).first->second;
  return *lastRows_;
}

void ResultTableStore::append(const std::string& name, const std::vector<std::string>& values) {
  rowsFor(name, values.size()).append(values);
}

void ResultTableStore::append(const std::string& name, const std::string_view* values, std::size_t count) {
  rowsFor(name, count).append(values, count);
}

std::vector<std::vector<std::string>> ResultTableStore::rows(const std::string& name) const {
  std::vector<std::vector<std::string>> all;
  const auto table = rows_.find(name);
  if (table == rows_.end()) return all;
  PackedRows::Reader reader(table->second);
  for (std::vector<std::string> values; reader.next(values);) all.push_back(values);
  return all;
}

// The row lists hold plain pointers to the spool, so they go before it; the last three pointers
// lead into the cleared maps and would dangle.
void ResultTableStore::clear() {
  declared_.clear();
  rows_.clear();
  spool_.reset();
  lastName_ = nullptr;
  lastDescriptor_ = nullptr;
  lastRows_ = nullptr;
}

void ResultTableStore::spoolTo(const std::string& folder) {
  // The first spool stays until clear(), since row lists may already point to it.
  if (spool_ == nullptr) spool_ = RowSpool::open(folder);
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
  ResultTableStore::instance().append(name, values);
}

void appendResultRow(const std::string& name, const std::string_view* values, std::size_t count) {
  ResultTableStore::instance().append(name, values, count);
}

namespace {

// The tables that have rows, in ascending order of their names, each
// described when the writer asks for it and read a row at a time.
struct TableSource {
  const ResultTableStore& store;
  std::map<std::string, PackedRows>::const_iterator next;
  std::vector<const char*> columns;
  std::optional<PackedRows::Reader> reader;
  std::vector<const char*> texts;
  bool failed = false;  // a table's rows could not all be read back
};

void nextTableRow(void* context, const char** texts) {
  auto& source = *static_cast<TableSource*>(context);
  source.reader->nextTexts(source.texts);
  // A row has a text per column of the table's current descriptor; a row
  // appended under an earlier one may have fewer, and its missing values
  // stay empty.
  for (std::size_t c = 0; c < source.columns.size(); ++c) texts[c] = c < source.texts.size() ? source.texts[c] : nullptr;
}

// Looks first at whether the table before could be read back, then moves on to the next. at(name)
// finds a descriptor because a row needs a declaration and clear() empties both maps together.
bool describeTable(std::size_t, void* context, tvfTextTable* table) {
  auto& source = *static_cast<TableSource*>(context);
  if (source.reader && source.reader->failed()) source.failed = true;
  if (source.failed) return false;
  const auto& [name, rows] = *source.next++;
  source.columns.clear();
  for (const std::string& column : source.store.declared().at(name)->columns()) source.columns.push_back(column.c_str());
  source.reader.emplace(rows);
  *table = tvfTextTable{name.c_str(), source.columns.size(), source.columns.data(), rows.size(), nextTableRow, &source};
  return true;
}

}  // namespace

int writeResultTables(std::string path, std::string variable) {
  TVFile* file = tvfOpen(path.c_str(), "w");
  if (file == nullptr) {
    kytPrintf("Error creating file %s\n", path.c_str());
    kytPrintf("(Do you have write permission in this directory?)\n");
    return 1;
  }
  const ResultTableStore& store = ResultTableStore::instance();
  TableSource source{store, store.tables().begin(), {}, {}, {}, false};
  // describeTable can report a failed table only when asked for the next one, so the last table's
  // reader is checked after this call returns.
  int put = tvfPutTextTablesVariable(file, variable.c_str(), store.tables().size(), describeTable, &source);
  // Rows of the last table that could not be read back: a variable stored
  // without a value fails the file, so that its close writes nothing.
  if (put == 0 && source.reader && source.reader->failed()) put = tvfPutVariable(file, variable.c_str(), nullptr);
  if (put != 0) {
    kytPrintf("%s :  Error using tvfPutVariable on line %d\n", "src2/bzrawdata", 223);
    tvfClose(file);
    return 1;
  }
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
