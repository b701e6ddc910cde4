/*
 * Checks how DimAnalysis cuts the slices of a model side and a code side so that both cover the
 * same element ranges of the output y. Short specs are turned into tagged slices by sliceOf and
 * sideOf, the analysis changes the two maps in place, and text renders them for comparison. The
 * model side reads from u and the code side from v, so a rendered slice shows which side it came
 * from. The last test skips the analysis and calls extractRanges directly with ranges and bounds
 * made by hand.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ir/expr_access.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/lvalue_paths.h"
#include "engine/ir/tree_walks.h"
#include "engine/passes/dim_analysis.h"
#include "engine/passes/range.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/tag_key.h"
#include "engine/transform/slicer.h"
#include "functor_fixtures.h"
#include "pass_fixtures.h"

namespace {

using namespace DVIR;
using passfixtures::Renderer;

// One slice of the output y, written as "s+n" for y[s:n] = src[s:n],
// "whole" for y = src, "member" for y.m = src and "variable" for y[i] = src.
Slice* sliceOf(const std::string& spec, const std::string& source) {
  ExpressionImpl* target = makeVar("y");
  ExpressionImpl* value = makeVar(source);
  if (spec == "member") {
    target = makeDot(target, "m");
  } else if (spec == "variable") {
    target = makeSubscript(target, makeVar("i"));
  } else if (spec != "whole") {
    // The spec gives start and count, while the key of the slice names first and last element:
    // "2+6" becomes y[2:6:1] under the key y[2:7].
    const std::uint64_t start = std::stoull(spec.substr(0, spec.find('+')));
    const std::uint64_t count = std::stoull(spec.substr(spec.find('+') + 1));
    target = makeSubscript(target, makeIndex(start, count, 1));
    // The source takes the same window as the target, so a wrong offset in a later cut shows up on
    // either side of the assignment. The other three forms keep the bare source variable.
    value = makeSubscript(value, makeIndex(start, count, 1));
  }
  ExpressionImpl* assignment = makeAssign(target, value);
  return createSlice(assignment, identifierPathOf(target));
}

SliceMap sideOf(const std::vector<std::string>& specs, const std::string& source, TagHandler* handler) {
  SliceMap slices;
  for (const std::string& spec : specs) {
    Slice* slice = sliceOf(spec, source);
    std::vector<LObject*> nodes;
    // The predicate accepts all nodes, so the whole tree of the slice is tagged before the
    // analysis cuts new slices out of it.
    collectNodesIf(slice->getRoot(), nodes, [](const LObject*) { return true; });
    for (LObject* node : nodes) functorfixtures::tagged(*handler, node);
    slices.emplace(slice->getName(), slice);
  }
  return slices;
}

// "key: rendered root" per entry, in key order, joined by " | ".
std::string text(const SliceMap& slices) {
  std::string all;
  for (const auto& [key, slice] : slices) {
    all += (all.empty() ? "" : " | ") + key + ": " + Renderer()(slice->getRoot());
  }
  return all;
}

// The lists model and code hold specs for sliceOf; modelAfter and codeAfter are the renderings by
// text once the analysis has run.
struct AlignmentCase {
  std::string name;
  std::vector<std::string> model;
  std::vector<std::string> code;
  std::string modelAfter;
  std::string codeAfter;
};

// The cut points are the range ends of both sides together. Model 0+4, 4+4 ends at 0, 4, 8 and
// code 0+2, 2+6 at 0, 2, 8, so both become 0+2, 2+2, 4+4. A side with an overlap or a gap stays as
// it was, yet its ends still cut the other side: 0+2 and 4+2 split the code's 0+6 at 2 and 4. If
// each model key is already a code key, nothing is cut, even when the code has further slices.
TEST(DimAnalysis, ModelAndCodeSliceMapsAreCutToCommonRanges) {
  const std::vector<AlignmentCase> cases = {
      {"every model key is a code key: nothing changes",
       {"0+4"},
       {"0+4", "4+4"},
       "y[0:3]: y[0:4:1] = u[0:4:1]",
       "y[0:3]: y[0:4:1] = v[0:4:1] | y[4:7]: y[4:4:1] = v[4:4:1]"},
      {"one code assignment is cut into the model's two",
       {"0+4", "4+4"},
       {"0+8"},
       "y[0:3]: y[0:4:1] = u[0:4:1] | y[4:7]: y[4:4:1] = u[4:4:1]",
       "y[0:3]: y[0:4:1] = v[0:4:1] | y[4:7]: y[4:4:1] = v[4:4:1]"},
      {"both sides are cut to the common refinement",
       {"0+4", "4+4"},
       {"0+2", "2+6"},
       "y[0:1]: y[0:2:1] = u[0:2:1] | y[2:3]: y[2:2:1] = u[2:2:1] | y[4:7]: y[4:4:1] = u[4:4:1]",
       "y[0:1]: y[0:2:1] = v[0:2:1] | y[2:3]: y[2:2:1] = v[2:2:1] | y[4:7]: y[4:4:1] = v[4:4:1]"},
      {"a window not starting at element 0 is counted from the first range",
       {"2+2", "4+2"},
       {"2+4"},
       "y[2:3]: y[2:2:1] = u[2:2:1] | y[4:5]: y[4:2:1] = u[4:2:1]",
       "y[2:3]: y[2:2:1] = v[2:2:1] | y[4:5]: y[4:2:1] = v[4:2:1]"},
      {"a shifted side cut into three",
       {"3+1", "4+2", "6+2"},
       {"3+5"},
       "y[3]: y[3:1:1] = u[3:1:1] | y[4:5]: y[4:2:1] = u[4:2:1] | y[6:7]: y[6:2:1] = u[6:2:1]",
       "y[3]: y[3:1:1] = v[3:1:1] | y[4:5]: y[4:2:1] = v[4:2:1] | y[6:7]: y[6:2:1] = v[6:2:1]"},
      {"overlapping ranges leave their side alone",
       {"0+4", "2+4"},
       {"0+6"},
       "y[0:3]: y[0:4:1] = u[0:4:1] | y[2:5]: y[2:4:1] = u[2:4:1]",
       "y[0:1]: y[0:2:1] = v[0:2:1] | y[2:3]: y[2:2:1] = v[2:2:1] | y[4:5]: y[4:2:1] = v[4:2:1]"},
      {"a gap leaves its side alone",
       {"0+2", "4+2"},
       {"0+6"},
       "y[0:1]: y[0:2:1] = u[0:2:1] | y[4:5]: y[4:2:1] = u[4:2:1]",
       "y[0:1]: y[0:2:1] = v[0:2:1] | y[2:3]: y[2:2:1] = v[2:2:1] | y[4:5]: y[4:2:1] = v[4:2:1]"},
      {"whole-variable and member writes give no ranges: nothing changes",
       {"whole"},
       {"member"},
       "y: y = u",
       "y.m: y.m = v"},
      {"a whole-variable write stays beside the rebuilt slices",
       {"0+4", "4+4"},
       {"0+8", "whole"},
       "y[0:3]: y[0:4:1] = u[0:4:1] | y[4:7]: y[4:4:1] = u[4:4:1]",
       "y: y = v | y[0:3]: y[0:4:1] = v[0:4:1] | y[4:7]: y[4:4:1] = v[4:4:1]"},
      {"member and variable-index writes stay beside the rebuilt slices",
       {"0+2", "2+6", "member", "variable"},
       {"0+4", "4+4"},
       "y.m: y.m = u | y[0:1]: y[0:2:1] = u[0:2:1] | y[2:3]: y[2:2:1] = u[2:2:1] | y[4:7]: y[4:4:1] = u[4:4:1] | "
       "y[i]: y[i] = u",
       "y[0:1]: y[0:2:1] = v[0:2:1] | y[2:3]: y[2:2:1] = v[2:2:1] | y[4:7]: y[4:4:1] = v[4:4:1]"},
  };
  for (const AlignmentCase& c : cases) {
    // Both maps are built anew for each case because the analysis rewrites them.
    SliceMap model = sideOf(c.model, "u", modelTagHandler());
    SliceMap code = sideOf(c.code, "v", codeTagHandler());
    DimAnalysis analysis(&model, &code);
    analysis.run();
    EXPECT_EQ(text(model), c.modelAfter) << c.name;
    EXPECT_EQ(text(code), c.codeAfter) << c.name;
  }
}

// Without ranges on one side there is nothing to align with: the model keeps its two slices and
// the code map gains no entries.
TEST(DimAnalysis, AnEmptySideStopsTheAnalysis) {
  SliceMap model = sideOf({"0+4", "4+4"}, "u", modelTagHandler());
  SliceMap code;
  DimAnalysis(&model, &code).run();
  EXPECT_EQ(text(model), "y[0:3]: y[0:4:1] = u[0:4:1] | y[4:7]: y[4:4:1] = u[4:4:1]");
  EXPECT_TRUE(code.empty());
}

TEST(DimAnalysis, ExtractedSlicesCarryTagsOnTheirNodesAndSlots) {
  SliceMap model = sideOf({"0+4", "4+4"}, "u", modelTagHandler());
  SliceMap code = sideOf({"0+8"}, "v", codeTagHandler());
  DimAnalysis(&model, &code).run();
  // Has to stop the test on failure: if the code side were left uncut, the loop would look at the
  // tags that sideOf put there and not at those of extracted slices.
  ASSERT_EQ(code.size(), 2u);
  for (const auto& [key, slice] : code) {
    ExpressionImpl* root = slice->getRoot();
    EXPECT_NE(codeTagHandler()->getTagFor(root), nullptr) << key;
    EXPECT_NE(codeTagHandler()->getTagFor(root->getOperand(0)), nullptr) << key;
    // The source operand is looked up by its slot in the assignment, not by its node, since slots
    // carry tags under keys of their own.
    EXPECT_TRUE(codeTagHandler()->hasTag(keyForSlot(root->getOperandSlot(1)))) << key;
  }
}

// The cut is all or nothing for a side. The bound 0+4 could be taken from the first range, but 4+2
// and 6+2 fall into the call, so the map keeps both of its entries.
TEST(DimAnalysis, ABoundThatCannotBeExtractedLeavesTheSideAsItWas) {
  // The second range stands for a call, from which no assignment can be cut.
  SliceMap slices;
  Slice* written = sliceOf("0+4", "v");
  Slice* called = createSlice(makeFuncCall("f", {}), "f");
  slices.emplace(written->getName(), written);
  // The key is written by hand because the slice is created under the name f, which says nothing
  // about elements 4 to 7.
  slices.emplace("y[4:7]", called);
  RangeList side;
  side.append(Range(0, 4, written));
  side.append(Range(4, 4, called));
  RangeList bounds;
  for (const Range& bound : {Range(0, 4), Range(4, 2), Range(6, 2)}) bounds.append(bound);
  extractRanges(side, bounds, slices, nullptr);
  EXPECT_EQ(text(slices), "y[0:3]: y[0:4:1] = v[0:4:1] | y[4:7]: f()");
}

}  // namespace
