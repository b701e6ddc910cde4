// The declaration actions, called directly with hand-made right-hand-side
// values: modifier sets, declaration and type specifiers, type names,
// enumerations, linkage, init-declarators, initializers, declarators and
// parameters, and the reductions they cancel.
#include <string>
#include <vector>

#include "frontend/base/exceptions.h"
#include "tests/frontend/actions/actions_test_support.h"

namespace norba {
namespace {

StringRef internText(const char* text) { return globalStringTable().add(text); }

// The kinds of a declarator chain, outermost first, as "D_pointer D_name".
std::string shape(const IDeclarator* d) {
  std::string text;
  for (; d; d = d->getBase()) {
    if (!text.empty()) text += " ";
    text += d->kindText();
  }
  return text;
}

PQName* pqName(const char* text) { return new PQ_name(LOC_UNKNOWN, internText(text)); }
IDeclarator* dName(const char* text) { return new D_name(LOC_UNKNOWN, pqName(text)); }
IDeclarator* abstractName() { return new D_name(LOC_UNKNOWN, nullptr); }
TypeSpecifier* simple(SimpleTypeId id) { return new TS_simple(LOC_UNKNOWN, id); }
ASTTypeId* typeId(TypeSpecifier* specifier, IDeclarator* d) {
  return new ASTTypeId(specifier, new Declarator(d, nullptr));
}

// Captures what the trace channel "cancel" writes while `run` runs.
template <class Run>
std::string cancelTrace(Run run) {
  TraceChannel channel("cancel");
  testing::internal::CaptureStdout();
  run();
  return testing::internal::GetCapturedStdout();
}

class DeclarationActionsTest : public ActionsTest {
 protected:
  DeclarationActionsTest() { lang.setCLanguage(); }

