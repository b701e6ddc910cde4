/*
 * Holds the preprocessor's shared settings, state and buffers, and restores their starting values
 * between runs.
 */
#include "preprocessor/run_state.h"

namespace quop {

PpOptions options;
RunState run;
char outputLine[kOutputLineSize];
char* outputPos = outputLine;
char workBuffer[kWorkBufferSize];

void resetPreprocessorState() {
  options = PpOptions{};
  run = RunState{};
  // Text outside any conditional counts as compiled; a fresh entry holds 0.
  run.condStack[0].state = 1;
  outputPos = outputLine;
  outputLine[0] = '\0';
}

}  // namespace quop
