// The speed shortcuts of the pipelines (engine/ir/speed_shortcuts.h: the
// traits a rewrite functor declares to its pass adapter, the slot list one
// graph step keeps for the next, the memos) give what the plain work gives,
// for every functor of every pipeline. Each pipeline runs over small C
// functions that hold what each rewrite rewrites, nested and shared between
// statements as propagation shares it, once with the shortcuts and once
// without; the dumps of every step must agree once numbers that are not
// values are renumbered in the order they first appear. A functor that
// declares a trait it does not have (a kind it does not only rewrite, once
// per slot where a second application through another path changes more,
// a shape it claims to keep) shows as a difference at its step.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/inspect/model_configuration.h"
#include "engine/inspect/result_tables.h"
#include "engine/ir/cfunction.h"
#include "engine/ir/factory.h"
#include "engine/ir/inspection_context.h"
#include "engine/ir/speed_shortcuts.h"
#include "engine/ir/translation_unit.h"
#include "engine/ir/verbose.h"
#include "engine/pipelines/pipelines.h"
#include "engine/tags/tag_handler.h"
#include "engine/transform/transform.h"
#include "tests/engine/codereader/translated_source.h"
#include "tests/support/temp_files.h"

namespace {

using namespace DVIR;

// Types and data the functions below share.
const char* const kDeclarations = R"(
typedef int int32_T;
typedef float real32_T;
typedef double real_T;
typedef struct { real_T f; int32_T k; } S_T;
real_T a[8];
real_T b[8];
int32_T x;
)";

// One function per group of rewrites; each output reads what another reads
// too, so that propagation shares the nodes that the rewrites meet.
struct Fixture {
  const char* function;
  const char* source;
};

const Fixture kFixtures[] = {
    {"accesses", R"(
void accesses(S_T *p, real_T *y, real_T *z) {
  real_T t;
  t = p->f + *(a + 2) + a[3] + b[1 + 2];
  y[0] = t + (real_T)p->k;
  z[1] = t;
})"},
    {"zeros", R"(
void zeros(int32_T *y, int32_T *z) {
  int32_T t;
  t = 0 - (0 - (x - 0));
  *y = t + 0;
  *z = (0 + (t + 0)) - 0;
})"},
    {"shifts", R"(
void shifts(int32_T *y, int32_T *z) {
  int32_T t;
  t = (x << 1) << 2;
  *y = t * -3;
  *z = t - -5;
})"},
    {"limits", R"(
/* Limit tests of values scaled three times: 0 and -1 stay limits when the
   scale moves into them, so each application through another path that
   reaches the shared condition moves one more factor. */
void limits(int32_T *y, int32_T *z) {
  int32_T t;
  int32_T v;
  if ((((x << 1) << 1) << 1) > 0) { t = 1; } else { t = 2; }
  if (((x * 2) * 2) * 2 > -1) { v = 3; } else { v = 4; }
  *y = t + v;
  *z = t - v;
})"},
    {"conversions", R"(
void conversions(real_T u, int32_T *y, real_T *w) {
  int32_T t;
  t = u > 0.5 ? (int32_T)(real32_T)u : (int32_T)u;
  *y = t;
  *w = (real_T)t + (real_T)(real32_T)u;
})"},
    {"calls", R"(
real_T step(real_T u, real_T *w);
void calls(real_T u, real_T *y, real_T *z) {
  real_T w;
  *y = step(u, &w) + bz_switch((u > 1.0) != 0, 1.0, 2.0) + bz_min(u, 3.0);
  z[0] = w;
  z[1] = 0.0;
})"},
    {"vectors", R"(
void vectors(real_T *y, real_T *z) {
  int32_T i;
  for (i = 0; i < 8; i++) {
    y[i] = a[i] * 2.0 + b[i];
  }
  for (i = 0; i < 3; i++) {
    z[i] = y[i + 2] - 0.0;
  }
})"},
};

// The steps that no fixture needs to change, and why: every other step of
// the pipelines, a functor added later included, must change the dump of
// some fixture, so that its shortcuts are compared where they act.
const std::set<std::string> kStepsNotExercised = {
    "ScalarizeConst", "NormConst",  // read the model's data file, which the fixtures lack
    "ScalarizeExprFunc",            // rewrites calls of functions with a model interface
    "NormBZSwitch", "MathModeLower",  // rewrite what the model's blocks make and mark
    "ZeroAssign",                   // changes the slices, which the dumps do not print
};

ModelConfiguration* usualConfiguration() {
  auto* configuration = Factory::instance()->createModelConfiguration("m");
  configuration->storeOption("RollThreshold", makeOption(OPTION_INT, 5));
  configuration->storeOption("BlockReduction", makeOption(OPTION_BOOL, true));
  return configuration;
}

// The four pipelines over a function: the code side's over the function,
// the model side's over its body and scope.
struct Pipeline {
  const char* name;
  std::function<std::unique_ptr<TransformDriver>(CFunction&)> make;
};

