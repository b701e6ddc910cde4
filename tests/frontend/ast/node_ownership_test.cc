// What deleting a node deletes: its children, owning lists, template chains
// and syntax annotations, but not the elements of its FakeLists, its
// ambiguity alternatives or what its references point to.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "frontend/ast/syntax_tree.h"
#include "tests/frontend/ast/syntax_tree_test_support.h"

namespace norba {
namespace {

using namespace testing_support;

// Returns the labelled node under its plain leaf type, so it can be handed to any constructor that
// takes the leaf or its family. The arguments are taken by value; a nullptr keeps its own type on
// the way and still converts to whichever pointer the constructor wants.
template <class Leaf, class... Args>
Leaf* tracked(const char* label, Args... args) {
  return new Tracked<Leaf>(label, args...);
}

// The literal's text plays no part in these tests; only the label is compared.
E_intLit* trackedLit(const char* label) { return tracked<E_intLit>(label, "1"); }

// A built tree: how to delete its root, and how to free afterwards what the
// root did not own.
struct Trial {
  // The functions hold raw pointers to the nodes, so each is to be called once, and deleteRoot
  // before cleanUp.
  std::function<void()> deleteRoot;
  // Does nothing unless a case sets it, which suits the cases whose root owns every node they
  // build.
  std::function<void()> cleanUp = [] {};
};

// `build` is a function, so a tree comes into being when its case runs and not while the table is
// filled. The two label lists together name each tracked node of the tree once.
struct OwnershipCase {
  const char* what;
  std::function<Trial()> build;
  std::vector<std::string> deleted;  // by deleting the root
  std::vector<std::string> alive;    // afterwards, until the clean-up
};

// Takes its argument by value and so leaves the caller's list in its order. Sorting makes the
// order of destruction irrelevant but keeps repeats, so a label logged twice does not match a list
// that names it once.
std::vector<std::string> sorted(std::vector<std::string> labels) {
  std::sort(labels.begin(), labels.end());
  return labels;
}

TEST(NodeOwnership, WhatDeletingARootDeletes) {
  const OwnershipCase cases[] = {
      {"a Declaration frees its type specifier, not its declarators",
       [] {
         // The Declarator itself is not tracked. Its D_name carries the label, and since a
         // Declarator frees its shape, "d1" is logged when the Declarator goes.
         Declarator* first = new Declarator(tracked<D_name>("d1", kLoc, nullptr), nullptr);
         Declarator* second = new Declarator(tracked<D_name>("d2", kLoc, nullptr), nullptr);
         Declaration* root = new Declaration(DF_NONE, tracked<TS_simple>("specifier", kLoc, ST_INT),
                                             chainOf<Declarator>({first, second}));
         // Captures by value, because the local pointers are gone by the time the functions run.
         // The chain is still intact after the root is deleted, and its head is enough to free it.
         return Trial{[=] { delete root; }, [=] { deleteChain(first); }};
       },
       {"specifier"},
       {"d1", "d2"}},
      {"a D_func frees its base and its ExceptionSpec record, not the listed types",
       [] {
         // An ASTTypeId is followed through the label on its type specifier, so "param" stands for
         // the whole parameter type.
         ASTTypeId* param = new ASTTypeId(tracked<TS_simple>("param", kLoc, ST_INT), nullptr);
         ASTTypeId* thrown = new ASTTypeId(tracked<TS_simple>("thrown", kLoc, ST_INT), nullptr);
         PQ_name* oldStyle = tracked<PQ_name>("kr", kLoc, "a");
         D_func* root = new D_func(kLoc, tracked<D_name>("base", kLoc, nullptr), param, CV_NONE,
                                   new ExceptionSpec(thrown), oldStyle);
         return Trial{[=] { delete root; },
                      [=] {
                        delete param;
                        delete thrown;
                        delete oldStyle;
                      }};
       },
       {"base"},
       {"param", "thrown", "kr"}},
      {"an E_funCall frees its callee and its returned object, not the argument cells",
       [] {
         ArgExpression* args = chainOf<ArgExpression>(
             {new ArgExpression(trackedLit("arg1")), new ArgExpression(trackedLit("arg2"))});
         E_funCall* root = new E_funCall(trackedLit("func"), args);
         // Set after construction, since it is an annotation and not part of the syntax passed to
         // the constructor. The node owns it all the same.
         root->retObj = trackedLit("retObj");
         return Trial{[=] { delete root; }, [=] { deleteChain(args); }};
       },
       {"func", "retObj"},
       {"arg1", "arg2"}},
      {"a string literal frees its continuation",
       [] {
         E_stringLit* root =
             tracked<E_stringLit>("ab", "\"ab\"", tracked<E_stringLit>("cd", "\"cd\"", nullptr));
         return Trial{[=] { delete root; }};
       },
       {"ab", "cd"},
       {}},
      {"an S_if frees its condition, both branches and the S_skip of no else",
       [] {
         S_if* root = new S_if(kLoc, tracked<CN_expr>("cond", fullExpr()),
                               tracked<S_break>("then", kLoc), tracked<S_skip>("else", kLoc));
         return Trial{[=] { delete root; }};
       },
       {"cond", "then", "else"},
       {}},
      {"a statement leaves its ambiguity alternative alive",
       [] {
         S_decl* alternative = tracked<S_decl>("alt", kLoc, declaration());
         S_expr* root = new S_expr(kLoc, new FullExpression(trackedLit("expr")));
         // Only the pointer is stored. The alternative remains a separate tree, which the clean-up
         // has to delete.
         root->ambiguity = alternative;
         return Trial{[=] { delete root; }, [=] { delete alternative; }};
       },
       {"expr"},
       {"alt"}},
      {"a TF_linkage frees its whole translation unit",
       [] {
         TF_linkage* root = new TF_linkage(
             kLoc, "\"C\"",
             new TranslationUnit(heapList<TopForm>(
                 {tracked<TF_asm>("f1", kLoc, nullptr), tracked<TF_asm>("f2", kLoc, nullptr)})));
         return Trial{[=] { delete root; }};
       },
       {"f1", "f2"},
       {}},
      {"a PQ_template frees its whole argument chain and its checked arguments",
       [] {
         PQ_template* root = new PQ_template(
             kLoc, "f",
             chainOf<TemplateArgument>({tracked<TA_templateUsed>("a1", nullptr),
                                        tracked<TA_nontype>("a2", trackedLit("value"), nullptr),
                                        tracked<TA_templateUsed>("a3", nullptr)}));
         // The checked argument carries no label, so the list of deleted labels cannot show it.
         // Nothing else in the case frees it, and a leak checker would report it if the root did
         // not.
         root->sargs.append(new STemplateArgument());
         return Trial{[=] { delete root; }};
       },
       {"a1", "a2", "value", "a3"},
       {}},
      {"a template declaration frees its whole parameter chain",
       [] {
         TD_decl* root = new TD_decl(
             chainOf<TemplateParameter>({tracked<TP_type>("p1", kLoc, "T", nullptr, nullptr),
                                         tracked<TP_nontype>("p2", kLoc, nullptr, nullptr)}),
             new Declaration(DF_NONE, tracked<TS_simple>("specifier", kLoc, ST_INT), nullptr));
         return Trial{[=] { delete root; }};
       },
       {"p1", "p2", "specifier"},
       {}},
      {"an E_new frees its constructor statement and argument record, not the argument cells "
       "or the array size",
       [] {
         ArgExpression* placement = new ArgExpression(trackedLit("placement"));
         ArgExpression* ctorArg = new ArgExpression(trackedLit("ctorArg"));
         E_intLit* size = trackedLit("arraySize");
         // The ArgExpressionListOpt record goes with the root, but the ctorArg cell inside it does
         // not. That is why the clean-up deletes the cell and not the record.
         E_new* root = new E_new(false, placement, typeId(), new ArgExpressionListOpt(ctorArg));
         root->ctorStatement = tracked<S_skip>("ctorStatement", kLoc);
         // A reference, unlike ctorStatement one line up: the root leaves it alone and the
         // clean-up frees it.
         root->arraySize = size;
         return Trial{[=] { delete root; },
                      [=] {
                        delete placement;
                        delete ctorArg;
                        delete size;
                      }};
       },
       {"ctorStatement"},
       {"placement", "ctorArg", "arraySize"}},
      {"initializers and full expressions free their temporaries",
       [] {
         IN_expr* init = new IN_expr(kLoc, trackedLit("e"));
         init->annot.append(
             new Declaration(DF_NONE, tracked<TS_simple>("temp1", kLoc, ST_INT), nullptr));
         FullExpression* full = new FullExpression(trackedLit("full"));
         full->annot.append(
             new Declaration(DF_NONE, tracked<TS_simple>("temp2", kLoc, ST_INT), nullptr));
         // Two separate roots share this case, so the expected labels are those of both trees
         // together.
         return Trial{[=] {
           delete init;
           delete full;
         }};
       },
       {"e", "temp1", "full", "temp2"},
       {}},
      {"a Handler frees its syntax and annotation statements",
       [] {
         Handler* root = new Handler(typeId(), tracked<S_skip>("body", kLoc));
         root->localArg = trackedLit("localArg");
         root->globalDtorStatement = tracked<S_skip>("dtor", kLoc);
         root->annot.append(
             new Declaration(DF_NONE, tracked<TS_simple>("temp", kLoc, ST_INT), nullptr));
         return Trial{[=] { delete root; }};
       },
       {"body", "localArg", "dtor", "temp"},
       {}},
      {"a Function frees all but its member initializers and handlers",
       [] {
         // The initializer and the handler are single cells of the Function's lists. Each frees
         // its own contents when the clean-up deletes it, which logs "init" and "handler".
         MemberInit* init = new MemberInit(tracked<PQ_name>("init", kLoc, "m"), nullptr);
         Handler* handler = new Handler(nullptr, tracked<S_skip>("handler", kLoc));
         Function* root =
             new Function(DF_NONE, tracked<TS_simple>("retspec", kLoc, ST_INT),
                          new Declarator(tracked<D_name>("name", kLoc, nullptr), nullptr), init,
                          tracked<S_compound>("body", kLoc, nullptr), handler);
         root->dtorStatement = tracked<S_skip>("dtor", kLoc);
         return Trial{[=] { delete root; },
                      [=] {
                        delete init;
                        delete handler;
                      }};
       },
       {"retspec", "name", "body", "dtor"},
       {"init", "handler"}},
      {"a MemberInit frees its name, temporaries and constructor call, not its arguments",
       [] {
         ArgExpression* args = new ArgExpression(trackedLit("arg"));
         MemberInit* root = new MemberInit(tracked<PQ_name>("name", kLoc, "m"), args);
         root->ctorStatement = tracked<S_skip>("ctor", kLoc);
         root->annot.append(
             new Declaration(DF_NONE, tracked<TS_simple>("temp", kLoc, ST_INT), nullptr));
         return Trial{[=] { delete root; }, [=] { delete args; }};
       },
       {"name", "ctor", "temp"},
       {"arg"}},
      {"a Declarator frees its shape, initializer and implicit statements",
       [] {
         Declarator* root = new Declarator(tracked<D_name>("decl", kLoc, nullptr),
                                           tracked<IN_expr>("init", kLoc, lit()));
         root->ctorStatement = tracked<S_skip>("ctor", kLoc);
         root->dtorStatement = tracked<S_skip>("dtor", kLoc);
         return Trial{[=] { delete root; }};
       },
       {"decl", "init", "ctor", "dtor"},
       {}},
      {"a class specifier frees its name and members, not its base clauses",
       [] {
         // The base clause owns its name, so "base" is logged when the clean-up deletes the
         // clause, not when the class specifier goes.
         BaseClassSpec* base =
             new BaseClassSpec(false, AK_PUBLIC, tracked<PQ_name>("base", kLoc, "B"));
         TS_classSpec* root = new TS_classSpec(
             kLoc, TI_STRUCT, tracked<PQ_name>("name", kLoc, "S"), base,
             new MemberList(heapList<Member>({tracked<MR_access>("member", kLoc, AK_PUBLIC)})));
         return Trial{[=] { delete root; }, [=] { delete base; }};
       },
       {"name", "member"},
       {"base"}},
      {"a switch frees its case statements once; its case labels are references",
       [] {
         S_case* label = tracked<S_case>("case", kLoc, lit(), new S_skip(kLoc));
         S_switch* root = new S_switch(kLoc, new CN_expr(fullExpr()),
                                       new S_compound(kLoc, heapList<Statement>({label})));
         // The same S_case is now reachable in two ways: as a statement in the body, which owns
         // it, and as an entry here, which does not. If both owned it, it would be deleted twice.
         root->caseLabels.append(label);
         return Trial{[=] { delete root; }};
       },
       {"case"},
       {}},
  };
  for (const OwnershipCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared before the tree is built, so labels from earlier cases do not count, while a tracked
    // node destroyed during the build would show up among the deleted ones.
    destroyedLabels().clear();
    Trial trial = c.build();
    trial.deleteRoot();
    EXPECT_EQ(sorted(destroyedLabels()), sorted(c.deleted));
    // Separates the two phases. From here the log holds just what the clean-up frees, which shows
    // that those nodes outlived the root. The check above is an EXPECT, so the clean-up runs even
    // after a mismatch.
    destroyedLabels().clear();
    trial.cleanUp();
    EXPECT_EQ(sorted(destroyedLabels()), sorted(c.alive));
  }
}

}  // namespace
}  // namespace norba
