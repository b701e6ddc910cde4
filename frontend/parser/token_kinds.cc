/*
 * Expands the header's kind list into two parallel arrays indexed by token code, one with names
 * and texts, the other with bare flag bytes. Compile-time checks tie the length of both to the
 * enum. Each lookup asserts its range before it indexes.
 */
#include "frontend/parser/token_kinds.h"

#include "frontend/base/exceptions.h"

namespace norba {
namespace {

const char* const kAssertSource = "lexer";

// The short flag names of the kind list.
constexpr int TEXT = TOKF_TEXT;
constexpr int NONSEP = TOKF_NONSEPARATING;
constexpr int CPP = TOKF_CPLUSPLUS;

struct TokenKindInfo {
  const char* name;
  const char* description;
  int flags;
};

// The enum comes from the same list, so a code is its row's index: TOK_NAME is 1, and row 1 holds
// "<name>".
const TokenKindInfo tokenKinds[] = {
#define NORBA_TOKEN_KIND_INFO(name, description, flags) {#name, description, flags},
    NORBA_TOKEN_KINDS(NORBA_TOKEN_KIND_INFO)
#undef NORBA_TOKEN_KIND_INFO
};

constexpr int tokenNameTableSize = sizeof(tokenKinds) / sizeof(tokenKinds[0]);
static_assert(NUM_TOKEN_TYPES == tokenNameTableSize, "NUM_TOKEN_TYPES == tokenNameTableSize");
static_assert(NUM_TOKEN_TYPES == 137, "the grammar's terminals are codes 0 .. 136");

// The flags alone, read once per token by the lexer: dense, so that they share cache lines.
const unsigned char tokenKindFlagBits[] = {
#define NORBA_TOKEN_KIND_FLAGS(name, description, flags) flags,
    NORBA_TOKEN_KINDS(NORBA_TOKEN_KIND_FLAGS)
#undef NORBA_TOKEN_KIND_FLAGS
};
static_assert(sizeof(tokenKindFlagBits) == NUM_TOKEN_TYPES, "one flag byte per kind");

const TokenKindInfo& infoOf(int type) {
  // The unsigned casts fold both bounds into one test: -1 turns into a huge number and fails just
  // as 137 does.
  xassert((unsigned)type < (unsigned)NUM_TOKEN_TYPES);
  return tokenKinds[type];
}

}  // namespace

const char* tokenKindName(int kind) { return infoOf(kind).name; }

const char* tokenKindDescription(int kind) { return infoOf(kind).description; }

int tokenKindFlags(int kind) {
  xassert((unsigned)kind < (unsigned)NUM_TOKEN_TYPES);
  return tokenKindFlagBits[kind];
}

}  // namespace norba
