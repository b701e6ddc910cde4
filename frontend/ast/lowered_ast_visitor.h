// LoweredASTVisitor walks a checked syntax tree for a client visitor
// (ast_visitor.h) together with what the semantic analysis hangs on it: the
// statements made by elaboration, when asked, and the instances of every
// template whose declaration the walk passes. Each function and class
// specifier is walked at most once over the visitor's life. Template
// declarations themselves go to the embedded LoweredASTVisitorHelper, which
// only looks for the instances to walk.
#ifndef NORBA_FRONTEND_AST_LOWERED_AST_VISITOR_H
#define NORBA_FRONTEND_AST_LOWERED_AST_VISITOR_H

#include <set>

#include "frontend/ast/syntax_tree.h"

namespace norba {

class LoweredASTVisitor;

class LoweredASTVisitorHelper : public ASTVisitor {
 public:
  // `lowered` owns this helper.
  LoweredASTVisitorHelper(LoweredASTVisitor* lowered, bool visitPrimaries)
      : lowered(lowered), visitPrimaries(visitPrimaries) {}
  LoweredASTVisitorHelper(const LoweredASTVisitorHelper&) = delete;
  LoweredASTVisitorHelper& operator=(const LoweredASTVisitorHelper&) = delete;

  bool visitTypeSpecifier(TypeSpecifier* specifier) override;
  virtual bool visitTS_classSpec(TS_classSpec* specifier);
  bool visitFunction(Function* f) override;
  bool visitDeclarator(Declarator* d) override;

  // Walks, through the lowered visitor, the instances and specialisations
  // of the primary template that `tinfoVar` (required) declares; nothing for
  // another variable or a template already handled.
  void visitTemplateInstantiations(Variable* tinfoVar);
  // A complete specialisation alone; otherwise the primary (when primaries
  // are visited) and then its instantiations.
  void visitInstancesOf(Variable* var);
  // The instance's function definition and class body.
  void visitInstance(Variable* var0);

 private:
  LoweredASTVisitor* lowered;
  bool visitPrimaries;
  std::set<const TemplateInfo*> visitedTemplates;
};

class LoweredASTVisitor : public DelegatorASTVisitor {
 public:
  enum Flags {
    LAV_VISIT_ELABORATED = 0x1,  // also walk the statements made by elaboration
    LAV_VISIT_PRIMARIES = 0x2,   // also walk primary templates, not only instances
    LAV_ENSURE_ONE_VISIT = 0x4,  // fail when a node is entered twice
  };

  // `client` as for DelegatorASTVisitor; `flags` a set of Flags.
  LoweredASTVisitor(ASTVisitor* client, int flags);

  bool visitTypeSpecifier(TypeSpecifier* specifier) override;
  virtual bool visitTS_classSpec(TS_classSpec* specifier);
  bool visitFunction(Function* f) override;
  bool visitDeclarator(Declarator* d) override;
  bool visitStatement(Statement* s) override;
  bool visitExpression(Expression* e) override;
  bool visitMemberInit(MemberInit* init) override;
  bool visitHandler(Handler* h) override;
  bool visitFullExpression(FullExpression* e) override;
  bool visitInitializer(Initializer* init) override;
  bool visitTemplateDeclaration(TemplateDeclaration* td) override;

  // Whether `node` (a function or class specifier) was walked before;
  // records it when not.
  bool wasWalked(const void* node);

 private:
  LoweredASTVisitorHelper helper;
  bool visitElaboratedAST;
  std::set<const void*> walked;

  void walkTemporaries(OwnerTailList<Declaration>& declarations);
  template <class Node>
  void walkIfPresent(Node* node) {
    if (node) node->walk(*this);
  }
};

}  // namespace norba

#endif  // NORBA_FRONTEND_AST_LOWERED_AST_VISITOR_H
