// Directive lines: recognition of the directive name and dispatch to #define and #undef
// (macro_table.h), #include (include_files.h) and #pragma. Conditional inclusion, #line and
// #error join here; until then those lines are consumed without effect.
#ifndef DORVA_PREPROCESSOR_DIRECTIVES_H
#define DORVA_PREPROCESSOR_DIRECTIVES_H

#include "preprocessor/included_file_list.h"

namespace quop {

// Processes one directive line whose "#" has been read; consumes the whole line.
void handleDirective(IncludedFileList& list);
// The rest of a #pragma line (also the body of a _Pragma operator): copied to the output for
// the parser, after a line directive, without expanding macros in it.
void handlePragma();

}  // namespace quop

#endif  // DORVA_PREPROCESSOR_DIRECTIVES_H
