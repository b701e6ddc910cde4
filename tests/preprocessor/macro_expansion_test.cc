// Macro expansion through whole runs: the classic cases of the Standard expander, the
// pre-Standard and post-Standard expanders, the diagnostics of calls, the special macros,
// _Pragma operators and expansion in directive lines. Outputs are compared token by token.
#include <string>
#include <vector>

#include "c_tokens.h"
#include "entry_harness.h"
#include "preprocessor/input_layer.h"
#include "preprocessor/macro_expander.h"
#include "preprocessor/output_streams.h"
#include "preprocessor/preprocessor.h"
#include "preprocessor/run_state.h"

namespace quop_test {
namespace {

// Each test puts its source into a real file, runs the entry point on it and looks at the captured
// output, the diagnostics, the exit status or the run's error count. A test may run several
// sources; `path`, `status` and the captured texts then belong to the latest run, so checks have
// to come before the next call of preprocess().
class MacroExpansion : public EntryTest {
 protected:
  // Runs the preprocessor over `source` (as m.c) without line directives; returns the output.
  std::string preprocess(const std::string& source, std::vector<std::string> args = {}) {
    quop::useMemoryBuffers(true);
    path = writeFile("m.c", source);
    // The caller's words stay together between -P and the path, so an option and its separate
    // value, such as "-W", "3", remain neighbours.
    args.insert(args.begin(), "-P");
    args.push_back(path);
    status = runEntry(args);
    return output();
  }
  // Expected and actual text both pass through this, so blanks and line breaks make no difference
  // while token borders do: "1 + 2" equals "1+2", but "- -1" differs from "--1".
  std::string tokensOf(const std::string& text) { return joinTokens(cTokens(text)); }
  // The lines of `text` that hold more than blanks, without their leading and trailing blanks.
  std::vector<std::string> nonEmptyLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      const size_t first = text.find_first_not_of(" \t", start);
      // A blank line gives first == end, since the search stops at the newline, and a blank tail
      // gives npos; both fail the test. In "  a \n" end is 4 and first is 2, the backward search
      // from 3 finds 2, and the length is 2 + 1 - 2 = 1.
      if (first < end) lines.push_back(text.substr(first, text.find_last_not_of(" \t", end - 1) + 1 - first));
      start = end + 1;
    }
    return lines;
  }

  std::string path;
  int status = 0;
};

struct ExpansionCase {
  const char* name;
  const char* source;
  const char* expected;  // compared token by token
};

