// The expression checks: the types of literals, names, this and
// parentheses, the lvalue convention, and the C forms of calls, operators,
// increments, casts and sizeof that statements use.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "checked_source.h"
#include "frontend/sema/variable.h"

namespace norba {
namespace {


// One row is one literal, checked with no declarations before it. The type is compared as printed
// text, spaces and trailing & included, and the messages must equal the whole list reported, so {}
// also demands that nothing was reported.
struct LiteralCase {
  const char* literal;
  CheckedSource::Language language;
  const char* type;
  Messages messages;
};

TEST(ExpressionChecks, LiteralTypes) {
  const auto C = CheckedSource::C;
  const auto CPP = CheckedSource::CPLUSPLUS;
  const LiteralCase cases[] = {
      {"0x7FFFFFFF", C, "int", {}},
      {"0x80000000", C, "unsigned int", {}},
      {"2147483648", C, "long long int", {}},
      {"4000000000u", C, "unsigned int", {}},
      {"10l", C, "long int", {}},
      {"10l", CPP, "long int", {}},
      {"0x1Fu", C, "unsigned int", {}},
      {"010", C, "int", {}},
      {"1.5", C, "double", {}},
      {"1.5f", C, "float", {}},
      {"1.5L", C, "long double", {}},
      {"\"ab\"", C, "char (&)[3]", {}},
      {"\"a\\n\"", C, "char (&)[3]", {}},
      {"\"\\x41\\101\\0123\\\"\"", C, "char (&)[6]", {}},
      {"\"\\u00e9\\U0001F600\"", C, "char (&)[7]", {}},
      {"L\"a\\u00e9\"", C, "wchar_t (&)[3]", {}},
      {"\"ab\" \"cd\"", C, "char (&)[5]", {}},
      {"\"ab\"", CPP, "char const (&)[3]", {}},
      {"'a'", C, "int", {}},
      {"'a'", CPP, "char", {}},
      {"'ab'", C, "int", {"warning: multicharacter literals not properly implemented"}},
      {"'ab'", CPP, "int", {"warning: multicharacter literals not properly implemented"}},
      {"L'a'", C, "<error>", {"error: you must #include <stddef.h> before using wchar_t"}},
  };
  // The literal is streamed into each expectation because it is the one thing that tells a failing
  // row from the others.
  for (const LiteralCase& c : cases) {
    CheckedExpression checked("", c.literal, c.language);
    EXPECT_EQ(checked.type(), c.type) << c.literal;
    EXPECT_EQ(checked.messages(), c.messages) << c.literal;
  }

  // The table sees types only, and 010 is an int whether read as octal or decimal. The stored
  // value settles it: 1 * 8 + 0 = 8.
  CheckedExpression octal("", "010");
  EXPECT_EQ(octal.expr->asE_intLitC()->i, 8u);
  // 0x1FFFFFFFF is 2^33 - 1 and needs 33 bits. The node holds 2^32 - 1, the largest value of 32
  // bits, which is also what the low 32 bits of the literal amount to.
  CheckedExpression huge("", "0x1FFFFFFFF");
  EXPECT_EQ(huge.expr->asE_intLitC()->i, 4294967295u);
  // A wide character constant takes its type from the wchar_t that the source declares, which is
  // why the table's L'a' fails with no typedef in sight. With this typedef the result prints as
  // the underlying short int, not as wchar_t.
  CheckedExpression wide("typedef short wchar_t;\n", "L'a'");
  EXPECT_EQ(wide.type(), "short int");
}

// The globals are declarations placed ahead of the expression, and the text in what only labels
// failures. The later tests on operators, member access and call arguments fill their tables with
// this type too, so a change to its fields reaches all of them.
struct NameCase {
  const char* what;
  const char* globals;
  const char* expression;
  const char* type;
  Messages messages;
};

TEST(ExpressionChecks, NamesAndTheirTypes) {
  // A trailing & in the expected type is how the checker marks an lvalue: x gives int &, but a
  // function name gives the bare function type. Enumerators follow the variable convention here,
  // so B prints with the & as well. A failed lookup gives the type <error> along with its message.
  const NameCase cases[] = {
      {"a variable is an lvalue", "int x;\n", "x", "int &", {}},
      {"a function is not wrapped in a reference", "int g(void);\n", "g", "int ()()", {}},
      {"a typedef name is no variable", "typedef int T;\n", "T + 1", "<error>",
       {"error: `T' used as a variable, but it's actually a type"}},
      {"an undeclared name", "", "nowhere", "<error>",
       {"error: there is no variable called `nowhere'"}},
      {"an undeclared callee is declared implicitly", "", "g(1)", "int", {}},
      {"parentheses keep the inner type", "int x;\n", "(x)", "int &", {}},
      {"an enumerator", "enum E { A, B };\n", "B", "enum E &", {}},
  };
  // No language is passed, so these rows run as C, the default. The implicit declaration of g
  // depends on that.
  for (const NameCase& c : cases) {
    CheckedExpression checked(c.globals, c.expression);
    EXPECT_EQ(checked.type(), c.type) << c.what;
    EXPECT_EQ(checked.messages(), c.messages) << c.what;
  }

  // This needs C++, where the word is a keyword; in C it would be an ordinary identifier and fail
  // as an unknown name instead.
  CheckedExpression thisOutsideMethods("", "this", CheckedSource::CPLUSPLUS);
  EXPECT_EQ(thisOutsideMethods.type(), "<error>");
  EXPECT_EQ(thisOutsideMethods.messages(),
            Messages({"error: can only use 'this' in a nonstatic method"}));

  // The table row for g(1) shows only the resulting int. Checking the call again gives access to
  // the tree, and through the callee's name node to the variable that the checker made up.
  CheckedExpression declaredImplicitly("", "g(1)");
  const Variable* g = declaredImplicitly.expr->asE_funCallC()->func->asE_variableC()->var;
  // The assertion stops the test here if no variable was attached, since the next lines read
  // through the pointer.
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->hasFlag(DF_GLOBAL));
  // The made-up function acts like one declared as int g(): it records that its parameters are
  // unknown, which differs from recording that it has none.
  EXPECT_TRUE(g->type->asFunctionTypeC()->hasFlag(FF_NO_PARAM_INFO));
}

TEST(ExpressionChecks, OperatorsCallsAndCasts) {
  // Results that are values print without &, and results that are lvalues with it, so pairs such
  // as ++a (int &) and p-- (int *) test the value category along with the type. Errors do not
  // always turn the type into <error>: sizeof s reports the incomplete class but stays unsigned
  // int, while sizeof(struct S) becomes <error>. A function type prints a space after a
  // parameter's type, as in (int ), and the expected text has to keep it.
  const NameCase cases[] = {
      {"an int times a double is a double", "int a; double b;\n", "a * b", "double", {}},
      {"a double times an int is a double", "int a; double b;\n", "b * a", "double", {}},
      {"a pointer plus an integer", "int *p;\n", "p + 1", "int *", {}},
      {"an integer plus a pointer", "int *p;\n", "1 + p", "int *", {}},
      {"two pointers subtract to int", "int *p, *q;\n", "p - q", "int", {}},
      {"a comparison is bool in C too", "int a;\n", "a < 2", "bool", {}},
      {"not is bool", "int a;\n", "!a", "bool", {}},
      {"minus promotes", "char c;\n", "-c", "int", {}},
      {"a subscript is a dereferenced sum", "int v[4];\n", "v[1]", "int &", {}},
      {"a dereferenced pointer is an lvalue", "int *p;\n", "*p", "int &", {}},
      {"dereferencing an integer", "int a;\n", "*a", "<error>",
       {"error: cannot dereference non-pointer `int'"}},
      {"the address of an lvalue", "int a;\n", "&a", "int *", {}},
      {"the address of a function", "int g(int);\n", "&g", "int (*)(int )", {}},
      {"the address of a sum", "int a;\n", "&(a + 1)", "<error>",
       {"error: cannot take address of non-lvalue `int'"}},
      {"an assignment has the target's type", "int a;\n", "a = 1", "int &", {}},
      {"a call through a pointer to function", "int (*fp)(int);\n", "fp(2)", "int", {}},
      {"a cast of an lvalue", "int a;\n", "(long) a", "long int", {}},
      {"a comma takes the right operand", "int a; double b;\n", "a, b", "double &", {}},
      {"a prefix increment is an lvalue", "int a;\n", "++a", "int &", {}},
      {"a postfix decrement is a value", "int *p;\n", "p--", "int *", {}},
      {"sizeof an expression", "double d;\n", "sizeof d", "unsigned int", {}},
      {"sizeof a type", "", "sizeof(short)", "unsigned int", {}},
      {"sizeof an incomplete struct", "struct S;\n", "sizeof(struct S)", "<error>",
       {"error: attempt to compute size of incomplete class `S'"}},
      {"sizeof an object of incomplete type", "struct S; extern struct S s;\n", "sizeof s",
       "unsigned int", {"error: attempt to compute size of incomplete class `S'"}},
      {"a struct defined in a sizeof", "", "sizeof(struct S { int a; })", "<error>",
       {"error: cannot define types in a 'sizeof' expression"}},
  };
  // These rows also run as C, so the bool results of comparisons and of ! are the checker's own
  // convention for C, where the standard gives int.
  for (const NameCase& c : cases) {
    CheckedExpression checked(c.globals, c.expression);
    EXPECT_EQ(checked.type(), c.type) << c.what;
    EXPECT_EQ(checked.messages(), c.messages) << c.what;
  }

  // The C presets keep a cast of an lvalue an lvalue.
  auto castsKeepLvalues = [](LanguageOptions& lang) { lang.castKeepsLvalue = true; };
  // The language has to be spelled out here only because the option change comes after it in the
  // argument list. The same cast in the table, without the option, gives plain long int.
  CheckedExpression lvalueCast("int a;\n", "(long) a", CheckedSource::C, castsKeepLvalues);
  EXPECT_EQ(lvalueCast.type(), "long int &");
  // The option preserves an lvalue but does not create one: the literal 1 is a plain value, so its
  // cast stays one.
  CheckedExpression rvalueCast("", "(long) 1", CheckedSource::C, castsKeepLvalues);
  EXPECT_EQ(rvalueCast.type(), "long int");

  // sizeof records the size it computed.
  CheckedExpression sizeOfDouble("double d;\n", "sizeof d");
  EXPECT_EQ(sizeOfDouble.expr->asE_sizeofC()->size, 8);
  // A sizeof of a type has its own node kind, E_sizeofType, apart from the E_sizeof of an
  // expression, so the recorded size is tested for both. Here it is 3 elements of 2 bytes, 6.
  CheckedExpression sizeOfArray("", "sizeof(short[3])");
  EXPECT_EQ(sizeOfArray.expr->asE_sizeofTypeC()->size, 6);

  // The parentheses around a callee leave the tree.
  CheckedExpression grouped("int g(int);\n", "(g)(1)");
  // The callee must be the name node itself, with no grouping node between it and the call, so
  // that code looking for a named callee finds it directly.
  EXPECT_TRUE(grouped.expr->asE_funCallC()->func->isE_variable());
  // T(x) of a type is a cast; int() a cast of 0.
  CheckedExpression construction("", "int(2.5)", CheckedSource::CPLUSPLUS);
  // The form reads like a call of int with one argument, so the node kind is asserted as well as
  // the type.
  ASSERT_TRUE(construction.expr->isE_cast());
  EXPECT_EQ(construction.type(), "int");
  // A cast converts a single operand, so a second argument cannot be folded into it; the message
  // reports how many were given.
  CheckedExpression twoArguments("", "int(1, 2)", CheckedSource::CPLUSPLUS);
  EXPECT_EQ(twoArguments.messages(),
            Messages({"error: function-style cast to `int' must have zere or one argument (not 2)"}));
}

// Every arithmetic type of C, two pointers and an enum.
const char* const kArithmeticGlobals =
    "char c; short s; unsigned short us; int i; unsigned u; long l; unsigned long ul;\n"
    "long long ll; unsigned long long ull; float fl; double d; long double ld;\n"
    "enum E { A } e; int *p, *q; void *vp;\n";

TEST(ExpressionChecks, OperatorTypesOverTheArithmeticTypes) {
  // There is no message column because every row must check silently; the loop compares against an
  // empty list.
  struct OperatorCase {
    const char* expression;
    const char* type;
  };
  // Conversions depend on the widths. A short and an unsigned short both fit in int, so s * us is
  // int. A long is as narrow as an unsigned int here and cannot hold all its values, so l + u
  // moves on to unsigned long. A shift ignores its right operand: c << l promotes c to int and the
  // long plays no part. In the conditional, i ? i : i has two lvalues of one type and stays an
  // lvalue, while the 0 in i ? p : 0 is a null pointer constant and leaves a plain int *.
  const OperatorCase cases[] = {
      // Promotions.
      {"c + c", "int"},
      {"s * us", "int"},
      {"-c", "int"},
      {"~us", "int"},
      {"+e", "int"},
      {"e | c", "int"},
      {"!d", "bool"},
      // The usual arithmetic conversions.
      {"i + u", "unsigned int"},
      {"u % i", "unsigned int"},
      {"l + u", "unsigned long int"},
      {"ll + u", "unsigned long long int"},
      {"ul + ll", "unsigned long long int"},
      {"ull - c", "unsigned long long int"},
      {"i / d", "double"},
      {"fl + i", "float"},
      {"fl + d", "double"},
      {"ld - fl", "long double"},
      {"e * 2.0", "double"},
      // Shifts take the promoted left operand.
      {"c << l", "int"},
      {"l >> i", "long int"},
      // Pointer arithmetic and comparisons.
      {"p + i", "int *"},
      {"c + p", "int *"},
      {"p - 1", "int *"},
      {"p - q", "int"},
      {"p < q", "bool"},
      {"p == 0", "bool"},
      {"p != vp", "bool"},
      {"p && i", "bool"},
      // The conditional operator.
      {"i ? c : d", "double"},
      {"i ? 1 : 2.0", "double"},
      {"i ? i : i", "int &"},
      {"i ? p : vp", "int *&"},
      {"i ? vp : p", "int *&"},
      {"i ? p : 0", "int *"},
      // Assignments keep the target's type.
      {"c += d", "char &"},
  };
  for (const OperatorCase& c : cases) {
    CheckedExpression checked(kArithmeticGlobals, c.expression);
    EXPECT_EQ(checked.type(), c.type) << c.expression;
    EXPECT_EQ(checked.messages(), Messages()) << c.expression;
  }
}

TEST(ExpressionChecks, MemberAccess) {
  // S gives access to a nested unnamed union and a bit-field, g returns S by value to provide an
  // rvalue, F ends in an array without a size, and T is never defined so that access through pt
  // meets an incomplete class.
  const char* const globals =
      "struct S { int f; struct S *next; union { int a; float b; }; unsigned bits : 3; };\n"
      "struct S s; struct S *ps; struct S g(void);\n"
      "struct F { int n; int data[]; } *pf;\n"
      "struct T; struct T *pt; int i;\n";
  // The object's value category passes to the member: s.f is int &, but g().f is int because the
  // call returns a temporary. An arrow dereferences first and so gives an lvalue whatever the
  // pointer expression was. That step also explains the two messages for an int: i.f fails at the
  // member access, i->f already at the dereference. A bit-field's width does not show in its type.
  const NameCase cases[] = {
      {"a member of an lvalue is an lvalue", globals, "s.f", "int &", {}},
      {"a member of an rvalue is an rvalue", globals, "g().f", "int", {}},
      {"an arrow reaches an lvalue", globals, "ps->f", "int &", {}},
      {"arrows chain", globals, "ps->next->next->f", "int &", {}},
      {"a member of an anonymous union", globals, "s.b", "float &", {}},
      {"a bit-field", globals, "ps->bits", "unsigned int &", {}},
      {"a flexible array member", globals, "pf->data[2]", "int &", {}},
      {"a missing member", globals, "s.nosuch", "<error>",
       {"error: there is no member called `nosuch' in `struct S'"}},
      {"a member of an incomplete structure", globals, "pt->x", "<error>",
       {"error: attempt to access a member of incomplete class `T'"}},
      {"a member of an int", globals, "i.f", "<error>",
       {"error: RHS of . or -> must be of the form \"~ identifier\" if the LHS is not a class; "
        "the LHS is `int'"}},
      {"an arrow on an int", globals, "i->f", "<error>",
       {"error: cannot dereference non-pointer `int'"}},
  };
  for (const NameCase& c : cases) {
    CheckedExpression checked(c.globals, c.expression);
    EXPECT_EQ(checked.type(), c.type) << c.what;
    EXPECT_EQ(checked.messages(), c.messages) << c.what;
  }

  // p->f is (*p).f in the tree, and the access records its member.
  CheckedExpression arrow(globals, "ps->f");
  ASSERT_TRUE(arrow.expr->isE_fieldAcc());
  const E_fieldAcc* access = arrow.expr->asE_fieldAccC();
  EXPECT_TRUE(access->obj->isE_deref());
  // The access must point at the declared member, not merely keep its spelling, so the pointer is
  // asserted before its name is read.
  ASSERT_NE(access->field, nullptr);
  EXPECT_STREQ(access->field->name, "f");

  // A pseudo-destructor call on a scalar becomes a cast to void; the type
  // named must be the object's.
  const char* const scalars = "typedef int I; typedef long L; int x;\n";
  CheckedExpression sameType(scalars, "x.~I()", CheckedSource::CPLUSPLUS);
  EXPECT_EQ(sameType.type(), "void");
  EXPECT_EQ(sameType.messages(), Messages());
  CheckedExpression otherType(scalars, "x.~L()", CheckedSource::CPLUSPLUS);
  EXPECT_EQ(otherType.messages(),
            Messages({"error: in . or -> expression, when LHS is non-class type, its type must "
                      "be the same (modulo cv qualifiers) as the RHS; but the LHS type is `int' "
                      "and the RHS type is `long int'"}));
}

TEST(ExpressionChecks, CallArgumentsAgainstParameters) {
  const char* const globals = "int h(int, int); int v(int, ...); int k(int, int = 2); int *p;\n";
  // A bad call still has the function's return type, so checking can go on in the surrounding
  // expression. Parameters are counted from 1 in the messages, and k(1) is silent because its
  // second parameter has a default. The argument p prints as int *& since a variable's name is an
  // lvalue.
  const NameCase cases[] = {
      {"a matching call", globals, "h(1, 'c')", "int", {}},
      {"an argument missing", globals, "h(1)", "int",
       {"error: no argument supplied for parameter 2"}},
      {"one argument too many", globals, "h(1, 2, 3)", "int",
       {"error: too many arguments supplied"}},
      {"extra arguments of a variadic function", globals, "v(1, 2, 3)", "int", {}},
      {"a default argument", globals, "k(1)", "int", {}},
      {"a pointer where an int is expected", globals, "h(1, p)", "int",
       {"error: cannot convert argument type `int *&' to parameter 2 type `int'"}},
  };
  // C++ is chosen for the whole table because arguments are compared with parameters only there,
  // and default arguments are C++ syntax.
  for (const NameCase& c : cases) {
    CheckedExpression checked(c.globals, c.expression, CheckedSource::CPLUSPLUS);
    EXPECT_EQ(checked.type(), c.type) << c.what;
    EXPECT_EQ(checked.messages(), c.messages) << c.what;
  }
  // C compares no arguments with parameters.
  CheckedExpression inC("int h(int, int);\n", "h(1)");
  // The call that C++ rejects above for its missing second argument passes here with the same type
  // and no message.
  EXPECT_EQ(inC.type(), "int");
  EXPECT_EQ(inC.messages(), Messages());
}

}  // namespace
}  // namespace norba
