/*
 * Checks the helper methods of syntax nodes: those that link alternative readings of the same
 * source into chains, and those that answer questions about names, declarators, types and
 * expressions. The link tests build nodes by hand, join them and compare the chain with the
 * expected order. A node does not delete its alternatives or its list neighbours, so those tests
 * hand their nodes to a NodeKeeper. Broken preconditions are checked through failedCondition,
 * which gives the text of the assertion that failed.
 */
#include "frontend/ast/ast_aux.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/assertion_capture.h"
#include "frontend/base/source_location.h"
#include "frontend/base/string_intern_table.h"

namespace norba {
namespace {

// All names come from the one global table, so equal texts give the same StringRef.
StringRef intern(const char* text) { return globalStringTable().internString(text); }

// Deletes, at the end of a test, the nodes that no owner deletes.
class NodeKeeper {
 public:
  // Runs when the test ends, so links between kept nodes stay valid until then. A node that
  // another kept node owns must not be kept as well, or it would be deleted twice.
  ~NodeKeeper() {
    for (auto& drop : drops) drop();
  }
  template <class T>
  T* keep(T* node) {
    // The lambda remembers the type of the node, which lets one vector hold nodes of unrelated
    // classes.
    drops.push_back([node] { delete node; });
    return node;
  }

 private:
  std::vector<std::function<void()>> drops;
};

// The nodes of a chain of alternatives, head first.
template <class Node>
std::vector<Node*> chainOf(Node* head) {
  std::vector<Node*> nodes;
  for (Node* n = head; n; n = n->ambiguity) nodes.push_back(n);
  return nodes;
}

// Does the work of chainOf for names, which reach the link through getAmbiguity() instead of a
// field.
std::vector<PQName*> pqChain(PQName* head) {
  std::vector<PQName*> nodes;
  for (PQName* n = head; n; n = n->getAmbiguity()) nodes.push_back(n);
  return nodes;
}

TEST(AmbiguityLinks, SingleAlternativesArePrependedAndMustBeAlone) {
  NodeKeeper k;
  Statement* head = k.keep(new S_skip(0));
  Statement* old = k.keep(new S_break(0));
  Statement* alt = k.keep(new S_continue(0));
  // A new alternative goes right after the head, ahead of older ones: head, old becomes head, alt,
  // old.
  head->addAmbiguity(old);
  head->addAmbiguity(alt);
  EXPECT_EQ(chainOf(head), (std::vector<Statement*>{head, alt, old}));

  Statement* other = k.keep(new S_skip(0));
  // Here head already has alternatives of its own. A statement takes a single node only, as the
  // rest of such a chain would be lost.
  EXPECT_EQ(failedCondition([&] { other->addAmbiguity(head); }), "alt->ambiguity == NULL");
}

TEST(AmbiguityLinks, ExpressionChainsAreSplicedInOrder) {
  NodeKeeper k;
  Expression* head = k.keep(new E_intLit(intern("1")));
  Expression* old = k.keep(new E_intLit(intern("2")));
  Expression* alt1 = k.keep(new E_intLit(intern("3")));
  Expression* alt2 = k.keep(new E_intLit(intern("4")));
  head->addAmbiguity(old);
  alt1->addAmbiguity(alt2);
  // Unlike statements, expressions accept a whole chain: 3, 4 is put between 1 and 2, giving 1, 3,
  // 4, 2.
  head->addAmbiguity(alt1);
  EXPECT_EQ(chainOf(head), (std::vector<Expression*>{head, alt1, alt2, old}));
}

TEST(AmbiguityLinks, QualifiedNameAlternativesPutQualifiersFirst) {
  NodeKeeper k;
  auto qualifier = [&](const char* name) {
    return k.keep(new PQ_qualifier(0, intern(name), nullptr, new PQ_name(0, intern("x"))));
  };
  auto templ = [&](const char* name) { return k.keep(new PQ_template(0, intern(name), nullptr)); };

  PQName* q1 = qualifier("q1");
  PQName* t = templ("t");
  EXPECT_EQ(pqChain(PQName::mergeAmbiguous(q1, t)), (std::vector<PQName*>{q1, t}));

  PQName* q2 = qualifier("q2");
  PQName* t2 = templ("t2");
  // The template is the first argument, yet the qualifier becomes the head. Callers must therefore
  // go on with the returned node, not with the one they passed first.
  EXPECT_EQ(pqChain(PQName::mergeAmbiguous(t2, q2)), (std::vector<PQName*>{q2, t2}));

  // Each qualifier of a merged chain goes right after the head in turn.
  PQName* a = qualifier("a");
  PQName* b = qualifier("b");
  PQName* c = qualifier("c");
  PQName* tc = templ("tc");
  PQName::mergeAmbiguous(c, tc);
  b->setAmbiguity(c);
  // b is put after a, giving a, b. Then c goes after a as well, giving a, c, b, and the template
  // tc goes to the end.
  EXPECT_EQ(pqChain(PQName::mergeAmbiguous(a, b)), (std::vector<PQName*>{a, c, b, tc}));

  // Two plain names cannot be alternatives of each other, since one side has to be a qualifier.
  EXPECT_EQ(failedCondition([&] {
              PQName::mergeAmbiguous(k.keep(new PQ_name(0, intern("m"))),
                                     k.keep(new PQ_name(0, intern("n"))));
            }),
            "obj->isPQ_qualifier()");
  // q1 already ends in the template t, so a second template is refused.
  EXPECT_EQ(failedCondition([&] { PQName::mergeAmbiguous(q1, templ("t3")); }),
            "obj->isPQ_qualifier()");
  EXPECT_EQ(failedCondition([&] {
              PQName::mergeAmbiguous(qualifier("q4"), k.keep(new PQ_name(0, intern("n"))));
            }),
            "obj->isPQ_template()");
  // A template ends its chain, so the only link it accepts is null.
  EXPECT_EQ(failedCondition([&] { t->setAmbiguity(q1); }), "newAmbig == NULL");
  t->setAmbiguity(nullptr);
}

TEST(AmbiguityLinks, DeclaratorAlternativesShareTheHeadsNext) {
  NodeKeeper k;
  auto declarator = [&] { return k.keep(new Declarator(new D_name(0, nullptr), nullptr)); };
  Declarator* head = declarator();
  Declarator* alt = declarator();
  Declarator* altOfAlt = declarator();
  alt->addAmbiguity(altOfAlt);
  head->addAmbiguity(alt);
  EXPECT_EQ(chainOf(head), (std::vector<Declarator*>{head, alt, altOfAlt}));

  Declarator* following = declarator();
  // Each alternative gets the same next, so the list goes on correctly whichever reading is chosen
  // later.
  head->setNextAcrossAmbiguities(following);
  for (Declarator* d : chainOf(head)) EXPECT_EQ(d->next, following);
  head->checkNextsAcrossAmbiguities();
  // The next may be set only once, even to the same node.
  EXPECT_EQ(failedCondition([&] { head->setNextAcrossAmbiguities(following); }),
            "main->next == NULL");

  // Joining to a head that is already in a list prints a note once.
  Declarator* late = declarator();
  Declarator* lateAlt = declarator();
  late->addAmbiguity(lateAlt);
  std::ostringstream captured;
  // Standard output is redirected by swapping its buffer. It has to be put back before captured is
  // destroyed, or std::cout would be left writing to a dead buffer.
  std::streambuf* saved = std::cout.rdbuf(captured.rdbuf());
  head->addAmbiguity(late);
  std::cout.rdbuf(saved);
  EXPECT_EQ(captured.str(), "note: ambiguous Declaratornode leader is already on a list..\n");
  // The newcomers take over the next that the head already had, which keeps all alternatives in
  // step.
  EXPECT_EQ(late->next, following);
  EXPECT_EQ(lateAlt->next, following);
  head->checkNextsAcrossAmbiguities();

  Declarator* listed = declarator();
  listed->next = following;
  // The joining declarator must not be in a list yet, as its own next would be overwritten.
  EXPECT_EQ(failedCondition([&] { head->addAmbiguity(listed); }), "alt->next == NULL");
  // Breaks the shared next in one alternative, so that the check has something to find.
  altOfAlt->next = nullptr;
  EXPECT_EQ(failedCondition([&] { head->checkNextsAcrossAmbiguities(); }), "main->next == a->next");
}

TEST(AmbiguityLinks, ArgumentListLinksOnce) {
  NodeKeeper k;
  ArgExpression* first = k.keep(new ArgExpression(new E_intLit(intern("1"))));
  ArgExpression* rest = k.keep(new ArgExpression(new E_intLit(intern("2"))));
  first->setNext(rest);
  EXPECT_EQ(first->next, rest);
  // A second call fails even with the same node, so an argument list cannot be relinked by
  // accident.
  EXPECT_EQ(failedCondition([&] { first->setNext(rest); }), "next == NULL");
}

TEST(NameQueries, FinalComponentAndTemplateUse) {
  // A::template f<..>, then template B<..>::x
  PQ_template* f = new PQ_template(0, intern("f"), new TA_templateUsed(nullptr));
  PQ_qualifier* a = new PQ_qualifier(0, intern("A"), nullptr, f);
  // Both queries follow the qualifiers to the last component, f.
  EXPECT_STREQ(a->getName(), "f");
  EXPECT_EQ(a->getUnqualifiedName(), f);
  // The answer concerns this component alone: the template keyword stands before f, not before A.
  EXPECT_FALSE(a->templateUsed());
  EXPECT_TRUE(f->templateUsed());
  // Deletes f along with a, so f must not be used after this.
  delete a;
  PQ_qualifier b(0, intern("B"), new TA_templateUsed(nullptr), new PQ_name(0, intern("x")));
  EXPECT_TRUE(b.templateUsed());

  // Real arguments do not count. Only the TA_templateUsed marker in the argument list says that
  // the keyword was written.
  PQ_template plain(0, intern("g"), new TA_nontype(new E_intLit(intern("1")), nullptr));
  EXPECT_FALSE(plain.templateUsed());
  PQ_name n(0, intern("n"));
  EXPECT_FALSE(n.templateUsed());
  EXPECT_EQ(n.getUnqualifiedName(), &n);
}

TEST(DeclaratorQueries, DeclaredNameBaseAndInnermostFunction) {
  auto name = [] { return new D_name(0, new PQ_name(0, intern("f"))); };
  auto func = [](IDeclarator* base) {
    return new D_func(0, base, nullptr, CV_NONE, nullptr, nullptr);
  };
  struct Case {
    const char* shape;
    IDeclarator* decl;
    bool innermostIsFunction;
  };
  // The answer depends on what stands next to the name once groupings are skipped. In (*f)(int)
  // that is the pointer, so f is a variable; in *f(int) it is the function, so f is a function
  // that returns a pointer.
  const Case cases[] = {
      {"f", name(), false},
      {"f(int)", func(name()), true},
      {"(f(int))", new D_grouping(0, func(name())), true},
      {"(*f)(int)", func(new D_grouping(0, new D_pointer(0, CV_NONE, name()))), false},
      {"*f(int)", new D_pointer(0, CV_NONE, func(name())), true},
      {"f[3]", new D_array(0, name(), nullptr), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.decl->innermostIsFunctionDeclarator(), c.innermostIsFunction) << c.shape;
    EXPECT_STREQ(c.decl->getDeclaredName()->getName(), "f") << c.shape;
    // Each declarator owns its base, so deleting the outermost one frees the whole shape.
    delete c.decl;
  }

  D_grouping grouped(0, new D_grouping(0, name()));
  EXPECT_TRUE(grouped.skipGroups()->isD_name());
  // A name is the innermost declarator and has nothing below it.
  EXPECT_EQ(grouped.skipGroups()->getBase(), nullptr);
  D_bitfield unnamed(0, nullptr, nullptr);
  // An unnamed bit field has no name node, so callers must expect null here.
  EXPECT_EQ(unnamed.getDeclaredName(), nullptr);
}

TEST(NodeQueries, TypeParametersEllipsisGroupsAndDefaults) {
  // In a template parameter list, class T and typename T can introduce a type parameter. A struct
  // key, a plain name or a built-in type cannot.
  TS_elaborated classKey(0, TI_CLASS, new PQ_name(0, intern("T")));
  TS_elaborated structKey(0, TI_STRUCT, new PQ_name(0, intern("T")));
  TS_name typenameUsed(0, new PQ_name(0, intern("T")), true);
  TS_name plainName(0, new PQ_name(0, intern("T")), false);
  TS_simple simple(0, ST_INT);
  EXPECT_TRUE(classKey.canBeTypeParam());
  EXPECT_FALSE(structKey.canBeTypeParam());
  EXPECT_TRUE(typenameUsed.canBeTypeParam());
  EXPECT_FALSE(plainName.canBeTypeParam());
  EXPECT_FALSE(simple.canBeTypeParam());

  auto handler = [](SimpleTypeId id) {
    return new Handler(
        new ASTTypeId(new TS_simple(0, id), new Declarator(new D_name(0, nullptr), nullptr)),
        new S_skip(0));
  };
  // catch (...) is stored as a parameter of the special type ST_ELLIPSIS, which is how it is told
  // from other handlers.
  Handler* ellipsis = handler(ST_ELLIPSIS);
  Handler* intCatch = handler(ST_INT);
  EXPECT_TRUE(ellipsis->isEllipsis());
  EXPECT_FALSE(intCatch->isEllipsis());
  delete ellipsis;
  delete intCatch;

  E_intLit* inner = new E_intLit(intern("1"));
  E_grouping twice(new E_grouping(inner));
  // Both levels of parentheses are skipped. The result still belongs to twice and lives only as
  // long as it does.
  EXPECT_EQ(twice.skipGroups(), inner);
  E_binary sum(new E_intLit(intern("1")), BIN_PLUS, new E_intLit(intern("2")));
  EXPECT_TRUE(sum.isBinary(BIN_PLUS));
  EXPECT_FALSE(sum.isBinary(BIN_MINUS));
  // An expression that is not binary simply gives false, so no kind test is needed before the
  // call.
  EXPECT_FALSE(inner->isBinary(BIN_PLUS));

  TemplateParameter* noDefault = new TP_type(0, intern("T"), nullptr, nullptr);
  EXPECT_FALSE(anyHaveDefaultArgs(noDefault));
  Declarator* withInit =
      new Declarator(new D_name(0, nullptr), new IN_expr(0, new E_intLit(intern("3"))));
  // The default of a non-type parameter is the initializer of its declarator, here 3.
  TemplateParameter* nontype =
      new TP_nontype(0, new ASTTypeId(new TS_simple(0, ST_INT), withInit), nullptr);
  noDefault->next = nontype;
  EXPECT_TRUE(nontype->hasDefaultArg());
  // The first parameter has no default, so the true comes from following next to the second. An
  // empty list gives false.
  EXPECT_TRUE(anyHaveDefaultArgs(noDefault));
  EXPECT_FALSE(anyHaveDefaultArgs(nullptr));
  deleteChain(noDefault);
}

TEST(NodeQueries, KindAndLocationText) {
  // The global manager decodes; a local one becomes it when none exists.
  SourceLocManager local;
  const SourceLocation at = sourceLocManager->encodeStatic("gen.c", 0, 3, 1);
  S_for loop(at, new S_skip(at), new CN_expr(new FullExpression(new E_intLit(intern("1")))),
             new FullExpression(new E_intLit(intern("2"))), new S_skip(at));
  EXPECT_EQ(loop.lineColText(), "3:1");
  EXPECT_EQ(loop.kindLocText(), "S_for@3:1");
}

}  // namespace
}  // namespace norba
