// Text functions of the front end's base library: trimming, prefix tests,
// plural forms, escaping and unescaping, quoted strings, character ranges and
// path names. Malformed input raises xFormat (exceptions.h). Token splitting
// is in token_splitter.h, files and system errors in file_utils.h and
// sys_error.h.
#ifndef NORBA_FRONTEND_BASE_TEXT_UTILS_H
#define NORBA_FRONTEND_BASE_TEXT_UTILS_H

#include "frontend/base/fe_string.h"
#include "frontend/base/growable_array.h"

namespace norba {

// The growable byte array that decodeEscapes fills.
typedef GrowableStack<char> ByteArray;

FeString trimWhitespace(const char* text);
bool hasPrefix(const char* text, const char* prefix);
bool hasSuffix(const char* text, const char* suffix);
FeString stripTrailingNewline(const char* text);

// Copies at most 200 characters into one shared static buffer and returns it;
// the next call overwrites it.
const char* copyToStaticBuffer(const char* text);

// "word" for 1, else "were" for "was", "...ies" for "...y", "...s".
FeString pluralForm(int count, const char* word);
// The count, a blank and the plural form.
FeString countWithNoun(int count, const char* word);
// "an " or "a " and the noun.
FeString indefiniteArticle(const char* noun);

// Letter escapes for the bytes that have one, "\xHH" for other unprintable
// bytes.
FeString encodeWithEscapes(const char* bytes, int length);
FeString encodeWithEscapes(const FeString& text);
FeString quoteAndEscape(const FeString& text);
// Appends the decoded bytes of `text` to `dest`.
void decodeEscapes(ByteArray& dest, const char* text, char delimiter, bool allowNewlines);
// The decoded inner part of a double-quoted text, up to the first NUL.
FeString parseQuotedString(const char* text);

// Every occurrence of `oldText` (not empty) replaced, left to right.
FeString replaceAll(const char* text, const char* oldText, const char* newText);
// Ranges "a-z" expanded to their characters.
FeString expandRanges(const char* ranges);
// Maps the i-th character of `from` to the i-th of `to` (ranges expanded).
FeString translateChars(const char* text, const char* from, const char* to);
FeString toUpperCase(const char* text);

// The local time as asctime writes it, without the newline.
FeString localTimeText();
FeString pathBaseName(const char* path);
FeString pathDirName(const char* path);

}  // namespace norba

#endif  // NORBA_FRONTEND_BASE_TEXT_UTILS_H
