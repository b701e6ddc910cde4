// The code generator's types header is read through a rewritten copy beside it, in which the
// sixteen basic typedef lines become #define lines, so that the parser sees each such type
// name as the built-in type it stands for. Every other line is copied unchanged.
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
// load (or after resetTypesHeaderRewrite) writes the copy: `path` with its last two characters
// replaced by "_.h"; later calls return the same path without touching any file. The text is
// owned here and stays valid until the next rewrite.
const char* rewriteTypesHeader(const char* path);
// The copy's path, or null when no rewrite has been made.
const char* rewrittenHeaderCopy();
// Makes the next include of a types header write a fresh copy (start of an inspection).
void resetTypesHeaderRewrite();

}  // namespace quop

#endif  // DORVA_PREPROCESSOR_TYPES_HEADER_H
