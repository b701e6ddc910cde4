// Macro-call tracing ("-K"): the comments that name each call and argument with its physical
// source range, the ranges of definitions, positions across splices and comments, and the
// limits and balance reports of tracing.
#include <string>
#include <vector>

#include "entry_harness.h"
#include "preprocessor/output_streams.h"
#include "preprocessor/run_state.h"

namespace quop_test {
namespace {

// Checks the comments that "-K" puts into the output around macro calls, arguments and
// definitions. trace() writes a source, runs the whole preprocessor on it, stores the exit status
// in a member and returns the output; lineWith() then picks the one line a test is about, since
// the listing of macros stands in the same output. Positions are line:column pairs of the physical
// source, counted from 1, and the end of a range is the column after its last character.
class MacroCallTrace : public EntryTest {
 protected:
  // Runs with "-K" (and `args`) over `source`; returns the output.
  std::string trace(const std::string& source, std::vector<std::string> args = {}) {
    // Capturing has to be on before the run, as the output is fetched from memory afterwards.
    quop::useMemoryBuffers(true);
    const std::string path = writeFile("m.c", source);
    args.insert(args.begin(), "-K");
    args.push_back(path);
    status = runEntry(args);
    return output();
  }
  // The output line that contains `text`, without its leading blanks.
  static std::string lineWith(const std::string& output, const std::string& text) {
    const size_t at = output.find(text);
    if (at == std::string::npos) return "(none)";
    // On the first line rfind() gives npos, and adding 1 wraps it to 0, the start of the output.
    const size_t start = output.rfind('\n', at) + 1;
    const size_t end = output.find('\n', at);
    const std::string line = output.substr(start, end - start);
    // `text` must contain something other than spaces; on a line of spaces alone the search would
    // give npos and substr() would throw.
    return line.substr(line.find_first_not_of(' '));
  }

