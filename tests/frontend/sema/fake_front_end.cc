/*
 * Answers the semantic layer's questions about types, classes, expressions and scopes from plain
 * fields that a test fills in. Types are classified by their kind and printed from their stored
 * name, and errors go into the Env that reports them. Two global switches control how types print;
 * they are shared by all tests in the program, so a test that changes one has to put it back.
 */
#include "fake_front_end.h"

#include "frontend/base/string_intern_table.h"

namespace norba {

bool fakePrintAsML = false;
bool fakeTypePrinting = true;

CompoundType::CompoundType(const char* className, bool u)
    : Scope(SK_CLASS, 0, LOC_UNKNOWN), name(className), isUnion(u) {
  curCompound = this;
}

// Keeps only the per-object data in dataMembers: functions, statics, typedefs, enumerators and
// using aliases are skipped.
void CompoundType::afterAddVariable(Variable* v) {
  if (!isFunctionType(v->type) &&
      !(v->flags & (DF_STATIC | DF_TYPEDEF | DF_ENUMERATOR | DF_USING_ALIAS))) {
    dataMembers.push_back(v);
  }
}

bool isFunctionType(const Type* t) { return t && t->kind == Type::FUNCTION; }
bool isEnumType(const Type* t) { return t && t->kind == Type::ENUM; }
CompoundType* asCompoundTypeOrNull(const Type* t) {
  return t && t->kind == Type::CLASS ? t->ct : nullptr;
}
bool isTypeVariable(const Type* t) { return t && t->kind == Type::TYPE_VARIABLE; }
// A nameless type variable gives null, not an empty string, so callers must test for it.
const char* typeVariableName(const Type* t) {
  return t->name.empty() ? nullptr : globalStringTable().internString(t->name.c_str());
}
bool typeContainsErrors(const Type* t) { return t && t->kind == Type::ERROR; }
bool typeContainsDependentArgs(const Type* t) { return t && t->kind == Type::TYPE_VARIABLE; }

FeString typeToCStringWithName(const Type* t, const char* name) {
  std::string text = t->name;
  if (t->kind == Type::FUNCTION) {
    // A function type's stored name must contain a parenthesis. For "int ()" and the name x it is
    // found at index 4, which gives "int x()"; without one, the second substr would throw.
    const std::size_t paren = text.find('(');
    text = text.substr(0, paren) + name + text.substr(paren);  // "int " + name + "()"
  } else if (name[0]) {
    text += std::string(" ") + name;
  }
  return text.c_str();
}
FeString typeToMLString(const Type* t) { return ("ml:" + t->name).c_str(); }
FeString typeToString(const Type* t) {
  return fakePrintAsML ? typeToMLString(t) : FeString(t->name.c_str());
}
bool printingTypesAsML() { return fakePrintAsML; }
bool typePrintingEnabled() { return fakeTypePrinting; }

Variable* compoundTypedefVar(const CompoundType* ct) { return ct->typedefVar; }
bool compoundIsUnion(const CompoundType* ct) { return ct->isUnion; }
const char* compoundName(const CompoundType* ct) { return ct->name; }
FeString compoundText(const CompoundType* ct) {
  return FeString(ct->isUnion ? "union " : "class ") + (ct->name ? ct->name : "/*anonymous*/");
}
Scope*& compoundParameterizingScope(CompoundType* ct) { return ct->parameterizingScope; }
Scope* compoundScope(CompoundType* ct) { return ct; }

FeString exprToString(const Expression* e) { return e->text.c_str(); }

void envReportError(Env& env, const FeString& message) {
  env.addError(new ErrorRecord(LOC_UNKNOWN, message));
}

Scope* envFindEnclosingScope(Env& env, Scope* s) {
  // The stack is outermost first, so walking it backwards finds the innermost scope that encloses
  // s. If none does, the outermost scope is the answer, or null when the stack is empty.
  for (auto it = env.scopes.rbegin(); it != env.scopes.rend(); ++it) {
    if ((*it)->encloses(s)) return *it;
  }
  return env.scopes.empty() ? nullptr : env.scopes.front();
}

}  // namespace norba
