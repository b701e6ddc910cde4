/*
 * Compares the exact text, blanks and parentheses included, that printing gives for expressions,
 * template arguments, statements, types, names and declarations. The trees are put together by
 * hand from a PrintWorld's variables and types, printed through exprToString(), printNode() or
 * typeText(), and then destroyed by the test, while the variables and types stay with the world.
 * Nodes that lack what printing needs are expected to stop at an assertion, whose condition
 * failedCondition() returns. One test runs this program a second time to see the trace output.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/support/assertion_capture.h"
#include "frontend/ast/name_text.h"
#include "frontend/sema/dependent_types.h"
#include "frontend/sema/front_end_links.h"
#include "frontend/types/type_printing.h"
#include "print_test_support.h"
#include "syntax_tree_test_support.h"

namespace norba {
namespace {

using testing_support::destroyTree;
using testing_support::interned;
using testing_support::printNode;
using testing_support::PrintWorld;
using testing_support::typeText;

// Wraps the expressions in a chain linked by next, in the order given. While last is null the new
// link goes into first, afterwards into the previous node, so an empty vector gives a null chain,
// as for a call without arguments.
ArgExpression* args(std::vector<Expression*> exprs) {
  ArgExpression* first = nullptr;
  ArgExpression* last = nullptr;
  for (Expression* e : exprs) {
    ArgExpression* a = new ArgExpression(e);
    (last ? last->next : first) = a;
    last = a;
  }
  return first;
}

FullExpression* full(Expression* e) { return new FullExpression(e); }
Statement* exprStatement(Expression* e) { return new S_expr(LOC_UNKNOWN, full(e)); }
Condition* cond(Expression* e) { return new CN_expr(full(e)); }

// Destroys the expression after copying its text, so a tree can be passed here once, and a value
// that a variable points to has to be freed separately.
std::string exprText(Expression* e) {
  const std::string text = e->exprToString().c_str();
  destroyTree(e);
  return text;
}

// An expression prints as a blank, an opening parenthesis, its content and a closing one, and
// operands do the same inside it. For a + 1 the content is " (a)", "+" and " (1)", which gives " (
// (a)+ (1))". Two cases drop a level: a grouping prints just its operand, and the address of a
// variable names it directly, " (&x)", while the address of a dereference keeps the inner
// parentheses.
TEST(ExpressionPrinting, EveryExpressionIsParenthesisedAfterABlank) {
  PrintWorld w;
  Variable* p = w.var("p", w.pointerTo(w.simple(ST_INT)));
  struct Case {
    const char* what;
    Expression* expr;
    const char* text;
  };
  const Case cases[] = {
      {"literal", w.lit("1"), " (1)"},
      {"true", new E_boolLit(true), " (1)"},
      {"sum", new E_binary(w.ref("a"), BIN_PLUS, w.lit("1")), " ( (a)+ (1))"},
      {"call", new E_funCall(w.ref("f"), args({w.ref("x")})), " ( (f) ( (x)))"},
      {"call of two", new E_funCall(w.ref("f"), args({w.ref("x"), w.lit("2")})),
       " ( (f) ( (x),  (2)))"},
      {"cast", new E_cast(w.typeId(w.simple(ST_INT)), w.ref("x")), " ( (int /*anon*/) (x))"},
      {"postfix", new E_effect(EFF_POSTINC, w.ref("x")), " ( (x)++/*postfix*/)"},
      {"prefix", new E_effect(EFF_PREINC, w.ref("x")), " (++/*prefix*/ (x))"},
      {"address of variable", new E_addrOf(w.ref("x")), " (&x)"},
      {"address of deref", new E_addrOf(new E_deref(w.ref(p))), " (& (* (p)))"},
      {"subscript", new E_binary(w.ref("a"), BIN_BRACKETS, w.ref("i")), " ( (a)[ (i)])"},
      {"grouping", new E_grouping(w.ref("a")), " (a)"},
      {"assignment", new E_assign(w.ref("x"), BIN_ASSIGN, w.lit("1")), " ( (x)= (1))"},
      {"compound assignment", new E_assign(w.ref("x"), BIN_PLUS, w.lit("1")), " ( (x)+= (1))"},
      {"conditional", new E_cond(w.ref("c"), w.ref("a"), w.ref("b")), " ( (c)? (a): (b))"},
      {"unary", new E_unary(UNY_MINUS, w.ref("x")), " (- (x))"},
      {"sizeof type", new E_sizeofType(w.typeId(w.simple(ST_INT))), " (sizeof (int /*anon*/))"},
      {"sizeof", new E_sizeof(w.ref("x")), " (sizeof (x))"},
      {"string pieces",
       new E_stringLit(interned("\"a\""), new E_stringLit(interned("\"b\""), nullptr)),
       " (\"a\" \"b\")"},
      {"keyword cast", new E_keywordCast(CK_STATIC, w.typeId(w.simple(ST_INT)), w.ref("x")),
       " (static_cast <int /*anon*/> ( (x)))"},
      {"delete array", new E_delete(true, true, w.ref(p)), " (::delete[] (p))"},
      {"rethrow", new E_throw(nullptr), " (throw)"},
      {"new", new E_new(false, nullptr, w.typeId(w.simple(ST_INT)), nullptr),
       " (new int /*anon*/)"},
      {"arrow", new E_arrow(w.ref(p), new PQ_name(0, interned("f"))), " ( (p)->f)"},
      {"unresolved field", new E_fieldAcc(w.ref("s"), new PQ_name(0, interned("f"))), " ( (s).f)"},
      {"qualified",
       new E_variable(new PQ_qualifier(0, nullptr, nullptr, new PQ_name(0, interned("x")))),
       " (::x)"},
  };
  for (const Case& c : cases) EXPECT_EQ(exprText(c.expr), c.text) << c.what;
}

