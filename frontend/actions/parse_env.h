// The state the grammar's actions share while one file is parsed: the string
// table they intern names in, the language options, the counts of parse-time
// errors and warnings, and the names of the class bodies being parsed; with
// the routines that report problems, combine type keywords and drop the
// implicit-int reading of parameters. CCParse (cc_parse.h) is a ParseEnv.
// The K&R helpers are in kandr.h, the ambiguity counter in
// ambiguity_checker.h.
#ifndef NORBA_FRONTEND_ACTIONS_PARSE_ENV_H
#define NORBA_FRONTEND_ACTIONS_PARSE_ENV_H

#include "frontend/ast/cc_flags.h"
#include "frontend/base/growable_array.h"
#include "frontend/base/loc_string.h"
#include "frontend/base/source_location.h"
#include "frontend/base/string_intern_table.h"
#include "frontend/parser/language_options.h"

namespace norba {

class ASTTypeId;
class IDeclarator;

class ParseEnv {
 public:
  // Both referenced objects must outlive the environment.
  ParseEnv(StringInternTable& stringTable, const LanguageOptions& lang);
  ParseEnv(const ParseEnv&) = delete;
  ParseEnv& operator=(const ParseEnv&) = delete;
  virtual ~ParseEnv() {}

  // Names of the enclosing class bodies, innermost last; null for an
  // unnamed class. The actions read the top entry directly.
  GrowableStack<StringRef> classNameStack;
  StringInternTable& str;
  int errors;
  int warnings;
  // The interned "attr".
  StringRef attrName;
  const LanguageOptions& lang;

  // "<location>: error: <msg>" on standard output; counts an error.
  void error(SourceLocation loc, const char* msg);
  // The same with ": warning: "; counts a warning.
  void warning(SourceLocation loc, const char* msg);
  // An error for tolerance 0, a warning for 2, nothing otherwise.
  void diagnose(Tolerance tolerance, SourceLocation loc, const char* msg);

  // Traced on the channel "className". Popping an empty stack fails an
  // internal check.
  void pushClassName(StringRef name);
  StringRef popClassName();

  // The simple type a set of type keywords spells; reports "malformed type"
  // and yields ST_ERROR for a combination that spells none.
  SimpleTypeId simpleTypeFromKeywords(SourceLocation loc, ModifierSet set);
  // `set1` joined with `set2` (the keywords just read): a second "long"
  // makes "long long"; duplicates are reported, except repeated
  // cv-qualifiers in C.
  ModifierSet combineTypeKeywords(SourceLocation loc, ModifierSet set1, ModifierSet set2);
  // For a function declarator over `base` with parameters `params` (a list
  // linked through `next`): when `base` is an unnamed D_name, drops the
  // parameters of implicit type from `params`, tracing each on "cancel".
  // False when no parameter remains, which cancels the reduction.
  bool filterImplicitIntFirstParam(SourceLocation loc, IDeclarator* base, ASTTypeId*& params);

  // A new LocString of the location and the interned text, owned by the
  // caller.
  LocString* makeLocString(SourceLocation loc, const char* text);
};

// The name, or "(null)" for a null name.
const char* nameOrNullText(StringRef name);

}  // namespace norba

#endif  // NORBA_FRONTEND_ACTIONS_PARSE_ENV_H
