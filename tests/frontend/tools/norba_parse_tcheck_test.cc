// norba_parse's exit status and its type-check messages ("-tr tcheck"), run as
// a program over small C and C++ files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>

#include "tests/support/temp_files.h"

namespace {

struct ToolRun {
  int status = -1;
  std::string output;  // standard output and standard error together
};

ToolRun runParse(const std::string& flags, const std::string& source) {
  static const testsupport::TempFolder folder;
  static int counter = 0;
  const std::string path = folder.file("input_" + std::to_string(counter++) + ".c");
  testsupport::writeText(path, source);
  const std::string command = std::string("'") + NORBA_PARSE + "' -tr " + flags + " '" + path + "' 2>&1";
  ToolRun run;
  FILE* child = popen(command.c_str(), "r");
  if (child == nullptr) return run;
  char buffer[512];
  while (size_t got = fread(buffer, 1, sizeof(buffer), child)) run.output.append(buffer, got);
  const int raw = pclose(child);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  const std::size_t at = run.output.find(path);
  for (std::size_t p = at; p != std::string::npos; p = run.output.find(path, p)) {
    run.output.replace(p, path.size(), "t.c");
  }
  return run;
}

TEST(NorbaParseTcheck, ReportsTypeErrorsWithLocationsAndFailsOnThem) {
  const ToolRun run = runParse("c_lang,tcheck", "int f(int a) {\n  return a + b;\n}\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output, "t.c:2:3: error: there is no variable called `b'\n");
}

TEST(NorbaParseTcheck, ExitStatusFollowsEveryStage) {
  struct Case {
    const char* flags;
    const char* source;
    int status;
  };
  const Case cases[] = {
      {"c_lang,tcheck", "typedef int T;\nint f(int a) { T *p = &a; return *p; }\n", 0},
      // Without the flag the type error goes unnoticed.
      {"c_lang", "int f(void) { return b; }\n", 0},
      // A syntax error.
      {"c_lang,tcheck", "int f( { }\n", 1},
      // An error of the grammar actions, with and without the type check.
      {"c_lang", "int f(a, a) int a; { return a; }\n", 1},
      {"c_lang,tcheck", "int f(a, a) int a; { return a; }\n", 1},
      // A warning alone keeps the status clean (C++: main without a return type).
      {"tcheck", "main() { return 0; }\n", 0},
  };
  for (const Case& c : cases) {
    const ToolRun run = runParse(c.flags, c.source);
    EXPECT_EQ(run.status, c.status) << c.flags << ": " << c.source << run.output;
  }
  EXPECT_EQ(runParse("tcheck", "main() { return 0; }\n").output,
            "t.c:1:1: warning: obsolete use of implicit int in declaration of main()\n");
}

// Short invalid programs that once ended the check by a signal: each is
// reported and ends with status 1.
TEST(NorbaParseTcheck, InvalidProgramsAreReportedNotFatal) {
  const std::string namespaceClash =
      "t.c:1:28: error: prior declaration of `N' at t.c:1:1 refers to a different entity, so it "
      "conflicts with the one being declared here\n";
  const std::string ownBase = "t.c:1:1: error: attempt to use as base class incomplete class `D'\n";
  struct Case {
    const char* flags;
    const char* source;
    std::string output;
  };
  const Case cases[] = {
      {"tcheck", "namespace N { int a; } int N;\n", namespaceClash},
      {"tcheck", "namespace N { int a; } void N();\n",
       "t.c:1:29: error: prior declaration of `N' at t.c:1:1 refers to a different entity, so "
       "it conflicts with the one being declared here\n"},
      {"tcheck", "struct D : D {};\n", ownBase},
      {"c_lang,tcheck", "struct D : D {};\n", ownBase},
  };
  for (const Case& c : cases) {
    const ToolRun run = runParse(c.flags, c.source);
    EXPECT_EQ(run.status, 1) << c.flags << ": " << c.source;
    EXPECT_EQ(run.output, c.output) << c.flags << ": " << c.source;
  }
}

// Inputs on which the type checker's fuzz targets found a fault, kept in
// tests/fixtures/tcheck_findings (and seeding the targets): each ends with its
// messages and status 1, and the sanitizer build reports nothing. A ".c" file
// is checked as C, any other as C++; every file there has its case.
TEST(NorbaParseTcheck, FuzzFindingsEndWithTheirMessages) {
  struct Case {
    const char* file;
    std::string output;
  };
  const Case cases[] = {
      // The comparison's operands both fail to fold: the right one's message
      // went nowhere.
      {"array_size_failing_on_both_sides.c",
       "t.c:1:5: error: there is no variable called `x'\n"
       "t.c:1:5: error: there is no variable called `y'\n"
       "t.c:1:5: error: failed to tcheck\n"},
      {"template_argument_failing_on_both_sides.cc",
       "t.c:2:1: error: there is no variable called `x'\n"
       "t.c:2:1: error: there is no variable called `y'\n"
       "t.c:2:1: error: cannot evaluate ` ( (x)< (y))' as a template integer argument: failed to "
       "tcheck\n"
       "t.c:2:1: error: there is no type called `A<STA_NONE>'\n"},
      // Initialising a structure that holds itself filled it without end.
      {"struct_holding_itself.c", "t.c:1:23: error: member `s1' has incomplete type `struct S2'\n"},
  };
  const std::filesystem::path folder = std::string(DORVA_TEST_FIXTURES) + "/tcheck_findings";
  std::set<std::string> listed;
  for (const Case& c : cases) {
    listed.insert(c.file);
    const std::string file = c.file;
    const bool isC = file.size() > 2 && file.compare(file.size() - 2, 2, ".c") == 0;
    const ToolRun run =
        runParse(isC ? "c_lang,tcheck" : "tcheck", testsupport::readText((folder / file).string()));
    EXPECT_EQ(run.status, 1) << file << ": " << run.output;
    EXPECT_EQ(run.output, c.output) << file;
  }
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_EQ(listed.count(entry.path().filename().string()), 1u) << entry.path() << " has no case";
  }
}

// Classes, overloads, operators and namespaces of C++03 together.
const char* const kCplusplusProgram =
    "namespace geo {\n"
    "  class Shape {\n"
    "  public:\n"
    "    virtual ~Shape() {}\n"
    "    virtual int area() const = 0;\n"
    "  };\n"
    "  class Rect : public Shape {\n"
    "  public:\n"
    "    Rect(int w = 1, int h = 1);\n"
    "    int area() const;\n"
    "    Rect& operator+=(const Rect& other);\n"
    "    static int count;\n"
    "  private:\n"
    "    int w_, h_;\n"
    "  };\n"
    "  int Rect::count = 0;\n"
    "  Rect::Rect(int w, int h) : w_(w), h_(h) { ++count; }\n"
    "  int Rect::area() const { return w_ * h_; }\n"
    "  Rect& Rect::operator+=(const Rect& other) { w_ += other.w_; h_ += other.h_; return *this; }\n"
    "  Rect operator*(const Rect& r, int k);\n"
    "  int describe(const Shape& s) { return s.area(); }\n"
    "  int describe(int n) { return n; }\n"
    "  int describe(const char* text) { return text[0]; }\n"
    "  namespace detail { int twice(int v) { return 2 * v; } }\n"
    "}\n"
    "namespace geo {\n"
    "  Rect operator*(const Rect& r, int k) {\n"
    "    Rect out(r);\n"
    "    for (int i = 1; i < k; ++i) out += r;\n"
    "    return out;\n"
    "  }\n"
    "  int perimeterOf(const Rect& r) { return detail::twice(r.area()); }\n"
    "}\n"
    "namespace shapes = geo;\n"
    "using geo::Rect;\n"
    "using namespace geo::detail;\n"
    "int total(const Rect* rs, int n) {\n"
    "  int sum = 0;\n"
    "  for (int i = 0; i < n; i++) sum += rs[i].area();\n"
    "  return sum;\n"
    "}\n"
    "int main() {\n"
    "  Rect r(2, 3);\n"
    "  Rect q;\n"
    "  q += r;\n"
    "  Rect big = r * 3;\n"
    "  shapes::Rect copies[2];\n"
    "  copies[0] = big;\n"
    // describe and perimeterOf are found through their arguments' namespace.
    "  int a = describe(r) + shapes::describe(4) + shapes::describe(\"x\") + perimeterOf(big);\n"
    "  return total(copies, 2) + twice(a) + Rect::count > 0 ? 0 : 1;\n"
    "}\n";

TEST(NorbaParseTcheck, CplusplusProgramWithNamespacesChecksCleanly) {
  const ToolRun run = runParse("tcheck", kCplusplusProgram);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "");
}

