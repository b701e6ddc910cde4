/*
 * Sends text, characters and formatted output either to the run's files or to three growing memory
 * buffers. Callers go through the function slots, which start out at the default writers below.
 * Each default writer rejects an unknown stream first, then looks at one mode flag shared by all
 * streams: when it is set the bytes are appended to that stream's buffer, otherwise streamFile
 * picks the file. Text must be fetched from a buffer before the mode is switched, because
 * switching frees it.
 */
#include "preprocessor/output_streams.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "preprocessor/run_state.h"

namespace quop {

PutCharFunction putCharOut = putCharTo;
PutStringFunction putStringOut = putStringTo;
PrintFunction printOut = printTo;

namespace {

// size minus freeBytes is the length of the text held; the terminator is not counted in it, so the
// next append overwrites it.
struct MemoryBuffer {
  char* buffer = nullptr;
  char* writePos = nullptr;
  size_t size = 0;
  size_t freeBytes = 0;
};

bool memoryMode = false;
MemoryBuffer memoryBuffers[3];
constexpr size_t kMemoryGrowth = 0x20000;

bool validStream(int stream) { return stream >= OUT && stream <= DBG; }

// Appends `length` bytes to a stream's memory buffer, growing it by the larger of the need
// and 128 KiB; the buffer stays terminated.
int appendToMemory(int stream, const char* text, size_t length) {
  MemoryBuffer& m = memoryBuffers[stream];
  // The extra byte is for the terminator. A first append of 10 bytes finds 0 free, grows by 131072
  // and leaves 131062 free.
  if (m.freeBytes < length + 1) {
    size_t grow = length + 1 > kMemoryGrowth ? length + 1 : kMemoryGrowth;
    size_t used = m.size - m.freeBytes;
    char* grown = static_cast<char*>(std::realloc(m.buffer, m.size + grow));
    // A failed realloc leaves the old block valid, and no field has changed yet, so the earlier
    // text survives.
    if (grown == nullptr) return EOF;
    m.buffer = grown;
    m.writePos = grown + used;
    m.size += grow;
    m.freeBytes += grow;
  }
  std::memcpy(m.writePos, text, length);
  m.writePos += length;
  *m.writePos = '\0';
  m.freeBytes -= length;
  return 0;
}

}  // namespace

// A stream without a file in the run falls back to a standard one; debug output goes to stdout,
// not stderr.
std::FILE* streamFile(int stream) {
  switch (stream) {
    case OUT: return run.outputStream ? run.outputStream : stdout;
    case ERR: return run.diagnosticStream ? run.diagnosticStream : stderr;
    case DBG: return run.debugStream ? run.debugStream : stdout;
    default: return nullptr;
  }
}

int putCharTo(int c, int stream) {
  if (!validStream(stream)) return -1;
  if (memoryMode) {
    char ch = static_cast<char>(c);
    return appendToMemory(stream, &ch, 1) == 0 ? 0 : EOF;
  }
  return std::fputc(c, streamFile(stream));
}

int putStringTo(const char* text, int stream) {
  if (!validStream(stream)) return -1;
  if (memoryMode) return appendToMemory(stream, text, std::strlen(text));
  return std::fputs(text, streamFile(stream));
}

int printTo(int stream, const char* format, ...) {
  if (!validStream(stream)) return -1;
  va_list args;
  va_start(args, format);
  int result;
  if (memoryMode) {
    // Formatted into a 64 KiB scratch buffer; longer output is formatted again at its size.
    static char scratch[0x10000];
    va_list again;
    // The first vsnprintf uses up args, so a second pass over the same arguments needs its own
    // copy.
    va_copy(again, args);
    int length = std::vsnprintf(scratch, sizeof scratch, format, args);
    if (length < 0) {
      result = -1;
    } else if (static_cast<size_t>(length) < sizeof scratch) {
      result = appendToMemory(stream, scratch, static_cast<size_t>(length));
    } else {
      std::vector<char> big(static_cast<size_t>(length) + 1);
      std::vsnprintf(big.data(), big.size(), format, again);
      result = appendToMemory(stream, big.data(), static_cast<size_t>(length));
    }
    va_end(again);
  } else {
    result = std::vfprintf(streamFile(stream), format, args);
  }
  va_end(args);
  return result;
}

void useMemoryBuffers(bool on) {
  memoryMode = on;
  for (MemoryBuffer& m : memoryBuffers) {
    std::free(m.buffer);
    // Null pointers and zero sizes make the next append start afresh, since realloc of null
    // allocates.
    m = MemoryBuffer{};
  }
}

bool isUsingMemoryBuffers() { return memoryMode; }

const char* getMemoryBuffer(int stream) {
  if (!validStream(stream)) return nullptr;
  return memoryBuffers[stream].buffer;
}

void setOutputFunctions(PutCharFunction putChar, PutStringFunction putString, PrintFunction print) {
  putCharOut = putChar;
  putStringOut = putString;
  printOut = print;
}

void resetOutputFunctions() { setOutputFunctions(putCharTo, putStringTo, printTo); }

char* readLineFrom(char* buffer, int size, std::FILE* file) { return std::fgets(buffer, size, file); }

}  // namespace quop
