// Accesses through pointers in translated functions: rewritten to the
// pointer's target where it is known on every path, recorded with their line
// where it is not.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/codereader/pointer_targets.h"
#include "engine/inspect/bz_code.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/cfunction.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/lvalue_paths.h"
#include "engine/ir/statements.h"
#include "engine/ir/translation_unit.h"
#include "engine/ir/tree_walks.h"
#include "engine/ir/untranslated_construct.h"
#include "engine/tags/tag.h"
#include "engine/tags/tag_handler.h"
#include "tests/engine/codereader/translated_source.h"

namespace DVIR {
namespace {

using namespace translated_source;

// An access path, "&" and a path, or "#" for any other value.
std::string shortForm(const ExpressionImpl* node) {
  // A missing operand prints as "?", so it shows up as a mismatch in the compared list.
  if (node == nullptr) return "?";
  if (isLValueKind(node)) return identifierPathOf(node);
  // Recurses so that the address of a path keeps that path, as in "&dw->V[1]". Constants, sums and
  // casts all end as "#", since these tests look at which object is reached and not at the value
  // stored.
  if (node->getKind() == Kind::AddressOf) return "&" + shortForm(node->getOperand(0));
  return "#";
}

std::vector<std::string> assignmentsOf(CFunction& function) { return translated_source::assignmentsOf(function, shortForm); }

// "construct 'text'@line" of each record of the function.
std::vector<std::string> recordsOf(const CFunction& function) {
  std::vector<std::string> records;
  for (const UntranslatedConstruct& r : function.getUntranslated()) {
    records.push_back(r.construct + " '" + r.text + "'@" + std::to_string(r.line));
  }
  return records;
}

const char* const kPrelude =
    "typedef double real_T;\n"
    "typedef struct { real_T X; real_T V[3]; real_T *Q; } DW;\n"
    "typedef struct { real_T *y; } Ptrs;\n"
    "real_T *gp;\n"
    "void helper(void);\n";

const std::string kUnknownAccess = "access through a pointer whose target is not known on every path";

// A body of the function "f(const real_T *u, real_T *y, real_T w[3], DW *dw)" with the assignments it
// leaves (compared where the case lists some or records none) and its records.
struct BodyCase {
  const char* what;
  const char* statements;
  // Left empty beside a non-empty records list, this means "not compared", not "no assignments".
  std::vector<std::string> assignments;
  std::vector<std::string> records;
};

// Each body after kPrelude and `prelude`.
void checkBodies(const std::string& prelude, const std::vector<BodyCase>& cases) {
  // The bodies are translated one by one, each in a source of its own, so no pointer target
  // carries over from one case to the next.
  for (const BodyCase& c : cases) {
    SCOPED_TRACE(c.what);
    TranslationUnit* unit = translateSource(std::string(kPrelude) + prelude +
                                            "void f(const real_T *u, real_T *y, real_T w[3], DW *dw) {\n" +
                                            c.statements + "\n}\n");
    // A failed ASSERT returns from this helper, so the cases after it are not run.
    ASSERT_FALSE(unit->getNodes().empty());
    CFunction& function = *static_cast<CFunction*>(unit->getNodes().back());
    // Skips the comparison only when a case expects records and lists no assignments. A case with
    // both lists empty still demands a body without assignments.
    if (!c.assignments.empty() || c.records.empty()) {
      EXPECT_EQ(assignmentsOf(function), c.assignments);
    }
    // Compared for every case: an empty list demands that nothing was recorded, which is how the
    // resolved cases show that no access was left open.
    EXPECT_EQ(recordsOf(function), c.records);
  }
}

// The statements from line 7 on.
TEST(PointerTargets, AccessesThroughKnownTargetsBecomeAccessesOfThem) {
  // A target survives a join only when all paths agree: both branches setting p = y give *y, while
  // y against &t leaves *p. In the loop that moves p, the first pass would see w but later ones
  // &w[i], so the access stays unresolved. A target is also lost when what it depends on changes:
  // after i = 1, &w[i] would name w[1] although p was set to w[0], and helper() could have
  // reassigned the global gp. Reading a pointer is rewritten too, so q = p becomes q = y.
  checkBodies("", {
      {"a local pointer to the output", "real_T *p;\np = y;\n*p = *u;", {"p = y", "*y = *u"}, {}},
      {"its first element", "real_T *p;\np = y;\np[0] = *u;", {"p = y", "*y = *u"}, {}},
      {"the output's first element", "y[0] = *u;", {"*y = *u"}, {}},
      {"&* and *& as written", "*(&(*y)) = *&*u;", {"*y = *u"}, {}},
      {"a pointer to a pointer", "real_T *p;\nreal_T **pp;\npp = &p;\n*pp = y;\n**pp = *u;",
       {"pp = &p", "p = y", "*y = *u"}, {}},
      {"a state through its address", "real_T *p;\np = &dw->X;\n*p = 0.0;", {"p = &dw->X", "dw->X = #"}, {}},
      {"an element through its address", "real_T *p;\np = &dw->V[1];\n*p = *u;",
       {"p = &dw->V[1]", "dw->V[1] = *u"}, {}},
      {"a member through an arrow", "DW *q;\nq = dw;\nq->X = *u;", {"q = dw", "dw->X = *u"}, {}},
      {"a pointer held in a struct", "Ptrs s;\ns.y = y;\n*s.y = *u;", {"s.y = y", "*y = *u"}, {}},
      {"a file-scope pointer", "gp = y;\n*gp = *u;", {"gp = y", "*y = *u"}, {}},
      {"a pointer held in a state", "dw->Q = y;\n*dw->Q = *u;", {"dw->Q = y", "*y = *u"}, {}},
      {"a pointer copied", "real_T *p;\nreal_T *q;\np = y;\nq = p;\n*q = *u;", {"p = y", "q = y", "*y = *u"}, {}},
      {"a cast that drops const", "*(real_T *)u = 1.0;", {"*u = #"}, {}},
      {"a cast of a structure pointer", "((DW *)dw)->X = 1.0;", {"dw->X = #"}, {}},
      {"a local through its address", "real_T t;\nreal_T *p;\np = &t;\n*p = *u;\n*y = t;",
       {"p = &t", "t = *u", "*y = t"}, {}},
      {"an array output through a pointer", "real_T *p;\np = w;\np[2] = *u;", {"p = w", "w[2] = *u"}, {}},
      {"both branches agree", "real_T *p;\nif (*u > 0.0) {\n p = y;\n} else {\n p = y;\n}\n*p = *u;",
       {"p = y", "p = y", "*y = *u"}, {}},
      {"a loop that keeps the target", "real_T *p;\nint i;\np = w;\nfor (i = 0; i < 3; i++) {\n p[i] = *u;\n}",
       {"p = w", "i = #", "w[i] = *u", "i = #"}, {}},
      {"a parameter reassigned", "real_T one;\ny = &one;\n*y = *u;", {"y = &one", "one = *u"}, {}},
      // Unknown targets: recorded at the access.
      {"an uninitialised pointer", "real_T *p;\n*p = *u;", {"*p = *u"}, {kUnknownAccess + " 'p'@8"}},
      {"one branch only", "real_T *p;\nif (*u > 0.0) {\n p = y;\n}\n*p = *u;", {"p = y", "*p = *u"},
       {kUnknownAccess + " 'p'@11"}},
      {"branches that disagree", "real_T t;\nreal_T *p;\nif (*u > 0.0) p = y; else p = &t;\np[0] = *u;",
       {"p = y", "p = &t", "*p = *u"}, {kUnknownAccess + " 'p'@10"}},
      {"arithmetic", "real_T *p;\np = y + 1;\n*p = *u;", {"p = #", "*p = *u"}, {kUnknownAccess + " 'p'@9"}},
      {"a target computed from a changed index",
       "real_T *p;\nint i;\ni = 0;\np = &w[i];\ni = 1;\n*p = *u;", {"i = #", "p = &w[i]", "i = #", "*p = *u"},
       {kUnknownAccess + " 'p'@12"}},
      {"a loop that moves the pointer", "real_T *p;\nint i;\np = w;\nfor (i = 0; i < 3; i++) {\n *p = *u;\n p = &w[i];\n}",
       {"p = w", "i = #", "*p = *u", "p = &w[i]", "i = #"}, {kUnknownAccess + " 'p'@11"}},
      {"a file-scope pointer after a call", "gp = y;\nhelper();\n*gp = *u;", {"gp = y", "*gp = *u"},
       {kUnknownAccess + " 'gp'@9"}},
      {"a pointer passed on", "real_T *p;\nhelper2(p);", {},
       {"pointer whose target is not known passed to a call 'p'@8"}},
      {"a cast to another pointed-to type", "int *q;\nq = (int *)y;\n*q = 1;", {"q = #", "*q = #"},
       {kUnknownAccess + " 'q'@9"}},
  });
}

// Used when the object is known but is accessed as another type; the quoted text is then the
// pointer under the cast, such as '&k'.
const std::string kCastAccess = "access through a pointer cast to another type";
// Used when the type fits but the index leaves the object; the quoted text is the whole element
// access, such as 'w[3]'.
const std::string kOutsideObject = "element access outside its object";

// The statements from line 11 on.
TEST(PointerTargets, CastPointersReachOnlyWholeObjectsOfTheirType) {
  const char* const prelude =
      "typedef unsigned char uint8_T;\n"
      "typedef unsigned int uint32_T;\n"
      "typedef int int32_T;\n"
      "typedef union { real_T d; uint32_T w[2]; } U;\n";
  // A cast resolves when an object of the requested type starts at the same address: dw read as
  // real_T * reaches dw->X, at offset 0. Index 1 from there is recorded although V[0] lies next in
  // memory, because X is a single object. For w, declared with 3 elements, indexes 0 to 2 are
  // accepted and 3 is not. A cast address stored in a local is followed if the type matches, as
  // with &t through void *; with uint8_T * the later access counts as one with an unknown target.
  checkBodies(prelude, {
      // The object's own type, or its part at offset 0: the access reaches it.
      {"through void * back to the type", "real_T t;\n*(real_T *)(void *)&t = *u;\n*y = t;", {"t = *u", "*y = t"}, {}},
      {"the first member of a structure", "*(real_T *)dw = *u;", {"dw->X = *u"}, {}},
      {"the first element of an array member", "*(real_T *)&dw->V = *u;", {"dw->V[0] = *u"}, {}},
      {"an element of an array through void *", "((real_T *)(void *)w)[2] = *u;", {"w[2] = *u"}, {}},
      {"a structure through void *", "((DW *)(void *)dw)->X = *u;", {"dw->X = *u"}, {}},
      {"a pointer set to a cast address", "real_T t;\nreal_T *p;\np = (real_T *)(void *)&t;\n*p = *u;",
       {"p = #", "t = *u"}, {}},
      {"the last element", "w[2] = *u;", {"w[2] = *u"}, {}},
      // Bytes of the object as another type, or past the one object there.
      {"a word of a double, written", "real_T k;\nk = 2.0;\n((uint32_T *)&k)[1] += 1U;",
       {}, {kCastAccess + " '&k'@13"}},
      {"a byte of a boolean", "bool b;\nb = 1U;\n*(uint8_T *)&b ^= 1U;", {},
       {kCastAccess + " '&b'@13"}},
      {"a double read as an int", "int32_T v;\nv = *(const int32_T *)u;", {}, {kCastAccess + " 'u'@12"}},
      {"a state written as an int", "*(int32_T *)&dw->X = 1;", {}, {kCastAccess + " '&dw->X'@11"}},
      {"the first byte of an input", "*y = ((const uint8_T *)u)[0];", {}, {kCastAccess + " 'u'@11"}},
      {"a union's member", "U x;\n*(real_T *)&x = *u;", {}, {kCastAccess + " '&x'@12"}},
      {"a cast pointer kept in a local", "uint8_T *p;\np = (uint8_T *)&dw->X;\np[1] = 0U;", {},
       {kUnknownAccess + " 'p'@13"}},
      {"past the first member", "((real_T *)dw)[1] = *u;", {}, {kOutsideObject + " '(&dw->X)[1]'@11"}},
      {"past a scalar", "real_T t;\n(&t)[1] = *u;", {}, {kOutsideObject + " '(&t)[1]'@12"}},
      {"past an array's end", "w[3] = *u;", {}, {kOutsideObject + " 'w[3]'@11"}},
      {"before an array's start", "dw->V[-1] = *u;", {}, {kOutsideObject + " 'dw->V[-1]'@11"}},
      {"a read past a local array", "real_T a[2];\na[0] = 0.0;\na[1] = 0.0;\n*y = a[2];",
       {}, {kOutsideObject + " 'a[2]'@14"}},
  });
}

// void f(double *y, double *z) { double *p; p = y; { double *p; p = z; *p = 1; } *p = 2; }, built with
// the inner block's own scope, as a block scope holds its declarations.
TEST(PointerTargets, ABlocksOwnPointerHidesTheOuterOneUntilTheBlockEnds) {
  // The one pointer type serves both parameters and both variables named p, so the two variables
  // differ by scope alone.
  TObject* pointer = makePointerType(builtInTypeFor(BuiltIn::Double));
  TObject* real = builtInTypeFor(BuiltIn::Double);
  TranslationUnit* unit = makeTranslationUnit();
  CFunction* function = makeCFunction(unit);
  FunctionType* type = makeFunctionType(builtInTypeFor(BuiltIn::Void));
  type->getParameters().declare("y", pointer);
  type->getParameters().declare("z", pointer);
  function->getScope().declare("f", type);
  StatCompImpl& body = function->getBody();
  // Links the body to the parameters, so that a name not declared in the body, such as y, is
  // looked up there.
  body.getScope().setParent(function->getParameters());
  body.getScope().declare("p", pointer);
  const auto assign = [](ExpressionImpl* target, ExpressionImpl* value) { return makeStatExpr(makeAssign(target, value)); };
  body.append(assign(makeVar("p"), makeVar("y")));
  StatCompImpl* block = makeStatComp();
  // The second p lives in the block's own scope and hides the one in the body; z is not declared
  // here and is reached through the chain of parents.
  block->getScope().declare("p", pointer);
  block->getScope().setParent(&body.getScope());
  block->append(assign(makeVar("p"), makeVar("z")));
  block->append(assign(makeDeref(makeVar("p")), makeConst(1, real)));
  body.append(block);
  body.append(assign(makeDeref(makeVar("p")), makeConst(2, real)));
  // The tree was built by hand rather than by translateSource, so the pass is run directly on it.
  resolvePointerTargets(*function);
  // The last entry is the point of the test: p = z inside the block must not replace the outer
  // target, so the write after the block goes to y. Had the two variables been mixed up, it would
  // read "*z = #".
  EXPECT_EQ(assignmentsOf(*function), (std::vector<std::string>{"p = y", "p = z", "*z = #", "*y = #"}));
  EXPECT_TRUE(function->getUntranslated().empty());
}

// The code lines behind the node's tag, ascending.
std::vector<int> linesOf(LObject* node) {
  std::vector<Tag*> leaves;
  // A node may have no tag, which gives an empty list, a single tag, or a composite one that has
  // to be taken apart into its leaves.
  Tag* tag = codeTagHandler()->getTagFor(node);
  if (tag != nullptr && tag->kind() == CompositeTagKind) {
    static_cast<CompositeTag*>(tag)->collectLeafTags(leaves);
  } else if (tag != nullptr) {
    leaves.push_back(tag);
  }
  std::vector<int> lines;
  for (Tag* leaf : leaves) {
    // The kind is checked before the cast; leaves that do not stand for a code line are passed
    // over.
    if (leaf->kind() == CodeLineTagKind) lines.push_back(static_cast<CodeLineTag*>(leaf)->getSourceLine()->getLine());
  }
  // Sorting comes first because std::unique removes only neighbouring duplicates.
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  return lines;
}

TEST(PointerTargets, ATargetNamesTheLinesThatSetItAndThatUseIt) {
  TranslationUnit* unit = translateSource(
      "typedef double real_T;\nvoid f(const real_T *u, real_T *y) {\n  real_T *p;\n  real_T **pp;\n"
      "  pp = &p;\n  *pp = y;\n  **pp = *u;\n}\n");
  CFunction& function = *static_cast<CFunction*>(unit->getNodes().back());
  std::vector<LObject*> assignments;
  collectNodesIf(&function.getBody(), assignments, [](const LObject* node) { return node->getKind() == Kind::Assign; });
  ASSERT_EQ(assignments.size(), 3u);
  // The last of the three assignments collected is **pp = *u, the only one with a dereference to
  // follow through two pointers.
  auto* write = static_cast<ExpressionImpl*>(assignments.back());
  // An ASSERT, because the next check goes down into the target's operand and makes sense only if
  // the target is the dereference of y.
  ASSERT_EQ(identifierPathOf(write->getOperand(0)), "*y");
  // Operand 0 of the assignment is *y, and operand 0 of that is y itself, the node that took the
  // place of *pp.
  EXPECT_EQ(linesOf(write->getOperand(0)->getOperand(0)), (std::vector<int>{5, 6, 7}))
      << "the output pointer was reached through the lines that set pp and p";
  // The assignment as a whole stays on its own line; the lines that set the pointers belong to the
  // replaced operand and must not spread to the statement.
  EXPECT_EQ(linesOf(write), std::vector<int>{7});
}

// The code reader places a call that may write through an argument before the
// statement that uses its value and leaves a copy of it there: one evaluation,
// whose arguments both must read as the same rewritten nodes.
TEST(PointerTargets, APlacedCallAndItsCopyShareTheirRewrittenArguments) {
  // The parameter w of g is a plain real_T *, so the call may write through it. That is what makes
  // the reader place the call ahead of the assignment to *y.
  TranslationUnit* unit = translateSource(std::string(kPrelude) +
                                          "real_T g(real_T a, real_T *w);\n"
                                          "void f(const real_T *u, real_T *y, real_T w[3], DW *dw) {\n"
                                          "  real_T *p;\n  p = &dw->X;\n  *y = g(u[0], p);\n}\n");
  CFunction& function = *static_cast<CFunction*>(unit->getNodes().back());
  std::vector<LObject*> calls;
  collectNodesIf(&function.getBody(), calls, [](const LObject* node) { return node->getKind() == Kind::Func; });
  // One call in the source gives two call nodes: the placed one, met first in the walk, and the
  // copy in the assignment.
  ASSERT_EQ(calls.size(), 2u);
  const auto* placed = static_cast<const ExpressionImpl*>(calls[0]);
  const auto* copy = static_cast<const ExpressionImpl*>(calls[1]);
  ASSERT_EQ(placed->getOperandCount(), 2u);
  // The two calls are separate nodes, so sharing must hold for the arguments and not come from
  // comparing a node with itself.
  EXPECT_NE(placed, copy);
  EXPECT_EQ(shortForm(placed->getOperand(0)), "*u");
  EXPECT_EQ(shortForm(placed->getOperand(1)), "&dw->X");
  // Compares addresses, not printed forms: two equal but separate rewrites of &dw->X would print
  // alike and still fail here.
  for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(placed->getOperand(i), copy->getOperand(i)) << "argument " << i;
  // p has a known target when it is passed to g, so the call leaves no record, unlike the
  // uninitialised p given to helper2 above.
  EXPECT_TRUE(function.getUntranslated().empty());
}

}  // namespace
}  // namespace DVIR
