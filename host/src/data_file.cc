#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "host/include/tvf.h"
#include "host/src/array_json.h"
#include "host/src/checked_json.h"

// A variable stored for writing: its value's text, or, for an array that has
// no text of its own (standin::appendArrayText), its JSON value, or the file
// its text was written to as it was made (tvfPutCellVariable). A text file
// made for the variable that comes first in the data file begins with the
// data file's opening up to the value (`openingLength` bytes), so that at the
// close the rest is appended to it and it becomes the data file, instead of
// being copied over.
struct StoredVariable {
  std::string name;
  std::string text;
  std::unique_ptr<standin::Json> value;
  std::string textFile;
  std::size_t openingLength = 0;
};

struct TVFile {
  std::string path;
  bool writing = false;
  bool failed = false;  // writing: a variable could not be stored, so nothing is written
  std::string temporaryPath;  // writing: where the content goes until close
  std::vector<std::string> textFiles;  // writing: the variables' texts written apart, removed at close
  standin::Json variables = standin::Json::object();  // reading
  std::vector<StoredVariable> stored;                 // writing, in the order first stored
};

namespace {

bool readVariables(TVFile& file) {
  std::ifstream in(file.path);
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  try {
    file.variables = standin::parseJsonDocument(text.str());
  } catch (const standin::FormatError&) {
    return false;
  }
  return file.variables.is_object();
}

// A temporary name of this process and file, so that two writers of one
// target do not share it.
bool createTemporary(TVFile& file) {
  static unsigned long counter = 0;
  file.temporaryPath = file.path + ".part." + std::to_string(getpid()) + "." + std::to_string(++counter);
  std::ofstream out(file.temporaryPath, std::ios::out | std::ios::trunc);
  return static_cast<bool>(out);
}

// Writes to a file descriptor: small pieces are gathered and written in
// blocks; a text file is copied over whole by the system, without passing
// through this process's memory.
class DescriptorWriter {
 public:
  explicit DescriptorWriter(int descriptor) : descriptor_(descriptor) {}

  DescriptorWriter& operator<<(const std::string& piece) { return append(piece.data(), piece.size()); }
  DescriptorWriter& operator<<(const char* piece) { return append(piece, std::strlen(piece)); }
  DescriptorWriter& operator<<(char c) { return append(&c, 1); }

  // Appends the content of the file at path from its byte `offset` on.
  void copyFile(const std::string& path, std::size_t offset) {
    flush();
    const int input = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (input < 0) throw std::ios_base::failure("cannot read back " + path);
    const bool copied = lseek(input, static_cast<off_t>(offset), SEEK_SET) >= 0 && copyFrom(input);
    close(input);
    if (!copied) throw std::ios_base::failure("cannot read back " + path);
  }

  void flush() {
    writeAll(pending_.data(), pending_.size());
    pending_.clear();
  }

 private:
  static constexpr std::size_t kBlock = 1 << 16;

  DescriptorWriter& append(const char* bytes, std::size_t length) {
    pending_.append(bytes, length);
    if (pending_.size() >= kBlock) flush();
    return *this;
  }

  void writeAll(const char* bytes, std::size_t length) {
    while (length > 0) {
      const ssize_t written = write(descriptor_, bytes, length);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) throw std::ios_base::failure("cannot write the data file");
      bytes += written;
      length -= static_cast<std::size_t>(written);
    }
  }

  // Copies from input's offset to its end, inside the system where it can,
  // else through a buffer.
  bool copyFrom(int input) {
    for (;;) {
      const ssize_t copied = copy_file_range(input, nullptr, descriptor_, nullptr, std::size_t{1} << 30, 0);
      if (copied == 0) return true;
      if (copied > 0) continue;
      if (errno == EINTR) continue;
      // Not between these files (other file systems, no support): both offsets
      // are where the copy stopped, so the plain copy goes on from there.
      if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) break;
      return false;
    }
    std::unique_ptr<char[]> buffer(new char[kBlock]);
    for (;;) {
      const ssize_t got = read(input, buffer.get(), kBlock);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return false;
      if (got == 0) return true;
      writeAll(buffer.get(), static_cast<std::size_t>(got));
    }
  }

  int descriptor_;
  std::string pending_;
};