// The prefix is put in front unchanged, so its own last blank and the one that opens the
// expression make two in a row. None of the three calls frees the tree, which serves them all.
TEST(ExpressionPrinting, StringEntryPoints) {
  PrintWorld w;
  Expression* e = new E_binary(w.ref("a"), BIN_MINUS, w.lit("2"));
  EXPECT_EQ(exprToString(e), " ( (a)- (2))");
  EXPECT_EQ(prefixedExprToString(" = ", e), " =  ( (a)- (2))");
  EXPECT_STREQ(exprToStaticText(e), " ( (a)- (2))");
  destroyTree(e);
}

// The trace stream reads "TWALK_VERBOSE" once at load, so the test runs this
// program again with it set; in that run it prints an expression.
TEST(TreeWalkTrace, LabelsEveryPrintWhenSetAtLoad) {
  // With tracing active this is the second run, or a run started with the variable already set.
  // Returning here keeps it from starting yet another process.
  if (treeWalkStream().isActive()) {
    PrintWorld w;
    Expression* e = w.lit("1");
    e->exprToString();
    destroyTree(e);
    return;
  }
  char self[4096];
  // readlink() writes no terminating zero, so one byte of the buffer is left free for it. The
  // length must be checked before it is used as an index, since a failure gives -1.
  const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
  ASSERT_GT(length, 0);
  self[length] = '\0';
  // popen() hands the command to a shell: the quotes keep a path with blanks in one piece, and the
  // filter limits the second run to this test.
  const std::string command = std::string("TWALK_VERBOSE= '") + self +
                              "' --gtest_filter=TreeWalkTrace.LabelsEveryPrintWhenSetAtLoad";
  FILE* child = popen(command.c_str(), "r");
  ASSERT_NE(child, nullptr);
  std::string output;
  char buffer[512];
  while (size_t got = fread(buffer, 1, sizeof(buffer), child)) output.append(buffer, got);
  // pclose() waits for the second run and gives its status, so a failure there fails this run as
  // well.
  EXPECT_EQ(pclose(child), 0);
  // Three nested scopes write their labels at depths 0, 1 and 2, each after a newline and as many
  // blanks as its depth. The text is searched for rather than compared whole because the test
  // framework prints around it.
  EXPECT_NE(output.find("\n:::::Expression::exprToString\n\n :::::Expression\n"
                        "\n  :::::E_intLit::iprint\n"),
            std::string::npos)
      << output;
}

// A reference to a bound parameter prints the parameter's value in place of its name: the value 3
// gives " (3)", and the reference adds its own pair around that. With the flag set but no value
// there is nothing to print, and the assertion on var->value fails.
TEST(ExpressionPrinting, BoundTemplateParameterPrintsItsValue) {
  PrintWorld w;
  Variable* n = w.var("N", w.simple(ST_INT), DF_TEMPL_PARAM | DF_BOUND_TPARAM);
  n->value = w.lit("3");
  EXPECT_EQ(exprText(w.ref(n)), " ( (3))");
  destroyTree(n->value);
  // The variable outlives the value just freed, so the pointer is cleared, which also sets up the
  // failing case below.
  n->value = nullptr;
  E_variable* unbound = w.ref(n);
  EXPECT_EQ(failedCondition([&] { unbound->exprToString(); }), "var->value");
  destroyTree(unbound);
}

