// Test helper: drives the environment over a parsed C translation unit the
// way the declaration, statement and expression checks will, for the plain C
// forms: declarations with simple, typedef, struct/union and enum specifiers,
// pointer, array and function declarators, function definitions with their
// parameter and block scopes, and the names that expressions use. It records
// what each name resolves to; constructs outside that subset are passed over.
#ifndef NORBA_TESTS_FRONTEND_SEMA_C_DECLARATION_WALKER_H
#define NORBA_TESTS_FRONTEND_SEMA_C_DECLARATION_WALKER_H

#include <string>
#include <vector>

#include "frontend/ast/syntax_tree.h"
#include "frontend/sema/env.h"
#include "type_test_support.h"

namespace norba {

class CDeclarationWalker {
 public:
  // Enum types are made by `types`, which must outlive what the walk makes.
  CDeclarationWalker(Env& env, KeepingTypeFactory& types) : env(env), types(types) {}

  void walk(TranslationUnit* unit);

  // One line per resolved name, in source order: "<name>@<line> -> <line of
  // the declaration>", "... -> none", or for a type name "type <name>@<line>
  // -> ..." and for a tag "struct <name>@<line> -> ...". A name whose entity
  // was declared implicitly reads "-> implicit".
  std::vector<std::string> uses;

 private:
  void topForm(TopForm* form);
  void declaration(Declaration* decl, CompoundType* inClass);
  Type* specifierType(TypeSpecifier* spec, DeclFlagSet dflags, bool hasDeclarators);
  Type* classSpecifier(TS_classSpec* spec, bool hasDeclarators);
  Type* enumSpecifier(TS_enumSpec* spec);
  Type* tagReference(TS_elaborated* spec, DeclFlagSet dflags);
  // Declares the declarator's name; returns its variable (null when unnamed).
  Variable* declarator(Declarator* d, Type* specType, DeclFlagSet dflags, CompoundType* inClass);
  // The declared type, built from the outermost form inward; `name` receives
  // the declared name and `function` the innermost function declarator.
  Type* declaredType(IDeclarator* d, Type* type, PQName*& name, D_func*& function);
  Type* functionType(D_func* d, Type* retType);
  void functionDefinition(Function* f);
  void statement(Statement* s);
  void expression(Expression* e);
  void recordUse(const char* prefix, StringRef name, SourceLocation loc, const Variable* found);

  Env& env;
  KeepingTypeFactory& types;
};

}  // namespace norba

#endif  // NORBA_TESTS_FRONTEND_SEMA_C_DECLARATION_WALKER_H
