// The control-flow graph over checked C and C++ functions: each statement
// kind's successors, the reports on misplaced statements, the environment's
// final-state checks and the reverse postorder.
#include "frontend/sema/control_flow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "checked_source.h"
#include "frontend/base/exceptions.h"
#include "tests/support/assertion_capture.h"

namespace norba {
namespace {

// A checked source with its graph computed.
struct Graph {
  // Requires a check without messages, so that what the graph reports comes from the graph alone.
  // Those reports are printed to standard output and are captured and split into `reports`.
  explicit Graph(const std::string& text, CheckedSource::Language language = CheckedSource::C)
      : source(text, language) {
    source.checkAll();
    EXPECT_EQ(source.messages(), std::vector<std::string>()) << text;
    testing::internal::CaptureStdout();
    // Without a unit the count is -1, which matches no expected number of errors.
    errors = source.unit ? computeUnitCfg(*source.unit) : -1;
    const std::string out = testing::internal::GetCapturedStdout();
    // Each report as "<line>:<col>: <message>".
    for (std::size_t at = 0; at < out.size();) {
      // If the last line has no newline, `end` is npos: the substring then runs to the end of the
      // text and the loop stops.
      const std::size_t end = out.find('\n', at);
      const std::string line = out.substr(at, end - at);
      // Cuts the path off after its ".c:", three characters, so "t.c:3:3: text" becomes "3:3:
      // text". A line without a path is kept whole.
      const std::size_t file = line.find(".c:");
      reports.push_back(file == std::string::npos ? line : line.substr(file + 3));
      at = end == std::string::npos ? out.size() : end + 1;
    }
  }

  // The last function's statements in tree order, as
  // "<kind>@<line>:<col> <successors>".
  std::vector<std::string> lines() const {
    // In the successor text, "2:3(c)" is an edge into the continue point of the loop at 2:3. A
    // "(c)" in front, as in "(c)5:3", marks an edge that leaves from the statement's own continue
    // point.
    std::vector<std::string> result;
    for (Statement* s : statements()) {
      result.push_back(std::string(s->kindLocText().c_str()) + " " +
                       s->successorsToString().c_str());
    }
    return result;
  }

  // Returning true from the visitor lets the walk go on into the children, so nested statements
  // are collected too, including those of a nested function.
  std::vector<Statement*> statements() const {
    struct Collector : ASTVisitor {
      std::vector<Statement*> found;
      bool visitStatement(Statement* s) override {
        found.push_back(s);
        return true;
      }
    } collector;
    lastFunction()->walk(collector);
    return collector.found;
  }

  // Only function definitions directly at the top level count. The result is null when there is
  // none, so lines() and statements() need a source with at least one.
  Function* lastFunction() const {
    Function* last = nullptr;
    for (OwnerTailListIter<TopForm> it(source.unit->topForms); !it.isDone(); it.adv()) {
      if (it.data()->isTF_func()) last = it.data()->asTF_func()->f;
    }
    return last;
  }