// An instance's argument list starts with the arguments of the enclosing templates. The number of
// the primary's own parameters tells how many belong to the instance, counted from the end: of the
// two arguments here, 1 and char, one parameter leaves only char.
TEST(ExpressionPrinting, InstanceArgumentsLeaveOutThoseOfEnclosingTemplates) {
  PrintWorld w;
  Variable* primary = w.var("f", w.function(w.simple(ST_INT)));
  TemplateInfo* primaryInfo = w.templateInfo(primary);
  primaryInfo->params.append(w.var("T", w.simple(ST_INT), DF_TEMPL_PARAM));
  Variable* instance = w.var("f", w.function(w.simple(ST_INT)));
  TemplateInfo* ti = w.templateInfo(instance);
  ti->instantiationOf = primary;
  STemplateArgument* outer = new STemplateArgument;
  outer->assignInt(1);
  STemplateArgument* own = new STemplateArgument;
  own->assignType(w.simple(ST_CHAR));
  ti->arguments.append(outer);
  ti->arguments.append(own);
  EXPECT_EQ(exprText(w.ref(instance)), " (f<char /*anon*/>)");

  // With no parameters of its own the primary claims none of the two arguments, and the angle
  // brackets disappear too.
  primaryInfo->params.removeAll();
  EXPECT_EQ(exprText(w.ref(instance)), " (f)");
}

TEST(TemplateArgumentPrinting, EachKindHasItsText) {
  PrintWorld w;
  CompoundType* c = w.makeClass("C");
  Variable* member = w.var("m", w.simple(ST_INT));
  // The scope gives the member its "C::" prefix; the global variable has none and prints as a bare
  // name.
  member->scope = c;
  Variable* global = w.var("g", w.simple(ST_INT));
  E_intLit* dependent = w.lit("7");
  // Slots and expected texts share an index. Slot 0 stays as constructed and prints as STA_NONE,
  // and slot 7 gets nothing but its kind, since its text shows no further content.
  STemplateArgument args[8];
  args[1].assignType(w.simple(ST_INT));
  args[2].assignInt(-4);
  args[3].assignReference(global);
  args[4].assignPointer(global);
  args[5].assignMember(member);
  args[6].assignDepExpr(dependent);
  args[7].kind = STemplateArgument::STA_TEMPLATE;
  const char* texts[8] = {"STA_NONE",   "int /*anon*/",     "/*int*/ -4", "/*ref*/ g",
                          "/*ptr*/ &g", "/*member*/ &C::m", " (7)",       "template (?)"};
  for (int kind = 0; kind < 8; kind++) {
    FeStringBuilder text;
    StringBuilderOutStream out(text);
    CodeOutStream code(out);
    TypePrinterC printer;
    PrintContext env(printer, &code);
    printSTemplateArgument(env, args[kind]);
    EXPECT_STREQ(text.c_str(), texts[kind]) << kind;
    if (kind == 7) {
      // Done in the last round, after the valid text was compared, so that the invalid kind cannot
      // disturb another case.
      args[kind].kind = 9;
      EXPECT_EQ(failedCondition([&] { printSTemplateArgument(env, args[kind]); }), "bad kind");
    }
  }
  delete dependent;
}

