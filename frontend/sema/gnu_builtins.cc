// The GNU builtins the environment predeclares in the global scope when the
// language options ask for them.
#include "frontend/sema/env.h"
#include "frontend/sema/variable.h"

namespace norba {

namespace {

// Each is declared as "__builtin_" + name, an int function without parameter
// information; the list holds snprintf twice.
const char* const implicitBuiltins[] = {
    "bcmp", "bzero", "index", "rindex", "ffs", "fputs_unlocked", "printf_unlocked",
    "fprintf_unlocked", "_exit", "dcgettext", "dgettext", "dremf", "dreml", "drem", "exp10f",
    "exp10l", "exp10", "ffsll", "ffsl", "gammaf", "gammal", "gamma", "gettext", "j0f", "j0l",
    "j0", "j1f", "j1l", "j1", "jnf", "jnl", "jn", "mempcpy", "pow10f", "pow10l", "pow10",
    "scalbf", "scalbl", "scalb", "significandf", "significandl", "significand", "sincosf",
    "sincosl", "sincos", "stpcpy", "strdup", "strfmon", "y0f", "y0l", "y0", "y1f", "y1l", "y1",
    "ynf", "ynl", "yn", "conj", "conjf", "conjl", "creal", "crealf", "creall", "cimag", "cimagf",
    "cimagl", "llabs", "imaxabs", "_Exit", "acoshf", "acoshl", "acosh", "asinhf", "asinhl",
    "asinh", "atanhf", "atanhl", "atanh", "cabsf", "cabsl", "cabs", "cacosf", "cacoshf",
    "cacoshl", "cacosh", "cacosl", "cacos", "cargf", "cargl", "carg", "casinf", "casinhf",
    "casinhl", "casinh", "casinl", "casin", "catanf", "catanhf", "catanhl", "catanh", "catanl",
    "catan", "cbrtf", "cbrtl", "cbrt", "ccosf", "ccoshf", "ccoshl", "ccosh", "ccosl", "ccos",
    "cexpf", "cexpl", "cexp", "copysignf", "copysignl", "copysign", "cpowf", "cpowl", "cpow",
    "cprojf", "cprojl", "cproj", "csinf", "csinhf", "csinhl", "csinh", "csinl", "csin", "csqrtf",
    "csqrtl", "csqrt", "ctanf", "ctanhf", "ctanhl", "ctanh", "ctanl", "ctan", "erfcf", "erfcl",
    "erfc", "erff", "erfl", "erf", "exp2f", "exp2l", "exp2", "expm1f", "expm1l", "expm1", "fdimf",
    "fdiml", "fdim", "fmaf", "fmal", "fmaxf", "fmaxl", "fmax", "fma", "fminf", "fminl", "fmin",
    "hypotf", "hypotl", "hypot", "ilogbf", "ilogbl", "ilogb", "lgammaf", "lgammal", "lgamma",
    "llrintf", "llrintl", "llrint", "llroundf", "llroundl", "llround", "log1pf", "log1pl",
    "log1p", "log2f", "log2l", "log2", "logbf", "logbl", "logb", "lrintf", "lrintl", "lrint",
    "lroundf", "lroundl", "lround", "nearbyintf", "nearbyintl", "nearbyint", "nextafterf",
    "nextafterl", "nextafter", "nexttowardf", "nexttowardl", "nexttoward", "remainderf",
    "remainderl", "remainder", "remquof", "remquol", "remquo", "rintf", "rintl", "rint", "roundf",
    "roundl", "round", "scalblnf", "scalblnl", "scalbln", "scalbnf", "scalbnl", "scalbn",
    "snprintf", "tgammaf", "tgammal", "tgamma", "truncf", "truncl", "trunc", "vfscanf", "vscanf",
    "vsnprintf", "vsscanf", "cosf", "cosl", "fabsf", "fabsl", "sinf", "sinl", "sqrtf", "sqrtl",
    "acosf", "acosl", "asinf", "asinl", "atan2f", "atan2l", "atanf", "atanl", "ceilf", "ceill",
    "coshf", "coshl", "expf", "expl", "floorf", "floorl", "fmodf", "fmodl", "frexpf", "frexpl",
    "ldexpf", "ldexpl", "log10f", "log10l", "logf", "logl", "modfl", "modf", "powf", "powl",
    "sinhf", "sinhl", "tanf", "tanhf", "tanhl", "tanl", "modff", "abs", "cos", "fabs", "fprintf",
    "fputs", "labs", "memcmp", "memcpy", "memset", "printf", "sin", "sqrt", "strcat", "strcmp",
    "strcpy", "strcspn", "strlen", "strncat", "strncmp", "strncpy", "strspn", "abort", "acos",
    "asin", "atan2", "atan", "calloc", "ceil", "cosh", "exit", "exp", "floor", "fmod", "frexp",
    "fscanf", "ldexp", "log10", "log", "malloc", "modf", "pow", "putchar", "puts", "scanf",
    "sinh", "snprintf", "sprintf", "sscanf", "tanh", "tan", "vfprintf", "vprintf", "vsprintf",
    "isgreater", "isgreaterequal", "isless", "islessequal", "islessgreater", "isunordered",
    "prefetch", "nanf", "nanl", "nans", "nansf", "nansl", "clz", "ctz", "popcount", "parity",
    "clzl", "ctzl", "popcountl", "parityl", "clzll", "ctzll", "popcountll", "parityll",
};

}  // namespace

// Works in order of need: first the basic types, then the va_list typedef that the variadic
// builtins take as parameter type, then the functions with exact signatures, and last the long
// list that gets only an implicit declaration.
void Env::addGnuBuiltins() {
  Type* voidType = getSimpleType(ST_VOID);
  Type* voidPtr = pointerTo(voidType);
  Type* intType = getSimpleType(ST_INT);
  Type* unsignedType = getSimpleType(ST_UNSIGNED_INT);
  Type* charPtr = makePointerType(CV_NONE, getSimpleType(ST_CHAR));
  // The const belongs to the char and CV_NONE to the pointer itself, so this is a pointer to const
  // char that may itself be changed.
  Type* constCharPtr = makePointerType(CV_NONE, getSimpleType(ST_CHAR, CV_CONST));

  // Unlike the other declarations here, this one is kept in a member of the environment, so the
  // variable can be reached later without a lookup by name.
  builtinConstantPVariable = declareTestHook("__builtin_constant_p");

  // With this typedef `__builtin_va_list ap;` declares a plain `void *`, which is passed by value
  // like other pointers.
  Variable* vaList = newVariable(LOC_INIT, str("__builtin_va_list"), voidPtr,
                                 DF_TYPEDEF | DF_GLOBAL | DF_BUILTIN);
  enterVariable(vaList);
  // The parameters below take their type from the typedef's variable, so a change to what the
  // typedef stands for reaches them without further edits.
  Type* vaListType = vaList->type;

  // The interchange and extended floating types that the C library headers
  // name when gcc preprocesses them (with _GNU_SOURCE all of them): each is
  // the floating type of its format, the widest one standing for binary128.
  const struct {
    const char* name;
    SimpleTypeId type;
  } floatingTypes[] = {{"_Float32", ST_FLOAT},
                       {"_Float64", ST_DOUBLE},
                       {"_Float32x", ST_DOUBLE},
                       {"_Float64x", ST_LONG_DOUBLE},
                       {"_Float128", ST_LONG_DOUBLE}};
  // Typedefs add names and no new types: `_Float64` is double itself, and `_Float64x` and
  // `_Float128` are both long double. Two overloads that differ only in such a pair therefore
  // declare the same function.
  for (const auto& floating : floatingTypes) {
    enterVariable(newVariable(LOC_INIT, str(floating.name), getSimpleType(floating.type),
                              DF_TYPEDEF | DF_GLOBAL | DF_BUILTIN));
  }

  // Only the list is a declared parameter. The last named parameter of the calling function can
  // have many types, so in `__builtin_stdarg_start(ap, last)` the argument `last` is taken by the
  // varargs part.
  declareFunction(voidType, "__builtin_stdarg_start", {{vaListType, "__list"}}, FF_VARARGS);
  declareFunction(voidType, "__builtin_va_start", {{vaListType, "__list"}}, FF_VARARGS);
  // Copying needs exactly two lists, so unlike the two start functions this one has no varargs
  // part.
  declareFunction(voidType, "__builtin_va_copy", {{vaListType, "dest"}, {vaListType, "src"}});
  declareFunction(voidType, "__builtin_va_end", {{vaListType, "__list"}});
  declareFunction(voidPtr, "__builtin_alloca", {{unsignedType, "__len"}});
  // The four string searches from here on need real signatures because they return a pointer,
  // while an implicit declaration would make the result an int. As in the C library, they take a
  // pointer to const char and return one to plain char.
  declareFunction(charPtr, "__builtin_strchr", {{constCharPtr, "str"}, {intType, "ch"}});
  declareFunction(charPtr, "__builtin_strpbrk", {{constCharPtr, "str"}, {constCharPtr, "accept"}});
  declareFunction(charPtr, "__builtin_strrchr", {{constCharPtr, "str"}, {intType, "ch"}});
  declareFunction(charPtr, "__builtin_strstr",
                  {{constCharPtr, "haystack"}, {constCharPtr, "needle"}});

  // None of the functions declared above is in the list, so the loop does not meet their names
  // again. A name listed twice does reach declareImplicitFunction twice, which therefore has to
  // accept a function that is already declared.
  for (const char* name : implicitBuiltins) {
    // For "ffs" this declares `__builtin_ffs`. The joined text is a temporary that is gone after
    // this statement, so it passes through `str` to become the name and no pointer to it may be
    // kept.
    declareImplicitFunction(str((FeString("__builtin_") + name).c_str()));
  }
}

}  // namespace norba
