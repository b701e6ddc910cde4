// Small stand-ins for the front end's types, classes, expressions and
// environment, enough to answer the questions of front_end_links.h in the
// tests of the semantic data layer.
#ifndef NORBA_TESTS_FRONTEND_SEMA_FAKE_FRONT_END_H
#define NORBA_TESTS_FRONTEND_SEMA_FAKE_FRONT_END_H

#include <string>
#include <vector>

#include "frontend/sema/error_list.h"
#include "frontend/sema/front_end_links.h"
#include "frontend/sema/scope.h"
#include "frontend/sema/variable.h"

namespace norba {

// A type with a printed name: "int" prints "int x", a function type "int ()"
// prints "int x()".
class Type {
 public:
  enum Kind { SIMPLE, FUNCTION, CLASS, ENUM, TYPE_VARIABLE, ERROR };
  Type(Kind k, std::string n, CompoundType* c = nullptr) : kind(k), name(std::move(n)), ct(c) {}
  Kind kind;
  std::string name;
  CompoundType* ct;
};

class CompoundType : public Scope {
 public:
  CompoundType(const char* className, bool isUnion = false);
  const char* name;
  bool isUnion;
  Variable* typedefVar = nullptr;
  Scope* parameterizingScope = nullptr;
  std::vector<Variable*> dataMembers;
  void afterAddVariable(Variable* v) override;
};

class Expression {
 public:
  explicit Expression(std::string t) : text(std::move(t)) {}
  std::string text;
};

// Reports errors into itself; its scope stack answers the enclosing scope.
class Env : public ErrorList {
 public:
  std::vector<Scope*> scopes;  // outermost first
};

// The switches that the type printer owns.
extern bool fakePrintAsML;
extern bool fakeTypePrinting;

}  // namespace norba

#endif  // NORBA_TESTS_FRONTEND_SEMA_FAKE_FRONT_END_H