// Two cases need tracing. For f(1)(2) the first call gives 1+f; this f came out of f's own
// replacement, so it stays marked and (2) is left as text. For join(x, y) the argument of
// in_between is expanded first, which turns hash_hash into a ## that is plain text and not an
// operator; mkstr then stringizes `x ## y` as a whole.
const ExpansionCase kStandardCases[] = {
    {"self reference expands once", "#define foo (4 + foo)\nfoo\n", "(4 + foo)"},
    {"mutual recursion stops at the repeated name", "#define x (4 + y)\n#define y (2 * x)\nx y\n",
     "(4 + (2 * x)) (2 * (4 + y))"},
    {"a marked name stays unexpanded when rescanned later", "#define foo foo\n#define id(a) a\nid(foo) id(id(foo))\n",
     "foo foo"},
    {"an argument naming a function-like macro", "#define apply(f) f(1)\n#define sq(x) [x*x]\napply(sq)\n", "[1*1]"},
    {"arguments are expanded before substitution", "#define N 4\n#define twice(a) a a\ntwice(N)\n", "4 4"},
    {"a function-like name without parenthesis stays", "#define f(a) <a>\nf + f;\n", "f + f;"},
    {"nested calls across lines", "#define add(a,b) a+b\nadd(add(1,\n 2),\n add(3, 4)) after\n", "1+2+3+4 after"},
    {"the parenthesis on the next line", "#define f(a) <a>\nf\n(1)\n", "<1>"},
    {"the name stays when the next line has no parenthesis", "#define f(a) <a>\nf\nx\n", "f x"},
    {"a replacement ending in a function-like name takes arguments from the source",
     "#define f(a) <a>\n#define g f\ng(1)\n", "<1>"},
    {"a call of the macro itself found past its replacement stays", "#define f(a) a+f\nf(1)(2)\n", "1+f(2)"},
    {"stringizing escapes quotes and backslashes inside literals", R"(#define s(x) #x
s("a\n" '\'' "\"") s(  a   +   b  ) s()
)",
     R"("\"a\\n\" '\\'' \"\\\"\"" "a + b" "")"},
    {"stringizing keeps one blank for a line break", "#define s(x) #x\ns(a\n  b)\n", "\"a b\""},
    {"stringizing after expansion", "#define s(x) #x\n#define xs(x) s(x)\n#define N 4\nxs(N) s(N)\n", "\"4\" \"N\""},
    {"concatenation with empty arguments",
     "#define t(x,y,z) x ## y ## z\nt(1,2,3) t(,4,5) t(6,,7) t(8,9,) t(10,,) t(,11,) t(,,12) t(,,) ;\n",
     "123 45 67 89 10 11 12 ;"},
    {"concatenation joins the last and first tokens of arguments", "#define c(a,b) a##b\nc(x y, z w)\n", "x yz w"},
    {"concatenation of __VA_ARGS__", "#define cat(a, ...) a ## __VA_ARGS__\ncat(x, y) cat(, z) cat(w,) cat(p, q, r)\n",
     "xy z w pq, r"},
    {"a pasted name is expanded on rescan, its operands are not", "#define cat(a,b) a##b\n#define xy 42\n#define x 1\ncat(x,y) cat(x,2) cat(x,)\n",
     "42 x2 1"},
    {"a stringized concatenation operator",
     "#define hash_hash # ## #\n#define mkstr(a) # a\n#define in_between(a) mkstr(a)\n"
     "#define join(c, d) in_between(c hash_hash d)\nchar p[] = join(x, y);\n",
     "char p[] = \"x ## y\";"},
    {"an expansion does not paste with the token before it", "#define neg(x) -x\n-neg(1) neg(-1)\n", "- -1 - -1"},
    {"variadic arguments keep their commas", "#define v(fmt, ...) printf(fmt, __VA_ARGS__)\nv(\"%d\", 1, (2, 3))\n",
     "printf(\"%d\", 1, (2, 3))"},
    {"an absent variable argument removes the comma before it",
     "#define vg(a, ...) g(a, __VA_ARGS__)\nvg(x) vg(x,) vg(x, y)\n", "g(x) g(x) g(x, y)"},
    {"empty macros leave nothing", "#define EMPTY\n#define f()\na EMPTY b f() c\n", "a b c"},
    {"names that stand for type names, also through another name",
     "#define u32  unsigned int\n#define byte_T char_T\n#define char_T char\nu32 a; byte_T b; (u32)b;\n",
     "unsigned int a; char b; (unsigned int)b;"},
};

// Without extra options these runs use Standard mode. vg(x) draws a warning about the removed
// comma, yet the status must be 0: a warning does not make the run fail.
TEST_F(MacroExpansion, StandardModeCases) {
  for (const ExpansionCase& c : kStandardCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tokensOf(preprocess(c.source)), tokensOf(c.expected)) << diagnostics();
    EXPECT_EQ(status, 0) << diagnostics();
  }
}

struct ModeCase {
  const char* name;
  std::vector<std::string> args;
  const char* source;
  const char* expected;
};

// The first two cases share one source. f(2) gives 2*g, and g takes (9) from behind the
// replacement, which gives f(9). With -@compat that step outside lifts the mark on f, so f(9)
// becomes 9*g and the result is 2*9*g. Without it f stays marked and 2*f(9) remains. In
// post-Standard mode g(2) ends as f ( 2 ), because the f from g's replacement may not reach for
// the parenthesis in the source.
TEST_F(MacroExpansion, OtherModesAndTheCompatSwitch) {
  const ModeCase cases[] = {
      {"a call past the replacement re-enables the enclosing macro with -@compat", {"-@compat"},
       "#define f(a) a*g\n#define g(a) f(a)\nf(2)(9);\n", "2*9*g;"},
      {"without -@compat it stays marked", {}, "#define f(a) a*g\n#define g(a) f(a)\nf(2)(9);\n", "2*f(9);"},
      {"K&R: a replacement ending in a function-like name", {"-@kr"}, "#define f(x) (x+1)\n#define g f\ng(2) f (3)\n",
       "(2+1) (3+1)"},
      {"K&R: arguments are substituted as written", {"-@kr"}, "#define N 1\n#define f(a) [a]\nf(N)\n", "[1]"},
      {"K&R: a comment separates", {"-@kr"}, "#define cat(a,b) a/**/b\ncat(ab,cd)\n", "ab cd"},
      {"old preprocessor: a comment pastes", {"-@oldprep"}, "#define cat(a,b) a/**/b\ncat(ab,cd)\n", "abcd"},
      {"post-Standard: a call never takes text after the replacement",
       {"-@post", "-Df(x)=(x+1)", "-Dg=f", "-Dcat(a,b)=a##b"},
       "g(2) f (3) cat(ab,cd)\n", "f ( 2 ) (3+1) abcd"},
      {"post-Standard: names that stand for type names", {"-@post"},
       "#define u32 unsigned int\n#define byte_T char_T\n#define char_T char\nu32 a; byte_T b;\n",
       "unsigned int a; char b;"},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(tokensOf(preprocess(c.source, c.args)), tokensOf(c.expected)) << diagnostics();
  }
}

