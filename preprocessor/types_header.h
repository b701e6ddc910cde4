// The code generator's types header is read through a rewritten copy beside it, in which the
// sixteen basic typedef lines name the built-in type each type name stands for ("boolean_T" is
// "bool", not "unsigned char"). They stay typedefs, not macros, so that a block of the code may
// declare one of the names again. Every other line is copied unchanged.
#ifndef DORVA_PREPROCESSOR_TYPES_HEADER_H
#define DORVA_PREPROCESSOR_TYPES_HEADER_H

namespace quop {

// One row of the rewrite: a whole header line and the line written in its place.
struct TypesHeaderRewrite {
  const char* typedefLine;
  const char* replacementLine;
};
extern const TypesHeaderRewrite kTypesHeaderRewrites[16];

// Returns the path of the copy to read instead of the header at `path`. The first call after
// load (or after resetTypesHeaderRewrite) writes the copy beside the header, under a name no
// other copy has at the time: `path` with its last two characters replaced by "_", six
// characters of its own and ".h" ("ktxtypes_a8Zq2x.h"). Later calls return the same path
// without touching any file. When the header cannot be read or the copy cannot be written, an
// error is reported and the path is empty, so that no open finds it. The text is owned here and
// stays valid until the next reset.
const char* rewriteTypesHeader(const char* path);
// The copy's path, or null when no copy has been made since the last reset.
const char* rewrittenHeaderCopy();
// Removes the copy made since the last reset, if any, and makes the next include of a types
// header write a fresh one (after each run of a caller, and at the start of an inspection).
void resetTypesHeaderRewrite();

}  // namespace quop

#endif  // DORVA_PREPROCESSOR_TYPES_HEADER_H