// The data file's text before the value of its first variable.
std::string openingBefore(const std::string& firstName) { return "{\n " + standin::Json(firstName).dump() + ": "; }

// Writes the file's content: one JSON object of the stored variables, laid
// out as dump(1) lays it out. The texts go out as they are stored, without
// being joined first. With `firstWritten`, the opening and the first
// variable are already in place and only what follows them is written.
void writeFileText(const TVFile& file, DescriptorWriter& out, bool firstWritten) {
  if (file.stored.empty()) {
    out << standin::Json::object().dump(1);
    return;
  }
  for (const StoredVariable& variable : file.stored) {
    const bool first = &variable == &file.stored.front();
    if (first && firstWritten) continue;
    out << (first ? openingBefore(variable.name) : ",\n " + standin::Json(variable.name).dump() + ": ");
    if (!variable.textFile.empty()) {
      out.copyFile(variable.textFile, variable.openingLength);
    } else if (variable.value) {
      std::string text;
      nlohmann::detail::serializer<standin::Json> serializer(
          nlohmann::detail::output_adapter<char, std::string>(text), ' ', nlohmann::detail::error_handler_t::strict);
      serializer.dump(*variable.value, true, false, 1, 1);
      out << text;
    } else {
      out << variable.text;
    }
  }
  out << "\n}";
}

// Writes the data file under a temporary name and renames it to its own.
// Where the first variable's text file begins with the opening, the rest goes
// at its end and that file is the one renamed: a long text is written once.
bool writeVariables(const TVFile& file) {
  const bool firstWritten = !file.stored.empty() && file.stored.front().openingLength > 0;
  const std::string& target = firstWritten ? file.stored.front().textFile : file.temporaryPath;
  // Not O_APPEND, which the system's in-kernel copy refuses: the end is sought.
  const int descriptor = firstWritten ? open(target.c_str(), O_WRONLY | O_CLOEXEC)
                                      : open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (descriptor < 0) return false;
  if (firstWritten && lseek(descriptor, 0, SEEK_END) < 0) {
    close(descriptor);
    return false;
  }
  bool written = true;
  try {
    DescriptorWriter out(descriptor);
    writeFileText(file, out, firstWritten);
    out << '\n';
    out.flush();
  } catch (const standin::Json::exception&) {
    written = false;  // a text that is no UTF-8; the caller removes the temporary
  } catch (const std::ios_base::failure&) {
    written = false;
  }
  if (close(descriptor) != 0) written = false;
  return written && std::rename(target.c_str(), file.path.c_str()) == 0;
}

// Whether two of the table's columns share a name.
bool repeatsAColumn(const tvfTextTable& table) {
  for (std::size_t c = 0; c < table.columnCount; ++c) {
    for (std::size_t d = 0; d < c; ++d) {
      if (std::strcmp(table.columnNames[c], table.columnNames[d]) == 0) return true;
    }
  }
  return false;
}

// A name stored again keeps its place and takes the new value.
void store(TVFile& file, StoredVariable variable) {
  for (StoredVariable& earlier : file.stored) {
    if (earlier.name == variable.name) {
      earlier = std::move(variable);
      return;
    }
  }
  file.stored.push_back(std::move(variable));
}

}  // namespace

TVFile* tvfOpen(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  auto file = std::make_unique<TVFile>();
  file->path = path;
  const std::string how = mode;
  if (how == "r") {
    if (!readVariables(*file)) return nullptr;
  } else if (how == "w") {
    file->writing = true;
    if (!createTemporary(*file)) return nullptr;
  } else {
    return nullptr;
  }
  return file.release();
}

qzArray* tvfGetVariable(TVFile* file, const char* name) {
  if (file == nullptr || name == nullptr || !file->variables.contains(name)) return nullptr;
  try {
    return standin::arrayFromJson(file->variables[name], {}, name).release();
  } catch (const standin::FormatError&) {
    return nullptr;
  }
}

