// Deep copies: what the parser built is copied, texts and semantic objects
// are shared, links start empty, and annotations start as constructed except
// the carried ones; functions are copied in two steps. That every class's
// copy has the original's shape and shares no node is checked in
// node_kinds_test.cc.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "frontend/ast/syntax_tree.h"
#include "tests/support/assertion_capture.h"
#include "tests/frontend/ast/syntax_tree_test_support.h"

namespace norba {
namespace {

using namespace testing_support;

// Copies `node` and hands both to `check`, then frees both.
template <class Node, class Check>
void withCopy(Node* node, Check check) {
  // The static type of the copy is whatever deepCopy returns for this node class, and `check` has
  // to accept it. Both trees are gone when withCopy returns, so anything that needs the source,
  // such as finishing a deferred function copy, has to happen inside `check`.
  auto* copy = node->deepCopy();
  check(node, copy);
  destroyTree(copy);
  destroyTree(node);
}

TEST(DeepCopy, KeepsLocationsCodesFlagsAndSharesTexts) {
  withCopy(new E_binary(lit("1"), BIN_MINUS, lit("2")), [](E_binary*, E_binary* copy) {
    EXPECT_EQ(copy->op, BIN_MINUS);
    EXPECT_STREQ(copy->e2->asE_intLit()->text, "2");
  });
  E_intLit* literal = lit("0x10");
  // EXPECT_EQ on the text compares addresses, not characters: the copy must point to the same text
  // as the source. The EXPECT_STREQ checks in these tests compare contents.
  withCopy(literal,
           [](E_intLit* original, E_intLit* copy) { EXPECT_EQ(copy->text, original->text); });
  withCopy(new Declaration(DF_STATIC | DF_TYPEDEF, simpleSpec(ST_CHAR), nullptr),
           [](Declaration*, Declaration* copy) {
             EXPECT_EQ(copy->dflags, DF_STATIC | DF_TYPEDEF);
             EXPECT_EQ(copy->spec->asTS_simple()->id, ST_CHAR);
           });
  // The cv-qualifiers a type specifier gets after construction are copied
  // with it: const int stays const int.
  TS_simple* constInt = simpleSpec(ST_INT);
  // The constructor call in simpleSpec takes just the type code, so a copy made by passing the
  // constructor arguments again would lose these qualifiers.
  constInt->cv = CV_CONST | CV_VOLATILE;
  withCopy(constInt, [](TS_simple*, TS_simple* copy) {
    EXPECT_EQ(copy->cv, CV_CONST | CV_VOLATILE);
    EXPECT_EQ(copy->loc, kLoc);
  });
  withCopy(new D_pointer(99, CV_RESTRICT, nullptr), [](D_pointer*, D_pointer* copy) {
    EXPECT_EQ(copy->cv, CV_RESTRICT);
    EXPECT_EQ(copy->loc, 99);
    EXPECT_EQ(copy->base, nullptr);
  });
  withCopy(new BaseClassSpec(true, AK_PROTECTED, pqName("B")),
           [](BaseClassSpec*, BaseClassSpec* copy) {
             EXPECT_TRUE(copy->isVirtual);
             EXPECT_EQ(copy->access, AK_PROTECTED);
             EXPECT_STREQ(copy->name->asPQ_name()->name, "B");
           });
  // Both flags are true, so a copy that leaves either of them false is noticed.
  withCopy(new E_delete(true, true, lit()), [](E_delete*, E_delete* copy) {
    EXPECT_TRUE(copy->colonColon);
    EXPECT_TRUE(copy->array);
  });
  withCopy(new E___builtin_va_arg(42, lit(), typeId()),
           [](E___builtin_va_arg*, E___builtin_va_arg* copy) { EXPECT_EQ(copy->loc, 42); });
}

TEST(DeepCopy, AbsentChildrenAndEmptyListsStayAbsentAndEmpty) {
  withCopy(new D_func(kLoc, nullptr, nullptr, CV_NONE, nullptr, nullptr),
           [](D_func*, D_func* copy) {
             EXPECT_EQ(copy->base, nullptr);
             EXPECT_EQ(copy->params, nullptr);
             EXPECT_EQ(copy->exnSpec, nullptr);
             EXPECT_EQ(copy->kAndR_params, nullptr);
           });
  // A null statement list turns into an empty list, in the copy as in the source, so `stmts` can
  // be used without a null check.
  withCopy(new S_compound(kLoc, nullptr),
           [](S_compound*, S_compound* copy) { EXPECT_TRUE(copy->stmts.isEmpty()); });
  withCopy(new S_return(kLoc, nullptr),
           [](S_return*, S_return* copy) { EXPECT_EQ(copy->expr, nullptr); });
  // Present but empty arguments differ from absent ones: ctorArgs must be non-null with a null
  // list inside. ASSERT_NE leaves the lambda before the next line could read through a null
  // pointer.
  withCopy(new E_new(false, nullptr, nullptr, new ArgExpressionListOpt(nullptr)),
           [](E_new*, E_new* copy) {
             ASSERT_NE(copy->ctorArgs, nullptr);
             EXPECT_EQ(copy->ctorArgs->list, nullptr);
           });
}

TEST(DeepCopy, ListsCopyInOrderWithEmptyLinks) {
  ArgExpression* middle = arg(lit("b"));
  ArgExpression* alternative = arg(lit("b2"));
  // The link sits on the middle element, so the copy has to drop it while still following `next`
  // from b to c.
  middle->ambiguity = alternative;
  E_funCall* call =
      new E_funCall(lit("f"), chainOf<ArgExpression>({arg(lit("a")), middle, arg(lit("c"))}));
  withCopy(call, [&](E_funCall* original, E_funCall* copy) {
    std::string texts;
    for (ArgExpression* element = copy->args; element; element = element->next) {
      texts += element->expr->asE_intLit()->text;
      EXPECT_EQ(element->ambiguity, nullptr);
      // Each copied element is compared with all source elements and not just with its
      // counterpart, so a copy that links back into any part of the original chain fails.
      for (ArgExpression* source = original->args; source; source = source->next) {
        EXPECT_NE(element, source);
      }
    }
    EXPECT_EQ(texts, "abc");
    EXPECT_EQ(middle->ambiguity, alternative) << "the source is unchanged";
  });
  // The alternative is freed here because withCopy's cleanup of the call does not reach it through
  // the ambiguity link.
  destroyTree(alternative);

  // An owning list.
  withCopy(new IN_compound(kLoc, heapList<Initializer>(
                                     {new IN_expr(kLoc, lit("x")), new IN_expr(kLoc, lit("y"))})),
           [](IN_compound*, IN_compound* copy) {
             // The count is asserted before nth(1) is read, so a copy that is too short ends the
             // check there.
             ASSERT_EQ(copy->inits.count(), 2);
             EXPECT_STREQ(copy->inits.nth(1)->asIN_expr()->e->asE_intLit()->text, "y");
           });
}

TEST(DeepCopy, TemplateChainsAreCopiedWhole) {
  // With three linked arguments, a copy that takes just the head or the first two gives "1" or
  // "12" and not "123".
  PQ_template* name =
      new PQ_template(kLoc, "f",
                      chainOf<TemplateArgument>({new TA_nontype(lit("1"), nullptr),
                                                 new TA_nontype(lit("2"), nullptr),
                                                 new TA_nontype(lit("3"), nullptr)}));
  withCopy(name, [](PQ_template* original, PQ_template* copy) {
    std::string texts;
    // `source` advances in step with the copied chain, so each copied argument is compared with
    // the one at the same position.
    const TemplateArgument* source = original->templArgs;
    for (const TemplateArgument* element = copy->templArgs; element; element = element->next) {
      texts += element->asTA_nontypeC()->expr->asE_intLit()->text;
      EXPECT_NE(element, source);
      source = source->next;
    }
    EXPECT_EQ(texts, "123");
  });
}

TEST(DeepCopy, TheHeadOfAnAmbiguityChainCopiesAsItsOwnReading) {
  S_decl* alternative = new S_decl(kLoc, declaration());
  S_expr* statement = new S_expr(kLoc, fullExpr());
  statement->ambiguity = alternative;
  // The copy is received as a plain Statement, so its class has to be checked. The trace then
  // shows that it contains the S_expr reading and nothing of the S_decl alternative.
  withCopy(statement, [&](S_expr*, Statement* copy) {
    EXPECT_TRUE(copy->isS_expr());
    EXPECT_EQ(copy->ambiguity, nullptr);
    EXPECT_EQ(walkTrace(copy), "S_expr(FullExpression(E_intLit()))");
  });
  destroyTree(alternative);

  E_grouping* expression = new E_grouping(lit());
  E_intLit* reading = lit("2");
  expression->ambiguity = reading;
  // Expressions behave differently from statements here: copying an E_grouping that still has an
  // alternative fails the assertion "!ambiguity", so an ambiguous grouping has to be resolved
  // before it is copied.
  EXPECT_EQ(failedCondition([&] { expression->deepCopy(); }), "!ambiguity");
  // Unlinked first, so that the two readings are separate trees and each is freed once.
  expression->ambiguity = nullptr;
  destroyTree(expression);
  destroyTree(reading);
}

// Annotations: the carried ones keep the source's value, all others start
// as a newly constructed node has them.
TEST(DeepCopy, CarriedAndResetAnnotations) {
  Variable* const v1 = fakeVariable(1);
  Variable* const v2 = fakeVariable(2);
  Type* const t = fakeType(1);
  // Each case sets annotations to values that differ from the constructed ones, copies the node
  // and checks which survive. A value equal to the default would prove nothing, so a new case
  // should avoid it.
  const std::function<void()> cases[] = {
      [&] {
        E_intLit* n = lit();
        n->type = t;
        // The expression type is carried but the numeric value is not: after copying, `i` is back
        // to 0 although the source holds 16.
        n->i = 16;
        withCopy(n, [&](E_intLit*, E_intLit* c) {
          EXPECT_EQ(c->type, t);
          EXPECT_EQ(c->i, 0u);
        });
      },
      [&] {
        E_floatLit* n = new E_floatLit("1.5");
        n->f = 1.5;
        withCopy(n, [&](E_floatLit*, E_floatLit* c) { EXPECT_EQ(c->f, 0.0); });
      },
      [&] {
        E_charLit* n = new E_charLit("'a'");
        n->c = 97;
        withCopy(n, [&](E_charLit*, E_charLit* c) { EXPECT_EQ(c->c, 0u); });
      },
      [&] {
        E_this* n = new E_this();
        n->receiver = v1;
        withCopy(n, [&](E_this*, E_this* c) { EXPECT_EQ(c->receiver, v1); });
      },
      [&] {
        E_variable* n = new E_variable(pqName());
        // Both links of an E_variable survive. TS_name further down differs: it keeps savedVar and
        // resets var.
        n->var = v1;
        n->savedVar = v2;
        withCopy(n, [&](E_variable*, E_variable* c) {
          EXPECT_EQ(c->var, v1);
          EXPECT_EQ(c->savedVar, v2);
        });
      },
      [&] {
        E_fieldAcc* n = new E_fieldAcc(lit(), pqName());
        n->field = v1;
        withCopy(n, [&](E_fieldAcc*, E_fieldAcc* c) { EXPECT_EQ(c->field, v1); });
      },
      [&] {
        E_funCall* n = new E_funCall(lit(), nullptr);
        n->retObj = lit();
        withCopy(n, [&](E_funCall*, E_funCall* c) { EXPECT_EQ(c->retObj, nullptr); });
      },
      [&] {
        E_constructor* n = new E_constructor(simpleSpec(), nullptr);
        n->ctorVar = v1;
        // Of the three annotations set here the constructor variable alone is carried. The
        // artificial flag goes back to false and the return object to null.
        n->artificial = true;
        n->retObj = lit();
        withCopy(n, [&](E_constructor*, E_constructor* c) {
          EXPECT_EQ(c->ctorVar, v1);
          EXPECT_FALSE(c->artificial);
          EXPECT_EQ(c->retObj, nullptr);
        });
      },
      [&] {
        E_new* n = new E_new(false, nullptr, typeId(), nullptr);
        // Kept in a local because the cleanup of the E_new leaves the array size alone. The test
        // deletes it once withCopy has returned.
        E_intLit* size = lit();
        n->ctorVar = v1;
        n->heapVar = v2;
        n->arraySize = size;
        n->ctorStatement = new S_skip(kLoc);
        withCopy(n, [&](E_new*, E_new* c) {
          EXPECT_EQ(c->ctorVar, v1);
          EXPECT_EQ(c->heapVar, nullptr);
          EXPECT_EQ(c->arraySize, nullptr);
          EXPECT_EQ(c->ctorStatement, nullptr);
        });
        delete size;
      },
      [&] {
        E_sizeof* n = new E_sizeof(lit());
        // A new sizeof starts at -1, so finding 4 in the copy shows that the size was carried and
        // not left at its initial value.
        EXPECT_EQ(n->size, -1);
        n->size = 4;
        withCopy(n, [&](E_sizeof*, E_sizeof* c) { EXPECT_EQ(c->size, 4); });
      },
      [&] {
        E_sizeofType* n = new E_sizeofType(typeId());
        n->size = 8;
        withCopy(n, [&](E_sizeofType*, E_sizeofType* c) { EXPECT_EQ(c->size, 8); });
      },
      [&] {
        E_alignofType* n = new E_alignofType(typeId());
        // Unlike the size of a sizeof, the alignment is not carried: 8 in the source becomes 0 in
        // the copy.
        n->alignment = 8;
        withCopy(n, [&](E_alignofType*, E_alignofType* c) { EXPECT_EQ(c->alignment, 0); });
      },
      [&] {
        E_delete* n = new E_delete(false, false, lit());
        n->dtorStatement = new S_skip(kLoc);
        withCopy(n, [&](E_delete*, E_delete* c) { EXPECT_EQ(c->dtorStatement, nullptr); });
      },
      [&] {
        E_throw* n = new E_throw(nullptr);
        n->globalVar = v1;
        n->globalCtorStatement = new S_skip(kLoc);
        withCopy(n, [&](E_throw*, E_throw* c) {
          EXPECT_EQ(c->globalVar, nullptr);
          EXPECT_EQ(c->globalCtorStatement, nullptr);
        });
      },
      [&] {
        TS_name* n = new TS_name(kLoc, pqName(), false);
        // The two fields are treated differently: var has to be looked up again for the copy,
        // while savedVar keeps its variable.
        n->var = v1;
        n->savedVar = v2;
        withCopy(n, [&](TS_name*, TS_name* c) {
          EXPECT_EQ(c->var, nullptr);
          EXPECT_EQ(c->savedVar, v2);
        });
      },
      [&] {
        IN_ctor* n = new IN_ctor(kLoc, nullptr);
        // The constructor variable is a shared semantic object and is carried. The declarations in
        // annot belong to the source, so the copy starts with an empty list.
        n->ctorVar = v1;
        n->annot.append(declaration());
        withCopy(n, [&](IN_ctor*, IN_ctor* c) {
          EXPECT_EQ(c->ctorVar, v1);
          EXPECT_TRUE(c->annot.isEmpty());
        });
      },
      [&] {
        MemberInit* n = new MemberInit(pqName(), nullptr);
        n->member = v1;
        n->base = reinterpret_cast<CompoundType*>(t);
        n->ctorVar = v2;
        n->ctorStatement = new S_skip(kLoc);
        n->annot.append(declaration());
        withCopy(n, [&](MemberInit*, MemberInit* c) {
          EXPECT_EQ(c->member, v1);
          EXPECT_EQ(c->base, reinterpret_cast<CompoundType*>(t));
          EXPECT_EQ(c->ctorVar, v2);
          EXPECT_EQ(c->ctorStatement, nullptr);
          EXPECT_TRUE(c->annot.isEmpty());
        });
      },
      [&] {
        Declarator* n = new Declarator(new D_name(kLoc, nullptr), nullptr);
        n->var = v1;
        n->type = t;
        // Any context other than DC_UNKNOWN would do, since that is the value a new declarator,
        // and so the copy, starts with.
        n->context = DC_S_DECL;
        n->ctorStatement = new S_skip(kLoc);
        n->dtorStatement = new S_skip(kLoc);
        withCopy(n, [&](Declarator*, Declarator* c) {
          EXPECT_EQ(c->var, v1);
          EXPECT_EQ(c->type, nullptr);
          EXPECT_EQ(c->context, DC_UNKNOWN);
          EXPECT_EQ(c->ctorStatement, nullptr);
          EXPECT_EQ(c->dtorStatement, nullptr);
        });
      },
      [&] {
        Enumerator* n = new Enumerator(kLoc, "A", nullptr);
        n->var = v1;
        // Both the variable and the value are reset, so a copied enumerator has 0 here until its
        // own value is set.
        n->enumValue = 3;
        withCopy(n, [&](Enumerator*, Enumerator* c) {
          EXPECT_EQ(c->var, nullptr);
          EXPECT_EQ(c->enumValue, 0);
        });
      },
      [&] {
        BaseClassSpec* n = new BaseClassSpec(false, AK_PUBLIC, pqName());
        n->type = reinterpret_cast<CompoundType*>(t);
        withCopy(n, [&](BaseClassSpec*, BaseClassSpec* c) { EXPECT_EQ(c->type, nullptr); });
      },
      [&] {
        Handler* n = new Handler(typeId(), emptyBlock());
        n->globalVar = v1;
        n->localArg = lit();
        n->globalDtorStatement = new S_skip(kLoc);
        n->annot.append(declaration());
        withCopy(n, [&](Handler*, Handler* c) {
          EXPECT_EQ(c->globalVar, nullptr);
          EXPECT_EQ(c->localArg, nullptr);
          EXPECT_EQ(c->globalDtorStatement, nullptr);
          EXPECT_TRUE(c->annot.isEmpty());
        });
      },
      [&] {
        FullExpression* n = fullExpr();
        n->annot.append(declaration());
        withCopy(n, [&](FullExpression*, FullExpression* c) { EXPECT_TRUE(c->annot.isEmpty()); });
      },
      [&] {
        PQ_qualifier* n = new PQ_qualifier(kLoc, "A", nullptr, pqName());
        n->denotedScopeVar = v1;
        n->sargs.append(new STemplateArgument());
        withCopy(n, [&](PQ_qualifier*, PQ_qualifier* c) {
          EXPECT_EQ(c->denotedScopeVar, nullptr);
          EXPECT_TRUE(c->sargs.isEmpty());
        });
      },
      [&] {
        S_return* n = new S_return(kLoc, nullptr);
        n->ctorStatement = new S_skip(kLoc);
        withCopy(n, [&](S_return*, S_return* c) { EXPECT_EQ(c->ctorStatement, nullptr); });
      },
      [&] {
        // The label is a child of the switch body and is also referenced from caseLabels and
        // `next`. Carrying either reference would leave the copied switch pointing into the source
        // tree, so both must start empty.
        S_case* label = new S_case(kLoc, lit(), new S_skip(kLoc));
        label->caseValue = 5;
        S_switch* n = new S_switch(kLoc, new CN_expr(fullExpr()),
                                   new S_compound(kLoc, heapList<Statement>({label})));
        n->caseLabels.append(label);
        n->next = CfgNextLink(label, false);
        withCopy(n, [&](S_switch*, S_switch* c) {
          EXPECT_TRUE(c->caseLabels.isEmpty());
          EXPECT_TRUE(c->next.isNull());
          // The reset reaches children too: the label inside the copied body has caseValue 0,
          // although the source label holds 5.
          EXPECT_EQ(c->branches->asS_compound()->stmts.first()->asS_case()->caseValue, 0);
        });
      },
      [&] {
        S_rangeCase* n = new S_rangeCase(kLoc, lit("1"), lit("3"), new S_skip(kLoc));
        n->lowValue = 1;
        n->highValue = 3;
        withCopy(n, [&](S_rangeCase*, S_rangeCase* c) {
          EXPECT_EQ(c->lowValue, 0);
          EXPECT_EQ(c->highValue, 0);
        });
      },
      [&] {
        SubscriptDesignator* n = new SubscriptDesignator(kLoc, lit("1"), lit("3"));
        // INT_MIN is the constructed value of both indices, and the copy must return to it rather
        // than to 0, which is itself a valid array index.
        EXPECT_EQ(n->indexValue, INT_MIN);
        n->indexValue = 1;
        n->indexValue2 = 3;
        withCopy(n, [&](SubscriptDesignator*, SubscriptDesignator* c) {
          EXPECT_EQ(c->indexValue, INT_MIN);
          EXPECT_EQ(c->indexValue2, INT_MIN);
        });
      },
      [&] {
        TP_type* n = new TP_type(kLoc, "T", nullptr, nullptr);
        n->var = v1;
        withCopy(n, [&](TP_type*, TP_type* c) { EXPECT_EQ(c->var, nullptr); });
      },
      [&] {
        TS_typeof_type* n = new TS_typeof_type(typeId());
        // A typeof specifier loses its computed type, whereas the E_intLit case above keeps the
        // type of an expression.
        n->type = t;
        withCopy(n, [&](TS_typeof_type*, TS_typeof_type* c) { EXPECT_EQ(c->type, nullptr); });
      },
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++) {
    // Adds the position in the table, counted from 0, to each failure message. Without it the
    // cases could not easily be told apart.
    SCOPED_TRACE(i);
    cases[i]();
  }
}

// int f() { return 1; } with one member initializer and one handler.
Function* definition() {
  // Initializer, body and handler are all present, so each part that the second copying step
  // brings in has something to show in the trace.
  return new Function(DF_INLINE, simpleSpec(),
                      new Declarator(new D_name(kLoc, pqName("f")), nullptr),
                      new MemberInit(pqName("m"), nullptr),
                      new S_compound(kLoc, heapList<Statement>({new S_return(kLoc, fullExpr())})),
                      new Handler(typeId(), emptyBlock()));
}

// The trace gives node classes and nesting in walk order, without names, flags or locations.
// Equality with it proves the shape of a copy, so node identity and flags need checks of their
// own.
const char* const kDefinitionTrace =
    "Function(TS_simple()Declarator(D_name(PQ_name()))MemberInit(PQ_name())"
    "S_compound(S_return(FullExpression(E_intLit())))Handler(ASTTypeId(TS_simple())S_compound()))";

TEST(FunctionCopy, TheBodyFollowsInASecondStep) {
  Function* parsed = definition();
  // These three are results of checking, set to values that differ from a new Function's, so that
  // the checks below can tell a reset from a carried value.
  parsed->funcType = reinterpret_cast<FunctionType*>(fakeType(2));
  parsed->receiver = fakeVariable(3);
  parsed->implicitlyDefined = true;
  Function* copy = parsed->deepCopy();
  EXPECT_EQ(copy->dflags, DF_INLINE);
  // Until the second step the copy refers to its source, so the source has to stay alive and keep
  // its body up to then.
  EXPECT_EQ(copy->copySource, parsed);
  EXPECT_EQ(copy->body, nullptr);
  EXPECT_EQ(copy->inits, nullptr);
  EXPECT_EQ(copy->handlers, nullptr);
  EXPECT_EQ(copy->funcType, nullptr);
  EXPECT_EQ(copy->receiver, nullptr);
  EXPECT_FALSE(copy->implicitlyDefined);
  EXPECT_EQ(walkTrace(copy), "Function(TS_simple()Declarator(D_name(PQ_name())))");

  // Brings in initializers, body and handlers and clears copySource. The cleared link marks the
  // copy as finished.
  copy->finishDeferredCopy();
  EXPECT_EQ(copy->copySource, nullptr);
  EXPECT_EQ(walkTrace(copy), kDefinitionTrace);
  EXPECT_NE(copy->body, parsed->body);
  // The body is remembered because a repeated call must leave this very node in place, not replace
  // it by another equal copy.
  S_compound* body = copy->body;
  copy->finishDeferredCopy();
  EXPECT_EQ(copy->body, body) << "a second call does nothing";
  destroyTree(copy);
  destroyTree(parsed);
}

TEST(FunctionCopy, ACopyOfAnUnfinishedCopyTakesTheParsedBody) {
  Function* parsed = definition();
  Function* first = parsed->deepCopy();
  Function* second = first->deepCopy();
  EXPECT_EQ(second->copySource, first);
  // `first` has no body yet, so the search has to go on through its own copySource to `parsed`,
  // where the body is found.
  second->finishDeferredCopy();
  EXPECT_EQ(walkTrace(second), kDefinitionTrace);
  EXPECT_EQ(first->body, nullptr) << "the unfinished copy is not changed";

  // A copy of a finished copy takes the body of that copy.
  first->finishDeferredCopy();
  // The extra statement makes this body differ from the parsed one. When S_break turns up in
  // `third`, the body was taken from `first` and not from the original function.
  first->body->stmts.append(new S_break(kLoc));
  Function* third = first->deepCopy();
  third->finishDeferredCopy();
  EXPECT_EQ(walkTrace(third->body), "S_compound(S_return(FullExpression(E_intLit()))S_break())");
  // Freed with the copies before their sources.
  for (Function* f : {third, second, first, parsed}) destroyTree(f);
}

TEST(FunctionCopy, FunctionsInsideCopiedNodesWaitForTheirOwnSecondStep) {
  TF_func* form = new TF_func(kLoc, definition());
  withCopy(form, [](TF_func* original, TopForm* copy) {
    Function* f = copy->asTF_func()->f;
    // Copying the enclosing form does just the first step for the function inside. Whoever copies
    // such a form has to finish each contained function while the source still exists.
    EXPECT_EQ(f->copySource, original->f);
    EXPECT_EQ(f->body, nullptr);
    f->finishDeferredCopy();
    EXPECT_EQ(walkTrace(f), kDefinitionTrace);
  });
}

TEST(FakeList, PrependRequiresAnUnlinkedHead) {
  ArgExpression* list = chainOf<ArgExpression>({arg(lit("b")), arg(lit("c"))});
  ArgExpression* head = arg(lit("a"));
  list = fakeListPrepend(list, head);
  EXPECT_EQ(list, head);
  EXPECT_STREQ(list->next->expr->asE_intLit()->text, "b");
  // `list` already links to b. Prepending it would overwrite that link, so the assertion demands a
  // head whose `next` is null.
  EXPECT_EQ(failedCondition([&] { fakeListPrepend(list->next, list); }), "newHead->next == NULL");
  EXPECT_EQ(fakeListCopy<ArgExpression>(nullptr), nullptr);
  // Frees a, b and c together, as the prepended element is now part of the chain.
  deleteChain(list);
}

}  // namespace
}  // namespace norba