// Each statement ends in a newline that is still held, so the expected texts stop before it and
// the count is 1. In the compound, the three blanks before the assignment are two of indentation
// and the one that opens an expression. In the for loop, the newline after the first semicolon
// belongs to the empty init statement and is released by the condition.
TEST(StatementPrinting, LayoutAndHeldNewlines) {
  PrintWorld w;
  struct Case {
    const char* what;
    Statement* stmt;
    const char* text;
    int held;
  };
  const Case cases[] = {
      {"compound",
       new S_compound(0, testing_support::heapList<Statement>(
                             {exprStatement(new E_assign(w.ref("x"), BIN_ASSIGN, w.lit("1")))})),
       " {\n   ( (x)= (1));\n}", 1},
      {"if without else", new S_if(0, cond(w.ref("c")), exprStatement(w.ref("x")), new S_skip(0)),
       "if ( (c)) (x);\nelse ;", 1},
      {"while", new S_while(0, cond(w.ref("c")), new S_break(0)), "while ( (c))break;", 1},
      {"do", new S_doWhile(0, new S_continue(0), full(w.ref("c"))), "do continue;\nwhile ( (c));",
       1},
      {"for", new S_for(0, new S_skip(0), cond(w.ref("c")), full(w.ref("i")), new S_skip(0)),
       "for (;\n (c); (i));", 1},
      {"return", new S_return(0, full(w.lit("0"))), "return (0);", 1},
      {"bare return", new S_return(0, nullptr), "return;", 1},
      {"goto and label", new S_label(0, interned("L"), new S_goto(0, interned("L"))), "L:goto L;",
       1},
      {"switch",
       new S_switch(0, cond(w.ref("c")),
                    new S_case(0, w.lit("1"), new S_default(0, new S_skip(0)))),
       "switch ( (c))case (1):default:;", 1},
      {"empty compound", new S_compound(0, new OwnerTailList<Statement>), " {\n}", 1},
  };
  for (const Case& c : cases) {
    const testing_support::Printed printed = printNode(c.stmt);
    EXPECT_EQ(printed.text, c.text) << c.what;
    EXPECT_EQ(printed.heldNewlines, c.held) << c.what;
    destroyTree(c.stmt);
  }
}