struct DiagnosticCase {
  const char* name;
  std::vector<std::string> args;
  std::string source;
  const char* message;
  // The exact error count of the run; 0 goes with a message that is a warning.
  int errors;
};

// A chain of `count` object-like macros m0 -> m1 -> ... -> end.
std::string macroChain(int count) {
  std::string text;
  // With count 65 this defines m0 to m64, and m64 leads to m65, which has no definition. That is
  // one macro more than the 64 rescans named in the message, and the error points at m64.
  for (int i = 0; i < count; ++i) text += "#define m" + std::to_string(i) + " m" + std::to_string(i + 1) + "\n";
  return text + "m0\n";
}

// A macro whose expansion doubles `levels` times.
std::string doublingMacros(int levels) {
  // d0 is 7 characters long and dN holds 2^N copies of it, so 16 levels ask for 65536 * 7 = 458752
  // characters, blanks not counted. The nesting is just 17 names deep, below the limit of 64, so
  // the size is what stops the expansion.
  std::string text = "#define d0 xxxxxxx\n";
  for (int i = 1; i <= levels; ++i) {
    text += "#define d" + std::to_string(i) + " d" + std::to_string(i - 1) + " d" + std::to_string(i - 1) + "\n";
  }
  return text + "d" + std::to_string(levels) + "\n";
}

// Each row asks for one message and for the whole error count, which also catches an error that
// the message does not show. The unterminated call in the #include line counts 2, so that failure
// brings a second error along with the one searched for.
TEST_F(MacroExpansion, DiagnosticsOfCalls) {
  const DiagnosticCase cases[] = {
      {"too many arguments", {}, "#define two(a,b) a b\ntwo(1,2,3)\n",
       "m.c:2: error: More than necessary 2 argument(s) in macro call \"two(1,2,3)\"", 1},
      {"too few arguments", {}, "#define two(a,b) a b\ntwo(1)\n",
       "m.c:2: error: Less than necessary 2 argument(s) in macro call \"two(1)\"", 1},
      {"an absent variable argument is only a warning", {}, "#define v(a, ...) a\nv(1)\n",
       "warning: Less than necessary 2 argument(s) in macro call \"v(1)\"", 0},
      {"the removed comma is reported", {}, "#define v(a, ...) g(a, __VA_ARGS__)\nv(1)\n",
       "warning: Removed ',' preceding the absent variable argument: g(1", 0},
      {"an empty argument with class 2", {"-W", "3"}, "#define f(a,b) a b\nf(,1)\n",
       "warning: Empty argument in macro call \"f(\"", 0},
      {"pasting two operators", {}, "#define p(a,b) a##b\np(+,-)\n", "error: Not a valid preprocessing token \"+-\"", 1},
      {"a directive-like line inside arguments", {}, "#define f(a, b) a b\nf(1,\n#undef f\n2)\n",
       "warning: Macro started at line 2 swallowed directive-like line", 0},
      {"a call open at the end of the input", {}, "#define u(a) a\nu(1,\n",
       "error: End of input within macro call started at line 2", 1},
      {"arguments taken from the source are reported", {}, "#define f(a) a\n#define g f\ng(1)\n",
       "warning: Replacement text \"f\" of macro \"g\" involved subsequent text", 0},
      {"more than 64 nested rescans", {}, macroChain(65),
       "error: Rescanning macro \"m0\" more than 64 times at \"m64\"", 1},
      {"an expansion beyond its buffer", {}, doublingMacros(16), "error: Buffer overflow expanding macro \"d16\"", 1},
      {"K&R: a name needs arguments with class 8", {"-@kr", "-W", "9"}, "#define f(a) a\nf;\n",
       "warning: Macro \"f\" needs arguments", 0},
      {"K&R: more than 255 replacements", {"-@kr"}, "#define r r\nr\n", "error: Recursive macro definition of \"r\"", 1},
      {"an unterminated call in a directive line", {}, "#define f(a) a\n#include f(\n",
       "error: Unterminated macro call \"f(\"", 2},
  };
  for (const DiagnosticCase& c : cases) {
    SCOPED_TRACE(c.name);
    preprocess(c.source, c.args);
    EXPECT_NE(diagnostics().find(c.message), std::string::npos) << diagnostics();
    EXPECT_EQ(quop::run.errorCount, c.errors) << diagnostics();
  }
}

