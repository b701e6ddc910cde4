// Directive lines: recognition of the directive name and dispatch to conditional inclusion
// (conditionals.h), #define and #undef (macro_table.h), #include (include_files.h), #pragma and
// the directives that are not standard (pragmas.h); #line and #error are handled here.
#ifndef DORVA_PREPROCESSOR_DIRECTIVES_H
#define DORVA_PREPROCESSOR_DIRECTIVES_H

#include "preprocessor/included_file_list.h"

namespace quop {

// Processes one directive line whose "#" has been read; consumes the whole line.
void handleDirective(IncludedFileList& list);
// The rest of a #pragma line (also the body of a _Pragma operator): the preprocessor's own
// pragmas act, any other is copied to the output for the parser, after a line directive,
// without expanding macros in it. Reads the line up to and including its newline.
void handlePragma();
// The operands of #line: the new line number, or -1 after an error. A file name given with it
// becomes the current file's name in line directives.
long parseLineDirective();

}  // namespace quop

#endif  // DORVA_PREPROCESSOR_DIRECTIVES_H
