/*
 * Checks the pass that takes slices assigning a plain zero out of a slicer's assignment list. The
 * slices are made by hand, without a graph, and named by position, so the names left after a run
 * tell which values went. With the flag on, the removed slices move to the slicer's zero slices in
 * their old order; with it off the list keeps its slice.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/ir/builtin_type.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/passes/norm_zero_assign.h"
#include "engine/transform/slicer.h"

namespace {

using namespace DVIR;

TObject* typeOf(BuildInKind kind) { return builtInTypeFor(kind); }

// One assignment slice per value, named v0, v1, ... in order.
Slicer* slicerOf(const std::vector<ExpressionImpl*>& values) {
  // No graph and no tag handler: the tests fill the slice list themselves and do not run the
  // slicer.
  Slicer* slicer = createSlicer(nullptr, "m_initialize", nullptr);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::string name = "v" + std::to_string(i);
    slicer->assignmentSlices().push_back(createSlice(makeAssign(makeVar(name), values[i]), name));
  }
  return slicer;
}

std::string names(const Slicer* slicer) {
  std::string text;
  for (const Slice* slice : slicer->assignmentSlices()) text += (text.empty() ? "" : " ") + slice->getName();
  return text;
}

std::vector<ExpressionImpl*> values() {
  ExpressionImpl* zero = makeConst(0, typeOf(BuiltIn::Int32));
  // Casts are looked through to the constant, a minus is not, so v2 goes and v3 stays. The
  // constant itself decides: v7 stores 0, as 256 modulo 256, yet keeps its slice because 256 is
  // not zero.
  return {
      zero,                                                                                 // v0: removed
      makeCast(makeConst(0, typeOf(BuiltIn::Int32)), typeOf(BuiltIn::Int16)),              // v1: removed
      makeCast(makeCast(makeConst(0, typeOf(BuiltIn::Int32)), typeOf(BuiltIn::Int32)),      // v2: removed
               typeOf(BuiltIn::UInt8)),
      makeNegate(makeConst(0, typeOf(BuiltIn::Int32))),                                     // v3: a minus
      makeConst(0.5, typeOf(BuiltIn::Double)),                                              // v4
      makeVar("w"),                                                                         // v5
      makeConstVector({0, 0}, makeArrayTypeOfSize(typeOf(BuiltIn::Int32), 2)),              // v6: a vector
      makeCast(makeConst(256, typeOf(BuiltIn::Int32)), typeOf(BuiltIn::UInt8)),             // v7: 256 stored
  };
}

TEST(NormZeroAssign, DropsTheSlicesOfZeroAssignmentsAndKeepsTheOrderOfTheRest) {
  Slicer* slicer = slicerOf(values());
  makeNormZeroAssign(1, slicer, nullptr)->run();
  EXPECT_EQ(names(slicer), "v3 v4 v5 v6 v7");
  // The dropped slices stay with the slicer, apart, for code that writes
  // those zeros itself.
  std::string dropped;
  for (const Slice* slice : slicer->zeroSlices()) dropped += (dropped.empty() ? "" : " ") + slice->getName();
  EXPECT_EQ(dropped, "v0 v1 v2");
  // The two lookups are separate: v1 is found among the zeros and no longer among the ordinary
  // slices.
  EXPECT_EQ(slicer->zeroSlicesForVariable("v1").count("v1"), 1u);
  EXPECT_TRUE(slicer->slicesForVariable("v1").empty());
}

TEST(NormZeroAssign, TheFlagDecidesWhetherAnythingIsRemovedAndHowThePassPrints) {
  for (const std::uint8_t enabled : {std::uint8_t{0}, std::uint8_t{1}}) {
    Slicer* slicer = slicerOf({makeConst(0, typeOf(BuiltIn::Int32))});
    NormZeroAssign* pass = makeNormZeroAssign(enabled, slicer, nullptr);
    pass->run();
    EXPECT_EQ(slicer->assignmentSlices().size(), enabled ? 0u : 1u);
    std::ostringstream out;
    pass->print(out);
    // Compares the first line of the print alone, so what follows it is left open.
    EXPECT_EQ(out.str().substr(0, out.str().find('\n')), enabled ? "Zero Assigns Removed" : "Zero Assigns Retained");
    EXPECT_EQ(pass->getName(), "ZeroAssign");
  }
}

}  // namespace