// Both halves pair with rows of the table above. Arguments taken from behind a replacement are
// reported by default but not with -@compat, and a bare function-like name is reported with
// classes 9 in K&R mode but not in Standard mode.
TEST_F(MacroExpansion, WarningsOnlyWithTheirClass) {
  preprocess("#define f(a) a\n#define g f\ng(1)\n", {"-@compat"});
  EXPECT_EQ(diagnostics(), "");
  preprocess("#define f(a) a\nf;\n", {"-W", "9"});
  EXPECT_EQ(diagnostics(), "") << "no missing-argument warning in Standard mode";
}

// A failed call must not swallow what follows it. two(1) lacks an argument but still yields [1],
// and `one` is expanded on the same line and the next. In the second source g(1) becomes `f(1`
// while the argument of id is expanded; f finds no closing parenthesis there, the call yields
// nothing, and x and y survive.
TEST_F(MacroExpansion, ExpansionAfterAFailedCallGoesOn) {
  EXPECT_EQ(tokensOf(preprocess("#define two(a,b) [a b]\n#define one 1\ntwo(1) one\none\n")), tokensOf("[1] 1 1"));
  EXPECT_EQ(quop::run.errorCount, 1);
  EXPECT_EQ(tokensOf(preprocess("#define f(a) a\n#define g(a) f(a\n#define id(a) a\nid(g(1)) x\ny\n")), tokensOf("x y"));
  EXPECT_NE(diagnostics().find("Unterminated macro call \"f(1\""), std::string::npos) << diagnostics();
}

// The literal made of a lone backslash ends in its own escape: the check of the literal and the
// rescan of the result stop at the end of its text (run under the sanitizer build, a read past
// it fails) and the rest of the line stays.
TEST_F(MacroExpansion, AStringizedLoneBackslashIsAnErrorAndReadsNothingBeyond) {
  const std::string out = preprocess("#define str(x) # x\n#define id(x) x\nstr(\\) after\nid(str(\\)) next\n");
  // The backslash escapes the closing quote, so the output has no well-formed literal to split
  // into tokens. Whole lines are compared instead, with the two blanks before the next word.
  EXPECT_EQ(nonEmptyLines(out), (std::vector<std::string>{"\"\\\"  after", "\"\\\"  next"})) << diagnostics();
  EXPECT_EQ(quop::run.errorCount, 2);
  EXPECT_NE(diagnostics().find("m.c:3: error: Unterminated string literal\n"), std::string::npos) << diagnostics();
  EXPECT_NE(status, 0);
}

// A DEL byte inside a stringized literal is the literal's own text, not a parameter marker
// (read as one, it named an argument far past the end of the argument list).
TEST_F(MacroExpansion, ADelByteInAStringizedLiteralStaysText) {
  // Stored replacement lists mark a parameter with the byte 0x7F, which is \177, followed by its
  // number. In the first stringized literal the byte after DEL is the backslash of the escaped
  // quote, value 92, while str has a single argument.
  const std::string out = preprocess("#define str(s)#s\nstr(\"\177\") str(\"a\177\")\n");
  EXPECT_EQ(tokensOf(out), tokensOf("\"\\\"\177\\\"\" \"\\\"a\177\\\"\"")) << diagnostics();
  EXPECT_EQ(quop::run.errorCount, 0);
}

