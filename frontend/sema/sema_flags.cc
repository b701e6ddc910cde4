/*
 * Turns the codes of sema_flags.h into text. Each name table is indexed by an enum value or a bit
 * number, so its entries must keep the order of the enum.
 */
#include "frontend/sema/sema_flags.h"

#include "frontend/base/exceptions.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "cc_flags";

const char* const kScopeKindNames[NUM_SCOPEKINDS] = {
    "unknown", "global", "parameter", "function", "class", "template_params", "template_args",
    "namespace",
};

const char* const kAccessKeywordNames[NUM_ACCESS_KEYWORDS] = {
    "public", "protected", "private", "unspecified",
};

const char* const kDeclFlagNames[NUM_DECLFLAGS] = {
    "auto", "register", "static", "extern", "mutable", "inline", "virtual", "explicit", "friend",
    "typedef", "<enumerator>", "<global>", "<initialized>", "<builtin>", "<bound tparam>",
    "<addrtaken>", "<parameter>", "<universal>", "<existential>", "<member>", "<definition>",
    "<inline_defn>", "<implicit>", "<forward>", "<temporary>", "<predicate>", "namespace",
    "<extern \"C\">", "<selfname>", "<templ param>", "<using alias>",
};

}  // namespace

const char* scopeKindName(ScopeKind sk) {
  // The cast turns a negative code into a large number, so one comparison rejects both ends.
  xassert((unsigned)sk < NUM_SCOPEKINDS);
  return kScopeKindNames[sk];
}

const char* accessKeywordName(AccessKeyword index) {
  xassert((unsigned)index < NUM_ACCESS_KEYWORDS);
  return kAccessKeywordNames[index];
}

FeString declFlagsText(DeclFlagSet flags) {
  FeStringBuilder sb;
  // The bit number is also the table index: 0x24 has bits 2 and 5 and gives "static inline". Bit
  // 31 is not visited.
  for (int bit = 0; bit < NUM_DECLFLAGS; bit++) {
    if ((flags & (1u << bit)) == 0) continue;
    if (sb.length() > 0) sb << ' ';
    sb << kDeclFlagNames[bit];
  }
  return sb.str();
}

}  // namespace norba
