/*
 * Loads the input, a whole file or a copied piece of text, into one buffer with NUL bytes behind
 * it, and ties its first character to a source location. Both constructors end in the same state,
 * with `cur` and `nextLoc` at the first character, and `advance` moves the two by the same amount
 * so that they keep naming one position. Both need the global location manager to exist
 * beforehand.
 */
#include "frontend/parser/base_lexer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "frontend/base/exceptions.h"

namespace norba {
namespace {

const char* const kAssertSource = "lexer";

// NUL bytes behind the input.
const size_t kPadding = 4;
const size_t kReadChunk = 8192;

bool isStatic(SourceLocation loc) { return SourceLocManager::isStatic(loc); }

SourceLocManager& locManager() {
  xassert(sourceLocManager != NULL);
  return *sourceLocManager;
}

}  // namespace

BaseLexer::BaseLexer(StringInternTable& strtable, const char* fileName) : strtable(strtable) {
  std::ifstream in(fileName, std::ios::in | std::ios::binary);
  if (!in) throwXOpen(fileName);
  // A file whose size is known is read at once into a buffer that never moves; anything
  // else in chunks.
  size_t expected = 0;
  std::error_code failure;
  if (std::filesystem::is_regular_file(fileName, failure)) {
    const std::uintmax_t size = std::filesystem::file_size(fileName, failure);
    if (!failure) expected = static_cast<size_t>(size);
  }
  buffer.reserve(expected + kReadChunk + kPadding);
  size_t length = 0;
  for (;;) {
    // A regular file of 20000 bytes is asked for in one read of 20000; the next round asks for
    // 8192, gets 0 and ends the loop. The reserve above has room for both, so the storage stays
    // put.
    const size_t chunk = std::max(kReadChunk, expected > length ? expected - length : 0);
    buffer.resize(length + chunk);
    in.read(buffer.data() + length, static_cast<std::streamsize>(chunk));
    length += static_cast<size_t>(in.gcount());
    // A short read at the end of the file also puts the stream in a failed state, so what tells a
    // real fault afterwards is bad(), not the stream's truth value.
    if (in.gcount() == 0 || !in) break;
  }
  if (in.bad()) throwXFatal(FeString("input in scanner failed: ") + fileName);
  buffer.resize(length);
  padInput();

  srcFile = locManager().getInternalFile(fileName);
  nextLoc = srcFile->startLoc;
  tokenLoc = nextLoc;
}

BaseLexer::BaseLexer(StringInternTable& strtable, SourceLocation initialLoc, const char* text,
                     int length)
    : strtable(strtable) {
  buffer.assign(text, text + std::max(length, 0));
  padInput();
  SourceLocManager& manager = locManager();
  srcFile = manager.getInternalFile(manager.getFile(initialLoc));
  curLine = manager.getLine(initialLoc);
  nextLoc = initialLoc;
  tokenLoc = initialLoc;
}

BaseLexer::~BaseLexer() {}

// Must come after the last change of the buffer's size: a resize may move the storage, and `cur`
// and `limit` are raw pointers into it.
void BaseLexer::padInput() {
  const size_t length = buffer.size();
  buffer.resize(length + kPadding, '\0');
  cur = buffer.data();
  limit = buffer.data() + length;
}

void BaseLexer::error(const char* msg) {
  errors++;
  std::cerr << locationText(tokenLoc) << ": error: " << msg << "\n";
}

void BaseLexer::warning(const char* msg) {
  warnings++;
  std::cerr << locationText(tokenLoc) << ": warning: " << msg << "\n";
}

// `curLine` is left alone; a caller that consumes newlines has to count them itself.
void BaseLexer::advance(int length) {
  const SourceLocation base = nextLoc;
  xassert(!isStatic(base));
  nextLoc = base + length;
  cur += length;
}

StringRef BaseLexer::internText(char* start, int length) {
  // The input is ours: end the text in place for the table, then restore the character.
  const char saved = start[length];
  // Text that ends at `limit` is fine too, as the character overwritten is then a padding byte.
  start[length] = '\0';
  StringRef text = strtable.add(start);
  start[length] = saved;
  return text;
}

int BaseLexer::countNewlines(const char* start, int length) {
  return static_cast<int>(std::count(start, start + length, '\n'));
}

}  // namespace norba