TEST(TypePrinting, DeclaratorSyntaxAroundAName) {
  PrintWorld w;
  Type* intType = w.simple(ST_INT);
  CompoundType* c = w.makeClass("C");
  // Appears in three of the function types below, which works because the PrintWorld owns it and
  // not the types.
  Variable* unnamedInt = w.param(nullptr, intType);
  Variable* defaulted = w.param("a", intType);
  defaulted->value = w.lit("3");
  struct Case {
    const Type* type;
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {intType, "x", "int x"},
      {intType, nullptr, "int /*anon*/"},
      {intType, "", "int "},
      {w.simple(ST_CHAR, CV_CONST), "c", "char const c"},
      {w.pointerTo(w.function(intType)), "f", "int (*f)()"},
      {w.arrayOf(intType, 10), "a", "int a[10]"},
      {w.pointerTo(w.arrayOf(intType, ArrayType::NO_SIZE)), "p", "int (*p)[]"},
      {w.pointerTo(intType, CV_CONST), "p", "int * const p"},
      {w.referenceTo(intType), "r", "int &r"},
      {w.function(intType), nullptr, "int (/*anon*/)()"},
      {w.function(intType, {}, FF_VARARGS), "f", "int f(...)"},
      {w.function(intType, {unnamedInt}, FF_VARARGS), "f", "int f(int /*anon*/, ...)"},
      {w.function(intType, {w.param("r", w.referenceTo(w.typeOf(c))), unnamedInt}, FF_METHOD), "m",
       "int m(/*m: class C & */ int /*anon*/)"},
      {w.function(intType, {defaulted, unnamedInt}), "g", "int g(int a =  (3), int /*anon*/)"},
      {w.typeOf(c), "v", "class C v"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(typeText(c.type, c.name), c.text) << c.text;
    // The switch is shared by all type printing, so a print that left it off would carry over into
    // the next one.
    EXPECT_TRUE(TypePrintSwitches::typePrintingEnabled);
  }
  delete defaulted->value;
}

// Builds the parts from the inside out: the type variable T and the number 3 become arguments of
// C, and the dependent type adds "::type" behind that whole text. The pointer's star then follows
// the complete name. The atomic types are locals here, and the world holds just the wrappers that
// typeOf() makes around them.
TEST(TypePrinting, DependentKindsPrintThroughThePrinter) {
  PrintWorld w;
  TypeVariable t(interned("T"));
  PseudoInstantiation ci(w.makeClass("C"));
  STemplateArgument* typeArg = new STemplateArgument;
  typeArg->assignType(w.typeOf(&t));
  STemplateArgument* intArg = new STemplateArgument;
  intArg->assignInt(3);
  ci.args.append(typeArg);
  ci.args.append(intArg);
  DependentQType dq(&ci);
  dq.rest = new PQ_name(0, interned("type"));
  EXPECT_EQ(typeText(w.typeOf(&t), "x"), "T x");
  EXPECT_EQ(typeText(w.typeOf(&ci), "x"), "C<T /*anon*/, /*int*/ 3> x");
  EXPECT_EQ(typeText(w.pointerTo(w.typeOf(&dq)), "p"), "C<T /*anon*/, /*int*/ 3>::type *p");
  EXPECT_TRUE(TypePrintSwitches::typePrintingEnabled);
  delete dq.rest;
}

// A qualifier with a null name stands for the global scope: its own text is empty, yet the whole
// name starts with "::".
TEST(NameTexts, QualifiersTemplateArgumentsAndTheGlobalScope) {
  PrintWorld w;
  PQ_qualifier global(0, nullptr, nullptr, new PQ_name(0, interned("x")));
  EXPECT_EQ(global.toText(), "");
  EXPECT_EQ(global.toString(), "::x");
  EXPECT_EQ(testing_support::printNode(&global).text, "::x");

  // A<int>::B::f, with the first qualifier's argument checked.
  PQ_qualifier a(0, interned("A"), new TA_type(w.typeId(w.simple(ST_INT)), nullptr),
                 new PQ_qualifier(0, interned("B"), nullptr, new PQ_name(0, interned("f"))));
  STemplateArgument* checked = new STemplateArgument;
  checked->assignType(w.simple(ST_INT));
  a.sargs.append(checked);
  // Covers every component but the final one and keeps the last "::", so appending f gives the
  // full name.
  EXPECT_EQ(a.qualifierText(), "A<int>::B::");
  EXPECT_EQ(a.toString(), "A<int>::B::f");
  FeStringBuilder sb("name: ");
  EXPECT_STREQ(sb.appendPQName(&a).c_str(), "name: A<int>::B::f");
  EXPECT_EQ(pqNameToString(&a), "A<int>::B::f");

  // g<1>: the qualified name leaves out the final component's arguments.
  PQ_qualifier q(0, interned("N"), nullptr,
                 new PQ_template(0, interned("g"), new TA_nontype(w.lit("1"), nullptr)));
  EXPECT_EQ(q.qualifiedNameText(), "N::g");
  EXPECT_EQ(q.toString(), "N::g< (1)>");
  EXPECT_EQ(testing_support::printNode(&q).text, "N::g< (1)>");
}

TEST(NameTexts, TemplateArgumentListsWalkSyntaxAndCheckedArgumentsInStep) {
  PrintWorld w;
  STemplateArgumentList none;
  STemplateArgumentList one;
  STemplateArgument* checked = new STemplateArgument;
  checked->assignInt(5);
  one.append(checked);
  TemplateArgument* two =
      new TA_nontype(w.lit("5"), new TA_type(w.typeId(w.simple(ST_INT)), nullptr));
  // The list text passes over this marker and shows the argument behind it. Asked for its own text
  // the marker names itself, and printing it as a node is an assertion failure.
  TemplateArgument* marked = new TA_templateUsed(new TA_nontype(w.lit("1"), nullptr));
  EXPECT_EQ(templateArgumentsText(one, two), "</*int*/ 5, (un-tchecked-TA_type)>");
  EXPECT_EQ(templateArgumentsText(none, two), "< (5), (un-tchecked-TA_type)>");
  EXPECT_EQ(templateArgumentsText(none, marked), "< (1)>");
  EXPECT_EQ(templateArgumentsText(one, nullptr), "<>");
  EXPECT_EQ(marked->argumentText(), "(templateUsed)");
  EXPECT_EQ(failedCondition([&] { printNode(marked); }), "do not print TA_templateUsed");
  deleteChain(two);
  deleteChain(marked);
  one.deleteAll();
}

TEST(DeclarationPrinting, FunctionsDeclarationsAndClasses) {
  PrintWorld w;
  Type* intType = w.simple(ST_INT);

  // int f() {}
  Declarator* fDecl = new Declarator(new D_func(0, new D_name(0, new PQ_name(0, interned("f"))),
                                                nullptr, CV_NONE, nullptr, nullptr),
                                     nullptr);
  // Checking would set this variable and the function type below; without them here, the printer
  // would lack the links it reads.
  fDecl->var = w.var("f", w.function(intType));
  Function* f = new Function(DF_NONE, new TS_simple(0, ST_INT), fDecl, nullptr,
                             new S_compound(0, new OwnerTailList<Statement>), nullptr);
  f->funcType = fDecl->var->type->asFunctionType();
  testing_support::Printed printed = printNode(f);
  EXPECT_EQ(printed.text, "int f() {}");
  EXPECT_EQ(printed.heldNewlines, 1);

  // The copy waiting for its body is marked.
  Function* copy = f->deepCopy();
  copy->funcType = f->funcType;
  EXPECT_EQ(printNode(copy).text, "int f(); // not instantiated");
  destroyTree(copy);
  TF_func form(0, f);
  EXPECT_EQ(printNode(&form).text, "\nint f() {}");

  // static int x= (1); with the flag written once
  Declarator* x =
      new Declarator(new D_name(0, new PQ_name(0, interned("x"))), new IN_expr(0, w.lit("1")));
  x->var = w.var("x", intType, DF_STATIC);
  // Static is set both here and on the variable but must come out once, while extern is set here
  // alone.
  Declaration decl(DF_STATIC | DF_EXTERN, new TS_simple(0, ST_INT), x);
  EXPECT_EQ(printNode(&decl).text, "extern static int x= (1);");
  // The declaration does not delete the declarators in its list, so the test does, after the last
  // print that reads them. The same holds for the class member, the base class and the enumerators
  // further down.
  delete x;

  // A parameter: the type with "/*anon*/", then the name.
  ASTTypeId* parameter = w.typeId(intType, "x");
  EXPECT_EQ(printNode(parameter).text, "int /*anon*/ x");
  destroyTree(parameter);
  // Stands for a type-id that has not been checked: with no variable on the declarator, printing
  // asserts instead of falling back to the int specifier.
  Declarator* unchecked = new Declarator(new D_name(0, nullptr), nullptr);
  ASTTypeId before(new TS_simple(0, ST_INT), unchecked);
  EXPECT_EQ(failedCondition([&] { printNode(&before); }), "decl->var");

  // struct S { int a; };
  Declarator* a = new Declarator(new D_name(0, new PQ_name(0, interned("a"))), nullptr);
  a->var = w.var("a", intType);
  // Both members print one level in, the access label included. The base class shows "virtual" but
  // no access keyword, as its access is unspecified, and a declaration without declarators ends
  // right after the brace with ";".
  auto* members = new OwnerTailList<Member>;
  members->append(new MR_decl(0, new Declaration(DF_NONE, new TS_simple(0, ST_INT), a)));
  members->append(new MR_access(0, AK_PUBLIC));
  TS_classSpec* specifier =
      new TS_classSpec(0, TI_STRUCT, new PQ_name(0, interned("S")),
                       new BaseClassSpec(true, AK_UNSPECIFIED, new PQ_name(0, interned("B"))),
                       new MemberList(members));
  Declaration classDecl(DF_NONE, specifier, nullptr);
  EXPECT_EQ(printNode(&classDecl).text, "struct S : virtual B {\n  int a;\n  public:\n};");
  delete a;
  delete specifier->bases;

  // enum E { A, B= (1), };
  Enumerator* second = new Enumerator(0, interned("B"), w.lit("1"));
  Enumerator* first = new Enumerator(0, interned("A"), nullptr);
  first->next = second;
  TS_enumSpec enumSpec(0, interned("E"), first);
  EXPECT_EQ(printNode(&enumSpec).text, "enum E {\n  A, \n  B= (1), \n}");
  delete first;
  delete second;

  // A simple specifier has no text of its own, since declarations take their type from the
  // variable, so printing one directly fails an assertion.
  TS_simple simple(0, ST_INT);
  EXPECT_EQ(failedCondition([&] { printNode(&simple); }), "0");
}

TEST(DeclarationPrinting, TemplateDeclarationsListTheirParameters) {
  PrintWorld w;
  Declarator* n = new Declarator(new D_name(0, new PQ_name(0, interned("N"))), nullptr);
  n->var = w.var("N", w.simple(ST_INT));
  TemplateParameter* params =
      new TP_type(0, interned("T"), w.typeId(w.simple(ST_CHAR)),
                  new TP_nontype(0, new ASTTypeId(new TS_simple(0, ST_INT), n), nullptr));
  Declarator* v = new Declarator(new D_name(0, new PQ_name(0, interned("v"))), nullptr);
  v->var = w.var("v", w.simple(ST_INT));
  TD_decl td(params, new Declaration(DF_NONE, new TS_simple(0, ST_INT), v));
  EXPECT_EQ(printNode(&td).text, "template <class T = char /*anon*/, int /*anon*/ N>\nint v;");
  delete v;
}

}  // namespace
}  // namespace norba
