// Test helpers for the syntax tree: small node builders, a visitor that
// records a walk as text, leaves that report their deletion, and the
// clean-up of what no owner deletes (list elements, ambiguity alternatives).
#ifndef NORBA_TESTS_FRONTEND_AST_SYNTAX_TREE_TEST_SUPPORT_H
#define NORBA_TESTS_FRONTEND_AST_SYNTAX_TREE_TEST_SUPPORT_H

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frontend/ast/syntax_tree.h"

namespace norba {
namespace testing_support {

constexpr SourceLocation kLoc = 7;

// Small nodes whose walks are short: the trace each one gives is noted.
E_intLit* lit(const char* text = "1");  // E_intLit()
PQ_name* pqName(const char* name = "n");  // PQ_name()
TS_simple* simpleSpec(SimpleTypeId id = ST_INT);  // TS_simple()
ASTTypeId* typeId();  // ASTTypeId(TS_simple())
FullExpression* fullExpr();  // FullExpression(E_intLit())
Declaration* declaration();  // Declaration(TS_simple())
S_compound* emptyBlock();  // S_compound()
Function* function();  // Function(TS_simple()S_compound())
ArgExpression* arg(Expression* expr = nullptr);  // ArgExpression(E_intLit())
// Links the elements through `next` and returns the first.
template <class T>
T* chainOf(std::vector<T*> elements) {
  for (size_t i = 0; i + 1 < elements.size(); i++) elements[i]->next = elements[i + 1];
  return elements.empty() ? nullptr : elements[0];
}
// A heap owning list for a constructor to take over.
template <class T>
OwnerTailList<T>* heapList(std::vector<T*> elements) {
  OwnerTailList<T>* list = new OwnerTailList<T>;
  for (T* element : elements) list->append(element);
  return list;
}

// Records a walk: "Name(" when a node is entered (the leaf or plain class
// name) and ")" when its postvisit comes. A node whose name is in `refuse`
// is not entered: its visit returns false and only "Name!" is recorded.
class WalkRecorder : public ASTVisitor {
 public:
  std::string trace;
  std::set<std::string> refuse;
  std::vector<const void*> entered;

#define NORBA_RECORD(Class)                                                 \
  bool visit##Class(Class* node) override { return enter(node, name(node)); } \
  void postvisit##Class(Class*) override { trace += ")"; }
  NORBA_RECORD(TranslationUnit)
  NORBA_RECORD(TopForm)
  NORBA_RECORD(Function)
  NORBA_RECORD(MemberInit)
  NORBA_RECORD(Declaration)
  NORBA_RECORD(ASTTypeId)
  NORBA_RECORD(PQName)
  NORBA_RECORD(TypeSpecifier)
  NORBA_RECORD(BaseClassSpec)
  NORBA_RECORD(Enumerator)
  NORBA_RECORD(MemberList)
  NORBA_RECORD(Member)
  NORBA_RECORD(Declarator)
  NORBA_RECORD(IDeclarator)
  NORBA_RECORD(ExceptionSpec)
  NORBA_RECORD(OperatorName)
  NORBA_RECORD(Statement)
  NORBA_RECORD(Condition)
  NORBA_RECORD(Handler)
  NORBA_RECORD(Expression)
  NORBA_RECORD(FullExpression)
  NORBA_RECORD(ArgExpression)
  NORBA_RECORD(ArgExpressionListOpt)
  NORBA_RECORD(Initializer)
  NORBA_RECORD(TemplateDeclaration)
  NORBA_RECORD(TemplateParameter)
  NORBA_RECORD(TemplateArgument)
  NORBA_RECORD(NamespaceDecl)
  NORBA_RECORD(ASTTypeof)
  NORBA_RECORD(Designator)
#undef NORBA_RECORD

 private:
  template <class Node>
  static const char* name(Node* node) {
    return node->kindText();
  }
  bool enter(const void* node, const char* kindText);
};

// The trace of walking `node` with a fresh recorder.
template <class Node>
std::string walkTrace(Node* node) {
  WalkRecorder recorder;
  node->walk(recorder);
  return recorder.trace;
}

// Every node a walk of `node` enters.
template <class Node>
std::vector<const void*> enteredNodes(Node* node) {
  WalkRecorder recorder;
  node->walk(recorder);
  return recorder.entered;
}

// Deletes, as the walk of a node ends, the elements of that node's lists,
// which no owner deletes.
class ListElementFreer : public ASTVisitor {
 public:
  void postvisitFunction(Function* node) override;
  void postvisitMemberInit(MemberInit* node) override;
  void postvisitDeclaration(Declaration* node) override;
  void postvisitTypeSpecifier(TypeSpecifier* node) override;
  void postvisitIDeclarator(IDeclarator* node) override;
  void postvisitExceptionSpec(ExceptionSpec* node) override;
  void postvisitStatement(Statement* node) override;
  void postvisitExpression(Expression* node) override;
  void postvisitArgExpressionListOpt(ArgExpressionListOpt* node) override;
  void postvisitInitializer(Initializer* node) override;
};

// Deletes a tree together with the elements of its lists. Ambiguity
// alternatives, which the walk reaches, lose their list elements too but are
// left to the caller.
template <class Node>
void destroyTree(Node* root) {
  if (!root) return;
  ListElementFreer freer;
  root->walk(freer);
  delete root;
}

// The labels of the Tracked nodes destroyed so far, in order.
std::vector<std::string>& destroyedLabels();

// A leaf that records its label in destroyedLabels() when it is deleted.
template <class Leaf>
class Tracked : public Leaf {
 public:
  template <class... Args>
  explicit Tracked(const char* label, Args... args) : Leaf(args...), label(label) {}
  ~Tracked() override { destroyedLabels().push_back(label); }

 private:
  const char* label;
};

// Stand-ins for the semantic analysis's objects: distinct addresses that
// are never dereferenced.
Variable* fakeVariable(int which);
Type* fakeType(int which);

}  // namespace testing_support
}  // namespace norba

#endif  // NORBA_TESTS_FRONTEND_AST_SYNTAX_TREE_TEST_SUPPORT_H
