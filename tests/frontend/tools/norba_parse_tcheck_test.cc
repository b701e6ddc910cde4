// norba_parse's exit status and its type-check messages ("-tr tcheck"), run as
// a program over small C files.
#include <gtest/gtest.h>

#include <cstdio>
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