  // Holds the tree that the pointers from statements() and lastFunction() lead into, so they are
  // good only as long as this Graph lives.
  CheckedSource source;
  int errors = 0;
  std::vector<std::string> reports;
};

// Every line of `expected` is among the graph's lines.
void expectLines(const Graph& graph, const std::vector<std::string>& expected,
                 const std::string& what) {
  // Lines that are not expected, such as those of the blocks, pass unnoticed, so a case must list
  // each statement it cares about. A failure prints the whole graph.
  const std::vector<std::string> actual = graph.lines();
  std::string all;
  for (const std::string& line : actual) all += "\n  " + line;
  for (const std::string& line : expected) {
    EXPECT_NE(std::find(actual.begin(), actual.end(), line), actual.end())
        << what << ": no line " << line << " in" << all;
  }
}

struct Case {
  const char* what;
  const char* source;
  std::vector<std::string> lines;
};

TEST(ControlFlow, EachStatementKindGetsItsSuccessors) {
  // Positions are line:column in the case's own text, counted from 1. In the while case, the loop
  // at 2:3 leads to its exit at 6:3 and to its block at 2:13. The `continue' at 3:14 and the last
  // body statement at 4:5 both lead to 2:3(c). Where nothing follows, the edge is simply absent: a
  // function's last statement shows "{ }", and a loop at the end of a function shows only its
  // body.
  const Case cases[] = {
      {"if and else: the branches, both joining after the if",
       "void f(int a, int x) {\n"
       "  if (a) x = 1; else x = 2;\n"
       "  x = 3;\n"
       "}\n",
       {"S_if@2:3 { 2:10 2:22 }", "S_expr@2:10 { 3:3 }", "S_expr@2:22 { 3:3 }",
        "S_expr@3:3 { }"}},
      {"while with a continue and a statement after the if: both return to the continue "
       "point; the loop exits to what follows it",
       "void f(int a, int x) {\n"
       "  while (a) {\n"
       "    if (x) { continue; }\n"
       "    x = 1;\n"
       "  }\n"
       "  x = 2;\n"
       "}\n",
       {"S_while@2:3 { 6:3 2:13 }", "S_continue@3:14 { 2:3(c) }", "S_expr@4:5 { 2:3(c) }",
        "S_expr@6:3 { }"}},
      {"do-while: plainly only the body, from the continue point also the exit",
       "void f(int x) {\n"
       "  do\n"
       "    x = x - 1;\n"
       "  while (x);\n"
       "  x = 2;\n"
       "}\n",
       {"S_doWhile@2:3 { (c)5:3 3:5 }", "S_expr@3:5 { 2:3(c) }"}},
      {"for: the initialisation enters the loop; break leaves it",
       "void f(int n, int x) {\n"
       "  for (x = 0; x < n; x++) {\n"
       "    if (x == 3) break;\n"
       "    n--;\n"
       "  }\n"
       "  n = 0;\n"
       "}\n",
       {"S_expr@2:8 { 2:3 }", "S_for@2:3 { 6:3 2:27 }", "S_break@3:17 { 6:3 }",
        "S_expr@4:5 { 2:3(c) }"}},
      {"switch with default: every case and the default, fall-through, no exit of its own",
       "void f(int n, int x) {\n"
       "  switch (n) {\n"
       "  case 1:\n"
       "    x = 1;\n"
       "  case 2:\n"
       "    x = 2;\n"
       "    break;\n"
       "  default:\n"
       "    x = 3;\n"
       "  }\n"
       "  x = 4;\n"
       "}\n",
       {"S_switch@2:3 { 3:3 5:3 8:3 }", "S_expr@4:5 { 5:3 }", "S_break@7:5 { 11:3 }",
        "S_expr@9:5 { 11:3 }"}},
      {"switch without default: no case may match, so the switch also exits",
       "void f(int n, int x) {\n"
       "  switch (n) {\n"
       "  case 1:\n"
       "    return;\n"
       "  }\n"
       "  x = 4;\n"
       "}\n",
       {"S_switch@2:3 { 3:3 6:3 }", "S_return@4:5 { }"}},
      {"a break in a switch nested in a loop leaves the switch, not the loop",
       "void f(int n, int x) {\n"
       "  while (n) {\n"
       "    switch (x) {\n"
       "    default:\n"
       "      break;\n"
       "    }\n"
       "    n--;\n"
       "  }\n"
       "}\n",
       {"S_break@5:7 { 7:5 }", "S_expr@7:5 { 2:3(c) }", "S_while@2:3 { 2:13 }"}},
      {"goto to a label defined later; return ends the path; the dead statement still "
       "flows on",
       "int f(int x) {\n"
       "  goto out;\n"
       "  x = 1;\n"
       "out:\n"
       "  return x;\n"
       "  x = 2;\n"
       "}\n",
       {"S_goto@2:3 { 4:1 }", "S_expr@3:3 { 4:1 }", "S_label@4:1 { 5:3 }",
        "S_return@5:3 { }", "S_expr@6:3 { }"}},
      {"GNU: a case range registers with its switch; a nested function is a plain "
       "statement of the outer flow with a graph of its own",
       "int f(int n) {\n"
       "  int g(int a) { return a; }\n"
       "  switch (n) {\n"
       "  case 1 ... 3:\n"
       "    n = g(n);\n"
       "  }\n"
       "  return n;\n"
       "}\n",
       {"S_function@2:3 { 3:3 }", "S_return@2:18 { }", "S_switch@3:3 { 4:3 7:3 }",
        "S_rangeCase@4:3 { 5:5 }", "S_expr@5:5 { 7:3 }"}},
  };
  for (const Case& c : cases) {
    const Graph graph(c.source);
    EXPECT_EQ(graph.errors, 0) << c.what;
    expectLines(graph, c.lines, c.what);
  }
}

TEST(ControlFlow, HandlersOfATryJoinAfterIt) {
  const Graph graph(
      "void g();\n"
      "void f(int x) {\n"
      "  try {\n"
      "    g();\n"
      "  } catch (int e) {\n"
      "    x = e;\n"
      "  } catch (...) {\n"
      "    x = 0;\n"
      "  }\n"
      "  x++;\n"
      "}\n",
      CheckedSource::CPLUSPLUS);
  EXPECT_EQ(graph.errors, 0);
  // The try leads only to its block at 3:7, and the call inside it only to 10:3: neither has an
  // edge to a handler. The end of each handler also leads to 10:3.
  expectLines(graph,
              {"S_try@3:3 { 3:7 }", "S_expr@4:5 { 10:3 }", "S_expr@6:5 { 10:3 }",
               "S_expr@8:5 { 10:3 }", "S_expr@10:3 { }"},
              "try");
}

TEST(ControlFlow, MisplacedStatementsAreReportedCountedAndTheWalkGoesOn) {
  const Graph graph(
      "void f(int x) {\n"
      "  goto nowhere;\n"
      "  continue;\n"
      "  break;\n"
      "  x = 1;\n"
      "}\n"
      "void g(int x) {\n"
      "  x = 2;\n"
      "}\n");
  // The goto stands first in the source but is reported last: a label may be defined further down,
  // so an undefined one is known only once the whole function has been walked.
  EXPECT_EQ(graph.reports,
            (std::vector<std::string>{
                "3:3: 'continue' can only occur in the scope of a loop",
                "4:3: 'break' can only occur in the scope of a loop or a 'switch'",
                "2:3: goto to undefined label: nowhere",
            }));
  EXPECT_EQ(graph.errors, 3);
  // The next function is still computed.
  expectLines(graph, {"S_expr@8:3 { }"}, "g");
}

TEST(ControlFlow, CaseAndDefaultOutsideASwitchAreReported) {
  // Hand-built, since the type checker already rejects them in source text.
  const Graph graph("void f(int x) {\n  x = 1;\n}\n");
  // A new environment has no enclosing switch, which is the state in which connectEnclosingSwitch
  // must report and count an error.
  CFGEnv env;
  // Takes its place from the function's body so that the report has a real location. It is never
  // put into the tree, so the test deletes it itself.
  S_default* orphan = new S_default(graph.lastFunction()->body->loc, new S_skip(LOC_INIT));
  testing::internal::CaptureStdout();
  env.connectEnclosingSwitch(orphan, "'default'");
  const std::string out = testing::internal::GetCapturedStdout();
  // The search starts at the colon, leaving out the location printed before it.
  EXPECT_NE(out.find(": 'default' can only appear in the context of a 'switch'\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(env.errors, 1);
  delete orphan;
}

TEST(ControlFlow, ComputingTwiceGivesTheSameGraph) {
  const Graph graph(
      "void f(int n, int x) {\n"
      "  switch (n) { case 1: x = 1; default: x = 2; }\n"
      "}\n");
  const std::vector<std::string> first = graph.lines();
  // Runs over statements that already carry their successors from the first time. If the second
  // run added to them instead of starting afresh, edges would appear twice in the lines.
  EXPECT_EQ(computeUnitCfg(*graph.source.unit), 0);
  EXPECT_EQ(graph.lines(), first);
}

TEST(ControlFlow, AnUnbalancedEnvironmentFailsTheFinalCheck) {
  const Graph graph("void f(int x) {\n  x = 1;\n}\n");
  struct Unbalance {
    const char* condition;
    void (*change)(CFGEnv&, Statement*);
  };
  // Each change pushes one level that nothing pops. After a function, the environment must be back
  // to one list of pending nexts, one of breaks and no loop. The condition named is the one that
  // fails.
  const Unbalance unbalances[] = {
      {"pendingNexts.count() == 1", [](CFGEnv& env, Statement*) { env.pushNexts(); }},
      {"breaks.count() == 1", [](CFGEnv& env, Statement*) { env.pushBreaks(); }},
      {"loops.count() == 0", [](CFGEnv& env, Statement* s) { env.pushLoop(s); }},
  };
  for (const Unbalance& u : unbalances) {
    // A new environment for each case, since the one before is left unbalanced.
    CFGEnv env;
    // pushLoop wants a statement; the function's body serves, as only the number of open loops
    // matters here.
    u.change(env, graph.lastFunction()->body);
    EXPECT_EQ(failedCondition([&] { computeFunctionCfg(env, graph.lastFunction()); }),
              u.condition);
  }
}

// The reverse postorder as the lines' locations, "(c)" marking a continue node.
std::string orderText(const Graph& graph) {
  // Has to start empty, which reversePostorder asserts.
  CfgNextLinkArray order;
  reversePostorder(order, graph.lastFunction());
  std::string text;
  for (int i = 0; i < order.length(); i++) {
    text += (i ? " " : "") + std::string(order[i].stmt()->lineColText().c_str());
    if (order[i].isContinue()) text += "(c)";
  }
  return text;
}

TEST(ControlFlow, ReversePostorder) {
  struct OrderCase {
    const char* what;
    const char* source;
    const char* order;
  };
  // In the while case the order is the function's block 1:15, the loop 2:3, the body's block and
  // its statement both at 3:5, the continue point 2:3(c), and then the exit 4:3. A statement that
  // no path reaches is left out altogether.
  const OrderCase cases[] = {
      {"straight line: source order", "void f(int x) {\n  x = 1;\n  x = 2;\n  x = 3;\n}\n",
       "1:15 2:3 3:3 4:3"},
      {"while (its body in a block of its own at the same place): the exit after the body; "
       "the continue point is a node of its own",
       "void f(int x) {\n"
       "  while (x)\n"
       "    x--;\n"
       "  x = 5;\n"
       "}\n",
       "1:15 2:3 3:5 3:5 2:3(c) 4:3"},
      {"a statement after a return is not reached",
       "void f(int x) {\n  return;\n  x = 1;\n}\n", "1:15 2:3"},
  };
  for (const OrderCase& c : cases) {
    const Graph graph(c.source);
    EXPECT_EQ(orderText(graph), c.order) << c.what;
  }
  const Graph graph("void f(int x) {\n  x = 1;\n}\n");
  CfgNextLinkArray notEmpty;
  // One default link is enough to break the precondition: an array already in use is rejected, not
  // cleared or appended to.
  notEmpty.push(CfgNextLink());
  EXPECT_EQ(failedCondition(
                [&] { reversePostorder(notEmpty, graph.lastFunction()); }),
            "order.isEmpty()");
}

}  // namespace
}  // namespace norba
