/*
 * Pins down the names, flag texts, sizes and operator mappings of the C++ enumerations against
 * values written out by hand. The tests are mostly tables of cases or loops over all codes, so a
 * changed enumerator order or a shifted table row shows up as a wrong text or number. Out-of-range
 * codes are passed on purpose through failedCondition, which yields the text of the assertion that
 * failed, or "<no assertion>" if none did. The assertion texts are thus part of what is tested,
 * and rewording a condition means changing the expected string here. The tests share no state and
 * can run in any order.
 */
#include "frontend/ast/cc_flags.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/support/assertion_capture.h"

namespace norba {
namespace {

// Every checked name accessor: its first and last texts, and the condition
// it fails on the first code past its table and on -1.
TEST(EnumerationNames, EndsOfEveryTableAndTheirRangeChecks) {
  struct Case {
    const char* accessor;
    // Each accessor takes its own enumeration. Wrapping them all as functions of an int gives the
    // table one type and lets the loop pass codes that no enumerator has.
    std::function<const char*(int)> name;
    // The counts are written as numbers, not as the NUM_ constants, so that adding or removing an
    // enumerator has to be confirmed here. With 27 binary operators, code 26 is the last valid one
    // and 27 must fail.
    int count;
    const char* first;
    const char* last;
    const char* failure;
  };
  const Case cases[] = {
      {"typeIntrName", [](int c) { return typeIntrName(TypeIntr(c)); }, 4, "struct", "enum",
       "(unsigned)index < NUM_TYPEINTRS"},
      {"scopeKindName", [](int c) { return scopeKindName(ScopeKind(c)); }, 8, "unknown",
       "namespace", "(unsigned)sk < NUM_SCOPEKINDS"},
      {"simpleTypeName", [](int c) { return simpleTypeName(SimpleTypeId(c)); }, 38, "char",
       "<pret_second_ptr2ref>", "isValid(id)"},
      {"unaryOpName", [](int c) { return unaryOpName(UnaryOp(c)); }, 4, "+", "~",
       "(unsigned)index < NUM_UNARYOPS"},
      {"effectOpName", [](int c) { return effectOpName(EffectOp(c)); }, 4, "++/*postfix*/",
       "--/*prefix*/", "(unsigned)index < NUM_EFFECTOPS"},
      {"binaryOpName", [](int c) { return binaryOpName(BinaryOp(c)); }, 27, "==", "<==>",
       "(unsigned)index < NUM_BINARYOPS"},
      {"accessKeywordName", [](int c) { return accessKeywordName(AccessKeyword(c)); }, 4,
       "public", "unspecified", "(unsigned)index < NUM_ACCESS_KEYWORDS"},
      {"castKeywordName", [](int c) { return castKeywordName(CastKeyword(c)); }, 4,
       "dynamic_cast", "const_cast", "(unsigned)index < NUM_CAST_KEYWORDS"},
      {"overloadableOpName", [](int c) { return overloadableOpName(OverloadableOp(c)); }, 41,
       "!", ">?", "(unsigned)index < NUM_OVERLOADABLE_OPS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accessor);
    EXPECT_STREQ(c.name(0), c.first);
    EXPECT_STREQ(c.name(c.count - 1), c.last);
    EXPECT_EQ(failedCondition([&] { c.name(c.count); }), c.failure);
    // In the conditions that cast to unsigned, -1 turns into a very large number, so the one
    // comparison with the count also catches negative codes.
    EXPECT_EQ(failedCondition([&] { c.name(-1); }), c.failure);
  }
}

TEST(EnumerationNames, TextsThatAreEasyToGetWrong) {
  EXPECT_STREQ(binaryOpName(BIN_BITOR), "|");
  EXPECT_STREQ(binaryOpName(BIN_OR), "||");
  EXPECT_STREQ(binaryOpName(BIN_DOT_STAR), ".*");
  EXPECT_STREQ(overloadableOpName(OP_BITOREQ), "|=");
  EXPECT_STREQ(overloadableOpName(OP_QUESTION), "?:");
  // The conditional operator has two spellings: its text is "?:", but its function name ends in a
  // single "?".
  EXPECT_STREQ(operatorFunctionName[OP_QUESTION], "operator?");
  EXPECT_STREQ(scopeKindName(SK_TEMPLATE_PARAMS), "template_params");
  EXPECT_STREQ(specialExprName(SE_STRINGLIT), "SE_STRINGLIT");
  // An unknown special expression is refused with a fixed text, not with a range condition like
  // those in the table above.
  EXPECT_EQ(failedCondition([] { specialExprName(SpecialExpr(3)); }), "bad se code");
}

// Every operator function is named "operator" and the operator's text, but
// for the conditional operator.
TEST(EnumerationNames, OperatorFunctionNamesFollowTheOperatorTexts) {
  for (int op = 0; op < NUM_OVERLOADABLE_OPS; op++) {
    // Joining the parts would give "operator?:" here, while the table holds "operator?"; the test
    // above checks that entry.
    if (op == OP_QUESTION) continue;
    EXPECT_EQ(std::string(operatorFunctionName[op]),
              std::string("operator") + overloadableOpName(OverloadableOp(op)));
  }
}

TEST(FlagTexts, WordsInBitOrderSeparatedByOneBlank) {
  struct Case {
    FeString text;
    const char* expected;
  };
  // Bits without a name are passed over and leave no stray blank: CV_OWNER with two such bits
  // gives just "owner". The order follows the bits, not the expression, so DF_USING_ALIAS |
  // DF_NAMESPACE starts with "namespace". In the modifier row, 0x2000000 is the bit directly above
  // the type keywords and prints nothing.
  const Case cases[] = {
      {cvFlagsText(CV_CONST | CV_VOLATILE), "const volatile"},
      {cvFlagsText(CV_NONE), ""},
      {cvFlagsText(0x1), ""},
      {cvFlagsText(CV_OWNER | 0x4000 | 0x200), "owner"},
      {declFlagsText(DF_STATIC | DF_INLINE), "static inline"},
      {declFlagsText(DF_EXTERN_C), "<extern \"C\">"},
      {declFlagsText(0x80000000u | DF_AUTO), "auto"},
      {declFlagsText(DF_USING_ALIAS | DF_NAMESPACE), "namespace <using alias>"},
      {modifierFlagsText(UM_LONG_LONG | UM_UNSIGNED), "unsigned long long"},
      {modifierFlagsText(UM_CHAR | CV_CONST | DF_TYPEDEF | 0x2000000), "typedef const char"},
      {modifierFlagsText(0), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);

  const char* const names[] = {"a", "b", "c"};
  // Three names cover bits 0 to 2, so the upper five bits of 0xFF are ignored.
  EXPECT_EQ(bitmapText(0xFF, names, 3), "a b c");
  // 0x4 is bit 2, but a count of 2 admits only bits 0 and 1. The result is empty even though the
  // array has a third name: the count decides, not the array.
  EXPECT_EQ(bitmapText(0x4, names, 2), "");
}

TEST(FlagValues, ModifierSetSharesTheBitsOfDeclarationAndCvFlags) {
  const ModifierSet keywords = UM_WCHAR_T | UM_BOOL | UM_SHORT | UM_INT | UM_LONG | UM_SIGNED |
                               UM_UNSIGNED | UM_FLOAT | UM_DOUBLE | UM_VOID | UM_LONG_LONG |
                               UM_CHAR;
  EXPECT_EQ(keywords, UM_TYPE_KEYWORDS);
  // The mask covers bits 13 to 24, twelve bits for the twelve keywords listed above. A new keyword
  // must extend both the list and this number.
  EXPECT_EQ(UM_TYPE_KEYWORDS, 0x1FFE000u);
  EXPECT_EQ(CV_CONST | CV_VOLATILE | CV_RESTRICT, UM_CV_FLAGS);
  // The same bits must print the same words through either function, since a modifier set carries
  // declaration and cv flags unchanged beside the type keywords.
  EXPECT_EQ(modifierFlagsText(DF_TYPEDEF), declFlagsText(DF_TYPEDEF));
  EXPECT_EQ(modifierFlagsText(CV_RESTRICT), cvFlagsText(CV_RESTRICT));
}

TEST(SimpleTypes, RowsWithUnusualSizesAndFlags) {
  struct Case {
    SimpleTypeId id;
    const char* name;
    int size;
    SimpleTypeFlags flags;
  };
  // The sizes are those of the table, not of the machine running the test: long int has 4 bytes,
  // wchar_t 2 and long double 10. Flags are compared whole, so float must lack the STF_PROM that
  // double has. Entries such as "..." have size 0, but void has size 1.
  const Case cases[] = {
      {ST_CHAR, "char", 1, STF_INTEGER},
      {ST_BOOL, "bool", 4, STF_INTEGER},
      {ST_INT, "int", 4, STF_INTEGER | STF_PROM},
      {ST_LONG_INT, "long int", 4, STF_INTEGER | STF_PROM},
      {ST_UNSIGNED_LONG_LONG_INT, "unsigned long long int", 8, STF_INTEGER | STF_PROM},
      {ST_SHORT_INT, "short int", 2, STF_INTEGER},
      {ST_WCHAR_T, "wchar_t", 2, STF_INTEGER},
      {ST_FLOAT, "float", 4, STF_FLOAT},
      {ST_DOUBLE, "double", 8, STF_FLOAT | STF_PROM},
      {ST_LONG_DOUBLE, "long double", 10, STF_FLOAT},
      {ST_VOID, "void", 1, STF_NONE},
      {ST_ELLIPSIS, "...", 0, STF_NONE},
      {ST_CDTOR, "/*cdtor*/", 0, STF_NONE},
      {ST_IMPLICIT_INT, "<implicit-int>", 0, STF_NONE},
      {ST_ANY_TYPE, "<any_type>", 0, STF_NONE},
      {ST_PRET_SECOND_PTR2REF, "<pret_second_ptr2ref>", 0, STF_NONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SimpleTypeInfo& info = simpleTypeInfo(c.id);
    EXPECT_STREQ(info.name, c.name);
    EXPECT_EQ(info.reprSize, c.size);
    EXPECT_EQ(info.flags, c.flags);
    EXPECT_EQ(simpleTypeReprSize(c.id), c.size);
    EXPECT_EQ(isIntegerSimpleType(c.id), (c.flags & STF_INTEGER) != 0);
  }
  EXPECT_TRUE(isValidSimpleTypeId(ST_PRET_SECOND_PTR2REF));
  // NUM_SIMPLE_TYPES is the first code past the table. isValidSimpleTypeId answers false for it,
  // whereas the lookups below stop with an assertion, so a caller unsure of a code must ask first.
  EXPECT_FALSE(isValidSimpleTypeId(NUM_SIMPLE_TYPES));
  EXPECT_FALSE(isValidSimpleTypeId(SimpleTypeId(-1)));
  EXPECT_EQ(failedCondition([] { simpleTypeInfo(SimpleTypeId(-1)); }), "isValid(id)");
  EXPECT_EQ(failedCondition([] { isIntegerSimpleType(NUM_SIMPLE_TYPES); }), "isValid(id)");
}

TEST(OperatorPredicates, SetsOfCodes) {
  for (int code = 0; code < NUM_BINARYOPS; code++) {
    const BinaryOp op = BinaryOp(code);
    SCOPED_TRACE(binaryOpName(op));
    // Plain numbers tie the predicates to the order of the enumeration: codes 0 to 5 are
    // relational, and 2 to 5 of these are inequalities. Inserting an operator among them breaks
    // these lines.
    EXPECT_EQ(isRelationalOp(op), code <= 5);
    EXPECT_EQ(isInequalityOp(op), 2 <= code && code <= 5);
    // Of the 27 codes, 22, 23, 25 and 26 can't be overloaded in their plain form.
    EXPECT_EQ(isOverloadableBinaryOp(op), code <= 21 || code == 24);
    EXPECT_EQ(isLogicalConnective(op),
              op == BIN_AND || op == BIN_OR || op == BIN_IMPLIES || op == BIN_EQUIVALENT);
  }
  // One past the last code gives false here and no assertion, unlike binaryOpName.
  EXPECT_FALSE(isOverloadableBinaryOp(NUM_BINARYOPS));
  EXPECT_TRUE(isPostfixEffect(EFF_POSTDEC));
  EXPECT_FALSE(isPostfixEffect(EFF_PREINC));
}

TEST(OperatorMapping, UnaryAndEffectOperators) {
  EXPECT_EQ(unaryOpToOverloadable(UNY_MINUS), OP_MINUS);
  EXPECT_EQ(unaryOpToOverloadable(UNY_BITNOT), OP_BITNOT);
  // The overloadable code names the operator alone. Whether the effect was postfix is not in the
  // result and has to be taken from the effect code, for instance with isPostfixEffect.
  EXPECT_EQ(effectOpToOverloadable(EFF_POSTINC), OP_PLUSPLUS);
  EXPECT_EQ(effectOpToOverloadable(EFF_PREDEC), OP_MINUSMINUS);
  EXPECT_EQ(failedCondition([] { unaryOpToOverloadable(NUM_UNARYOPS); }), "validCode(op)");
  EXPECT_EQ(failedCondition([] { effectOpToOverloadable(EffectOp(-1)); }), "validCode(op)");
}

// The second argument chooses the compound assignment form, so BIN_PLUS gives OP_PLUS or
// OP_PLUSEQ. Plain assignment is the special case: it counts as the assigning form of BIN_ASSIGN
// and has no entry in the other form.
TEST(OperatorMapping, BinaryOperatorsInBothForms) {
  EXPECT_EQ(binaryOpToOverloadable(BIN_PLUS, false), OP_PLUS);
  EXPECT_EQ(binaryOpToOverloadable(BIN_PLUS, true), OP_PLUSEQ);
  EXPECT_EQ(binaryOpToOverloadable(BIN_BITOR, true), OP_BITOREQ);
  EXPECT_EQ(binaryOpToOverloadable(BIN_ASSIGN, true), OP_ASSIGN);
  EXPECT_EQ(binaryOpToOverloadable(BIN_ARROW_STAR, false), OP_ARROW_STAR);
  // Two failures are kept apart: a valid operator without an entry in the requested form fails on
  // the looked-up value, while a code outside the enumeration is refused by validCode(op).
  EXPECT_EQ(failedCondition([] { binaryOpToOverloadable(BIN_ASSIGN, false); }),
            "ret != BAD_ENTRY");
  EXPECT_EQ(failedCondition([] { binaryOpToOverloadable(BIN_DOT_STAR, false); }),
            "ret != BAD_ENTRY");
  EXPECT_EQ(failedCondition([] { binaryOpToOverloadable(BIN_DOT_STAR, true); }),
            "ret != BAD_ENTRY");
  EXPECT_EQ(failedCondition([] { binaryOpToOverloadable(BIN_LESS, true); }),
            "ret != BAD_ENTRY");
  EXPECT_EQ(failedCondition([] { binaryOpToOverloadable(NUM_BINARYOPS, false); }),
            "validCode(op)");
  // The plain form exists exactly for the overloadable codes.
  for (int code = 0; code < NUM_BINARYOPS; code++) {
    const BinaryOp op = BinaryOp(code);
    // "<no assertion>" means that the mapping went through. Running every code ties the mapping
    // table to isOverloadableBinaryOp, so the two must be changed together.
    const bool mapped =
        failedCondition([&] { binaryOpToOverloadable(op, false); }) == "<no assertion>";
    EXPECT_EQ(mapped, isOverloadableBinaryOp(op)) << binaryOpName(op);
  }
}

}  // namespace
}  // namespace norba
