/*
 * Splits by running strtok_r twice over a private copy of the text: the first pass counts the
 * tokens, the second stores pointers to them. strtok_r writes NULs over delimiters, so the copy is
 * refreshed in between. Tokens keep their original positions in the copy, which is why a pointer
 * difference serves as an offset into the caller's text.
 */
#include "frontend/base/token_splitter.h"

#include <cstring>

#include "frontend/base/exceptions.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "strtokp";

// strtok_r over `text` (modified in place), calling `fn` per token.
template <class Fn>
void eachToken(char* text, const char* delimiters, Fn fn) {
  char* state = nullptr;
  for (char* token = strtok_r(text, delimiters, &state); token;
       token = strtok_r(nullptr, delimiters, &state)) {
    fn(token);
  }
}

}  // namespace

TokenSplitter::TokenSplitter(const char* text, const char* delimiters)
    : buf(nullptr), _tokc(0), tokens(nullptr) {
  const std::size_t size = std::strlen(text) + 1;
  buf = new char[size];

  // Count on one copy, collect on a fresh one.
  std::memcpy(buf, text, size);
  eachToken(buf, delimiters, [this](char*) { _tokc++; });
  if (_tokc == 0) return;

  std::memcpy(buf, text, size);
  tokens = new char*[_tokc + 1];
  int ct = 0;
  eachToken(buf, delimiters, [this, &ct](char* token) {
    if (ct < _tokc) tokens[ct] = token;
    ct++;
  });
  xassert(ct == _tokc);
  tokens[ct] = nullptr;
}

TokenSplitter::~TokenSplitter() {
  delete[] tokens;
  delete[] buf;
}

const char* TokenSplitter::tokenAt(int which) const {
  // The casts turn a negative index into a very large one, so a single comparison covers both
  // ends.
  xassert((unsigned)which < (unsigned)_tokc);
  return tokens[which];
}

FeString TokenSplitter::join(int first, int last, const char* separator) const {
  FeStringBuilder sb;
  for (int i = first; i <= last; i++) {
    if (i > first) sb << separator;
    sb << tokenAt(i);
  }
  return sb.str();
}

int TokenSplitter::offset(int which) const { return static_cast<int>(tokenAt(which) - buf); }

// `original` must hold the same text that was split, because the offsets come from the copy. For
// "a, b;c" split at ", ;", tokens 0 to 1 give start 0 and end 3 + 1 = 4, hence "a, b" with its own
// delimiters.
FeString TokenSplitter::reassemble(int first, int last, const char* original) const {
  const int start = offset(first);
  const int end = offset(last) + static_cast<int>(std::strlen(tokenAt(last)));
  return FeString(original + start, end - start);
}

}  // namespace norba