  // Belongs to the latest trace() call, so it has to be checked before the next one.
  int status = 0;
};

struct TraceCase {
  const char* name;
  const char* source;
  const char* marker;    // finds the output line
  const char* expected;  // the whole line
};

const char* const kDefinitions =
    "#define OBJ 42\n"
    "#define add(a, b) ((a) + (b))\n"
    "#define twice(x) add(x, x)\n"
    "#define apply(m, v) m(v)\n"
    "#define neg(v) -v\n"
    "#define str(s) #s\n"
    "#define cat(a, b) a ## b\n";

const TraceCase kCases[] = {
    {"an object-like call names the macro and its range", "int x = OBJ;\n", "int x",
     "int x = /*<OBJ 8:9-8:12*/ 42/*>*/;"},
    {"two arguments give two argument comments", "int y = add(1, OBJ);\n", "int y",
     "int y = /*<add 8:9-8:20*//*!add:0-0 8:13-8:14*//*!add:0-1 8:16-8:19*/ (( /*<add:0-0*/1/*>*/ ) + "
     "( /*<add:0-1*//*<OBJ 8:16-8:19*/ 42/*>*//*>*/ ))/*>*/;"},
    {"a call from a replacement has no range; repeated calls are counted", "int z = twice(y);\n", "int z",
     "int z = /*<twice 8:9-8:17*//*!twice:0-0 8:15-8:16*/ /*<add*//*!add:0-0*//*!add:0-1*/ (( /*<add:0-0*/"
     "/*<twice:0-0*/y/*>*//*>*/ ) + ( /*<add:0-1*//*<twice:0-0*/y/*>*//*>*/ ))/*>*//*>*/;"},
    // The look for "(" passes over the end comment of apply's first argument.
    {"a macro named by an argument takes the range of that name", "int n = apply(neg, 1);\n", "int n",
     "int n = /*<apply 8:9-8:22*//*!apply:0-0 8:15-8:18*//*!apply:0-1 8:20-8:21*/ /*<apply:0-0*/"
     "/*<neg 8:15-8:18*//*!neg:0-0*/ - /*<neg:0-0*//*<apply:0-1*/1/*>*//*>*//*>*//*>*/;"},
    {"stringizing keeps the argument's comments outside the literal", "char *s = str(OBJ);\n", "char",
     "char *s = /*<str 8:11-8:19*//*!str:0-0 8:15-8:18*/ /*<str:0-0*/\"OBJ\"/*>*//*>*/;"},
    {"concatenated operands lose their comments", "int cat(v, 1);\n", "int",
     "int /*<cat 8:5-8:14*//*!cat:0-0 8:9-8:10*//*!cat:0-1 8:12-8:13*/ v1/*>*/;"},
    {"a line continued by a backslash", "int w = \\\n  OBJ;\n", "int w",
     "int w =   /*<OBJ 9:3-9:6*/ 42/*>*/;"},
    {"a comment over two lines before the call", "int v = /* one\n two */ OBJ;\n", "OBJ 9",
     "/*<OBJ 9:9-9:12*/ 42/*>*/;"},
};

TEST_F(MacroCallTrace, CallsAndArgumentsBecomeComments) {
  for (const TraceCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string out = trace(std::string(kDefinitions) + c.source);
    EXPECT_EQ(lineWith(out, c.marker), c.expected) << out;
    EXPECT_EQ(status, 0) << diagnostics();
  }
}

TEST_F(MacroCallTrace, VerboseEndCommentsNameTheirCall) {
  const std::string out = trace(std::string(kDefinitions) + "int y = add(1, OBJ);\n", {"-v"});
  EXPECT_EQ(lineWith(out, "int y"),
            "int y = /*<add 8:9-8:20*//*!add:0-0 8:13-8:14*//*!add:0-1 8:16-8:19*/ (( /*<add:0-0*/1/*add:0-0>*/ ) + "
            "( /*<add:0-1*//*<OBJ 8:16-8:19*/ 42/*OBJ>*//*add:0-1>*/ ))/*add>*/;");
}

TEST_F(MacroCallTrace, DefinitionsShowTheirRangeAndTheMacroListComesFirst) {
  const std::string out = trace("#define OBJ 42\n  #  define   add(a, b) \\\n    a + b\n#undef OBJ\n");
  // If the predefined name were missing, find() would give npos, the largest value, and the
  // comparison would fail as well.
  EXPECT_LT(out.find("/*m__QUOP*/\n"), out.find("/*mOBJ")) << "the predefined names are listed first";
  EXPECT_NE(out.find("/*mOBJ 1:9-1:15*/\n"), std::string::npos) << out;
  EXPECT_NE(out.find("/*madd 2:15-3:10*/\n"), std::string::npos) << out;
  EXPECT_NE(out.find("/*undef 4*//*OBJ*/\n"), std::string::npos) << out;
}

TEST_F(MacroCallTrace, TracingLimitsFailTheCall) {
  std::string doubling = "#define d0 x\n";
  // Each level calls the one below twice, so d12 leads to 2^12 = 4096 calls of d0 from a source of
  // a few lines.
  for (int i = 1; i <= 12; ++i) {
    doubling += "#define d" + std::to_string(i) + " d" + std::to_string(i - 1) + " d" + std::to_string(i - 1) + "\n";
  }
  trace(doubling + "d12\n");
  EXPECT_NE(diagnostics().find("error: Too many nested macros in tracing d0"), std::string::npos) << diagnostics();
  EXPECT_EQ(quop::run.errorCount, 1);

  std::string names = "#define f(a) 1\nf(";
  // The 4096 names form a single argument, as no comma separates them, so the number of names is
  // what goes over the limit.
  for (int i = 0; i < 4096; ++i) names += "n ";
  trace(names + ")\n");
  EXPECT_NE(diagnostics().find("error: Too many names in arguments tracing f"), std::string::npos);
  // Still 1 after a second failing run, because the count starts afresh with each run.
  EXPECT_EQ(quop::run.errorCount, 1);
}

TEST_F(MacroCallTrace, ACallThatReadsPastItsArgumentIsReportedUnbalanced) {
  // The argument f becomes a call only by taking "(1)" from the text after id(f). Reading on past
  // the end of the argument passes its closing comment, which is then lacking; this is a warning,
  // and the run still succeeds.
  trace("#define f(a) <a>\n#define id(a) a\nid(f)(1);\n");
  EXPECT_NE(diagnostics().find("warning: Lacking 1 argument-closing-comment(s) in tracing macro"), std::string::npos)
      << diagnostics();
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace quop_test
