// The three output streams of a run (output, diagnostics, debug) and the replaceable output
// functions through which every part of the preprocessor writes. Streams are bound to the
// files of the run (run_state.h) or, when switched on, to growing memory buffers.
#ifndef DORVA_PREPROCESSOR_OUTPUT_STREAMS_H
#define DORVA_PREPROCESSOR_OUTPUT_STREAMS_H

#include <cstdio>

namespace quop {

enum OutputStreamId : int {
  OUT = 0,  // the preprocessed output
  ERR = 1,  // diagnostics
  DBG = 2,  // debug traces
};

using PutCharFunction = int (*)(int c, int stream);
using PutStringFunction = int (*)(const char* text, int stream);
using PrintFunction = int (*)(int stream, const char* format, ...);

// The output-function slots; every caller writes through them.
extern PutCharFunction putCharOut;
extern PutStringFunction putStringOut;
extern PrintFunction printOut;

// Default output functions. They return what the C library returns (EOF on a write error),
// -1 for an unknown stream, and 0 in memory mode once the stream's buffer exists.
int putCharTo(int c, int stream);
int putStringTo(const char* text, int stream);
int printTo(int stream, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The file a stream is bound to in this run (null for an unknown stream).
std::FILE* streamFile(int stream);

// Memory buffers: when switched on, all three streams append to buffers instead of files.
// Switching frees the buffers; getMemoryBuffer returns null when nothing was written. The
// returned text stays owned by the output layer until the next switch.
void useMemoryBuffers(bool on);
bool isUsingMemoryBuffers();
const char* getMemoryBuffer(int stream);

void setOutputFunctions(PutCharFunction putChar, PutStringFunction putString, PrintFunction print);
void resetOutputFunctions();

// A plain line read of the C library.
char* readLineFrom(char* buffer, int size, std::FILE* file);

}  // namespace quop

#endif  // DORVA_PREPROCESSOR_OUTPUT_STREAMS_H
