/*
 * Checks the parser state that the grammar's actions share: its error and warning counts, the
 * arithmetic on type keywords, the tolerance of diagnostics and the stack of class names. Keywords
 * are first merged in pairs by combineTypeKeywords, and the finished set is then turned into one
 * type by simpleTypeFromKeywords. Messages and traces go to standard output, so the tests run such
 * calls through outputOf. The counts add up over a test, which is why loops compare them with an
 * earlier value or with a total.
 */
#include <string>

#include "actions_test_support.h"

namespace norba {
namespace {

class ParseEnvTest : public ActionsTest {
 protected:
  // Runs `call` and returns what it wrote on standard output.
  template <class Call>
  std::string outputOf(Call call) {
    ::testing::internal::CaptureStdout();
    // The result of the call is not returned, so callers store what they need through a captured
    // reference.
    call();
    return ::testing::internal::GetCapturedStdout();
  }
};

TEST_F(ParseEnvTest, StartsEmptyWithTheInternedAttrName) {
  EXPECT_EQ(parser.errors, 0);
  EXPECT_EQ(parser.warnings, 0);
  EXPECT_TRUE(parser.classNameStack.isEmpty());
  EXPECT_EQ(parser.attrName, intern("attr"));
}

struct KeywordCase {
  ModifierSet keywords;
  SimpleTypeId expected;
};

TEST_F(ParseEnvTest, SimpleTypeFromKeywordsKnowsEverySpelling) {
  // Signed alone means int and adds nothing to long long, but signed char is a type apart from
  // char.
  const KeywordCase cases[] = {
      {UM_CHAR, ST_CHAR},
      {UM_SIGNED | UM_CHAR, ST_SIGNED_CHAR},
      {UM_UNSIGNED | UM_CHAR, ST_UNSIGNED_CHAR},
      {UM_SIGNED, ST_INT},
      {UM_UNSIGNED | UM_LONG | UM_INT, ST_UNSIGNED_LONG_INT},
      {UM_SIGNED | UM_LONG_LONG | UM_INT, ST_LONG_LONG_INT},
      {UM_UNSIGNED | UM_SHORT, ST_UNSIGNED_SHORT_INT},
      {UM_LONG | UM_DOUBLE, ST_LONG_DOUBLE},
      {UM_VOID, ST_VOID},
      // Bits outside the type keywords do not count.
      {UM_INT | UM_CV_FLAGS | 0x3FF, ST_INT},
  };
  for (const KeywordCase& c : cases) {
    EXPECT_EQ(parser.simpleTypeFromKeywords(LOC_UNKNOWN, c.keywords), c.expected)
        << std::hex << c.keywords;
  }
  EXPECT_EQ(parser.errors, 0);
}

TEST_F(ParseEnvTest, MalformedKeywordSetsAreErrors) {
  const ModifierSet sets[] = {UM_SHORT | UM_LONG, UM_CHAR | UM_INT, UM_LONG | UM_FLOAT,
                              UM_SHORT | UM_CHAR, UM_SIGNED | UM_UNSIGNED, 0};
  for (ModifierSet set : sets) {
    // Starts as a valid type, so ST_ERROR can only have come from the call.
    SimpleTypeId id = ST_INT;
    std::string out = outputOf([&] { id = parser.simpleTypeFromKeywords(LOC_UNKNOWN, set); });
    EXPECT_EQ(id, ST_ERROR);
    EXPECT_NE(out.find(": error: malformed type: "), std::string::npos) << out;
  }
  // One error for each of the six sets, the empty one included. The call below adds a seventh, so
  // the count is checked first.
  EXPECT_EQ(parser.errors, 6);
  std::string out = outputOf([&] { parser.simpleTypeFromKeywords(LOC_UNKNOWN, UM_SHORT | UM_LONG); });
  EXPECT_NE(out.find("malformed type: short long\n"), std::string::npos) << out;
}

struct CombineCase {
  bool cplusplus;
  ModifierSet set1, set2;
  ModifierSet expected;
  const char* message;  // empty: none
};

TEST_F(ParseEnvTest, CombineTypeKeywords) {
  // Sets are joined bit by bit, except for long: a second one turns long into long long, a third
  // is kept as an extra bit beside it, and a fourth is an error that leaves long long. Short with
  // long passes here and is refused only when the set becomes a type. A repeated int is an error
  // in both languages, a repeated const only in C++.
  const CombineCase cases[] = {
      {false, UM_UNSIGNED, UM_LONG, UM_UNSIGNED | UM_LONG, ""},
      {false, UM_LONG, UM_LONG, UM_LONG_LONG, ""},
      {false, UM_LONG_LONG, UM_LONG, UM_LONG_LONG | UM_LONG, ""},
      {false, UM_LONG_LONG | UM_LONG, UM_LONG, UM_LONG_LONG, "too many `long's"},
      {false, UM_SHORT, UM_LONG, UM_SHORT | UM_LONG, ""},
      {false, UM_INT, UM_INT, UM_INT, "duplicate modifier: int"},
      {true, UM_INT, UM_INT, UM_INT, "duplicate modifier: int"},
      {false, CV_CONST, CV_CONST, CV_CONST, ""},
      {true, CV_CONST, CV_CONST | UM_INT, CV_CONST | UM_INT, "duplicate modifier: const"},
  };
  for (const CombineCase& c : cases) {
    lang.isCplusplus = c.cplusplus;
    // The parser is shared by all cases, so each one is judged by how far it moves the count.
    int errorsBefore = parser.errors;
    ModifierSet result = 0;
    std::string out =
        outputOf([&] { result = parser.combineTypeKeywords(LOC_UNKNOWN, c.set1, c.set2); });
    SCOPED_TRACE(std::string("expecting '") + c.message + "'");
    EXPECT_EQ(result, c.expected);
    if (*c.message) {
      EXPECT_NE(out.find(std::string(": error: ") + c.message + "\n"), std::string::npos) << out;
      EXPECT_EQ(parser.errors, errorsBefore + 1);
    } else {
      // An accepted pair must print nothing at all, not merely no error.
      EXPECT_EQ(out, "");
      EXPECT_EQ(parser.errors, errorsBefore);
    }
  }
}

TEST_F(ParseEnvTest, LongLongIntAfterCombining) {
  // The set goes from long to long long, and int then joins it without changing the type.
  ModifierSet set = parser.combineTypeKeywords(LOC_UNKNOWN, UM_LONG, UM_LONG);
  set = parser.combineTypeKeywords(LOC_UNKNOWN, set, UM_INT);
  EXPECT_EQ(parser.simpleTypeFromKeywords(LOC_UNKNOWN, set), ST_LONG_LONG_INT);
}

TEST_F(ParseEnvTest, DiagnoseFollowsTheTolerance) {
  std::string out = outputOf([&] {
    parser.diagnose(TOL_ERROR, LOC_UNKNOWN, "one");
    // Accepted constructs print nothing and count nowhere. The cast value 7 below is just as
    // silent.
    parser.diagnose(TOL_ACCEPT, LOC_UNKNOWN, "two");
    parser.diagnose(TOL_WARN, LOC_UNKNOWN, "three");
    parser.diagnose(static_cast<Tolerance>(7), LOC_UNKNOWN, "four");
  });
  FeString where = locationText(LOC_UNKNOWN);
  EXPECT_EQ(out, std::string(where.c_str()) + ": error: one\n" + where.c_str() +
                     ": warning: three\n");
  EXPECT_EQ(parser.errors, 1);
  EXPECT_EQ(parser.warnings, 1);
}

TEST_F(ParseEnvTest, ClassNameStackTracesPushAndPop) {
  TraceChannel channel("className");
  std::string out = outputOf([&] {
    // Null is a legal entry, shown as (null) in the trace. A null from popClassName therefore
    // means that null was pushed, not that the stack was empty.
    parser.pushClassName(nullptr);
    parser.pushClassName(intern("A"));
    EXPECT_EQ(parser.classNameStack.top(), intern("A"));
    EXPECT_EQ(parser.popClassName(), intern("A"));
    EXPECT_EQ(parser.popClassName(), nullptr);
  });
  EXPECT_EQ(out,
            "%%% className: pushing (null)\n%%% className: pushing A\n"
            "%%% className: popping A\n%%% className: popping (null)\n");
}

TEST_F(ParseEnvTest, PoppingAnEmptyStackFailsAndKeepsItUsable) {
  EXPECT_THROW(parser.popClassName(), x_assert);
  // The failed pop must leave the stack as it was: 25 pushes afterwards give a length of exactly
  // 25.
  for (int i = 0; i < 25; i++) parser.pushClassName(intern("C"));
  EXPECT_EQ(parser.classNameStack.length(), 25);
}

}  // namespace
}  // namespace norba
