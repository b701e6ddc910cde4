/*
 * Builds small heap nodes for syntax tree tests and supplies the bodies of two visitors that act
 * during a walk. The builders nest one another, so a block or a literal is made in one place. The
 * recorder's callback appends to a trace and decides by its result whether the walk goes down into
 * a node. The freeing visitor works in postvisit calls, when a node's list elements have been
 * walked and can be deleted before the node itself.
 */
#include "tests/frontend/ast/syntax_tree_test_support.h"

namespace norba {
namespace testing_support {

E_intLit* lit(const char* text) { return new E_intLit(text); }

PQ_name* pqName(const char* name) { return new PQ_name(kLoc, name); }

TS_simple* simpleSpec(SimpleTypeId id) { return new TS_simple(kLoc, id); }

ASTTypeId* typeId() { return new ASTTypeId(simpleSpec(), nullptr); }

FullExpression* fullExpr() { return new FullExpression(lit()); }

Declaration* declaration() { return new Declaration(DF_NONE, simpleSpec(), nullptr); }

S_compound* emptyBlock() { return new S_compound(kLoc, nullptr); }

Function* function() {
  return new Function(DF_NONE, simpleSpec(), nullptr, nullptr, emptyBlock(), nullptr);
}

// A null expr is replaced by a fresh literal "1", so the argument gets an operand either way.
ArgExpression* arg(Expression* expr) { return new ArgExpression(expr ? expr : lit()); }

bool WalkRecorder::enter(const void* node, const char* kindText) {
  trace += kindText;
  // A refused node gets "!" and stays out of entered, so that list holds just the nodes walked
  // into.
  if (refuse.count(kindText)) {
    trace += "!";
    return false;
  }
  trace += "(";
  entered.push_back(node);
  return true;
}

namespace {

template <class T>
void deleteList(T* first) {
  deleteChain(first);
}

}  // namespace

void ListElementFreer::postvisitFunction(Function* node) {
  deleteList(node->inits);
  deleteList(node->handlers);
}

void ListElementFreer::postvisitMemberInit(MemberInit* node) { deleteList(node->args); }

void ListElementFreer::postvisitDeclaration(Declaration* node) { deleteList(node->decllist); }

void ListElementFreer::postvisitTypeSpecifier(TypeSpecifier* node) {
  if (TS_classSpec* specifier = node->asTS_classSpecOrNull()) deleteList(specifier->bases);
  if (TS_enumSpec* specifier = node->asTS_enumSpecOrNull()) deleteList(specifier->elts);
}

void ListElementFreer::postvisitIDeclarator(IDeclarator* node) {
  if (D_func* func = node->asD_funcOrNull()) {
    deleteList(func->params);
    deleteList(func->kAndR_params);
  }
}

void ListElementFreer::postvisitExceptionSpec(ExceptionSpec* node) { deleteList(node->types); }

void ListElementFreer::postvisitStatement(Statement* node) {
  if (S_try* tryStatement = node->asS_tryOrNull()) deleteList(tryStatement->handlers);
}

void ListElementFreer::postvisitExpression(Expression* node) {
  if (E_funCall* call = node->asE_funCallOrNull()) deleteList(call->args);
  if (E_constructor* ctor = node->asE_constructorOrNull()) deleteList(ctor->args);
  if (E_new* newExpr = node->asE_newOrNull()) deleteList(newExpr->placementArgs);
}

void ListElementFreer::postvisitArgExpressionListOpt(ArgExpressionListOpt* node) {
  deleteList(node->list);
}

void ListElementFreer::postvisitInitializer(Initializer* node) {
  if (IN_ctor* ctor = node->asIN_ctorOrNull()) deleteList(ctor->args);
  if (IN_designated* designated = node->asIN_designatedOrNull()) {
    deleteList(designated->designator_list);
  }
}

// The list lives as long as the process, so labels from earlier tests stay in it until a caller
// clears it through the reference.
std::vector<std::string>& destroyedLabels() {
  static std::vector<std::string> labels;
  return labels;
}

namespace {

// Slots 0 to 7 stand for variables and 8 to 15 for types, so which must lie in 0 to 7 for both
// functions. With which = 8, fakeVariable would return the same address as fakeType(0).
int fakeObjects[16];

}  // namespace

Variable* fakeVariable(int which) { return reinterpret_cast<Variable*>(&fakeObjects[which]); }

Type* fakeType(int which) { return reinterpret_cast<Type*>(&fakeObjects[8 + which]); }

}  // namespace testing_support
}  // namespace norba
