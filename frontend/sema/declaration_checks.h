// The declaration side of the type checker: the records that travel down a
// declarator (DeclaratorTcheck) and into a type-id check (TypeIdTcheck), and
// the operations that the checks of declarations, declarators, type-ids and
// parameter lists share. The checks themselves are operations of the syntax
// tree (frontend/ast/syntax_tree.nodes): Declaration and Declarator in
// declaration_checks.cc, the declarator forms and ASTTypeId in
// declarator_forms.cc, type specifiers in type_specifiers.cc, names in
// qualified_names.cc, classes and their members in class_checks.cc, the
// rules of operator declarations in operator_declarations.cc,
// using-declarations in namespace_declarations.cc, template declarations in
// template_declarations.cc. Ambiguous declarators and type-ids are settled by
// the resolvers of ambiguity_resolution.h.
#ifndef NORBA_FRONTEND_SEMA_DECLARATION_CHECKS_H
#define NORBA_FRONTEND_SEMA_DECLARATION_CHECKS_H

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/source_location.h"
#include "frontend/sema/sema_flags.h"

namespace norba {

class CompoundType;
class Env;
class Scope;
class Type;
class Variable;

// What a declarator's check carries from its outermost form to the name. A
// plain value: an ambiguity resolution gives every alternative its own copy.
// No pointer is owned.
class DeclaratorTcheck {
 public:
  DeclaratorTcheck(Type* type, DeclFlagSet dflags, DeclaratorContext context)
      : type(type), dflags(dflags), context(context) {}

  // A variable found before declaring (specialisations, explicit
  // instantiations); null otherwise.
  Variable* existingVar = nullptr;
  // The type built so far; starts as the type specifier's.
  Type* type;
  DeclFlagSet dflags;
  // Out: the run-time size of the outermost array of a new[] type.
  Expression* newSizeExpr = nullptr;
  // The function declarator whose type was just made and whose parameters
  // are still open; null otherwise.
  D_func* funcSyntax = nullptr;
  DeclaratorContext context;
};

// How a type-id is checked: the declaration flags and the place, and for a
// new-expression the slot that receives the array size (not owned).
class TypeIdTcheck {
 public:
  TypeIdTcheck(DeclFlagSet dflags, DeclaratorContext context,
               Expression** newSizeExpr = nullptr)
      : dflags(dflags), context(context), newSizeExpr(newSizeExpr) {}

  DeclFlagSet dflags;
  DeclaratorContext context;
  Expression** newSizeExpr;
};

// Turns the environment's uninstantiated-template mode on for its lifetime
// when `on`, then restores the mode it found.
class TemplateModeGuard {
 public:
  TemplateModeGuard(Env& env, bool on);
  TemplateModeGuard(const TemplateModeGuard&) = delete;
  TemplateModeGuard& operator=(const TemplateModeGuard&) = delete;
  ~TemplateModeGuard();

 private:
  Env& env;
  bool active;
  bool saved = false;
};

// Closes an open function declarator: finishes its type's parameters and,
// with `reportCv`, reports cv qualifiers written after its parameters.
void finishFuncSyntax(Env& env, DeclaratorTcheck& dt, bool reportCv);

// Makes the function type in `dt` a method of `receiverClass` (a class, or a
// dependent type in a pointer to member), with a receiver that takes the
// open function declarator's cv.
void addReceiver(Env& env, DeclaratorTcheck& dt, NamedAtomicType* receiverClass,
                 SourceLocation loc);

// Declares the name of a declarator whose type is complete (or, without a
// name, makes a variable entered nowhere); `inGrouping` says that the name
// was written in parentheses.
Variable* declareNewVariable(Env& env, DeclaratorTcheck& dt, bool inGrouping,
                             SourceLocation loc, PQName* name);

// The type a parameter of `type` has: arrays and functions become pointers.
Type* decayParameterType(Env& env, Type* type);

// Checks each type-id of the `next`-linked list, storing each one that
// stays in the tree back into its cell; returns the (possibly new) first
// cell.
ASTTypeId* tcheckTypeIdList(Env& env, ASTTypeId* list, DeclFlagSet dflags,
                            DeclaratorContext context);

// Whether an object of `type` may be declared in this place; reports why
// not (an incomplete type, or elements of one; a data member named `name`
// of a class not defined yet or still being defined).
bool checkObjectCreation(Env& env, DeclFlagSet dflags, DeclaratorContext context, Type* type,
                         bool hasInitializer, StringRef name);

// Reports an operator function declaration that breaks the rules of its
// operator (membership, parameter count, defaults).
void checkOperatorDecl(Env& env, DeclaratorTcheck& dt, SourceLocation loc, const PQName* name,
                       Scope* scope);

// Checks the initializer of a declarator whose variable is known and
// completes array types from it.
void checkDeclaratorInitializer(Env& env, Declarator* declarator);

// The name of the declarator was written in parentheses: walking the forms
// from the outside in, the last pointer, reference, member pointer or
// grouping met is a grouping.
bool isNameInGrouping(const IDeclarator* declarator);

// The class whose members a function's member-initialiser list may name, or
// null after reporting (`reason` starts the message).
CompoundType* memberInitClass(Env& env, Function* function, const char* reason);

// Checks the member initialisers of a constructor.
void checkMemberInits(Env& env, Function* function);

// The top-form instance of the implicit-int resolution: the chain of
// alternatives of an ambiguous TF_decl or TF_func narrowed by whether the
// declared name is a typedef; null when no alternative has an implicit int.
TopForm* resolveImplicitIntAmbiguity(Env& env, TopForm* forms);

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_DECLARATION_CHECKS_H
