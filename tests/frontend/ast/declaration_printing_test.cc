/*
 * Checks the text the syntax-tree printer gives for declarators, functions, top-level forms,
 * allocation expressions and templates. Trees are built by hand, without a parser or type checker,
 * so the tests themselves attach the semantic objects that the printer reads, which come mostly
 * from a PrintWorld. The helpers build a declarator or function around a variable, printNode turns
 * the tree into text, and the whole string is compared. A tree on the heap is freed after it has
 * been printed, while the PrintWorld is still alive.
 */
#include <gtest/gtest.h>

#include <string>

#include "print_test_support.h"
#include "syntax_tree_test_support.h"

namespace norba {
namespace {

using testing_support::destroyTree;
using testing_support::interned;
using testing_support::printNode;
using testing_support::PrintWorld;

PQ_name* pqName(const char* name) { return new PQ_name(0, interned(name)); }

// A declarator of `name` with `init`, checked as `var`.
Declarator* declarator(IDeclarator* shape, Initializer* init, Variable* var) {
  Declarator* d = new Declarator(shape, init);
  // The printed type comes from this variable and not from the shape: `a` below is built as a
  // plain D_name, yet it prints as int a[2] because its variable has an array type.
  d->var = var;
  return d;
}

Declarator* named(const char* name, Initializer* init, Variable* var) {
  return declarator(new D_name(0, pqName(name)), init, var);
}

// A function definition whose declarator names `declared` and declares `var`.
Function* functionOf(PQName* declared, Variable* var, MemberInit* inits, Handler* handlers) {
  Declarator* d = declarator(
      new D_func(0, new D_name(0, declared), nullptr, CV_NONE, nullptr, nullptr), nullptr, var);
  // The ST_INT specifier is a fixed filler. A constructor built here gets it too and still prints
  // as C(), without a return type.
  Function* f = new Function(var->flags, new TS_simple(0, ST_INT), d, inits,
                             new S_compound(0, new OwnerTailList<Statement>), handlers);
  // `var` must have a function type, since the definition takes its funcType from it.
  f->funcType = var->type->asFunctionType();
  return f;
}

// Consumes `d`: the text is copied out before the tree is freed, so a caller must not use the
// declarator afterwards.
std::string printedText(Declarator* d) {
  const std::string text = printNode(d).text;
  destroyTree(d);
  return text;
}

TEST(DeclaratorPrinting, InitializersBitFieldsAndSpecialNames) {
  PrintWorld w;
  Type* intType = w.simple(ST_INT);
  CompoundType* c = w.makeClass("C");
  Variable* ctor = w.var("C", w.function(intType, {}, FF_CTOR));
  ctor->scope = c;
  Variable* specialization = w.var("f", w.function(intType));
  TemplateInfo* specInfo = w.templateInfo(specialization);
  specInfo->specializedPrimary = w.var("f", w.function(intType));
  STemplateArgument* arg = new STemplateArgument;
  arg->assignType(w.simple(ST_CHAR));
  specInfo->arguments.append(arg);

  auto* inits = new OwnerTailList<Initializer>;
  inits->append(new IN_expr(0, w.lit("1")));
  inits->append(new IN_expr(0, w.lit("2")));
  struct Case {
    const char* what;
    Declarator* decl;
    const char* text;
  };
  // A literal prints with its own blank and parentheses, and an argument list adds another pair,
  // which makes "int x ( (1))" from the argument 1. The names "conversion-operator" and
  // "constructor-special" are replaced in the output: the first becomes operator plus the
  // function's return type, the second the class name C. In the qualified case DF_STATIC is
  // printed and DF_MEMBER leaves no trace.
  const Case cases[] = {
      {"constructor call",
       named("x", new IN_ctor(0, new ArgExpression(w.lit("1"))), w.var("x", intType)),
       "int x ( (1))"},
      {"default construction", named("x", new IN_ctor(0, nullptr), w.var("x", intType)),
       "int x /*default-ctor-init*/"},
      {"bit-field",
       declarator(new D_bitfield(0, pqName("b"), w.lit("3")), nullptr,
                  w.var("b", intType, DF_MUTABLE)),
       "mutable int b: (3)"},
      {"compound initializer",
       named("a", new IN_compound(0, inits), w.var("a", w.arrayOf(intType, 2))),
       "int a[2]= {\n   (1),\n   (2)\n}"},
      {"conversion operator",
       named("conversion-operator", nullptr, w.var("op", w.function(intType))),
       "operator int /*anon*/ ()"},
      {"constructor", named("constructor-special", nullptr, ctor), "C()"},
      {"function specialization", named("f", nullptr, specialization), "int f<char /*anon*/>()"},
      {"qualified",
       declarator(new D_name(0, new PQ_qualifier(0, interned("N"), nullptr, pqName("v"))), nullptr,
                  w.var("v", intType, DF_STATIC | DF_MEMBER)),
       "static int N::v"},
  };
  // Each tree is built with the table and freed by this call, so an entry's `decl` can be printed
  // once.
  for (const Case& c : cases) EXPECT_EQ(printedText(c.decl), c.text) << c.what;
}

TEST(FunctionPrinting, MemberInitializersAndHandlers) {
  PrintWorld w;
  CompoundType* c = w.makeClass("C");
  Variable* ctor = w.var("C", w.function(w.simple(ST_INT), {}, FF_CTOR));
  ctor->scope = c;
  // A null argument list still prints an empty pair of parentheses, giving "b ()" beside "a (
  // (1))" for the initializer with an argument.
  MemberInit* second = new MemberInit(pqName("b"), nullptr);
  MemberInit* first = new MemberInit(pqName("a"), new ArgExpression(w.lit("1")));
  first->next = second;
  ASTTypeId* caught = w.typeId(w.simple(ST_ELLIPSIS));
  // The helper's specifier is freed before the field is overwritten, as nothing else here would
  // still point to it.
  delete caught->spec;
  caught->spec = new TS_simple(0, ST_ELLIPSIS);
  Handler* handler = new Handler(caught, new S_compound(0, new OwnerTailList<Statement>));
  Function* f = functionOf(pqName("constructor-special"), ctor, first, handler);
  const testing_support::Printed printed = printNode(f);
  // The handler is what turns the body into a try block. The line break after the last brace is
  // missing from the text and shows up as the one held newline.
  EXPECT_EQ(printed.text, "C():a ( (1)),b ()\ntry {}\ncatch (...) {\n}");
  EXPECT_EQ(printed.heldNewlines, 1);
  destroyTree(f);
}

TEST(TopFormPrinting, LinkageAndNamespaces) {
  PrintWorld w;
  auto declarationOf = [&](const char* name) {
    return new TF_decl(0, new Declaration(DF_NONE, new TS_simple(0, ST_INT),
                                          named(name, nullptr, w.var(name, w.simple(ST_INT)))));
  };
  // The spelled-out vector parameter lets callers pass {} or a braced list of TF_decl pointers,
  // which convert to TopForm pointers.
  auto formsOf = [](std::vector<TopForm*> forms) {
    return testing_support::heapList<TopForm>(forms);
  };
  struct Case {
    const char* what;
    TopForm* form;
    const char* text;
  };
  const Case cases[] = {
      {"linkage block",
       new TF_linkage(0, interned("\"C\""), new TranslationUnit(formsOf({declarationOf("x")}))),
       "extern \"C\"  {\n  int x;\n}"},
      {"one linkage", new TF_one_linkage(0, interned("\"C\""), declarationOf("y")),
       "extern \"C\" int y;"},
      {"namespace", new TF_namespaceDefn(0, interned("N"), formsOf({declarationOf("z")})),
       "namespace N {\nint z;\n} /* namespace N */"},
      {"unnamed namespace", new TF_namespaceDefn(0, nullptr, formsOf({})),
       "namespace /*anon*/ {\n} /* namespace (anon) */"},
      {"using directive", new TF_namespaceDecl(0, new ND_usingDir(pqName("N"))),
       "using namespace N;"},
      {"namespace alias", new TF_namespaceDecl(0, new ND_alias(interned("M"), pqName("N"))),
       "namespace M = N;"},
      {"asm", new TF_asm(0, new E_stringLit(interned("\"nop\""), nullptr)), "asm(\"nop\");"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(printNode(c.form).text, c.text) << c.what;
    destroyTree(c.form);
  }
}

TEST(ExpressionPrinting, AllocationsConstructionsAndResolvedFields) {
  PrintWorld w;
  Type* intType = w.simple(ST_INT);
  CompoundType* c = w.makeClass("C");
  E_variable* count = w.ref("n");
  E_new* array = new E_new(true, new ArgExpression(w.ref("p")), w.typeId(intType), nullptr);
  // The size expression is attached after construction and stays the test's to free: it is
  // destroyed separately, after the allocation that refers to it has been printed and destroyed.
  array->arraySize = count;
  EXPECT_EQ(array->exprToString(), " (::new  ( (p))int  [ (n)])");
  destroyTree(array);
  destroyTree(count);

  E_new* constructed = new E_new(false, nullptr, w.typeId(w.typeOf(c)),
                                 new ArgExpressionListOpt(new ArgExpression(w.lit("2"))));
  EXPECT_EQ(constructed->exprToString(), " (new class C /*anon*/ ( (2)))");
  destroyTree(constructed);

  E_constructor* made = new E_constructor(new TS_simple(0, ST_INT), new ArgExpression(w.lit("1")));
  // The checked type wins over the written specifier: the node is built with int but prints class
  // C.
  made->type = w.typeOf(c);
  EXPECT_EQ(made->exprToString(), " (class C /*anon*/ ( (1)))");
  destroyTree(made);

  E_fieldAcc* field = new E_fieldAcc(w.ref("s"), pqName("written"));
  // Once the field is resolved, its variable supplies the name, so the access prints m and not the
  // name it was written with.
  field->field = w.var("m", intType);
  EXPECT_EQ(field->exprToString(), " ( (s).m)");
  destroyTree(field);
}

TEST(TemplatePrinting, InstantiationsFollowTheirTemplate) {
  PrintWorld w;
  Type* intType = w.simple(ST_INT);
  Variable* f = w.var("f", w.function(intType));
  TemplateInfo* ti = w.templateInfo(f);
  ti->params.append(w.var("T", intType, DF_TEMPL_PARAM));
  // Without a definition attached, this instantiation is listed as a declaration marked "decl but
  // not defn".
  Variable* declaredOnly = w.var("f", w.function(intType));
  ti->instantiations.append(declaredOnly);
  Variable* defined = w.var("f", w.function(intType));
  TemplateInfo* definedInfo = w.templateInfo(defined);
  definedInfo->instantiationOf = f;
  STemplateArgument* arg = new STemplateArgument;
  arg->assignInt(3);
  definedInfo->arguments.append(arg);
  Function* definition = functionOf(pqName("f"), defined, nullptr, nullptr);
  defined->funcDefn = definition;
  ti->instantiations.append(defined);

  TD_func td(new TP_type(0, interned("T"), nullptr, nullptr),
             functionOf(pqName("f"), f, nullptr, nullptr));
  const std::string text = printNode(&td).text;
  // Instantiations appear in the order they were appended. The text of the declared one is
  // computed from the variable, so the comparison fixes the lines around it and not its spelling.
  EXPECT_EQ(text,
            "template <class T>\n"
            "int f() {}\n"
            "#if 0    // instantiations of int f()\n" +
                std::string(declaredOnly->toQualifiedCText().c_str()) +
                ";    // decl but not defn\n"
                "int f</*int*/ 3>() {}\n"
                "#endif   // instantiations of f\n");
  // The definition hangs on the variable and is not a child of `td`, so it needs its own release.
  destroyTree(definition);
}

TEST(TemplatePrinting, ClassTemplateListsItsInstances) {
  PrintWorld w;
  // A class frees the template information of its typedef variable.
  CompoundType* primary = w.makeClass("C");
  TemplateInfo* ti = new TemplateInfo(LOC_UNKNOWN, primary->typedefVar);
  ti->params.append(w.var("T", w.simple(ST_INT), DF_TEMPL_PARAM));
  CompoundType* instance = w.makeClass("C");
  TemplateInfo* instanceInfo = new TemplateInfo(LOC_UNKNOWN, instance->typedefVar);
  instanceInfo->instantiationOf = primary->typedefVar;
  STemplateArgument* arg = new STemplateArgument;
  arg->assignInt(1);
  instanceInfo->arguments.append(arg);
  ti->instantiations.append(instance->typedefVar);

  TS_classSpec* specifier = new TS_classSpec(0, TI_CLASS, pqName("C"), nullptr,
                                        new MemberList(new OwnerTailList<Member>));
  // The specifier leads to the class, and through it to the template information with the
  // instances. `instance` gets no specifier of its own, which is why it is listed as "body not
  // instantiated".
  specifier->ctype = primary;
  TD_decl td(new TP_type(0, interned("T"), nullptr, nullptr),
             new Declaration(DF_NONE, specifier, nullptr));
  EXPECT_EQ(printNode(&td).text,
            "template <class T>\n"
            "class C {\n"
            "};\n"
            "#if 0    // instantiations of C\n"
            "// C /*anon*/;     // body not instantiated\n"
            "#endif   // instantiations of C\n");
}

}  // namespace
}  // namespace norba
