// The codes that variables and scopes store: scope kinds, access keywords and
// the declaration flag set, with their texts. They are the front end's shared
// vocabulary; the syntax tree and the types use the same codes.
#ifndef NORBA_FRONTEND_SEMA_SEMA_FLAGS_H
#define NORBA_FRONTEND_SEMA_SEMA_FLAGS_H

#include "frontend/base/fe_string.h"

namespace norba {

enum ScopeKind {
  SK_UNKNOWN,          // never the kind of a real scope
  SK_GLOBAL,           // the translation unit
  SK_PARAMETER,        // a function's parameter list
  SK_FUNCTION,         // a function body or block
  SK_CLASS,            // a class body
  SK_TEMPLATE_PARAMS,  // template parameters being declared
  SK_TEMPLATE_ARGS,    // template parameters bound to arguments
  SK_NAMESPACE,        // a namespace body
  NUM_SCOPEKINDS
};

// "unknown", "global", ...; fails outside the codes.
const char* scopeKindName(ScopeKind sk);

// From most to least accessible.
enum AccessKeyword {
  AK_PUBLIC,
  AK_PROTECTED,
  AK_PRIVATE,
  AK_UNSPECIFIED,  // not written
  NUM_ACCESS_KEYWORDS
};

// "public", "protected", "private", "unspecified"; fails outside the codes.
const char* accessKeywordName(AccessKeyword ak);

// Flags of a declaration and of a Variable; bit 31 has no name.
enum DeclFlags : unsigned {
  DF_NONE = 0,
  DF_AUTO = 0x1,
  DF_REGISTER = 0x2,
  DF_STATIC = 0x4,
  DF_EXTERN = 0x8,
  DF_MUTABLE = 0x10,
  DF_INLINE = 0x20,
  DF_VIRTUAL = 0x40,
  DF_EXPLICIT = 0x80,
  DF_FRIEND = 0x100,
  DF_TYPEDEF = 0x200,
  DF_ENUMERATOR = 0x400,     // an enumerator
  DF_GLOBAL = 0x800,         // declared in the global scope
  DF_INITIALIZED = 0x1000,   // has an initialiser
  DF_BUILTIN = 0x2000,       // predeclared by the environment
  DF_BOUND_TPARAM = 0x4000,  // a template parameter bound to an argument
  DF_ADDRTAKEN = 0x8000,     // its address is taken
  DF_PARAMETER = 0x10000,    // a function parameter
  DF_UNIVERSAL = 0x20000,
  DF_EXISTENTIAL = 0x40000,
  DF_MEMBER = 0x80000,       // a class member
  DF_DEFINITION = 0x100000,  // the declaration is a definition
  DF_INLINE_DEFN = 0x200000,
  DF_IMPLICIT = 0x400000,    // made by the checker, not written
  DF_FORWARD = 0x800000,     // a forward declaration
  DF_TEMPORARY = 0x1000000,
  DF_PREDICATE = 0x2000000,
  DF_NAMESPACE = 0x4000000,  // names a namespace
  DF_EXTERN_C = 0x8000000,   // declared with C linkage
  DF_SELFNAME = 0x10000000,  // a class's own name inside it
  DF_TEMPL_PARAM = 0x20000000,
  DF_USING_ALIAS = 0x40000000,
  ALL_DECLFLAGS = 0x7FFFFFFF,
};
constexpr int NUM_DECLFLAGS = 31;

typedef unsigned DeclFlagSet;

// The words of the set bits, lowest first, separated by blanks.
FeString declFlagsText(DeclFlagSet flags);

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_SEMA_FLAGS_H