int tvfPutVariable(TVFile* file, const char* name, const qzArray* array) {
  if (file == nullptr || !file->writing) return 1;
  if (name == nullptr || array == nullptr) {
    file->failed = true;
    return 1;
  }
  StoredVariable variable{name, {}, nullptr, {}};
  if (!standin::appendArrayText(*array, 1, variable.text)) {
    variable.value = std::make_unique<standin::Json>(standin::arrayToJson(*array));
  }
  store(*file, std::move(variable));
  return 0;
}

namespace {

// Stores under the name the text that write puts to a file of its own, as
// tvfPutCellVariable and tvfPutTextTablesVariable make it. write gives
// false for a text that is no UTF-8, which fails the file at its close, or
// for an element it cannot make, which fails the call.
enum class Written { Whole, NoUtf8, Refused };

template <class Write>
int storeWrittenText(TVFile* file, const char* name, Write write) {
  StoredVariable variable{name, {}, nullptr, file->temporaryPath + "." + std::to_string(file->textFiles.size())};
  file->textFiles.push_back(variable.textFile);
  std::ofstream out(variable.textFile, std::ios::out | std::ios::trunc | std::ios::binary);
  // The variable comes first in the data file if none is stored yet or it
  // takes the place of the first one.
  if (out && (file->stored.empty() || file->stored.front().name == name)) {
    const std::string opening = openingBefore(name);
    out << opening;
    variable.openingLength = opening.size();
  }
  const Written written = out ? write(out) : Written::Whole;
  if (written == Written::NoUtf8) file->failed = true;
  const std::streampos end = out.tellp();
  out.close();
  std::error_code error;
  if (written == Written::Refused || !out || end < 0 ||
      (std::filesystem::resize_file(variable.textFile, static_cast<std::uintmax_t>(end), error), error)) {
    file->failed = true;
    return 1;
  }
  store(*file, std::move(variable));
  return 0;
}

}  // namespace

int tvfPutCellVariable(TVFile* file, const char* name, std::size_t count,
                       qzArray* (*makeCell)(std::size_t index, void* context), void* context) {
  if (file == nullptr || !file->writing) return 1;
  if (name == nullptr || makeCell == nullptr) {
    file->failed = true;
    return 1;
  }
  const auto cell = [makeCell, context](std::size_t index) { return std::unique_ptr<qzArray>(makeCell(index, context)); };
  return storeWrittenText(file, name, [&](std::ostream& out) {
    // A text that is no UTF-8 fails the file at its close, as tvfPutVariable's does.
    return standin::writeCellArrayText(count, cell, 1, out) ? Written::Whole : Written::NoUtf8;
  });
}

int tvfPutTextTablesVariable(TVFile* file, const char* name, std::size_t count,
                             bool (*describe)(std::size_t index, void* context, tvfTextTable* table), void* context) {
  if (file == nullptr || !file->writing) return 1;
  if (name == nullptr || describe == nullptr) {
    file->failed = true;
    return 1;
  }
  return storeWrittenText(file, name, [&](std::ostream& out) {
    bool refused = false;
    const auto table = [&](std::size_t index, tvfTextTable& described) {
      refused = !describe(index, context, &described) || repeatsAColumn(described);
      return !refused;
    };
    if (standin::writeTextTablesText(count, table, 1, out)) return Written::Whole;
    return refused ? Written::Refused : Written::NoUtf8;
  });
}

int tvfClose(TVFile* file) {
  if (file == nullptr) return 1;
  std::unique_ptr<TVFile> owned(file);
  if (!owned->writing) return 0;
  const bool written = !owned->failed && writeVariables(*owned);
  // The text file that became the data file is gone by its rename already,
  // and so is the temporary where it was the one renamed.
  for (const std::string& textFile : owned->textFiles) std::remove(textFile.c_str());
  std::remove(owned->temporaryPath.c_str());
  return written ? 0 : 1;
}