TEST_F(MacroExpansion, LineAndFileFollowTheInput) {
  writeFile("h.h", "__FILE__ __LINE__\n");
  const std::string out =
      preprocess("__LINE__ __FILE__\n#include \"h.h\"\n#define id(x) x\nid(\n__LINE__) __FILE__\n");
  EXPECT_EQ(tokensOf(out), tokensOf("1 \"" + path + "\" \"" + folder() + "/h.h\" 1 5 \"" + path + "\"")) << diagnostics();
}

// A directive's __FILE__ that names another file than the last expansion
// did installs the macro anew, freeing the definition the directive's
// reading held (found by code_fuzz: "#include __FILE__").
TEST_F(MacroExpansion, FileInADirectiveNamesTheFileThatHoldsIt) {
  // The header includes itself through __FILE__. The first pass defines AGAIN, so the second takes
  // the #else branch, gives `again` and ends the recursion.
  writeFile("h.h", "#ifndef AGAIN\n#define AGAIN\n#include __FILE__\n#else\nagain\n#endif\n");
  const std::string out = preprocess("__FILE__\n#include \"h.h\"\n__FILE__\n");
  EXPECT_EQ(tokensOf(out), tokensOf("\"" + path + "\" again \"" + path + "\"")) << diagnostics();
  EXPECT_EQ(quop::run.errorCount, 0);
}

// For P, #x first makes the string "omp parallel", and the operator found on rescan takes it as
// its operand. The version 199901L is what makes _Pragma known to the run.
TEST_F(MacroExpansion, PragmaOperatorsBecomePragmaLines) {
  const std::string out = preprocess("#define P(x) _Pragma(#x)\na _Pragma(\"pack(2)\") b P(omp parallel)\n",
                                     {"-V", "199901L"});
  EXPECT_EQ(nonEmptyLines(out), (std::vector<std::string>{"a", "#pragma pack(2)", "b", "#pragma omp parallel"}))
      << diagnostics();
  preprocess("_Pragma(1)\n", {"-V", "199901L"});
  EXPECT_NE(diagnostics().find("error: Operand of _Pragma() is not a string literal"), std::string::npos) << diagnostics();
}

// HDR becomes Q(h.h), which stringizes to "h.h", so after expansion the directive sees a quoted
// header name.
TEST_F(MacroExpansion, DirectiveLinesExpandMacros) {
  writeFile("h.h", "int from_header;\n");
  const std::string out = preprocess("#define Q(x) #x\n#define HDR Q(h.h)\n#include HDR\n");
  EXPECT_EQ(tokensOf(out), tokensOf("int from_header;")) << diagnostics();
  EXPECT_EQ(included, quop::IncludedFileList{folder() + "/h.h"});
}

TEST_F(MacroExpansion, KeptSpacesContinueTheRestOfALineAtItsColumn) {
  quop::useMemoryBuffers(true);
  path = writeFile("m.c", "#define add(a,b) a+b\nx = add(1,\n        2); y;\n");
  ASSERT_EQ(runEntry({"-k", path}), 0) << diagnostics();
  EXPECT_EQ(output(), "#line 1 \"" + path + "\"\n\nx =  1 + 2\n#line 3 \"" + path + "\"\n          ; y;\n");
}

// This works below the entry point, so the test itself sets the debug switch, prepares the
// expander and opens the source before it asks for the lines.
TEST_F(PreprocessorTest, ExpansionDebugDumpsNameEachStep) {
  quop::options.debugSwitches = quop::kDebugExpand;
  quop::initExpansion(false);
  openSource("#define f(a) [a]\n#define N 1\nf(N)\n");
  quop::IncludedFileList list;
  quop::preprocessLines(list);
  const char* dump = quop::getMemoryBuffer(quop::DBG);
  ASSERT_NE(dump, nullptr);
  // N is expanded as argument 0 before f's replacement is filled in, hence a rescan ends for
  // (<arg>) as well as for (f). The titles are looked up one by one, so their order is not
  // checked.
  for (const char* title : {"replace entry", "collect_args exit", "prescan entry", "(expanding arg[0])",
                            "substitute exit", "rescan_level--1 (f)", "rescan_level--1 (<arg>)", "expand_std exit"}) {
    EXPECT_NE(std::string(dump).find(title), std::string::npos) << title;
  }
  EXPECT_EQ(cTokens(output()), (std::vector<std::string>{"[", "1", "]"}));
}

}  // namespace
}  // namespace quop_test
