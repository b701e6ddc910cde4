/*
 * Holds the state that grammar actions share during a parse: class name stack, string table,
 * language options and diagnostic counts. Reporting prints to standard output and raises a count
 * without stopping the parse, so the keyword checks still return a value after an error. Keyword
 * sets are merged by combineTypeKeywords and then looked up by simpleTypeFromKeywords, which
 * relies on the merge having turned two longs into UM_LONG_LONG.
 */
#include "frontend/actions/parse_env.h"

#include <iostream>

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/base/trace.h"

namespace norba {

namespace {

constexpr const char* kAssertSource = "parse_env";

struct KeywordSpelling {
  ModifierSet keywords;
  SimpleTypeId id;
};

// Every set of type keywords that spells a simple type.
const KeywordSpelling kSpellings[] = {
    {UM_CHAR, ST_CHAR},
    {UM_UNSIGNED | UM_CHAR, ST_UNSIGNED_CHAR},
    {UM_SIGNED | UM_CHAR, ST_SIGNED_CHAR},
    {UM_BOOL, ST_BOOL},
    {UM_INT, ST_INT},
    {UM_SIGNED, ST_INT},
    {UM_SIGNED | UM_INT, ST_INT},
    {UM_UNSIGNED, ST_UNSIGNED_INT},
    {UM_UNSIGNED | UM_INT, ST_UNSIGNED_INT},
    {UM_LONG, ST_LONG_INT},
    {UM_LONG | UM_INT, ST_LONG_INT},
    {UM_SIGNED | UM_LONG, ST_LONG_INT},
    {UM_SIGNED | UM_LONG | UM_INT, ST_LONG_INT},
    {UM_UNSIGNED | UM_LONG, ST_UNSIGNED_LONG_INT},
    {UM_UNSIGNED | UM_LONG | UM_INT, ST_UNSIGNED_LONG_INT},
    {UM_LONG_LONG, ST_LONG_LONG_INT},
    {UM_LONG_LONG | UM_INT, ST_LONG_LONG_INT},
    {UM_SIGNED | UM_LONG_LONG, ST_LONG_LONG_INT},
    {UM_SIGNED | UM_LONG_LONG | UM_INT, ST_LONG_LONG_INT},
    {UM_UNSIGNED | UM_LONG_LONG, ST_UNSIGNED_LONG_LONG_INT},
    {UM_UNSIGNED | UM_LONG_LONG | UM_INT, ST_UNSIGNED_LONG_LONG_INT},
    {UM_SHORT, ST_SHORT_INT},
    {UM_SHORT | UM_INT, ST_SHORT_INT},
    {UM_SIGNED | UM_SHORT, ST_SHORT_INT},
    {UM_SIGNED | UM_SHORT | UM_INT, ST_SHORT_INT},
    {UM_UNSIGNED | UM_SHORT, ST_UNSIGNED_SHORT_INT},
    {UM_UNSIGNED | UM_SHORT | UM_INT, ST_UNSIGNED_SHORT_INT},
    {UM_WCHAR_T, ST_WCHAR_T},
    {UM_FLOAT, ST_FLOAT},
    {UM_DOUBLE, ST_DOUBLE},
    {UM_LONG | UM_DOUBLE, ST_LONG_DOUBLE},
    {UM_VOID, ST_VOID},
};

void report(SourceLocation loc, const char* kind, const char* msg) {
  std::cout << locationText(loc).c_str() << ": " << kind << ": " << msg << "\n";
}

bool isImplicitIntParameter(ASTTypeId const* param) {
  TypeSpecifier const* specifier = param->spec;
  return specifier && specifier->isTS_simple() && specifier->asTS_simpleC()->id == ST_IMPLICIT_INT;
}

}  // namespace

// Names on the class stack may be null, and streaming a null char pointer is undefined behaviour,
// so traces go through this.
const char* nameOrNullText(StringRef name) { return name ? name : "(null)"; }

ParseEnv::ParseEnv(StringInternTable& stringTable, const LanguageOptions& options)
    : classNameStack(10),
      str(stringTable),
      errors(0),
      warnings(0),
      attrName(stringTable.add("attr")),
      lang(options) {}

void ParseEnv::error(SourceLocation loc, const char* msg) {
  report(loc, "error", msg);
  errors++;
}

void ParseEnv::warning(SourceLocation loc, const char* msg) {
  report(loc, "warning", msg);
  warnings++;
}

// Any tolerance other than TOL_ERROR and TOL_WARN accepts the construct silently and leaves both
// counts alone.
void ParseEnv::diagnose(Tolerance tolerance, SourceLocation loc, const char* msg) {
  if (tolerance == TOL_ERROR) {
    error(loc, msg);
  } else if (tolerance == TOL_WARN) {
    warning(loc, msg);
  }
}

void ParseEnv::pushClassName(StringRef name) {
  traceStream("className") << "pushing " << nameOrNullText(name) << "\n";
  classNameStack.push(name);
}

StringRef ParseEnv::popClassName() {
  // The array's index check, made before popping so that a failed pop
  // leaves the stack intact.
  if (classNameStack.isEmpty()) failAssertion("(unsigned)i < (unsigned)sz", kAssertSource, __LINE__);
  StringRef name = classNameStack.pop();
  traceStream("className") << "popping " << nameOrNullText(name) << "\n";
  return name;
}

// Bits outside UM_TYPE_KEYWORDS are masked off, then the rest must equal a table entry exactly.
// UM_UNSIGNED alone gives ST_UNSIGNED_INT, while UM_SHORT | UM_LONG or an empty set matches
// nothing, is reported and yields ST_ERROR.
SimpleTypeId ParseEnv::simpleTypeFromKeywords(SourceLocation loc, ModifierSet set) {
  ModifierSet keywords = set & UM_TYPE_KEYWORDS;
  for (KeywordSpelling const& spelling : kSpellings) {
    if (spelling.keywords == keywords) return spelling.id;
  }
  FeString msg = FeString("malformed type: ") + modifierFlagsText(keywords);
  error(loc, msg.c_str());
  return ST_ERROR;
}

ModifierSet ParseEnv::combineTypeKeywords(SourceLocation loc, ModifierSet set1, ModifierSet set2) {
  if ((set1 & UM_LONG) && (set2 & UM_LONG)) {
    if ((set1 | set2) & UM_LONG_LONG) error(loc, "too many `long's");
    // Clearing these bits in set2 keeps the second long from being reported as a duplicate below.
    // For long followed by long int, set1 becomes UM_LONG_LONG and set2 becomes UM_INT, and their
    // union spells ST_LONG_LONG_INT.
    set2 &= ~(UM_LONG | UM_LONG_LONG);
    set1 = (set1 & ~UM_LONG) | UM_LONG_LONG;
  }
  ModifierSet duplicates = set1 & set2;
  // Outside C++ a repeated cv-qualifier merges silently; const with const is reported only when
  // isCplusplus is set.
  if (!lang.isCplusplus) duplicates &= ~UM_CV_FLAGS;
  if (duplicates) {
    FeString msg = FeString("duplicate modifier: ") + modifierFlagsText(duplicates);
    error(loc, msg.c_str());
  }
  return set1 | set2;
}

// Acts only when the declarator is a D_name without a name, and rewrites the caller's list in
// place. False means that there were parameters and all were dropped, on which
// newFunctionDeclarator cancels the reduction; an empty list passes.
bool ParseEnv::filterImplicitIntFirstParam(SourceLocation loc, IDeclarator* base,
                                           ASTTypeId*& params) {
  if (!base->isD_name() || base->asD_name()->name) return true;
  if (!params) return true;
  ASTTypeId* kept = nullptr;
  ASTTypeId* keptTail = nullptr;
  for (ASTTypeId* param = params; param;) {
    // Saved first, because both branches below clear the link.
    ASTTypeId* next = param->next;
    if (isImplicitIntParameter(param)) {
      traceStream("cancel") << static_cast<long>(loc) << ": implicit-int function first param\n";
      // The dropped parameter leaves the list.
      for (ASTTypeId* alt = param; alt; alt = alt->ambiguity) alt->next = nullptr;
    } else {
      // Old links are cut before relinking, so a kept parameter never leads to a dropped one. From
      // A, B, C with B of implicit int, A is linked to C; from A, B, the list ends at A.
      for (ASTTypeId* alt = param; alt; alt = alt->ambiguity) alt->next = nullptr;
      if (keptTail) {
        keptTail->setNextAcrossAmbiguities(param);
      } else {
        kept = param;
      }
      keptTail = param;
    }
    param = next;
  }
  params = kept;
  return kept != nullptr;
}

LocString* ParseEnv::makeLocString(SourceLocation loc, const char* text) {
  return new LocString(loc, str.add(text));
}

}  // namespace norba
