/*
 * Walks a syntax tree for a client visitor so that it meets template instances and, mostly on
 * request, the constructor, destructor and temporary nodes attached to the tree. LoweredASTVisitor
 * forwards nodes to the client; at a template declaration it hands over to its helper, which goes
 * through the template without forwarding and looks for instances. Those are walked with the
 * LoweredASTVisitor again. Both share one set of walked functions and class specifiers, so a node
 * entered by one is refused by the other.
 */
#include "frontend/ast/lowered_ast_visitor.h"

#include "frontend/sema/template_info.h"
#include "frontend/sema/variable.h"
#include "frontend/types/compound_type.h"
#include "frontend/types/type.h"

namespace norba {

namespace {
constexpr const char* kAssertSource = "cc_ast_aux";
}  // namespace

// ---- LoweredASTVisitorHelper

bool LoweredASTVisitorHelper::visitTypeSpecifier(TypeSpecifier* specifier) {
  if (specifier->isTS_classSpec()) return visitTS_classSpec(specifier->asTS_classSpec());
  return ASTVisitor::visitTypeSpecifier(specifier);
}

bool LoweredASTVisitorHelper::visitTS_classSpec(TS_classSpec* specifier) {
  return !lowered->wasWalked(specifier);
}

bool LoweredASTVisitorHelper::visitFunction(Function* f) { return !lowered->wasWalked(f); }

bool LoweredASTVisitorHelper::visitDeclarator(Declarator* d) {
  if (!ASTVisitor::visitDeclarator(d)) return false;
  visitTemplateInstantiations(d->var);
  return true;
}

// Called for declarators and class typedef variables alike, so most of the filtering is here: a
// variable without template information, or one that is not a primary template, is ignored. The
// variable itself must not be null.
void LoweredASTVisitorHelper::visitTemplateInstantiations(Variable* tinfoVar) {
  xassert(tinfoVar);
  const TemplateInfo* ti = tinfoVar->templateInfo();
  if (!ti || !ti->isPrimary()) return;
  // Recorded before the instances are walked, so meeting the same template again during those
  // walks ends here.
  if (!visitedTemplates.insert(ti).second) return;
  visitInstancesOf(tinfoVar);
  for (PtrListIter it(ti->specializations); !it.isDone(); it.adv()) {
    // The cast is unchecked, so the specializations list must hold Variable pointers only.
    visitInstancesOf(static_cast<Variable*>(it.data()));
  }
}

void LoweredASTVisitorHelper::visitInstancesOf(Variable* var) {
  const TemplateInfo* ti = var->templateInfo();
  xassert(ti);
  // A complete specialization is itself the one instance; otherwise the instances are in the
  // instantiations list.
  if (ti->isCompleteSpec()) {
    visitInstance(var);
    return;
  }
  if (visitPrimaries) visitInstance(var);
  for (PtrListIter it(ti->instantiations); !it.isDone(); it.adv()) {
    visitInstance(static_cast<Variable*>(it.data()));
  }
}

// Function templates are reached through funcDefn, class templates through the compound type's
// syntax. An instance with neither is skipped. Walking with *lowered rather than the helper is
// what lets the client see the instance.
void LoweredASTVisitorHelper::visitInstance(Variable* var0) {
  xassert(var0);
  xassert(var0->templateInfo());
  if (var0->funcDefn) var0->funcDefn->walk(*lowered);
  CompoundType* ct = var0->type ? var0->type->ifCompoundType() : nullptr;
  if (ct && ct->syntax) ct->syntax->walk(*lowered);
}

// ---- LoweredASTVisitor

LoweredASTVisitor::LoweredASTVisitor(ASTVisitor* client, int flags)
    : DelegatorASTVisitor(client, (flags & LAV_ENSURE_ONE_VISIT) != 0),
      helper(this, (flags & LAV_VISIT_PRIMARIES) != 0),
      visitElaboratedAST((flags & LAV_VISIT_ELABORATED) != 0) {}

// Tests and records in one step: the first call for a node returns false, later ones true. Calling
// it twice during one visit would therefore skip the node.
bool LoweredASTVisitor::wasWalked(const void* node) { return !walked.insert(node).second; }

void LoweredASTVisitor::walkTemporaries(OwnerTailList<Declaration>& declarations) {
  for (OwnerTailListIter<Declaration> it(declarations); !it.isDone(); it.adv()) {
    it.data()->walk(*this);
  }
}

bool LoweredASTVisitor::visitTypeSpecifier(TypeSpecifier* specifier) {
  if (specifier->isTS_classSpec()) return visitTS_classSpec(specifier->asTS_classSpec());
  return DelegatorASTVisitor::visitTypeSpecifier(specifier);
}

bool LoweredASTVisitor::visitTS_classSpec(TS_classSpec* specifier) {
  if (wasWalked(specifier)) return false;
  // The base class is named explicitly because an unqualified call would come back to this method,
  // find the specifier already recorded and skip the class.
  if (!DelegatorASTVisitor::visitTypeSpecifier(specifier)) return false;
  // A class without a typedef variable (a member class template) has no
  // instances to find through it.
  if (specifier->ctype && specifier->ctype->typedefVar) {
    helper.visitTemplateInstantiations(specifier->ctype->typedefVar);
  }
  return true;
}

bool LoweredASTVisitor::visitFunction(Function* f) {
  if (wasWalked(f)) return false;
  // Comes after wasWalked, so a function turned away here is in the set as well and later visits
  // stop one line earlier.
  if (f->isNotInstantiated()) return false;
  if (!DelegatorASTVisitor::visitFunction(f)) return false;
  if (visitElaboratedAST) walkIfPresent(f->dtorStatement);
  return true;
}

bool LoweredASTVisitor::visitDeclarator(Declarator* d) {
  if (!DelegatorASTVisitor::visitDeclarator(d)) return false;
  if (visitElaboratedAST) {
    walkIfPresent(d->ctorStatement);
    walkIfPresent(d->dtorStatement);
  }
  helper.visitTemplateInstantiations(d->var);
  return true;
}

bool LoweredASTVisitor::visitStatement(Statement* s) {
  if (!DelegatorASTVisitor::visitStatement(s)) return false;
  if (visitElaboratedAST && s->isS_return()) walkIfPresent(s->asS_return()->ctorStatement);
  return true;
}

// The client sees the expression first and can refuse it, in which case the attached nodes are not
// walked either. Only the kinds listed below have such nodes to follow.
bool LoweredASTVisitor::visitExpression(Expression* e) {
  if (!DelegatorASTVisitor::visitExpression(e)) return false;
  if (!visitElaboratedAST) return true;
  switch (e->kind()) {
    case Expression::E_NEW:
      walkIfPresent(e->asE_new()->ctorStatement);
      break;
    case Expression::E_DELETE:
      walkIfPresent(e->asE_delete()->dtorStatement);
      break;
    case Expression::E_THROW:
      walkIfPresent(e->asE_throw()->globalCtorStatement);
      break;
    case Expression::E_FUNCALL:
      walkIfPresent(e->asE_funCall()->retObj);
      break;
    case Expression::E_CONSTRUCTOR:
      walkIfPresent(e->asE_constructor()->retObj);
      break;
    default:
      break;
  }
  return true;
}

bool LoweredASTVisitor::visitMemberInit(MemberInit* init) {
  if (!DelegatorASTVisitor::visitMemberInit(init)) return false;
  if (visitElaboratedAST) {
    walkTemporaries(init->annot);
    walkIfPresent(init->ctorStatement);
  }
  return true;
}

bool LoweredASTVisitor::visitHandler(Handler* h) {
  if (!DelegatorASTVisitor::visitHandler(h)) return false;
  if (visitElaboratedAST) {
    walkTemporaries(h->annot);
    walkIfPresent(h->localArg);
    walkIfPresent(h->globalDtorStatement);
  }
  return true;
}

bool LoweredASTVisitor::visitFullExpression(FullExpression* e) {
  if (!DelegatorASTVisitor::visitFullExpression(e)) return false;
  // Unlike in visitMemberInit and visitHandler, the temporaries are walked here whatever
  // visitElaboratedAST says; visitInitializer does the same.
  walkTemporaries(e->annot);
  return true;
}

bool LoweredASTVisitor::visitInitializer(Initializer* init) {
  if (!DelegatorASTVisitor::visitInitializer(init)) return false;
  walkTemporaries(init->annot);
  return true;
}

bool LoweredASTVisitor::visitTemplateDeclaration(TemplateDeclaration* td) {
  // The helper does the whole walk of the template, and returning false keeps this visitor from
  // descending into it a second time. The declaration itself is not forwarded to the client.
  td->walk(helper);
  return false;
}

}  // namespace norba
