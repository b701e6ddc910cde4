// The preprocessor as a command: quop [options] input.c [output.i], returning the status of
// the run (non-zero after errors).
#include "preprocessor/preprocessor.h"
#include "preprocessor/types_header.h"

int main(int argc, char** argv) {
  quop::IncludedFileList includedFiles;
  char* rewrittenHeader = nullptr;
  int status = quop::preprocessorEntry(argc, argv, includedFiles, &rewrittenHeader);
  // The rewritten types header served this run only.
  quop::resetTypesHeaderRewrite();
  if (status != 0 && (status & 0xFF) == 0) status = 1;
  return status;
}
