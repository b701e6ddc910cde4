// The preprocessor as a command: quop [options] input.c [output.i], returning the status of
// the run (non-zero after errors).
#include "preprocessor/preprocessor.h"

int main(int argc, char** argv) {
  quop::IncludedFileList includedFiles;
  char* rewrittenHeader = nullptr;
  int status = quop::preprocessorEntry(argc, argv, includedFiles, &rewrittenHeader);
  if (status != 0 && (status & 0xFF) == 0) status = 1;
  return status;
}
