/*
 * Checks which nodes a LoweredASTVisitor passes on to the visitor it wraps. A WalkRecorder is that
 * inner visitor, and the tests count node names in its trace. Flags given at construction decide
 * whether statements added by elaboration are walked. The visitor also keeps state between walks:
 * functions and class specifiers it has already handled are skipped when they come up again, so
 * each test chooses between a fresh visitor and a shared one.
 */
#include "frontend/ast/lowered_ast_visitor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "print_test_support.h"
#include "syntax_tree_test_support.h"

namespace norba {
namespace {

using testing_support::destroyTree;
using testing_support::interned;
using testing_support::PrintWorld;
using testing_support::WalkRecorder;

int occurrences(const std::string& text, const std::string& marker) {
  int count = 0;
  // The search resumes one character after the last match, so overlapping matches would count
  // separately: "aa" occurs twice in "aaa". The node names searched for here cannot overlap
  // themselves.
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
    count++;
  }
  return count;
}

// Walks `node` with a lowered visitor over a recorder and deletes it.
template <class Node>
std::string loweredTrace(Node* node, int flags) {
  // Declared before the visitor that holds a pointer to it, so it outlives that visitor. The inner
  // block ends the visitor before the tree is freed, and the trace remains to be returned.
  WalkRecorder recorder;
  {
    LoweredASTVisitor lowered(&recorder, flags);
    node->walk(lowered);
  }
  destroyTree(node);
  return recorder.trace;
}

// An S_break appears nowhere else in the trees of the table below, so finding one in a trace means
// that the attached elaboration statement was walked.
Statement* marker() { return new S_break(0); }

TEST(LoweredASTVisitor, WalksElaborationStatementsOnlyWhenAsked) {
  PrintWorld w;
  Variable* v = w.var("v", w.simple(ST_INT));
  struct Case {
    const char* where;
    // A function rather than a finished tree, because loweredTrace deletes what it walks and each
    // case is needed twice, once for each flag setting.
    std::function<std::string(int)> trace;
    int withoutElaborated;
  };
  const Case cases[] = {
      {"function's destructor statement",
       [&](int flags) {
         Declarator* d = new Declarator(new D_name(0, nullptr), nullptr);
         d->var = v;
         Function* f = new Function(DF_NONE, new TS_simple(0, ST_INT), d, nullptr,
                                    new S_compound(0, new OwnerTailList<Statement>), nullptr);
         f->dtorStatement = marker();
         return loweredTrace(f, flags);
       },
       0},
      {"return's constructor statement",
       [&](int flags) {
         S_return* r = new S_return(0, nullptr);
         r->ctorStatement = marker();
         return loweredTrace(static_cast<Statement*>(r), flags);
       },
       0},
      {"declarator's statements",
       [&](int flags) {
         Declarator* d = new Declarator(new D_name(0, nullptr), nullptr);
         d->var = v;
         d->ctorStatement = marker();
         return loweredTrace(d, flags);
       },
       0},
      {"new's constructor statement",
       [&](int flags) {
         E_new* e = new E_new(false, nullptr, w.typeId(w.simple(ST_INT)), nullptr);
         e->atype->decl->var = v;
         e->ctorStatement = marker();
         return loweredTrace(static_cast<Expression*>(e), flags);
       },
       0},
      {"delete's destructor statement",
       [&](int flags) {
         E_delete* e = new E_delete(false, false, nullptr);
         e->dtorStatement = marker();
         return loweredTrace(static_cast<Expression*>(e), flags);
       },
       0},
      {"handler's statement",
       [&](int flags) {
         Handler* h = new Handler(w.typeId(w.simple(ST_INT)), new S_skip(0));
         h->typeId->decl->var = v;
         h->globalDtorStatement = marker();
         return loweredTrace(h, flags);
       },
       0},
      {"member initializer's statement",
       [&](int flags) {
         MemberInit* m = new MemberInit(new PQ_name(0, interned("m")), nullptr);
         m->ctorStatement = marker();
         return loweredTrace(m, flags);
       },
       0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(occurrences(c.trace(0), "S_break("), c.withoutElaborated) << c.where;
    // Exactly one, so with the flag set a statement must be neither missed nor walked twice.
    EXPECT_EQ(occurrences(c.trace(LoweredASTVisitor::LAV_VISIT_ELABORATED), "S_break("), 1)
        << c.where;
  }

  // The temporaries of a full expression are walked either way.
  FullExpression* full = new FullExpression(w.lit("1"));
  // The declaration hangs in the annotations and is not an elaboration statement, so it has to
  // show up even with flags of 0.
  full->annot.append(new Declaration(DF_NONE, new TS_simple(0, ST_INT), nullptr));
  EXPECT_EQ(occurrences(loweredTrace(full, 0), "Declaration("), 1);
}

TEST(LoweredASTVisitor, WalksEachFunctionOnceAndSkipsUnfinishedCopies) {
  PrintWorld w;
  Declarator* d = new Declarator(new D_name(0, nullptr), nullptr);
  d->var = w.var("f", w.function(w.simple(ST_INT)));
  Function* f = new Function(DF_NONE, new TS_simple(0, ST_INT), d, nullptr,
                             new S_compound(0, new OwnerTailList<Statement>), nullptr);
  WalkRecorder recorder;
  LoweredASTVisitor lowered(&recorder, 0);
  f->walk(lowered);
  // Walked again with the same visitor on purpose: the second walk must add nothing. A new visitor
  // would not remember the function.
  f->walk(lowered);
  EXPECT_EQ(occurrences(recorder.trace, "Function("), 1);

  // The second copying step is left out, so the copy still has no body and must be skipped whole.
  Function* copy = f->deepCopy();
  copy->nameAndParams->var = d->var;
  // Cleared so that the comparison below sees the walk of the copy alone.
  recorder.trace.clear();
  copy->walk(lowered);
  EXPECT_EQ(recorder.trace, "");
  destroyTree(copy);
  destroyTree(f);
}

TEST(LoweredASTVisitor, WalksTheInstancesOfAClassTemplateAfterItsSpecifier) {
  PrintWorld w;
  // A class frees the template information of its typedef variable.
  CompoundType* primary = w.makeClass("C");
  TemplateInfo* primaryInfo = new TemplateInfo(LOC_UNKNOWN, primary->typedefVar);
  primaryInfo->params.append(w.var("T", w.simple(ST_INT), DF_TEMPL_PARAM));
  CompoundType* instance = w.makeClass("C");
  TemplateInfo* instanceInfo = new TemplateInfo(LOC_UNKNOWN, instance->typedefVar);
  instanceInfo->instantiationOf = primary->typedefVar;
  STemplateArgument* arg = new STemplateArgument;
  arg->assignInt(1);
  instanceInfo->arguments.append(arg);
  primaryInfo->instantiations.append(instance->typedefVar);

  // Links class and specifier in both directions. The visitor gets from the written specifier to
  // the class through ctype, and from an instance to its body through syntax.
  auto classSpec = [&](CompoundType* ct, Member* member) {
    auto* members = new OwnerTailList<Member>;
    if (member) members->append(member);
    TS_classSpec* specifier = new TS_classSpec(0, TI_CLASS, new PQ_name(0, interned("C")), nullptr,
                                          new MemberList(members));
    specifier->ctype = ct;
    ct->syntax = specifier;
    return specifier;
  };
  // The access label is given to the instance alone. Its single appearance in the trace therefore
  // shows that the instance's members were walked, although the walk starts at the primary.
  TS_classSpec* instanceSpec = classSpec(instance, new MR_access(0, AK_PUBLIC));
  TS_classSpec* primarySpec = classSpec(primary, nullptr);

  WalkRecorder recorder;
  LoweredASTVisitor lowered(&recorder, 0);
  primarySpec->walk(lowered);
  // One specifier for the primary and one for its instance, which is reached through the template
  // information and is not a child of the primary.
  EXPECT_EQ(occurrences(recorder.trace, "TS_classSpec("), 2);
  EXPECT_EQ(occurrences(recorder.trace, "MR_access("), 1);
  recorder.trace.clear();
  primarySpec->walk(lowered);
  // Starting directly at the instance adds nothing either: it was recorded as visited when the
  // walk of the primary reached it.
  instanceSpec->walk(lowered);
  EXPECT_EQ(recorder.trace, "");
  // Neither specifier contains the other, so both are deleted by hand.
  delete primarySpec;
  delete instanceSpec;
}

}  // namespace
}  // namespace norba
