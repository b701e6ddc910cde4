/*
 * Checks how TransformDriver works through its list of passes: the order of run, dump and release,
 * where the cursor stops, what a verbose run writes, and what happens when a pass is null or
 * raises. The passes are doubles that append their calls to the fixture's one log, so the order
 * across several passes can be compared as one list of strings. A test pushes passes, runs the
 * driver, then looks at the log, the temporary folder or the result tables. The verbose flag is
 * global, so it must be set before the run it is meant for.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/inspect/dump_files.h"
#include "engine/inspect/result_tables.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/factory.h"
#include "engine/ir/statements.h"
#include "engine/ir/verbose.h"
#include "engine/tags/tag_handler.h"
#include "engine/transform/ir_graph.h"
#include "engine/transform/slicer.h"
#include "engine/transform/transform.h"
#include "engine/transform/transform_driver.h"
#include "host/include/host_exceptions.h"
#include "tests/engine/ir/ir_fixtures.h"
#include "tests/support/temp_files.h"
#include "transform_fixtures.h"

namespace {

using namespace DVIR;

// A pass that records its runs by name, and its dumps and releases.
class RecordingPass : public Transform {
 public:
  // The pass only borrows the log, so the vector must live as long as the pass may be called.
  RecordingPass(std::string name, std::vector<std::string>* log) : Transform(std::move(name), codeTagHandler()), log_(log) {}
  void print(std::ostream& out) const override { out << getName(); }
  void run() override { log_->push_back(getName()); }
  // Const applies to the pointer, not to the vector behind it, so a const method can still log.
  // The entry follows the base class's dump and so stands for one that returned.
  void dump(LObject* root, std::ostream& out) const override {
    Transform::dump(root, out);
    log_->push_back("dump " + getName());
  }
  void releaseRunData() override { log_->push_back("release " + getName()); }

 private:
  std::vector<std::string>* log_;
};

// A recording pass that raises once it has recorded its run.
class RaisingPass : public RecordingPass {
 public:
  using RecordingPass::RecordingPass;
  // The run is logged before the throw, so the log shows that the pass was reached.
  void run() override {
    RecordingPass::run();
    throw std::runtime_error("pass failed");
  }
};

// A recording pass that also records when the driver's list is done.
class ListRecordingPass : public RecordingPass {
 public:
  using RecordingPass::RecordingPass;
  // setLog must have been called before a run reaches the end of the list, since the pointer
  // starts out null.
  void releaseListData() override { list_->push_back("list " + getName()); }
  void setLog(std::vector<std::string>* log) { list_ = log; }

 private:
  // RecordingPass keeps its pointer private, so this class needs one of its own.
  std::vector<std::string>* list_ = nullptr;
};

// A pass that calls a function when it runs.
class CallingPass : public Transform {
 public:
  CallingPass(std::string name, std::function<void()> body)
      : Transform(std::move(name), codeTagHandler()), body_(std::move(body)) {}
  void print(std::ostream& out) const override { out << getName(); }
  void run() override { body_(); }

 private:
  std::function<void()> body_;
};

// GoogleTest makes a new fixture object for each test, so every test starts with an empty log and
// a root of its own.
class DriverRun : public dorva_test::DumpingTest {
 protected:
  Transform* pass(const std::string& name) { return Factory::instance()->create<RecordingPass>(name, &log); }

  // Directory iteration has no fixed order; the set makes the names comparable.
  std::set<std::string> files() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  std::vector<std::string> log;
  // No driver gets this root by itself: a test that wants dumps has to call setRoot.
  StatCompImpl* root = makeStatComp();
};

TEST_F(DriverRun, RunsEachPassOnceInPushOrder) {
  TransformDriver driver("c_output", codeTagHandler());
  EXPECT_EQ(driver.getRoot(), nullptr);
  ASSERT_NE(driver.getGraph(), nullptr);
  ASSERT_NE(driver.getSlicer(), nullptr);
  EXPECT_EQ(driver.getSlicer()->getGraph(), driver.getGraph());
  driver.run();
  EXPECT_TRUE(log.empty());

  driver.push(pass("A"));
  driver.push(pass("B"));
  driver.run();
  // The cursor already stands behind B, so this second run adds nothing to the log.
  driver.run();
  EXPECT_EQ(log, (std::vector<std::string>{"A", "release A", "B", "release B"}));
  // The next run goes on from cursor 2, so only C runs and the cursor ends at 3.
  driver.push(pass("C"));
  driver.run();
  EXPECT_EQ(log, (std::vector<std::string>{"A", "release A", "B", "release B", "C", "release C"}));
  EXPECT_EQ(driver.getCursor(), 3u);
  EXPECT_EQ(dorva_test::printed(&driver), "c_output_0_A\nc_output_1_B\nc_output_2_C\n");
  // The step number is taken as given: 12 works although the list holds three passes.
  EXPECT_EQ(driver.stepName(12, driver.getSlicer()), "c_output_12_Slicer");
}

// What passes keep for one another is given back once a run reaches the
// end of the list, by every pass of the list, and only by a run that ran one.
TEST_F(DriverRun, EveryPassGivesBackItsListDataOnceARunReachesTheEnd) {
  // Both pointers get the same log, so the list entries line up with the run and release entries.
  const auto listPass = [this](const std::string& name) {
    auto* made = Factory::instance()->create<ListRecordingPass>(name, &log);
    made->setLog(&log);
    return made;
  };
  TransformDriver driver("c_output", codeTagHandler());
  driver.push(listPass("A"));
  driver.push(listPass("B"));
  driver.run();
  EXPECT_EQ(log, (std::vector<std::string>{"A", "release A", "B", "release B", "list A", "list B"}));
  log.clear();
  driver.run();
  EXPECT_TRUE(log.empty()) << "a run that runs nothing gives back nothing";
  driver.push(listPass("C"));
  driver.run();
  // A and B did not run this time, yet they give back their list data again along with C.
  EXPECT_EQ(log, (std::vector<std::string>{"C", "release C", "list A", "list B", "list C"}));
}

// The slot origins that one pass of a run records are read by later passes
// of the run; the run gives them back when it ends.
TEST_F(DriverRun, SlotOriginsLastUntilTheRunEnds) {
  TransformDriver driver("c_output", codeTagHandler());
  IRGraph* graph = driver.getGraph();
  ExpressionImpl* original = makeVar("x");
  ExpressionImpl* slot = makeVar("x_1");
  ExpressionImpl* seen = nullptr;
  // The key is the address of the local variable, not the node in it. Both lambdas capture by
  // reference, so these locals must outlive the run.
  driver.push(Factory::instance()->create<CallingPass>("Record", [&] { graph->recordSlotOrigin(&slot, original); }));
  driver.push(Factory::instance()->create<CallingPass>("Read", [&] { seen = graph->slotOrigin(&slot); }));
  driver.run();
  EXPECT_EQ(seen, original);
  EXPECT_EQ(graph->slotOrigin(&slot), nullptr);
}

TEST_F(DriverRun, VerboseStepsLeaveTwoDumpsAndAProfilingRowEach) {
  verboseFlag = 1;
  root->append(makeStatExpr(makeAssign(makeVar("y"), makeVar("u"))));
  TransformDriver driver("m_output", modelTagHandler());
  driver.setRoot(root);
  driver.push(pass("PropType"));
  // The same name twice shows that the step number alone keeps the files of the two steps apart.
  driver.push(pass("PropType"));
  driver.run();
  // A step's run data goes only once its dump is written.
  EXPECT_EQ(log, (std::vector<std::string>{"PropType", "dump PropType", "release PropType", "PropType",
                                           "dump PropType", "release PropType"}));

  EXPECT_EQ(files(), (std::set<std::string>{"m_output_0_PropType.txt", "m_output_0_PropType.dot",
                                             "m_output_1_PropType.txt", "m_output_1_PropType.dot"}));
  const std::string text = testsupport::readText("m_output_1_PropType.txt");
  // Searching backwards from position 0 can only match at the very start, so this is a prefix
  // test.
  EXPECT_EQ(text.rfind(dorva_test::printed(root), 0), 0u) << "the root's print comes first";
  EXPECT_NE(text.find("******** TAG INFORMATION FOR ALL NODES *********"), std::string::npos);
  // The dump of step 0 is compared with the graph as it is after both steps, which works because
  // the recording passes leave the graph alone.
  EXPECT_EQ(testsupport::readText("m_output_0_PropType.dot"), dorva_test::printed(driver.getGraph()));
  EXPECT_EQ(profilerRows(), (std::vector<std::string>{"m_output_0_PropType", "m_output_1_PropType"}));
}

// A dump needs both the verbose flag and a root. Each driver here lacks one of the two, and its
// pass still runs and releases as usual.
TEST_F(DriverRun, QuietRunsAndRootlessDriversDumpNothing) {
  TransformDriver quiet("m_output", modelTagHandler());
  quiet.setRoot(root);
  quiet.push(pass("A"));
  quiet.run();
  // Set only after the quiet driver has run, so that driver has a root but no flag.
  verboseFlag = 1;
  TransformDriver rootless("c_output", codeTagHandler());
  rootless.push(pass("A"));
  rootless.run();
  EXPECT_EQ(log, (std::vector<std::string>{"A", "release A", "A", "release A"}));
  EXPECT_TRUE(files().empty());
  EXPECT_TRUE(profilerRows().empty());
}

TEST_F(DriverRun, DumpNamesAreSafeAndNeverOverwriteEachOther) {
  verboseFlag = 1;
  // Each driver starts at step 0 with the same names, so the second run asks for the stems of the
  // first and gets them with "~2" added.
  for (int run = 0; run < 2; ++run) {
    // Dots, slashes and blanks each become one underscore: "../up/c_out put" gives
    // "___up_c_out_put".
    TransformDriver driver("../up/c_out put", codeTagHandler());
    driver.setRoot(root);
    driver.push(pass("a/b\n*p->f[0]"));
    driver.run();
  }
  const std::set<std::string> written = files();
  EXPECT_EQ(written, (std::set<std::string>{"___up_c_out_put_0_a_b__p__f_0_.txt", "___up_c_out_put_0_a_b__p__f_0_.dot",
                                            "___up_c_out_put_0_a_b__p__f_0_~2.txt",
                                            "___up_c_out_put_0_a_b__p__f_0_~2.dot"}));
  // Used as a path, the prefix would have led to a folder "up" beside the temporary one.
  EXPECT_FALSE(std::filesystem::exists(folder.path().parent_path() / "up"));
  EXPECT_EQ(profilerRows().size(), 2u);
}

TEST_F(DriverRun, AMissingPassIsAnErrorAtItsStep) {
  TransformDriver driver("c_output", codeTagHandler());
  driver.push(pass("A"));
  // Pushing null is accepted; the error comes only when the run reaches that step.
  driver.push(nullptr);
  driver.push(pass("B"));
  EXPECT_THROW(driver.run(), zb::except::IUserException);
  // The cursor counts finished steps: A is done, so it stays at 1, on the missing pass.
  EXPECT_EQ(driver.getCursor(), 1u);
  EXPECT_EQ(log, (std::vector<std::string>{"A", "release A"}));
}

// A pass that raises gives back what it kept for its run (nothing of the
// run may outlive the inspection) and ends the run at its step.
TEST_F(DriverRun, APassThatRaisesGivesBackItsRunDataAndStopsTheRun) {
  TransformDriver driver("c_output", codeTagHandler());
  driver.push(pass("A"));
  driver.push(Factory::instance()->create<RaisingPass>("F", &log));
  driver.push(pass("B"));
  EXPECT_THROW(driver.run(), std::runtime_error);
  EXPECT_EQ(driver.getCursor(), 1u);
  // F is released although its run raised, and B leaves no entry because the run ended before it.
  EXPECT_EQ(log, (std::vector<std::string>{"A", "release A", "F", "release F"}));
}

}  // namespace
