// Names of the debug dump files that verbose runs write into the process's
// current directory (the transform driver's step dumps, the verifier's graphs
// of compared slices). The names are built from driver, pass and slice names,
// and so from model and code text: they are made safe before use, and a
// name is handed out once per inspection (inspection_context.h), so no dump
// overwrites another.
#ifndef DORVA_ENGINE_INSPECT_DUMP_FILES_H
#define DORVA_ENGINE_INSPECT_DUMP_FILES_H

#include <string>

namespace DVIR {

// The text as one plain file name: letters, digits, '_' and single inner
// '.' stay; separators, "..", a leading '.', blanks, control and other
// characters become '_'. Never empty; at most 200 bytes, so a suffix fits.
std::string safeFileStem(const std::string& text);

// safeFileStem of the text, unless an earlier call of this inspection gave
// that stem: then the first of "<stem>~2", "<stem>~3", ... not given yet.
// The caller appends its extensions (".txt", ".dot").
std::string reserveDumpStem(const std::string& text);

// Forgets the stems given so far in the current context.
void resetDumpStems();

}  // namespace DVIR

#endif  // DORVA_ENGINE_INSPECT_DUMP_FILES_H
