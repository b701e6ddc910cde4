// memset and memcpy as statements: read as the assignments they make where
// the count covers whole named objects, recorded with their reason where it
// does not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ir/cfunction.h"
#include "engine/ir/constants.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/lvalue_paths.h"
#include "engine/ir/statements.h"
#include "engine/ir/translation_unit.h"
#include "engine/ir/tree_walks.h"
#include "engine/ir/untranslated_construct.h"
#include "tests/engine/codereader/translated_source.h"

namespace DVIR {
namespace {

using namespace translated_source;

// The lvalue test comes first, so a node with a path prints as that path. Constants print as whole
// numbers because the cast drops a fraction: 0.0 becomes "0".
std::string shortForm(const ExpressionImpl* node) {
  if (node == nullptr) return "?";
  if (isLValueKind(node)) return identifierPathOf(node);
  if (isConstantExpr(node)) return std::to_string(static_cast<long long>(constantValue(node)));
  return "#";
}

std::vector<std::string> assignmentsOf(CFunction& function) { return translated_source::assignmentsOf(function, shortForm); }

// Keeps only the reason, in recorded order, so these tests fix its wording but not the source text
// or line.
std::vector<std::string> constructsOf(const CFunction& function) {
  std::vector<std::string> constructs;
  for (const UntranslatedConstruct& record : function.getUntranslated()) constructs.push_back(record.construct);
  return constructs;
}

// DW ends in 4 bytes of padding (40 bytes); Pair has none (16 bytes).
const char* const kPrelude =
    "typedef double real_T;\n"
    "typedef int int32_T;\n"
    "typedef struct { real_T X; real_T V[3]; int32_T K; } DW;\n"
    "typedef struct { real_T a; real_T b; } Pair;\n"
    "typedef struct { Pair P[2]; } Pairs;\n";

// Wraps the statements in f, which comes last in the source, so the unit's last node is the
// function to inspect. The parameter list matters to the cases: u and y carry a bound of 4, while
// p has no known extent.
CFunction& translatedFunction(const std::string& statements) {
  TranslationUnit* unit = translateSource(std::string(kPrelude) +
                                          "void f(const real_T u[4], real_T y[4], DW *dw, Pair *q, Pairs *s, "
                                          "real_T *p) {\n" + statements + "\n}\n");
  EXPECT_FALSE(unit->getNodes().empty());
  return *static_cast<CFunction*>(unit->getNodes().back());
}

// A destination covered completely becomes one assignment if it is an array and one per member if
// it is a struct, while part of an array is split into elements. For example, 2U * sizeof(real_T)
// is 16 bytes, which from &y[1] covers y[1] and y[2]; sizeof(real_T) << 2U is 32 bytes, all of y.
// A literal 16U is accepted for Pair because its two doubles fill it without padding.
TEST(MemoryCalls, WholeObjectsBecomeTheirAssignments) {
  const struct {
    const char* what;
    const char* statement;
    std::vector<std::string> assignments;
  } cases[] = {
      {"a struct by its sizeof", "memset(dw, 0, sizeof(DW));", {"dw->X = 0", "dw->V = 0", "dw->K = 0"}},
      {"through casts to void", "(void)memset(((void *)dw), 0, sizeof(DW));", {"dw->X = 0", "dw->V = 0", "dw->K = 0"}},
      {"a struct without padding by its bytes", "memset(q, 0, 16U);", {"q->a = 0", "q->b = 0"}},
      {"structs in an array, element by element", "memset(s, 0, sizeof(Pairs));",
       {"s->P[0].a = 0", "s->P[0].b = 0", "s->P[1].a = 0", "s->P[1].b = 0"}},
      {"an array from its first element", "memset(&y[0], 0, 4U * sizeof(real_T));", {"y = 0"}},
      {"an array by a shifted count", "memset(y, 0, sizeof(real_T) << 2U);", {"y = 0"}},
      {"a member array by its own sizeof", "memset(dw->V, 0, sizeof(dw->V));", {"dw->V = 0"}},
      {"a run of elements", "memset(&y[1], 0, (unsigned int)(2U * sizeof(real_T)));", {"y[1] = 0", "y[2] = 0"}},
      {"what a pointer points to", "memset(p, 0, sizeof(real_T));", {"*p = 0"}},
      {"a whole array copied", "memcpy(&y[0], &u[0], 4U * sizeof(real_T));", {"y = u"}},
      {"a run copied", "memcpy(&y[1], &u[0], 2U * sizeof(real_T));", {"y[1] = u[0]", "y[2] = u[1]"}},
      {"a struct copied", "memcpy(q, &s->P[1], sizeof(Pair));", {"*q = s->P[1]"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CFunction& function = translatedFunction(c.statement);
    EXPECT_EQ(assignmentsOf(function), c.assignments);
    // A call that was read as assignments must not also leave a record.
    EXPECT_EQ(constructsOf(function), std::vector<std::string>{});
  }
}

// Each case breaks one condition of the reading. Three elements from &y[2] would need y[4], one
// past the end. The size of long differs between targets, so that count has no single value.
// Copying two elements from y[1] to y[0] makes the ranges share y[1]. Four bytes fill dw->K
// exactly but are only half of the double u[0], so there the source is what fails.
TEST(MemoryCalls, OtherCallsAreRecordedWithTheirReason) {
  const struct {
    const char* what;
    const char* statement;
    const char* construct;
  } cases[] = {
      {"a value other than 0", "memset(y, 1, 4U * sizeof(real_T));", "memset with a value other than 0"},
      {"a padded struct by a byte count", "memset(dw, 0, 40U);",
       "memset with a byte count that does not cover whole objects of the destination"},
      {"part of a struct", "memset(dw, 0, sizeof(real_T));",
       "memset with a byte count that does not cover whole objects of the destination"},
      {"beyond the array", "memset(&y[2], 0, 3U * sizeof(real_T));",
       "memset with a byte count that does not cover whole objects of the destination"},
      {"a pointer's unknown extent", "memset(p, 0, 2U * sizeof(real_T));",
       "memset with a byte count that does not cover whole objects of the destination"},
      {"a count from a variable", "int32_T n = 8;\nmemset(p, 0, n);", "memset with a byte count the reader cannot compute"},
      {"a target size of long", "memset(p, 0, sizeof(long));", "memset with a byte count the reader cannot compute"},
      {"an address computed", "memset(y + 1, 0, sizeof(real_T));",
       "memset with a destination that names no object of known type"},
      {"overlapping objects", "memcpy(&y[0], &y[1], 2U * sizeof(real_T));",
       "memcpy with objects that may overlap or differ in type"},
      {"objects of different types", "memcpy(q, &y[0], 2U * sizeof(real_T));",
       "memcpy with objects that may overlap or differ in type"},
      {"a source narrower than the count", "memcpy(&dw->K, &u[0], sizeof(int32_T));",
       "memcpy with a byte count that does not cover whole objects of the source"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CFunction& function = translatedFunction(c.statement);
    // Comparing the whole list demands exactly one record per call, not merely that the reason
    // occurs somewhere.
    EXPECT_EQ(constructsOf(function), std::vector<std::string>{c.construct});
  }
}

// The name alone must not select the library meaning: f calls the memset defined above it, and g
// calls through a local function pointer named memcpy.
TEST(MemoryCalls, AFunctionOfTheFileOrALocalOfTheNameIsCalledAsItself) {
  TranslationUnit* unit = translateSource(
      "void memset(double *a, int v, int n) { a[0] = v; }\n"
      "void f(double y[2]) {\n  memset(y, 0, 16);\n}\n"
      "void g(double y[2]) {\n  void (*memcpy)(double *, double *, int);\n  memcpy(y, y, 16);\n}\n");
  ASSERT_EQ(unit->getNodes().size(), 3u);
  // Starts at 1 to skip the memset definition, whose own body holds an assignment.
  for (std::size_t i = 1; i < 3; ++i) {
    auto& function = *static_cast<CFunction*>(unit->getNodes()[i]);
    EXPECT_EQ(assignmentsOf(function), std::vector<std::string>{});
    // Records of another sort are tolerated; only a reason that mentions the memory functions
    // would show that the call was mistaken for the library's.
    for (const std::string& construct : constructsOf(function)) EXPECT_EQ(construct.find("mem"), std::string::npos);
  }
}

}  // namespace
}  // namespace DVIR