  SemanticValue reduceVector(int production, const std::vector<SemanticValue>& rhs) {
    std::vector<SemanticValue> values(rhs);
    return reduceProduction(&parser, production, values.data(), LOC_UNKNOWN);
  }
  // What the channel "cancel" shows for a reduction cancelled for `reason`.
  std::string cancelLine(const char* reason) {
    return "%%% cancel: " + std::string(locationText(LOC_UNKNOWN).c_str()) + ": " + reason + "\n";
  }
};

TEST_F(DeclarationActionsTest, KeywordsYieldTheirModifierBits) {
  struct Case {
    int production;
    SemanticValue bits;
  } cases[] = {
      {246, 0x1},      {247, 0x2},      {248, 0x4},       {249, 0x8},     {250, 0x10},
      {251, 0x20},     {252, 0x40},     {253, 0x100},     {254, 0x200},   {255, 0x400},
      {256, 0x800},    {257, 0x1000},   {258, 0},         {259, 0x400},   {260, 0x800},
      {261, 0x1000},   {262, 0},        {263, 0x1000000}, {264, 0x2000},  {265, 0x4000},
      {266, 0x8000},   {267, 0x10000},  {268, 0x20000},   {269, 0x40000}, {270, 0x80000},
      {271, 0x100000}, {272, 0x200000}, {273, 0x400000},  {354, 0x400},   {355, 0x800},
      {356, 0x1000},   {234, 0},        {236, 0},         {241, 0},       {243, 0},
      {350, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.bits, reduce(c.production, {0})) << "production " << c.production;
  }
}

TEST_F(DeclarationActionsTest, SequencesCombineThroughTheParseEnvironment) {
  // Two longs become long long; the cv sequence of declarators only or-s.
  EXPECT_EQ(UM_LONG_LONG, reduce(233, {UM_LONG, UM_LONG}));
  EXPECT_EQ(UM_LONG | UM_UNSIGNED | CV_CONST, reduce(238, {UM_UNSIGNED | CV_CONST, UM_LONG}));
  EXPECT_EQ(0, parser.errors);
  // A repeated qualifier passes silently in C, a repeated type word does not.
  EXPECT_EQ(CV_CONST, reduce(240, {CV_CONST, CV_CONST}));
  EXPECT_EQ(0, parser.errors);
  reduce(245, {UM_INT, UM_INT});
  EXPECT_EQ(1, parser.errors);
  EXPECT_EQ(CV_CONST | CV_VOLATILE, reduce(353, {CV_CONST | CV_VOLATILE, CV_CONST}));
  EXPECT_EQ(1, parser.errors);
}

TEST_F(DeclarationActionsTest, DeclSpecifierSplitsFlagsAndCvFromTheTypeKeywords) {
  struct Case {
    int production;
    std::vector<SemanticValue> rhs;
    DeclFlagSet dflags;
    SimpleTypeId id;
    CvQualifiers cv;
  } cases[] = {
      // int const static
      {221, {UM_INT, CV_CONST | DF_STATIC}, DF_STATIC, ST_INT, CV_CONST},
      // static const unsigned long long
      {222,
       {DF_STATIC | CV_CONST, UM_UNSIGNED, UM_LONG_LONG},
       DF_STATIC,
       ST_UNSIGNED_LONG_LONG_INT,
       CV_CONST},
      // typedef long double volatile
      {222,
       {DF_TYPEDEF, UM_LONG, UM_DOUBLE | CV_VOLATILE},
       DF_TYPEDEF,
       ST_LONG_DOUBLE,
       CV_VOLATILE},
      // char (no trailing words)
      {221, {UM_CHAR, 0}, 0, ST_CHAR, CV_NONE},
  };
  for (const Case& c : cases) {
    Declaration* d = nodeOf<Declaration>(reduceVector(c.production, c.rhs));
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(c.dflags, d->dflags);
    EXPECT_EQ(nullptr, d->decllist);
    EXPECT_EQ(c.id, d->spec->asTS_simple()->id);
    EXPECT_EQ(c.cv, d->spec->cv);
  }
  EXPECT_EQ(0, parser.errors);
}

TEST_F(DeclarationActionsTest, DeclSpecifierWithNamedElaboratedAndTypeofTypes) {
  Declaration* named =
      nodeOf<Declaration>(reduce(220, {DF_EXTERN, valueOf(pqName("T")), CV_CONST}));
  EXPECT_EQ(DF_EXTERN, named->dflags);
  EXPECT_EQ(CV_CONST, named->spec->cv);
  EXPECT_FALSE(named->spec->asTS_name()->typenameUsed);
  EXPECT_STREQ("T", named->spec->asTS_name()->name->getName());

  // struct S const: the cv goes into the specifier node itself.
  TypeSpecifier* elaborated = new TS_elaborated(LOC_UNKNOWN, TI_STRUCT, pqName("S"));
  Declaration* withElaborated = nodeOf<Declaration>(reduce(223, {valueOf(elaborated), CV_CONST}));
  EXPECT_EQ(elaborated, withElaborated->spec);
  EXPECT_EQ(CV_CONST, elaborated->cv);

  ASTTypeof* operand = new TS_typeof_type(typeId(simple(ST_INT), abstractName()));
  Declaration* withTypeof =
      nodeOf<Declaration>(reduce(226, {DF_REGISTER, valueOf(operand), CV_VOLATILE}));
  EXPECT_EQ(DF_REGISTER, withTypeof->dflags);
  EXPECT_EQ(operand, withTypeof->spec->asTS_typeof()->atype);
  EXPECT_EQ(CV_VOLATILE, withTypeof->spec->cv);
}

TEST_F(DeclarationActionsTest, TypedefWithTypeKeywordIsReportedByTolerance) {
  struct Case {
    Tolerance tolerance;
    int errors;
    int warnings;
  } cases[] = {{TOL_ERROR, 1, 0}, {TOL_ACCEPT, 0, 0}, {TOL_WARN, 0, 1}};
  for (const Case& c : cases) {
    parser.errors = parser.warnings = 0;
    lang.typedefWithTypeKeyword = c.tolerance;
    testing::internal::CaptureStdout();
    Declaration* d =
        nodeOf<Declaration>(reduce(228, {DF_TYPEDEF, valueOf(pqName("T")), UM_INT, 0}));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(c.errors, parser.errors);
    EXPECT_EQ(c.warnings, parser.warnings);
    EXPECT_EQ(
        c.errors + c.warnings > 0,
        out.find("typedef and type keyword in a single type specifier (gcc2 bug accepts it)") !=
            std::string::npos);
    EXPECT_EQ(DF_TYPEDEF, d->dflags);
    EXPECT_TRUE(d->spec->isTS_name());
  }
}

TEST_F(DeclarationActionsTest, TypeSpecifierKeepsOnlyTheCvBits) {
  TypeSpecifier* s1 =
      nodeOf<TypeSpecifier>(reduce(281, {CV_CONST, UM_SIGNED, UM_CHAR | CV_VOLATILE}));
  EXPECT_EQ(ST_SIGNED_CHAR, s1->asTS_simple()->id);
  EXPECT_EQ(CV_CONST | CV_VOLATILE, s1->cv);

  TypeSpecifier* s2 =
      nodeOf<TypeSpecifier>(reduce(279, {CV_RESTRICT, valueOf(pqName("T")), CV_CONST}));
  EXPECT_EQ(CV_RESTRICT | CV_CONST, s2->cv);

  TypeSpecifier* elaborated = new TS_elaborated(LOC_UNKNOWN, TI_UNION, pqName("U"));
  elaborated->cv = CV_VOLATILE;
  EXPECT_EQ(valueOf(elaborated), reduce(283, {CV_CONST, valueOf(elaborated), 0}));
  EXPECT_EQ(CV_CONST | CV_VOLATILE, elaborated->cv);

  // short long: an impossible combination, reported by the environment.
  testing::internal::CaptureStdout();
  TypeSpecifier* bad = nodeOf<TypeSpecifier>(reduce(280, {UM_SHORT, UM_LONG}));
  EXPECT_NE(std::string::npos,
            testing::internal::GetCapturedStdout().find("malformed type: short long"));
  EXPECT_EQ(ST_ERROR, bad->asTS_simple()->id);
}

TEST_F(DeclarationActionsTest, SimpleDeclarationFillsTheSpecifiersDeclaration) {
  Declaration* specifier = nodeOf<Declaration>(reduce(221, {UM_INT, 0}));
  Declarator* list = new Declarator(dName("x"), nullptr);
  EXPECT_EQ(valueOf(specifier), reduce(217, {valueOf(specifier), valueOf(list), 0}));
  EXPECT_EQ(list, specifier->decllist);
  Declaration* bare = nodeOf<Declaration>(reduce(221, {UM_INT, 0}));
  EXPECT_EQ(valueOf(bare), reduce(218, {valueOf(bare), 0}));
  EXPECT_EQ(nullptr, bare->decllist);
}

TEST_F(DeclarationActionsTest, ValuesTakenByAnotherParseCancel) {
  // Specifiers changed in place reach a second parse as null.
  std::string trace = cancelTrace([&] {
    EXPECT_EQ(0u, reduce(217, {0, valueOf(new Declarator(dName("x"), nullptr)), 0}));
    EXPECT_EQ(0u, reduce(224, {DF_STATIC, 0, 0}));
    EXPECT_EQ(0u, reduce(328, {0, 0, valueOf(new IN_expr(LOC_UNKNOWN, nullptr))}));
  });
  EXPECT_EQ(cancelLine("declaration specifier already taken by another parse") +
                cancelLine("type specifier already taken by another parse") +
                cancelLine("initializer list already taken by another parse"),
            trace);
  EXPECT_EQ(0u, reduce(379, {0, valueOf(new Declarator(abstractName(), nullptr))}));
}

TEST_F(DeclarationActionsTest, TopFormsWrapTheirDeclarations) {
  Declaration* decl = new Declaration(0, simple(ST_INT), nullptr);
  TopForm* form = nodeOf<TopForm>(reduce(204, {valueOf(decl)}));
  EXPECT_EQ(decl, form->asTF_decl()->decl);
  EXPECT_EQ(LOC_UNKNOWN, form->loc);

  E_stringLit* text = new E_stringLit(intern("\"nop\""), nullptr);
  EXPECT_EQ(text, nodeOf<TopForm>(reduce(209, {valueOf(text)}))->asTF_asm()->text);
  EXPECT_EQ(valueOf(text), reduce(304, {0, 0, valueOf(text), 0, 0}));
  EXPECT_EQ(valueOf(text), reduce(306, {0, CV_VOLATILE, 0, valueOf(text), 0, 0, 0}));

  TranslationUnit* unit = new TranslationUnit(new OwnerTailList<TopForm>);
  TF_linkage* block =
      nodeOf<TopForm>(reduce(308, {0, name("\"C\""), 0, valueOf(unit), 0}))->asTF_linkage();
  EXPECT_STREQ("\"C\"", block->linkageType);
  EXPECT_EQ(unit, block->forms);
  TF_one_linkage* one =
      nodeOf<TopForm>(reduce(309, {0, name("\"C\""), valueOf(form)}))->asTF_one_linkage();
  EXPECT_EQ(form, one->form);
}

TEST_F(DeclarationActionsTest, ImplicitIntTopLevelDeclaration) {
  Declarator* list = new Declarator(dName("x"), nullptr);
  lang.allowImplicitInt = false;
  std::string trace = cancelTrace([&] {
    EXPECT_EQ(0u, reduce(215, {DF_STATIC, valueOf(list), 0}));
  });
  EXPECT_EQ(cancelLine("implicit-int top-level Declaration in non-implicit-int language"), trace);

  lang.allowImplicitInt = true;
  Declaration* d =
      nodeOf<TopForm>(reduce(215, {DF_STATIC | CV_CONST, valueOf(list), 0}))->asTF_decl()->decl;
  EXPECT_EQ(DF_STATIC, d->dflags);
  EXPECT_EQ(ST_IMPLICIT_INT, d->spec->asTS_simple()->id);
  EXPECT_EQ(CV_NONE, d->spec->cv);
  EXPECT_EQ(list, d->decllist);
}

TEST_F(DeclarationActionsTest, TypeNamesAndDestructorNames) {
  PQ_qualifier* global = nodeOf<PQName>(reduce(287, {0, valueOf(pqName("T"))}))->asPQ_qualifier();
  EXPECT_EQ(nullptr, global->qualifier);
  EXPECT_STREQ("T", global->rest->getName());

  EXPECT_STREQ("N", nodeOf<PQName>(reduce(288, {name("N")}))->asPQ_name()->name);

  TemplateArgument* args = new TA_nontype(new E_intLit(intern("1")), nullptr);
  PQ_qualifier* q =
      nodeOf<PQName>(reduce(291, {name("A"), 0, valueOf(args), 0, 0, valueOf(pqName("B"))}))
          ->asPQ_qualifier();
  EXPECT_STREQ("A", q->qualifier);
  EXPECT_EQ(args, q->templArgs);

  // "template" before a template name puts a marker before its arguments.
  PQ_template* tmpl = new PQ_template(LOC_UNKNOWN, intern("C"), args);
  EXPECT_EQ(valueOf(static_cast<PQName*>(tmpl)),
            reduce(293, {0, valueOf(static_cast<PQName*>(tmpl))}));
  ASSERT_TRUE(tmpl->templArgs->isTA_templateUsed());
  EXPECT_EQ(args, tmpl->templArgs->next);
  PQ_qualifier* used = nodeOf<PQName>(reduce(294, {0, name("D"), 0, 0, 0, 0, valueOf(pqName("E"))}))
                           ->asPQ_qualifier();
  EXPECT_TRUE(used->templateUsed());
  EXPECT_EQ(nullptr, used->templArgs->next);

  // Destructor names are interned with their tilde.
  EXPECT_EQ(intern("~S"), nodeOf<PQName>(reduce(344, {0, name("S")}))->asPQ_name()->name);
  PQ_template* dtorTemplate =
      nodeOf<PQName>(reduce(345, {0, name("S"), 0, valueOf(args), 0}))->asPQ_template();
  EXPECT_EQ(intern("~S"), dtorTemplate->name);
  PQ_qualifier* scoped =
      nodeOf<PQName>(reduce(348, {0, name("A"), 0, 0, 0, 0, valueOf(pqName("~A"))}))
          ->asPQ_qualifier();
  EXPECT_TRUE(scoped->templateUsed());
}

TEST_F(DeclarationActionsTest, ElaboratedTypeSpecifiers) {
  TS_elaborated* cls =
      nodeOf<TypeSpecifier>(reduce(274, {TI_CLASS, valueOf(pqName("C"))}))->asTS_elaborated();
  EXPECT_EQ(TI_CLASS, cls->keyword);
  EXPECT_EQ(
      TI_ENUM,
      nodeOf<TypeSpecifier>(reduce(277, {0, 0, valueOf(pqName("E"))}))->asTS_elaborated()->keyword);
  EXPECT_TRUE(
      nodeOf<TypeSpecifier>(reduce(276, {0, valueOf(pqName("T"))}))->asTS_name()->typenameUsed);
}

TEST_F(DeclarationActionsTest, EnumeratorsLinkInSourceOrder) {
  // enum E { A, B = 2, }: the trailing comma ends the list.
  SemanticValue b = reduce(303, {name("B"), 0, valueOf(new E_intLit(intern("2")))});
  SemanticValue rest = reduce(301, {b, 0, reduce(299, {})});
  SemanticValue list = reduce(301, {reduce(302, {name("A")}), 0, rest});
  TS_enumSpec* specifier =
      nodeOf<TypeSpecifier>(reduce(296, {0, name("E"), 0, list, 0}))->asTS_enumSpec();
  EXPECT_STREQ("E", specifier->name);
  ASSERT_NE(nullptr, specifier->elts);
  EXPECT_STREQ("A", specifier->elts->name);
  EXPECT_EQ(nullptr, specifier->elts->expr);
  EXPECT_STREQ("B", specifier->elts->next->name);
  EXPECT_EQ(nullptr, specifier->elts->next->next);

  // enum __attribute__((x)) N::E {} takes the final name.
  PQName* qualified = new PQ_qualifier(LOC_UNKNOWN, intern("N"), nullptr, pqName("E"));
  EXPECT_STREQ("E", nodeOf<TypeSpecifier>(reduce(298, {0, 0, valueOf(qualified), 0, 0, 0}))
                        ->asTS_enumSpec()
                        ->name);
  EXPECT_EQ(nullptr, nodeOf<TypeSpecifier>(reduce(295, {0, 0, 0, 0}))->asTS_enumSpec()->name);

  // A head that is already linked fails the list assertion.
  EXPECT_THROW(reduce(301, {list, 0, 0}), x_assert);
}

TEST_F(DeclarationActionsTest, InitDeclaratorsLinkAcrossAmbiguities) {
  Declarator* head = nodeOf<Declarator>(reduce(313, {valueOf(dName("a"))}));
  Declarator* alternative = new Declarator(dName("a"), nullptr);
  head->ambiguity = alternative;
  Declarator* second = nodeOf<Declarator>(
      reduce(314, {valueOf(dName("b")), valueOf(new IN_expr(LOC_UNKNOWN, nullptr))}));
  EXPECT_NE(nullptr, second->init);
  EXPECT_EQ(valueOf(head), reduce(312, {valueOf(head), 0, 0, valueOf(second)}));
  EXPECT_EQ(second, head->next);
  EXPECT_EQ(second, alternative->next);
  EXPECT_THROW(reduce(311, {valueOf(head), 0, valueOf(second)}), x_assert);
}

TEST_F(DeclarationActionsTest, Initializers) {
  Expression* one = new E_intLit(intern("1"));
  IN_expr* simpleInit = nodeOf<Initializer>(reduce(317, {valueOf(one)}))->asIN_expr();
  EXPECT_EQ(one, simpleInit->e);
  EXPECT_EQ(valueOf(static_cast<Initializer*>(simpleInit)),
            reduce(315, {0, valueOf(static_cast<Initializer*>(simpleInit))}));

  ArgExpression* args = new ArgExpression(one);
  EXPECT_EQ(args, nodeOf<Initializer>(reduce(316, {0, valueOf(args), 0}))->asIN_ctor()->args);

  // x: 1, the old designator form.
  IN_designated* old =
      nodeOf<Initializer>(
          reduce(320, {name("x"), 0, valueOf(static_cast<Initializer*>(simpleInit))}))
          ->asIN_designated();
  EXPECT_STREQ("x", old->designator_list->asFieldDesignator()->id);
  EXPECT_EQ(simpleInit, old->init);
  Designator* designators = new FieldDesignator(LOC_UNKNOWN, intern("y"));
  EXPECT_EQ(designators,
            nodeOf<Initializer>(
                reduce(322, {valueOf(designators), valueOf(static_cast<Initializer*>(simpleInit))}))
                ->asIN_designated()
                ->designator_list);

  // { a, b }, and {}.
  SemanticValue list = reduce(327, {reduce(317, {valueOf(one)})});
  EXPECT_EQ(list, reduce(328, {list, 0, reduce(317, {valueOf(one)})}));
  EXPECT_EQ(list, reduce(323, {0, list, reduce(326, {}), 0}));
  EXPECT_EQ(2, nodeOf<Initializer>(list)->asIN_compound()->inits.count());
  EXPECT_TRUE(nodeOf<Initializer>(reduce(324, {0, 0}))->asIN_compound()->inits.isEmpty());
}

TEST_F(DeclarationActionsTest, DeclaratorsAreBuiltOutsideIn) {
  // int (*p)[4]
  SemanticValue p = reduce(337, {valueOf(pqName("p"))});
  SemanticValue pointer = reduce(329, {0, CV_CONST, reduce(332, {p})});
  SemanticValue grouped = reduce(341, {0, pointer, 0});
  SemanticValue array = reduce(340, {grouped, 0, valueOf(new E_intLit(intern("4"))), 0});
  EXPECT_EQ("D_array D_grouping D_pointer D_name", shape(nodeOf<IDeclarator>(array)));
  EXPECT_EQ(CV_CONST, nodeOf<IDeclarator>(pointer)->asD_pointer()->cv);
  EXPECT_EQ(LOC_UNKNOWN, nodeOf<IDeclarator>(array)->loc);

  // * const __attribute__ volatile x, and &x, and C::* x.
  EXPECT_EQ(CV_CONST | CV_VOLATILE,
            nodeOf<IDeclarator>(reduce(335, {0, CV_CONST, 0, CV_VOLATILE, valueOf(dName("x"))}))
                ->asD_pointer()
                ->cv);
  EXPECT_EQ("D_reference D_name",
            shape(nodeOf<IDeclarator>(reduce(330, {0, valueOf(dName("x"))}))));
  D_ptrToMember* member =
      nodeOf<IDeclarator>(reduce(331, {valueOf(pqName("C")), 0, 0, valueOf(dName("x"))}))
          ->asD_ptrToMember();
  EXPECT_STREQ("C", member->nestedName->getName());

  // f(int) const, with the parameter list passed through.
  ASTTypeId* params = typeId(simple(ST_INT), abstractName());
  D_func* f =
      nodeOf<IDeclarator>(reduce(339, {valueOf(dName("f")), 0, valueOf(params), 0, CV_CONST, 0}))
          ->asD_func();
  EXPECT_EQ(params, f->params);
  EXPECT_EQ(CV_CONST, f->cv);
  EXPECT_EQ(nullptr, f->kAndR_params);

  // Abstract: (*)(...) and [] over an empty name.
  SemanticValue empty = reduce(366, {});
  EXPECT_EQ("D_name", shape(nodeOf<IDeclarator>(empty)));
  EXPECT_EQ(nullptr, nodeOf<IDeclarator>(empty)->asD_name()->name);
  SemanticValue abstractPointer = reduce(370, {0, reduce(360, {0, 0, reduce(358, {})}), 0});
  SemanticValue abstractFunc = reduce(368, {abstractPointer, 0, reduce(375, {0}), 0, 0, 0});
  EXPECT_EQ("D_func D_grouping D_pointer D_name", shape(nodeOf<IDeclarator>(abstractFunc)));
  EXPECT_EQ("D_array D_name", shape(nodeOf<IDeclarator>(reduce(369, {reduce(366, {}), 0, 0, 0}))));
}

TEST_F(DeclarationActionsTest, FunctionsReturningFunctionsOrArraysCancel) {
  IDeclarator* func = new D_func(LOC_UNKNOWN, dName("f"), nullptr, CV_NONE, nullptr, nullptr);
  std::string trace = cancelTrace([&] {
    EXPECT_EQ(0u, reduce(339, {valueOf(func), 0, 0, 0, 0, 0}));
    EXPECT_EQ(0u, reduce(368, {valueOf(func), 0, 0, 0, 0, 0}));
    EXPECT_EQ(0u, reduce(340, {valueOf(func), 0, 0, 0}));
    EXPECT_EQ(0u, reduce(369, {valueOf(func), 0, 0, 0}));
  });
  EXPECT_EQ(
      cancelLine("function returning a function") + cancelLine("function returning a function") +
          cancelLine("function returning an array") + cancelLine("function returning an array"),
      trace);
  // "[const]" does no check.
  EXPECT_EQ("D_array D_func D_name",
            shape(nodeOf<IDeclarator>(reduce(342, {valueOf(func), 0, CV_CONST, 0}))));
}

TEST_F(DeclarationActionsTest, ImplicitIntFilterDropsAbstractFunctionReadings) {
  // int (x); in implicit-int C: the reading as an abstract function with one
  // parameter of implicit type leaves no reading.
  lang.allowImplicitInt = true;
  ASTTypeId* implicit = typeId(simple(ST_IMPLICIT_INT), dName("x"));
  EXPECT_EQ(0u, reduce(368, {valueOf(abstractName()), 0, valueOf(implicit), 0, 0, 0}));
  // With a named base the filter keeps the list.
  ASTTypeId* kept = typeId(simple(ST_IMPLICIT_INT), dName("x"));
  EXPECT_EQ(kept, nodeOf<IDeclarator>(reduce(339, {valueOf(dName("f")), 0, valueOf(kept), 0, 0, 0}))
                      ->asD_func()
                      ->params);
  lang.allowImplicitInt = false;
  ASTTypeId* untouched = typeId(simple(ST_IMPLICIT_INT), dName("x"));
  EXPECT_EQ(untouched, nodeOf<IDeclarator>(
                           reduce(368, {valueOf(abstractName()), 0, valueOf(untouched), 0, 0, 0}))
                           ->asD_func()
                           ->params);
}

TEST_F(DeclarationActionsTest, TypeIdsAndParameterLists) {
  ASTTypeId* t = nodeOf<ASTTypeId>(reduce(357, {valueOf(simple(ST_CHAR)), reduce(358, {})}));
  EXPECT_EQ(ST_CHAR, t->spec->asTS_simple()->id);
  EXPECT_EQ(nullptr, t->decl->init);
  EXPECT_EQ("D_name", shape(t->decl->decl));

  // (int, ...) and (int ...) give the same two-element list.
  for (int production : {378, 376}) {
    SemanticValue first = reduce(379, {valueOf(simple(ST_INT)), reduce(386, {reduce(358, {})})});
    SemanticValue list =
        production == 378 ? reduce(378, {first, 0, reduce(375, {0})}) : reduce(376, {first, 0});
    ASTTypeId* head = nodeOf<ASTTypeId>(reduce(373, {list}));
    ASSERT_NE(nullptr, head->next) << production;
    EXPECT_EQ(ST_ELLIPSIS, head->next->spec->asTS_simple()->id);
    EXPECT_EQ(nullptr, head->next->decl->decl->asD_name()->name);
    EXPECT_EQ(nullptr, head->next->next);
  }
  EXPECT_EQ(0u, reduce(374, {}));

  // register int x = 3: the storage class is dropped, the default kept.
  Expression* three = new E_intLit(intern("3"));
  SemanticValue declarator = reduce(385, {valueOf(dName("x")), 0, valueOf(three)});
  ASTTypeId* withDefault = nodeOf<ASTTypeId>(reduce(380, {0, valueOf(simple(ST_INT)), declarator}));
  EXPECT_EQ(three, withDefault->decl->init->asIN_expr()->e);
  EXPECT_EQ(nodeOf<Declarator>(declarator),
            nodeOf<ASTTypeId>(reduce(381, {valueOf(simple(ST_INT)), 0, declarator}))->decl);
  EXPECT_NE(nullptr, nodeOf<Declarator>(reduce(387, {reduce(358, {}), 0, valueOf(three)}))->init);
}

TEST_F(DeclarationActionsTest, ImplicitIntParameters) {
  lang.allowImplicitInt = false;
  std::string trace = cancelTrace([&] {
    EXPECT_EQ(0u, reduce(382, {valueOf(dName("x"))}));
    EXPECT_EQ(0u, reduce(383, {0, valueOf(dName("x"))}));
  });
  EXPECT_EQ(cancelLine("implicit-int parameter definition in non-implicit-int language") +
                cancelLine("implicit-int parameter definition in non-implicit-int language"),
            trace);
  lang.allowImplicitInt = true;
  ASTTypeId* param = nodeOf<ASTTypeId>(reduce(383, {0, valueOf(dName("x"))}));
  EXPECT_EQ(ST_IMPLICIT_INT, param->spec->asTS_simple()->id);
  EXPECT_STREQ("x", param->decl->getDeclaredName()->getName());
}

}  // namespace
}  // namespace norba
