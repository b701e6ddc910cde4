// Forms of the read sources that change what the compiled program does but
// leave nothing in the syntax tree the translator reads:
//  - spellings that compilers read apart, so that the reader cannot know
//    which code is compiled: trigraph sequences ("??" and one of
//    =(/)'<!>-), which a compiler in an ISO mode reads as the character
//    they stand for and one in a GNU mode as written ("// ??/" continues a
//    comment onto the next line, or not), and a backslash followed by
//    white space at a line's end, which some compilers read as a line
//    splice ("// note \ " swallows the next line, "#if 0 \ " continues the
//    condition) and others do not;
//  - attributes that run a function without a call (constructor,
//    destructor, cleanup, a function placed in an init or fini section) or
//    let another file's definition replace this one (weak), or make a name
//    stand for another object (alias, weakref, ifunc), and the pragmas
//    "weak" and "redefine_extname";
//  - assembler text at file scope, and assembler names of declarators,
//    which can give an object the name of another (a write through one
//    reaches the other).
// The parse driver (parse_driver.h) scans each file it parses; the
// translation of that file (translate_unit.h) records every finding as an
// untranslated construct of file scope at its file and line, so that code
// holding one never passes.
//
// The pending findings are process-wide, like the rest of the translation's
// state: two parses must not overlap.
#ifndef DORVA_ENGINE_CODEREADER_SOURCE_FORMS_H
#define DORVA_ENGINE_CODEREADER_SOURCE_FORMS_H

#include <string>
#include <vector>

#include "preprocessor/included_file_list.h"

namespace DVIR {

struct SourceFinding {
  std::string construct;  // "trigraph sequence", "backslash and white space at a line's end", "attribute", "pragma <word>", "asm"
  std::string text;       // the sequence or the attribute's word as written
  std::string file;
  int line = 0;
};

// The spellings of a source text that compilers read apart, each with its
// line (from 1).
std::vector<SourceFinding> spellingsReadApartIn(const std::string& text, const std::string& file);

// The attributes, pragmas and assembler forms above in preprocessed text, placed by its line
// directives ("#line <n> \"<file>\""); `file` names the lines before the
// first directive. String and character literals are passed over.
std::vector<SourceFinding> runningFormsIn(const std::string& text, const std::string& file);

// Scans the source and the files its preprocessing read for the spellings, and
// the preprocessed output for the attributes; the findings replace those
// still pending. Files that cannot be read are passed over.
void noteSourceFindings(const std::string& source, const quop::IncludedFileList& files,
                        const std::string& preprocessed);

// The pending findings, which are then forgotten.
std::vector<SourceFinding> takeSourceFindings();

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_SOURCE_FORMS_H