const std::vector<Pipeline>& pipelines() {
  static const std::vector<Pipeline> list = {
      {"c_output", [](CFunction& f) { return std::make_unique<CodeTransformDriver>("c_output", &f, usualConfiguration()); }},
      {"c_initialize",
       [](CFunction& f) { return std::make_unique<CodeInitTransformDriver>("c_initialize", &f, usualConfiguration()); }},
      {"m_output",
       [](CFunction& f) {
         return std::make_unique<ModelTransformDriver>("m_output", &f.getBody(), &f.getBody().getScope(),
                                                       usualConfiguration());
       }},
      {"m_initialize",
       [](CFunction& f) {
         return std::make_unique<InitializeTransformDriver>("m_initialize", &f.getBody(), &f.getBody().getScope(),
                                                            usualConfiguration());
       }},
  };
  return list;
}

// Renumbers whole numbers in the order they first appear (identifiers,
// versions, temporaries' names), masks addresses and collapses runs of
// blanks; decimals are values and stay.
class Renumbering {
 public:
  std::string text(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
      if (text.compare(i, 2, "0x") == 0 && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
        out += "0x?";
        for (i += 2; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
        }
        continue;
      }
      if (text[i] == ' ') {
        // Blanks that align columns of numbers.
        out += ' ';
        while (i < text.size() && text[i] == ' ') ++i;
        continue;
      }
      if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
        out += text[i++];
        continue;
      }
      std::size_t end = i;
      while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
      if (end + 1 < text.size() && text[end] == '.' && std::isdigit(static_cast<unsigned char>(text[end + 1]))) {
        while (++end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
        }
        out += text.substr(i, end - i);
      } else {
        out += "#" + numbers_.emplace(text.substr(i, end - i), std::to_string(numbers_.size() + 1)).first->second;
      }
      i = end;
    }
    return out;
  }

 private:
  std::map<std::string, std::string> numbers_;
};

std::string fileText(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Step {
  std::string name;  // the pass's
  std::string dump;  // renumbered text and graph dumps
};

// The function translated and run through the pipeline in a context and a
// dump folder of its own, with the shortcuts on or off. A pass that raises
// ends the list with a step holding its message.
std::vector<Step> runPipeline(const Pipeline& pipeline, const Fixture& fixture, bool shortcuts) {
  const InspectionContext context;
  resetTagHandlers();
  TranslationUnit* unit = translated_source::translateSource(std::string(kDeclarations) + fixture.source);
  CFunction* function = unit->findFunction(fixture.function);
  if (function == nullptr) {
    ADD_FAILURE() << fixture.function << " was not translated";
    return {};
  }
  const testsupport::CurrentTempFolder folder;
  std::unique_ptr<TransformDriver> driver = pipeline.make(*function);
  speedShortcutsOn = shortcuts;
  verboseFlag = 1;
  std::string raised;
  try {
    driver->run();
  } catch (const std::exception& error) {
    raised = error.what();
  } catch (...) {
    raised = "an exception";
  }
  verboseFlag = 0;
  speedShortcutsOn = true;
  Renumbering renumbering;
  std::vector<Step> steps;
  for (std::uint64_t index = 0; index < driver->getCursor(); ++index) {
    const Transform* pass = driver->getPasses()[index];
    const std::string stem = driver->stepName(index, pass);
    steps.push_back({pass->getName(), renumbering.text(fileText(stem + ".txt") + fileText(stem + ".dot"))});
  }
  if (!raised.empty()) steps.push_back({"raised", raised});
  return steps;
}

// The first line where the texts differ, from each.
std::string firstDifference(const std::string& with, const std::string& without) {
  std::istringstream a(with);
  std::istringstream b(without);
  std::string lineA;
  std::string lineB;
  for (int line = 1;; ++line) {
    const bool moreA = static_cast<bool>(std::getline(a, lineA));
    const bool moreB = static_cast<bool>(std::getline(b, lineB));
    if (!moreA && !moreB) return "no difference";
    if (lineA != lineB || moreA != moreB) {
      return "line " + std::to_string(line) + "\n  with shortcuts:    " + (moreA ? lineA : "<end>") +
             "\n  without shortcuts: " + (moreB ? lineB : "<end>");
    }
  }
}

TEST(ShortcutTraits, EveryPipelineGivesTheSameStepsWithAndWithoutTheShortcuts) {
  ResultTableStore::instance().clear();
  declareStandardResultTables();
  std::set<std::string> steps;
  std::set<std::string> rewritten;  // steps whose dump differs from the step before
  for (const Pipeline& pipeline : pipelines()) {
    for (const Fixture& fixture : kFixtures) {
      SCOPED_TRACE(std::string(pipeline.name) + " over " + fixture.function);
      const std::vector<Step> with = runPipeline(pipeline, fixture, true);
      const std::vector<Step> without = runPipeline(pipeline, fixture, false);
      ASSERT_FALSE(with.empty());
      for (std::size_t i = 0; i < with.size() && i < without.size(); ++i) {
        if (with[i].name != without[i].name || with[i].dump != without[i].dump) {
          ADD_FAILURE() << "step " << i << " " << with[i].name << " differs at "
                        << firstDifference(with[i].dump, without[i].dump);
          break;
        }
        steps.insert(with[i].name);
        if (i > 0 && with[i].dump != with[i - 1].dump) rewritten.insert(with[i].name);
      }
      EXPECT_EQ(with.size(), without.size());
    }
  }
  for (const std::string& step : steps) {
    if (kStepsNotExercised.count(step) == 0) {
      EXPECT_EQ(rewritten.count(step), 1u) << "no fixture exercises " << step;
    }
  }
  ResultTableStore::instance().clear();
}

}  // namespace
