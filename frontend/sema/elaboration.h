// The elaboration pass: rewrites a type-checked C++ syntax tree so that work
// the language does implicitly becomes explicit nodes, hung on the nodes'
// elaboration slots (a declarator's ctorStatement and dtorStatement, ...).
// One ElabVisitor, driven over the tree through its embedded
// LoweredASTVisitor (lowered_ast_visitor.h), elaborates one unit.
//
// Built so far: the frame of the pass (function and full-expression stacks,
// current location, top-level-form counter), the constructor and destructor
// statements of declared objects (EA_DECLARATIONS), of member initialisers
// (EA_MEMBER_INIT_CTORS, EA_COMPLETE_CTOR_INITS) and of destructors
// (EA_DESTRUCTOR_MEMBERS), returned class values (EA_RETURN_VALUES), class
// arguments passed by value (EA_BY_VALUE_ARGUMENTS), throw and catch
// (EA_THROW_CATCH), new (EA_NEW) and delete (EA_DELETE), and the definitions
// of the implicit special members of classes (EA_IMPLICIT_MEMBERS).
#ifndef NORBA_FRONTEND_SEMA_ELABORATION_H
#define NORBA_FRONTEND_SEMA_ELABORATION_H

#include <cstdint>
#include <vector>

#include "frontend/ast/lowered_ast_visitor.h"
#include "frontend/ast/syntax_tree.h"
#include "frontend/base/string_intern_table.h"
#include "frontend/types/type_factory.h"

namespace norba {

class ElabVisitor : public ASTVisitor {
 public:
  // What the pass makes explicit, one bit each.
  enum Activity : std::uint32_t {
    EA_RETURN_VALUES = 1,          // "<retVar>", return copies, call temporaries
    EA_DESTRUCTOR_MEMBERS = 2,     // destructors destroy members and bases
    EA_MEMBER_INIT_CTORS = 4,      // member initialisers become constructor statements
    EA_COMPLETE_CTOR_INITS = 8,    // constructors initialise every base and member
    EA_IMPLICIT_MEMBERS = 16,      // definitions of the implicit special members
    EA_DECLARATIONS = 32,          // declared objects get constructor and destructor statements
    EA_THROW_CATCH = 64,           // named temporaries for throw and catch
    EA_BY_VALUE_ARGUMENTS = 128,   // class arguments passed by value are copied
    EA_NEW = 256,                  // new-expressions get a temporary and a constructor call
    EA_DELETE = 512,               // delete-expressions get a destructor call
    EA_ALL = 1023,
  };

  // The tables and the unit are not owned and must outlive the visitor.
  ElabVisitor(StringInternTable& strings, TypeFactory& types, TranslationUnit* unit);
  ElabVisitor(const ElabVisitor&) = delete;
  ElabVisitor& operator=(const ElabVisitor&) = delete;
  ~ElabVisitor() override;

  // Elaborates the whole unit.
  void elaborate();

  bool doing(Activity activity) const { return (activities & activity) != 0; }

  bool visitTopForm(TopForm* form) override;
  bool visitFunction(Function* f) override;
  void postvisitFunction(Function* f) override;
  bool visitMemberInit(MemberInit* mi) override;
  void postvisitMemberInit(MemberInit* mi) override;
  bool visitTypeSpecifier(TypeSpecifier* specifier) override;
  bool visitMember(Member* member) override;
  bool visitStatement(Statement* s) override;
  bool visitCondition(Condition* c) override;
  bool visitExpression(Expression* e) override;
  bool visitHandler(Handler* h) override;
  void postvisitHandler(Handler* h) override;
  bool visitFullExpression(FullExpression* e) override;
  void postvisitFullExpression(FullExpression* e) override;
  bool visitInitializer(Initializer* init) override;
  void postvisitInitializer(Initializer* init) override;

  // The activities switched on; all of them at construction.
  std::uint32_t activities = EA_ALL;
  // Off: a subtree moved into a new node leaves an empty slot behind. On:
  // the old slot keeps a deep copy.
  bool cloneDefunctChildren = false;

 private:
  LoweredASTVisitor loweredVisitor;
  StringInternTable& strings;
  TypeFactory& types;
  TranslationUnit* unit;
  // The functions being elaborated, innermost last.
  std::vector<Function*> functionStack;
  // The lists that receive the declarations of new temporaries, innermost last.
  std::vector<OwnerTailList<Declaration>*> fullExpressionAnnotStack;
  // The location of the statement visited last, given to every node made.
  SourceLocation loc;
  StringRef receiverName;
  int tempSerialNumber = 0;
  int e_newSerialNumber = 0;

  void elaborateDeclaration(Declaration* declaration);
  void elaborateDeclarator(Declarator* d, DeclFlagSet dflags);
  Statement* makeCtorStatement(Variable* var, CompoundType* ct, Initializer* init);
  Statement* makeDtorStatement(Variable* var, CompoundType* ct);
  // An E_variable naming `var`, typed as a reference to its type.
  Expression* makeVariableRef(Variable* var);
  // *this in `f`, a member function with a receiver.
  Expression* makeReceiverObject(Function* f);
  // `obj`.`member`, typed as a reference to the member's type.
  Expression* makeMemberRef(Expression* obj, Variable* member);
  // A call of the destructor of `ct` on `obj`; null (and `obj` deleted)
  // when the class has none.
  Statement* makeDtorCall(Expression* obj, CompoundType* ct);
  // The class whose member `f` is, from its receiver; null for others.
  CompoundType* classOf(Function* f) const;
  void completeConstructorInits(Function* f, CompoundType* ct);
  void buildMemberDtorStatements(Function* f, CompoundType* ct);
  void buildMemberInitCtorStatement(MemberInit* mi);
  // The class that `f` returns by value, or null.
  CompoundType* returnedClass(Function* f) const;
  void buildReturnCopy(S_return* ret, Function* f, CompoundType* ct);
  // A new temporary of `type` ("temp-name-" and the counter), declared into
  // the innermost temporaries list and elaborated; returns its variable.
  Variable* makeTemporary(Type* type);
  // The three steps of visitExpression for its kinds; each returns whether
  // the walk descends into the expression.
  bool elaborateNew(E_new* e);
  bool elaborateDelete(E_delete* e);
  bool elaborateThrow(E_throw* e);
  // The arguments of a construction: `args` themselves, which the caller
  // detaches, or copies of them with the clone switch on.
  ArgExpression* takeArguments(ArgExpression* args) const;
  // A construction of `obj` (of class `type`) with `ctor` from `args`, as
  // an expression or as a statement.
  E_constructor* makeConstruction(Expression* obj, Type* type, Variable* ctor,
                                  ArgExpression* args);
  Statement* makeCtorCall(Expression* obj, Type* type, Variable* ctor, ArgExpression* args);
  // Each class argument that `ft` takes by value becomes "(copy into a new
  // temporary, the temporary)".
  void copyByValueArguments(ArgExpression* args, FunctionType* ft);
  // Appends to the class body a definition of each implicit special member
  // of `ct` that has none.
  void addImplicitMemberDefinitions(TS_classSpec* classSpec, CompoundType* ct);
  // A definition of the implicit `member` with `body`, its parameters named
  // as in its type. `receiver` is the object parameter, null to use the
  // type's own.
  Function* makeMemberDefinition(Variable* member, Variable* receiver, S_compound* body);
  S_compound* makeCopyAssignmentBody(Function* f, CompoundType* ct);
  MemberInit* makeCopyInit(Variable* source, CompoundType* base, Variable* member);
};

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_ELABORATION_H
