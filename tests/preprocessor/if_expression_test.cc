// #if expressions: values, signedness, precedence and grouping, non-evaluated branches,
// character constants, "defined", "sizeof" of the pre-Standard modes, and every diagnostic.
#include <cstdint>
#include <string>

#include "harness.h"
#include "preprocessor/if_expression.h"
#include "preprocessor/input_layer.h"
#include "preprocessor/macro_table.h"
#include "preprocessor/output_streams.h"
#include "preprocessor/run_state.h"

namespace quop_test {
namespace {

using namespace quop;

// Checks #if evaluation from the text of an expression to its value, error count and diagnostics.
// Rows of a table each become one test: the expression is opened as source, evaluateIf() reads it,
// and the result is compared together with run.errorCount and the captured messages. A row that
// expects an error also expects the value 0, while a row with warnings alone keeps its computed
// value. The tests after the table cover what one expression cannot show: where reading stops, how
// deep parentheses may go, and what the debug trace prints.
struct IfCase {
  const char* label;
  // Holds no newline, since the test appends it. Backslashes are doubled for the C++ literal, so
  // "'\\x41'" reaches the evaluator as '\x41'.
  const char* expression;
  // Compared as a signed number, so an unsigned result with its top bit set is written as a
  // negative one: ~0u is 18446744073709551615 and stands here as -1.
  long value;
  // An exact count of errors; warnings do not add to it. No row expects more than 1, so a
  // malformed expression must not set off follow-up errors.
  int errors;
  const char* diagnostic;  // a text the diagnostics contain, or "" when there are none
  int mode = kModeStandard;
  // Makes names such as true, and, not usable as values and operators. As the last field it can be
  // set only in a row that also spells out the mode.
  bool cplus = false;
};

class IfEvaluation : public PreprocessorTest, public ::testing::WithParamInterface<IfCase> {};

TEST_P(IfEvaluation, GivesValueAndDiagnostics) {
  const IfCase& c = GetParam();
  // The mode comes before the source is opened because it changes how some bytes are classed when
  // text is read.
  setMode(c.mode);
  options.cplusValue = c.cplus ? 1 : 0;
  // X is the one macro the rows can count on; Y must stay undefined, because rows use it for the
  // "Undefined symbol" warning and for a false "defined".
  defineMacro("X", kMacroObject, "", "1");
  openSource(std::string(c.expression) + "\n");
  EXPECT_EQ(evaluateIf(), c.value);
  EXPECT_EQ(run.errorCount, c.errors);
  // An empty text demands complete silence. Otherwise one matching part is enough, so a row may
  // cause further messages: "(1 << 64) + (-8 >> 70)" names only the warning about the count 64.
  if (c.diagnostic[0] == '\0') {
    EXPECT_EQ(diagnostics(), "");
  } else {
    EXPECT_NE(diagnostics().find(c.diagnostic), std::string::npos) << diagnostics();
  }
  // Has to be 0 again however the evaluation ended, including rows that pass through a
  // non-evaluated branch or stop with an error halfway.
  EXPECT_EQ(ifSkip(), 0);
}

// Worked values for the less obvious rows: "- - ~ ! 0" goes from 0 to 1, -2, 2 and -2; "6 & 3 | 8
// ^ 1" is 2 | 9, which is 11; "'\377' + '\x41' + '\?'" is 255 + 65 + 63, which is 383. A shift by
// 64 or more pushes out every bit, so 1 << 64 is 0 and -8 >> 70 is -1. Characters are packed with
// the first one highest: 'ab' is 0x6162, and L'ab' is 0x610062 with 16 bits for each character.
const IfCase kIfCases[] = {
    // Precedence, grouping and associativity.
    {"precedence", "1 + 2 * 3 - 8 / 4 % 3", 5, 0, ""},
    {"parentheses", "(1 + 2) * -(3)", -9, 0, ""},
    {"unary_chain", "- - ~ ! 0", -2, 0, ""},
    {"comparisons_group_left", "3 > 2 > 1", 0, 0, ""},
    {"bitwise_precedence", "6 & 3 | 8 ^ 1", 11, 0, ""},
    {"logical", "2 && 3 || 0", 1, 0, ""},
    {"conditional", "0 ? 2 : 3", 3, 0, ""},
    {"conditional_groups_right", "1 ? 2 : 0 ? 3 : 4", 2, 0, ""},
    {"conditional_chain", "0 ? 1 : 0 ? 3 : 4", 4, 0, ""},
    {"conditional_in_middle", "1 ? 0 ? 5 : 6 : 7", 6, 0, ""},
    // Signedness and the 64-bit rules (gcc_comparison_test.cc holds the cases whose branch
    // the compiler decides the other way in 32 bits).
    {"signed_overflow", "0x7FFFFFFFFFFFFFFF + 1", 0, 1, "error: Result of \"+\" is out of range"},
    {"signed_product_overflow", "4294967296 * 4294967296", 0, 1, "error: Result of \"*\" is out of range"},
    {"unsigned_wraps_with_warning", "0xFFFFFFFFFFFFFFFFU + 1", 0, 0, "warning: Result of \"+\" is out of range"},
    {"negative_converted", "-1 < 0u", 0, 0,
     "warning: Negative value \"-1\" is converted to positive \"18446744073709551615\"\n"},
    {"signed_comparison", "-1 < 0", 1, 0, ""},
    {"top_bit_makes_unsigned", "9223372036854775808 > 0 && -9223372036854775807 - 1 < 0", 1, 0, ""},
    {"beyond_32_bits", "0xFFFFFFFF + 1 == 4294967296 && (1 << 30) * 2 == 2147483648", 1, 0, ""},
    {"unsigned_complement_has_64_bits", "~0u", -1, 0, ""},
    {"unsigned_negation_wraps", "-0x8000000000000000", INT64_MIN, 0, "Result of \"unary -\" is out of range"},
    {"most_negative_divided", "(-9223372036854775807 - 1) / -1", 0, 1, "error: Result of \"/\" is out of range"},
    {"negative_division", "-7 / 2", -3, 0, "warning: \"/\" of negative number isn't portable"},
    {"negative_remainder", "-7 % 3", -1, 0, "warning: \"%\" of negative number isn't portable"},
    {"arithmetic_right_shift", "-16 >> 2", -4, 0, "warning: \">>\" of negative number isn't portable"},
    {"logical_right_shift", "0x8000000000000000 >> 63", 1, 0, ""},
    {"shift_beyond_32", "1 << 33", 8589934592L, 0, ""},
    {"shift_count_beyond_63", "(1 << 64) + (-8 >> 70)", -1, 0, "warning: Illegal shift count \"64\"\n"},
    {"negative_shift_count_shifts_back", "4 >> -1", 8, 0, "warning: Illegal shift count \"-1\"\n"},
    {"shift_result_follows_left", "(1 << 2u) - 5 < 0", 1, 0, ""},
    // Division by zero and sub-expressions that are not evaluated.
    {"division_by_zero", "1 / 0", 0, 1, "error: Division by zero\n"},
    {"remainder_by_zero", "1 % 0", 0, 1, "error: Division by zero\n"},
    {"and_skips_right", "0 && (1 / 0)", 0, 0, "warning: Division by zero (in non-evaluated sub-expression)"},
    {"or_skips_right", "1 || 1 / 0", 1, 0, "warning: Division by zero (in non-evaluated sub-expression)"},
    {"untaken_branch", "1 ? 5 : 1 / 0", 5, 0, "Division by zero (in non-evaluated sub-expression)"},
    {"nested_untaken_branch", "0 ? (1 ? 1 / 0 : 2) : 3", 3, 0,
     "Division by zero (in non-evaluated sub-expression)"},
    {"skipped_overflow", "0 && 0x7FFFFFFFFFFFFFFF + 1", 0, 0, "Result of \"+\" is out of range (in non-evaluated"},
    {"skipped_constant_out_of_range", "0 && 18446744073709551616", 0, 0,
     "Constant \"18446744073709551616\" (in non-evaluated sub-expression) is out of range"},
    // Numbers.
    {"octal_and_hex", "010 + 0x10 + 10UL + 3lu", 37, 0, ""},
    {"bad_octal_digit", "08", 0, 1, "error: Not an integer \"08\""},
    {"hex_without_digits", "0x", 0, 1, "error: Not an integer \"0x\""},
    {"floating_number", "1.5", 0, 1, "error: Not an integer \"1.5\""},
    {"constant_out_of_range", "18446744073709551616", 0, 1, "error: Constant \"18446744073709551616\" is out of range"},
    {"largest_constant", "18446744073709551615 == -1", 1, 0, "Negative value \"-1\" is converted"},
    // Names.
    {"defined_forms", "defined X + defined(X) + defined Y", 2, 0, ""},
    {"defined_without_name", "defined", 0, 1, "error: Bad defined syntax: "},
    {"defined_unclosed", "defined(X", 0, 1, "error: Bad defined syntax: "},
    {"undefined_symbol", "Y + 1", 1, 0, "warning: Undefined symbol \"Y\", evaluated to 0"},
    {"skipped_undefined_symbol", "0 && Y", 0, 0, "warning: Undefined symbol \"Y\" (in non-evaluated sub-expression)"},
    // Character constants.
    {"character", "'a' + '\\n' + '\\0'", 107, 0, ""},
    {"escapes", "'\\377' + '\\x41' + '\\?'", 383, 0, ""},
    {"two_characters", "'ab'", 0x6162, 0, "warning: Multi-character or multi-byte character constant 'ab' isn't portable"},
    {"four_characters_top_bit", "'\\xff\\0\\0\\0' > 0", 1, 0, "isn't portable"},
    {"five_characters", "'abcde'", 0, 1, "error: Integer character constant 'abcde' is out of range"},
    {"escape_too_wide", "'\\x100'", 0, 1, "error: 8 bits can't represent escape sequence '\\x100'"},
    {"octal_escape_too_wide", "'\\777'", 0, 1, "error: 8 bits can't represent escape sequence '\\777'"},
    {"undefined_escape", "'\\q'", 0x5C71, 0, "warning: Undefined escape sequence '\\q'"},
    {"wide_character", "L'\\x1234'", 0x1234, 0, ""},
    {"wide_escape_too_wide", "L'\\x12345'", 0, 1, "error: 16 bits can't represent escape sequence '\\x12345'"},
    {"wide_two_characters", "L'ab'", 0x610062, 0, "Multi-character wide character constant L'ab' isn't portable"},
    // Malformed expressions.
    {"misplaced_colon", "1 : 2", 0, 1, "error: Misplaced \":\", previous operator is \"(none)\""},
    {"question_without_colon", "1 ? 2", 0, 1, "error: Missing \":\" after \"?\""},
    {"question_in_parens_without_colon", "(1 ? 2) : 3", 0, 1, "error: Missing \":\" after \"?\""},
    {"unclosed_paren", "(1 + 2", 0, 1, "error: Missing \")\""},
    {"excess_paren", "1 + 2)", 0, 1, "error: Excessive \")\""},
    {"two_constants", "1 2", 0, 1, "error: Misplaced constant \"2\""},
    {"missing_operand", "1 +", 0, 1, "error: Unterminated expression"},
    {"leading_binary_operator", "* 2", 0, 1, "error: Operator \"*\" in incorrect context"},
    {"empty_parens", "()", 0, 1, "error: Operator \")\" in incorrect context"},
    {"string_literal", "\"s\"", 0, 1, "error: Can't use a string literal \"s\""},
    {"assignment", "X = 1", 0, 1, "error: Can't use the operator \"=\""},
    {"other_character", "1 @ 2", 0, 1, "error: Can't use the character 0x40"},
    // Other modes and languages.
    {"kr_values_are_signed", "0xFFFFFFFFFFFFFFFF > 0", 0, 0, "", kModeKR},
    {"kr_sizeof", "sizeof(int) + sizeof(char *) + sizeof(short int) + sizeof(int (*)())", 22, 0, "", kModeKR},
    {"kr_sizeof_long_double", "sizeof(long double) + sizeof(unsigned long)", 12, 0, "", kModeKR},
    {"kr_sizeof_unknown_type", "sizeof(foo)", 0, 1, "error: sizeof: Unknown type \"foo\"", kModeKR},
    {"kr_sizeof_bad_combination", "sizeof(long char)", 0, 1, "error: sizeof: Illegal type combination with \"char\"",
     kModeKR},
    {"kr_sizeof_without_type", "sizeof()", 0, 1, "error: sizeof: No type specified", kModeKR},
    {"kr_sizeof_without_parens", "sizeof int", 0, 1, "error: sizeof: Syntax error", kModeKR},
    {"kr_overflow_is_an_error", "0x7FFFFFFFFFFFFFFF + 1", 0, 1, "error: Result of \"+\" is out of range", kModeKR},
    {"cplus_truth_values", "true && !false", 1, 0, "", kModeStandard, true},
    {"cplus_operator_names", "1 and not 0 or 0", 1, 0, "", kModeStandard, true},
    {"cplus_assignment_name", "1 and_eq 0", 0, 1, "error: Can't use the operator \"and_eq\"", kModeStandard, true},
    {"post_standard_character", "'a'", 0, 1, "error: Can't use a character constant 'a'", kModePostStd},
};

// The labels become parts of test names, so they must be unique and consist of letters, digits and
// underscores; GoogleTest rejects other names.
INSTANTIATE_TEST_SUITE_P(Cases, IfEvaluation, ::testing::ValuesIn(kIfCases),
                         [](const ::testing::TestParamInfo<IfCase>& info) { return info.param.label; });

// The newline must stay unread so that the caller can find the end of the directive line. Had
// evaluateIf() taken it, the first get_ch() here would return 'n'.
TEST_F(PreprocessorTest, IfStopsBeforeTheNewline) {
  openSource("1 + 1\nnext\n");
  EXPECT_EQ(evaluateIf(), 2);
  EXPECT_EQ(get_ch(), '\n');
  EXPECT_EQ(get_ch(), 'n');
}

TEST_F(PreprocessorTest, DeepParenthesesWarnAtTheLimitAndFailAtTheStack) {
  // Lowered so that four parentheses are enough for the warning. This limit does not stop the
  // evaluation; the fixed stack of 767 entries does.
  options.translationLimits.expressionNesting = 3;
  // The first line passes the limit of 3 by one and still yields 1. The second opens 800
  // parentheses, so the stack is full before the constant is reached.
  openSource("((((1))))\n" + std::string(800, '(') + "1" + std::string(800, ')') + "\n");
  EXPECT_EQ(evaluateIf(), 1);
  EXPECT_NE(diagnostics().find("warning: More than 3 nesting of parens"), std::string::npos) << diagnostics();
  EXPECT_EQ(get_ch(), '\n');
  EXPECT_EQ(evaluateIf(), 0);
  EXPECT_NE(diagnostics().find("error: More than 767 operators and parens stacked at ("), std::string::npos);
  // The nesting warning is not counted, and the overflow is reported once although 33 of the 800
  // opening parentheses do not fit.
  EXPECT_EQ(run.errorCount, 1);
}

TEST_F(PreprocessorTest, ExpressionTraceShowsTheStacks) {
  options.debugSwitches = kDebugExpression;
  openSource("1 + 2\n");
  EXPECT_EQ(evaluateIf(), 3);
  // The trace goes to the debug stream, not to the diagnostics. The null check has to end the test
  // here, because building a std::string from a null pointer is undefined.
  const char* trace = getMemoryBuffer(DBG);
  ASSERT_NE(trace, nullptr);
  // Both operands appear with their signedness and as eight hexadecimal digits, which shows what
  // the operator was applied to and not just the sum.
  EXPECT_NE(std::string(trace).find("binary op +, v1 = (signed long) 0x00000001, v2 = (signed long) 0x00000002"),
            std::string::npos)
      << trace;
  EXPECT_NE(std::string(trace).find("eval_num returns (signed long) 0x00000002"), std::string::npos);
}

}  // namespace
}  // namespace quop_test