// Class and function templates, partial and explicit specialisations, a
// container and algorithms of its own, namespaces and operators.
TEST(NorbaParseTcheck, CplusplusProgramWithTemplatesChecksCleanly) {
  const std::string program =
      testsupport::readText(std::string(DORVA_TEST_FIXTURES) + "/cxx/templates_program.cc");
  ASSERT_FALSE(program.empty());
  const ToolRun run = runParse("tcheck", program);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "");
}

TEST(NorbaParseTcheck, AmbiguousCallIsReportedWithItsCandidates) {
  const ToolRun run = runParse("tcheck",
                               "namespace N { void h(long); }\n"
                               "void h(double);\n"
                               "using namespace N;\n"
                               "int main() {\n"
                               "  h(1);\n"
                               "  return 0;\n"
                               "}\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output,
            "t.c:5:3: error: ambiguous overload; candidates:\n"
            "  t.c:1:20: void ::N::h(long int )\n"
            "  t.c:2:6: void ::h(double )\n");
}

TEST(NorbaParseTcheck, CfgFlagPrintsEachFunctionsSuccessorsAndFailsOnItsReports) {
  ToolRun run = runParse("c_lang,cfg", "int f(int a) {\n  while (a)\n    a--;\n  return a;\n}\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output,
            "function f:\n"
            "  S_compound@1:14 { 2:3 }\n"
            "  S_while@2:3 { 4:3 3:5 }\n"
            "  S_compound@3:5 { 3:5 }\n"
            "  S_expr@3:5 { 2:3(c) }\n"
            "  S_return@4:3 { }\n");
  run = runParse("c_lang,cfg", "void g(void) {\n  goto out;\n}\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output,
            "t.c:2:3: goto to undefined label: out\n"
            "function g:\n"
            "  S_compound@1:14 { 2:3 }\n"
            "  S_goto@2:3 { }\n");
}

TEST(NorbaParseTcheck, ElabFlagDumpsTheElaboratedTreeOfACleanCheck) {
  const char* const source =
      "struct A { A(int) {} ~A() {} };\n"
      "void f() { A a(1); }\n";
  ToolRun run = runParse("elab", source);
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("ctorStatement = S_expr:"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("dtorStatement = S_expr:"), std::string::npos) << run.output;
  // A tree with type errors is not elaborated.
  run = runParse("elab", "void f() { return b; }\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output.find("tree = "), std::string::npos) << run.output;
}

}  // namespace
