/*
 * Checks how names are switched on and off for tracing, and which output the trace and progress
 * streams then let through. The traced names are state shared by the whole process, so each test
 * removes what it added. Reading the TRACE variable happens once per load, so those checks run in
 * child processes and report back through exit code or stderr.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "tests/support/assertion_capture.h"
#include "frontend/base/trace.h"

namespace norba {
namespace {

TEST(TraceSystems, ListsAddAndRemoveNames) {
  addTraceSystem("x");
  // Adding twice makes two entries and each removal takes away one, so the name stays traced until
  // the second removal.
  addTraceSystem("x");
  traceRemoveSys("x");
  EXPECT_TRUE(isTracing("x"));
  traceRemoveSys("x");
  EXPECT_FALSE(isTracing("x"));
  EXPECT_EQ(failedCondition([] { traceRemoveSys("x"); }),
            "traceRemoveSys: tried to remove system that isn't there");

  testing::internal::CaptureStdout();
  // The list is worked through from left to right: alpha is added and later removed, and empty
  // pieces are skipped. Removing an absent name in a list prints a note, whereas traceRemoveSys
  // called directly fails an assertion.
  addTraceSystems(",alpha,,beta,-alpha,-nosuch,");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Currently, `nosuch' is not being traced.\n");
  EXPECT_FALSE(isTracing("alpha"));
  EXPECT_TRUE(isTracing("beta"));
  EXPECT_FALSE(isTracing("Beta"));
  traceRemoveSys("beta");
}

TEST(TraceSystems, RemovingAllLeavesNothingTraced) {
  addTraceSystems("one,two,two,three");
  removeAllTraceSystems();
  for (const char* name : {"one", "two", "three"}) EXPECT_FALSE(isTracing(name)) << name;
  EXPECT_EQ(failedCondition([] { traceRemoveSys("two"); }),
            "traceRemoveSys: tried to remove system that isn't there");
  addTraceSystem("two");
  EXPECT_TRUE(isTracing("two"));
  removeAllTraceSystems();
  EXPECT_FALSE(isTracing("two"));
}

TEST(TraceSystems, ChannelsWriteOnlyWhenOpen) {
  testing::internal::CaptureStdout();
  traceStream("env") << "hidden" << std::endl;
  addTraceSystem("env");
  traceStream("env") << "shown" << std::endl;
  traceLine("env", "line");
  traceRemoveSys("env");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "%%% env: shown\n%%% env: line\n");
}

TEST(TraceSystems, ProgressReportsNeedProgress) {
  testing::internal::CaptureStdout();
  progressStream(1) << "quiet\n";
  // Level 2 needs both names: with "progress2" alone it stays silent.
  addTraceSystem("progress2");
  progressStream(2) << "still quiet\n";
  addTraceSystem("progress");
  progressStream(3) << "bad level\n";
  progressStream(1) << "one\n";
  progressStream(2) << "two\n";
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out.find("quiet"), std::string::npos);
  // The elapsed milliseconds vary between runs, so the parts around them are searched for instead
  // of comparing the whole output.
  EXPECT_NE(out.find("%%% progress: "), std::string::npos);
  EXPECT_NE(out.find("ms: one\n"), std::string::npos);
  EXPECT_NE(out.find("ms: two\n"), std::string::npos);
  traceRemoveSys("progress");
  traceRemoveSys("progress2");
}

// Runs in a child process: "TRACE" is read once per load.
void traceEnvironmentThenArguments() {
  // The variable leaves env traced; the -tr list then adds a and removes env. Two arguments are
  // consumed, so argc falls from 4 to 2 and argv moves on to args + 2, which puts in.c at argv[1].
  setenv("TRACE", "parse,-parse,env", 1);
  char prog[] = "prog", tr[] = "-tr", list[] = "a,-env", file[] = "in.c";
  char* args[] = {prog, tr, list, file, nullptr};
  int argc = 4;
  char** argv = args;
  const bool took = processTraceOption(argc, argv);
  const bool ok = took && argc == 2 && argv == args + 2 && std::string(argv[1]) == "in.c" &&
                  isTracing("a") && !isTracing("parse") && !isTracing("env") &&
                  !processTraceOption(argc, argv);
  std::exit(ok ? 0 : 1);
}

void traceEnvironmentRemovingAnAbsentName() {
  setenv("TRACE", "-foo", 1);
  char prog[] = "prog";
  char* args[] = {prog, nullptr};
  int argc = 1;
  char** argv = args;
  testing::internal::CaptureStdout();
  processTraceOption(argc, argv);
  // EXPECT_EXIT matches stderr, so the captured stdout is passed on there. The brackets show that
  // nothing but the note was printed.
  std::cerr << "[" << testing::internal::GetCapturedStdout() << "]";
  std::exit(0);
}

// The environment alone, once per load: the argument processing after it
// reads it no more.
void traceEnvironmentAlone() {
  setenv("TRACE", "gamma,delta", 1);
  addTraceSystemsFromEnvironment();
  const bool first = isTracing("gamma") && isTracing("delta");
  // If either later call read TRACE again, gamma would come back.
  traceRemoveSys("gamma");
  addTraceSystemsFromEnvironment();
  char prog[] = "prog";
  char* args[] = {prog, nullptr};
  int argc = 1;
  char** argv = args;
  processTraceOption(argc, argv);
  std::exit(first && !isTracing("gamma") && isTracing("delta") ? 0 : 1);
}

// In gtest's default style the child is forked with this process's state, so no test here may read
// TRACE in the parent beforehand.
TEST(TraceOption, EnvironmentAndArgumentsInAChildProcess) {
  EXPECT_EXIT(traceEnvironmentThenArguments(), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(traceEnvironmentAlone(), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(traceEnvironmentRemovingAnAbsentName(), testing::ExitedWithCode(0),
              "\\[Currently, `foo' is not being traced\\.\n\\]");
}

}  // namespace
}  // namespace norba
