/*
 * Runs constant propagation over small hand-built function bodies and compares the rendered result
 * with the expected code. A Program opens a body on the block stack, a case's build function fills
 * it, and propagated() runs the pass in place and returns the text; expectCases() does this for
 * whole tables. The last tests look closer, at single nodes, at tags, and at the merge and dump of
 * definition states. The block stack and the speedShortcutsOn flag are shared by all tests, so
 * whoever changes them has to put them back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ir/block_stack.h"
#include "engine/ir/builtin_type.h"
#include "engine/ir/constructed_types.h"
#include "engine/ir/expr_access.h"
#include "engine/ir/expr_call.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/expr_ssa.h"
#include "engine/ir/math_mode.h"
#include "engine/ir/speed_shortcuts.h"
#include "engine/ir/statements.h"
#include "engine/passes/prop_const.h"
#include "engine/tags/tag.h"
#include "engine/tags/tag_handler.h"
#include "engine/tags/tag_stages.h"
#include "pass_fixtures.h"

namespace {

using namespace DVIR;
using passfixtures::Body;

// A function body built through the block stack: statements go to the
// innermost open if branch or loop body.
class Program {
 public:
  // set(), call(), branch() and loop() all work on the top of the block stack, so the body must be
  // pushed before any of them and popped when the Program ends.
  Program() { blockStackPush(body_.root()); }
  ~Program() { blockStackPop(); }
  // A copy would pop the block stack a second time in its destructor without having pushed
  // anything.
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  ExprVarImpl* var(const std::string& name, BuildInKind kind = BuiltIn::Int32) { return body_.var(name, kind); }
  // An int32 array of the length.
  ExprVarImpl* array(const std::string& name, double length) {
    body_.scope()->declare(name, makeArrayTypeOfSize(builtInTypeFor(BuiltIn::Int32), length));
    return makeVar(name);
  }
  static ExpressionImpl* k(double value, BuildInKind kind = BuiltIn::Int32) {
    return makeConst(value, builtInTypeFor(kind));
  }
  // values[(0 : n : 1)], an int32 constant vector over its whole length.
  static ExpressionImpl* vector(const std::vector<double>& values, BuildInKind kind = BuiltIn::Int32) {
    // The index spans 0 to the vector's full size, and the array type has the same length. Folding
    // depends on this full cover; compare the cases that pick one element of a vector.
    ExprConstVectorImpl* constants = makeConstVector(values, makeArrayTypeOfSize(builtInTypeFor(kind), values.size()));
    return makeSubscript(constants, makeIndex(0, values.size(), 1));
  }
  static ExpressionImpl* element(ExpressionImpl* base, std::uint64_t index) {
    // Start index, count 1, stride 1, so element 2 of a renders as "a[2:1:1]".
    return makeSubscript(base, makeIndex(index, 1, 1));
  }

  // Returns the assignment so that a test can look at its operands again after the pass has
  // changed them.
  ExprAssignImpl* set(ExpressionImpl* target, ExpressionImpl* value) {
    ExprAssignImpl* assignment = makeAssign(target, value);
    blockStackTop()->append(makeStatExpr(assignment));
    return assignment;
  }
  void call(const std::string& name, const ArgumentList& arguments) {
    blockStackTop()->append(makeStatExpr(makeFuncCall(name, arguments)));
  }
  void branch(ExpressionImpl* condition, const std::function<void()>& thenPart,
              const std::function<void()>& elsePart = nullptr) {
    // Pushing the if makes its then part the innermost block, so what thenPart adds lands there.
    // The pop must come after both parts, or later statements would end up inside the branch.
    pushIfStatement(condition);
    thenPart();
    // An empty elsePart opens no else branch, and the rendering then shows no "else".
    if (elsePart) {
      pushElseBranch();
      elsePart();
    }
    popIfStatement();
  }
  void loop(ExpressionImpl* init, ExpressionImpl* condition, ExpressionImpl* step,
            const std::function<void()>& loopBody) {
    pushForStatement(init, condition, step);
    loopBody();
    popForStatement();
  }
  // for (i = 0; i < bound; i = i + 1) loopBody
  void countedLoop(const std::string& index, ExpressionImpl* bound, const std::function<void()>& loopBody) {
    // var(index) is called afresh for each use, so the init, condition and step share no variable
    // node and one can be replaced without touching another.
    loop(makeAssign(var(index), k(0)), makeBinary(var(index), bound, Kind::Less),
         makeAssign(var(index), makeBinary(var(index), k(1), Kind::Add)), loopBody);
  }

  std::string propagated(std::int32_t mode, TagHandler* handler = nullptr) {
    // The pass changes the body in place, and the text is taken afterwards. A second call on the
    // same Program would start from the already propagated body.
    makePropConst(body_.root(), body_.scope(), handler, mode)->run();
    return body_.text();
  }
  StatCompImpl* root() const { return body_.root(); }

 private:
  Body body_;
};

ExpressionImpl* plus(ExpressionImpl* a, ExpressionImpl* b) { return makeBinary(a, b, Kind::Add); }
ExpressionImpl* times(ExpressionImpl* a, ExpressionImpl* b) { return makeBinary(a, b, Kind::Mul); }

// The expected text covers the whole body, including statements that should stay unchanged; the
// name is printed when a case fails.
struct PropagationCase {
  std::string name;
  std::int32_t mode;
  std::function<void(Program&)> build;
  std::string expected;
};

void expectCases(const std::vector<PropagationCase>& cases) {
  for (const PropagationCase& c : cases) {
    // Each case gets its own scope, body and block stack entry, so definitions cannot leak from
    // one case into the next. EXPECT_EQ lets the remaining cases run after a failure.
    Program program;
    c.build(program);
    EXPECT_EQ(program.propagated(c.mode), c.expected) << c.name;
  }
}

TEST(PropConst, PropagatesAndFoldsAlongStraightLines) {
  expectCases({
      {"mode 0 replaces the read only", PropConst::PropagateOnly,
       [](Program& p) {
         p.set(p.var("x"), p.k(3));
         // In mode 0 the read of x becomes 3, but 3 + 1 is left as a sum. That is no constant, so
         // the read of y in the next line stays.
         p.set(p.var("y"), plus(p.var("x"), p.k(1)));
         p.set(p.var("z"), p.var("y"));
       },
       "x = 3:i32; y = (3:i32 + 1:i32); z = y;"},
      {"mode 1 folds, and the folded value propagates", PropConst::PropagateAndFold,
       [](Program& p) {
         p.set(p.var("x"), p.k(3));
         // Folding and propagation feed each other in one run: y = 3 + 1 = 4 is recorded as a
         // constant, and z = 4 * 2 = 8 uses it.
         p.set(p.var("y"), plus(p.var("x"), p.k(1)));
         p.set(p.var("z"), times(p.var("y"), p.k(2)));
       },
       "x = 3:i32; y = 4:i32; z = 8:i32;"},
      {"a variable no assignment defines is never replaced", PropConst::PropagateAndFold,
       [](Program& p) { p.set(p.var("y"), plus(p.var("u"), p.k(1))); }, "y = (u + 1:i32);"},
      {"a later definition wins", PropConst::PropagateAndFold,
       [](Program& p) {
         p.set(p.var("x"), p.k(3));
         p.set(p.var("x"), p.var("u"));
         p.set(p.var("y"), p.var("x"));
       },
       "x = 3:i32; x = u; y = x;"},
      {"an element is a path of its own", PropConst::PropagateAndFold,
       [](Program& p) {
         p.set(p.element(p.array("a", 4), 2), p.k(5));
         // Element 2 was set to 5 and is replaced. Element 1 has no definition, and knowing its
         // neighbour says nothing about it.
         p.set(p.var("y"), p.element(p.array("a", 4), 2));
         p.set(p.var("z"), p.element(p.array("a", 4), 1));
       },
       "a[2:1:1] = 5:i32; y = 5:i32; z = a[1:1:1];"},
      {"an element of a constant vector is a constant", PropConst::PropagateOnly,
       [](Program& p) {
         // The selected element counts as a constant without being reduced to 5: mode 0 copies the
         // whole expression "[ 4 5 ][1:1:1]" to the read.
         p.set(p.var("x"), p.element(makeConstVector({4, 5}, builtInTypeFor(BuiltIn::Int32)), 1));
         p.set(p.var("y"), p.var("x"));
       },
       "x = [ 4 5 ][1:1:1]; y = [ 4 5 ][1:1:1];"},
      {"an element of an array set to one number as a whole is that number", PropConst::PropagateOnly,
       [](Program& p) {
         // One number assigned to the whole array fills it, so element 2 reads as 0 although no
         // assignment names that element.
         p.set(p.array("a", 4), p.k(0));
         p.set(p.var("y"), p.element(p.array("a", 4), 2));
       },
       "a = 0:i32; y = 0:i32;"},
      {"an empty body stays empty", PropConst::PropagateAndFold, [](Program&) {}, ""},
  });
}

// A read sees what its object holds: the constant the store converted to the
// object's type (0.1 in a single, 300 in an int8).
TEST(PropConst, AReadSeesTheConstantInItsObjectsType) {
  // Body::var leaves the node without a type, so the type is set here. The pass can convert the
  // constant only when the read itself says which type it has.
  const auto typedRead = [](Program& p, const char* name, BuildInKind kind) {
    ExprVarImpl* read = p.var(name, kind);
    read->setType(builtInTypeFor(kind));
    return read;
  };
  expectCases({
      {"a double constant in a single", PropConst::PropagateOnly,
       [&](Program& p) {
         p.set(p.var("k", BuiltIn::Single), p.k(0.5, BuiltIn::Double));
         p.set(p.var("y", BuiltIn::Double), typedRead(p, "k", BuiltIn::Single));
       },
       "k = 0.5:f64; y = 0.5:f32;"},
      {"an int32 constant in an int8", PropConst::PropagateOnly,
       [&](Program& p) {
         // An int8 holds 300 - 256 = 44, so the typed read gives 44 while the store keeps its
         // written constant 300.
         p.set(p.var("n", BuiltIn::Int8), p.k(300));
         p.set(p.var("y"), typedRead(p, "n", BuiltIn::Int8));
       },
       "n = 300:i32; y = 44:i8;"},
      {"an untyped read keeps the constant", PropConst::PropagateOnly,
       [](Program& p) {
         // The scope knows n as int8, but the read node carries no type. No conversion takes place
         // and 300 is copied as it is.
         p.set(p.var("n", BuiltIn::Int8), p.k(300));
         p.set(p.var("y"), p.var("n", BuiltIn::Int8));
       },
       "n = 300:i32; y = 300:i32;"},
  });
  Program program;
  program.set(program.var("k", BuiltIn::Single), Program::k(0.1, BuiltIn::Double));
  ExprAssignImpl* read = program.set(program.var("y", BuiltIn::Double), typedRead(program, "k", BuiltIn::Single));
  program.propagated(PropConst::PropagateOnly);
  // 0.1 has no exact binary form, and its single value differs from its double value. Comparing
  // the stored number exactly shows that the constant went through single precision.
  EXPECT_EQ(static_cast<ExprConstImpl*>(read->getOperand(1))->getValue(), static_cast<double>(0.1F));
}

TEST(PropConst, JoinsKeepOnlyWhatEveryPathAgreesOn) {
  expectCases({
      {"different constants on the two branches", PropConst::PropagateAndFold,
       [](Program& p) {
         // After the join x may be 1 or 2, so the read of y keeps the variable.
         p.branch(p.var("c"), [&] { p.set(p.var("x"), p.k(1)); }, [&] { p.set(p.var("x"), p.k(2)); });
         p.set(p.var("y"), p.var("x"));
       },
       "if (c) {x = 1:i32;} else {x = 2:i32;} y = x;"},
      {"equal constants from two definitions", PropConst::PropagateAndFold,
       [](Program& p) {
         // Equal values are not enough: the two branches define x in separate assignments, and the
         // join keeps a constant only when it comes from the same definition.
         p.branch(p.var("c"), [&] { p.set(p.var("x"), p.k(1)); }, [&] { p.set(p.var("x"), p.k(1)); });
         p.set(p.var("y"), p.var("x"));
       },
       "if (c) {x = 1:i32;} else {x = 1:i32;} y = x;"},
      {"one branch redefines", PropConst::PropagateAndFold,
       [](Program& p) {
         p.set(p.var("x"), p.k(0));
         // Without an else, the path around the branch still carries x = 0 while the branch
         // carries 1, so the two disagree.
         p.branch(p.var("c"), [&] { p.set(p.var("x"), p.k(1)); });
         p.set(p.var("y"), p.var("x"));
       },
       "x = 0:i32; if (c) {x = 1:i32;} y = x;"},
      {"a definition before the branches reaches the join", PropConst::PropagateAndFold,
       [](Program& p) {
         p.set(p.var("x"), p.k(5));
         // Neither branch writes x, so both paths bring the same definition to the join. The read
         // inside the then branch is replaced as well.
         p.branch(p.var("c"), [&] { p.set(p.var("z"), p.var("x")); }, [&] { p.set(p.var("z"), p.k(1)); });
         p.set(p.var("y"), p.var("x"));
       },
       "x = 5:i32; if (c) {z = 5:i32;} else {z = 1:i32;} y = 5:i32;"},
      {"an element written through a folded index on one branch only", PropConst::PropagateAndFold,
       [](Program& p) {
         p.set(p.var("i"), p.k(2));
         // The index folds to 2, so the write is recorded for the same element that the read
         // "a[2:1:1]" names. The path around the branch has no value for it, which makes it
         // unknown after the join.
         p.branch(p.var("c"), [&] { p.set(makeSubscript(p.array("a", 4), p.var("i")), p.k(5)); });
         p.set(p.var("y"), p.element(p.array("a", 4), 2));
       },
       "i = 2:i32; if (c) {a[2:i32] = 5:i32;} y = a[2:1:1];"},
  });
}

TEST(PropConst, LoopsLetNothingInButTheirCertainExitValue) {
  expectCases({
      {"a constant defined before the loop is not replaced in it or after it", PropConst::PropagateAndFold,
       [](Program& p) {
         p.set(p.var("k"), p.k(3));
         // Nothing in the loop writes k, and still both reads stay. The pass lets constants from
         // before a loop neither into it nor past it, so this expectation is the conservative
         // result.
         p.countedLoop("i", p.k(10), [&] { p.set(p.var("s"), plus(p.var("s"), p.var("k"))); });
         p.set(p.var("t"), p.var("k"));
       },
       "k = 3:i32; for (i < 10:i32) {s = (s + k);} t = k;"},
      {"the counted loop's exit value reaches a read after it", PropConst::PropagateAndFold,
       [](Program& p) {
         // i starts at 0 and grows by 1, so the condition i < 10 first fails at i = 10. That is
         // the value the read after the loop receives.
         p.countedLoop("i", p.k(10), [] {});
         p.set(p.var("z"), p.var("i"));
       },
       "for (i < 10:i32) {} z = 10:i32;"},
      {"a bound that is not constant gives no exit value", PropConst::PropagateAndFold,
       [](Program& p) {
         // With n unknown, the value at which the condition fails is unknown too, and the read of
         // i stays.
         p.countedLoop("i", p.var("n"), [] {});
         p.set(p.var("z"), p.var("i"));
       },
       "for (i < n) {} z = i;"},
  });
}

TEST(PropConst, WritesForgetWhatTheyMayChange) {
  expectCases({
      {"a read still sees a constant that an earlier write of its statement forgot", PropConst::PropagateOnly,
       [](Program& p) {
         p.set(p.var("x"), p.k(5));
         p.branch(p.var("c"), [&] {
           // The write through q + 1 may hit any storage and forgets x, but it stands in the same
           // statement as the read. The expected 5 shows that the read uses the state from before
           // that statement.
           ExpressionImpl* unknownWrite = makeAssign(makeDeref(plus(p.var("q"), p.k(1))), p.var("w"));
           p.set(p.var("y"), plus(plus(unknownWrite, makeAssign(p.var("z"), p.var("w"))), p.var("x")));
         });
       },
       "x = 5:i32; if (c) {y = ((*(q + 1:i32) = w + z = w) + 5:i32);}"},
      {"an element write forgets the whole array", PropConst::PropagateAndFold,
       [](Program& p) {
         p.set(p.array("a", 3), makeConstVector({1, 2, 3}, makeArrayTypeOfSize(builtInTypeFor(BuiltIn::Int32), 3)));
         // The recorded vector 1 2 3 no longer describes a once element 2 is 5, so the read of the
         // whole array must not be replaced by it.
         p.set(p.element(p.array("a", 3), 2), p.k(5));
         p.set(p.var("y"), p.array("a", 3));
       },
       "a = [ 1 2 3 ]; a[2:1:1] = 5:i32; y = a;"},
      {"a whole-array write forgets its elements", PropConst::PropagateAndFold,
       [](Program& p) {
         p.set(p.element(p.array("a", 3), 2), p.k(5));
         // The other direction: the new contents of a come from w, so the 5 recorded for element 2
         // is stale.
         p.set(p.array("a", 3), p.var("w"));
         p.set(p.var("y"), p.element(p.array("a", 3), 2));
       },
       "a[2:1:1] = 5:i32; a = w; y = a[2:1:1];"},
      {"a write at an unknown index forgets every element", PropConst::PropagateAndFold,
       [](Program& p) {
         p.set(p.element(p.array("a", 4), 2), p.k(5));
         // j has no known value and may be 2, so the recorded element 2 cannot survive this write.
         p.set(makeSubscript(p.array("a", 4), p.var("j")), p.k(7));
         p.set(p.var("y"), p.element(p.array("a", 4), 2));
       },
       "a[2:1:1] = 5:i32; a[j] = 7:i32; y = a[2:1:1];"},
      {"a write to another element forgets nothing", PropConst::PropagateAndFold,
       [](Program& p) {
         p.set(p.element(p.array("a", 4), 2), p.k(5));
         // Both indices are known and 3 differs from 2, so the two writes cannot overlap.
         p.set(p.element(p.array("a", 4), 3), p.k(7));
         p.set(p.var("y"), p.element(p.array("a", 4), 2));
       },
       "a[2:1:1] = 5:i32; a[3:1:1] = 7:i32; y = 5:i32;"},
      {"a new index value forgets the elements read through it", PropConst::PropagateAndFold,
       [](Program& p) {
         p.set(makeSubscript(p.array("a", 4), p.var("j")), p.k(5));
         // The recorded path a[j] means the element at the old j. After j + 1 the same text names
         // another element, so it must not match the read below.
         p.set(p.var("j"), plus(p.var("j"), p.k(1)));
         p.set(p.var("y"), makeSubscript(p.array("a", 4), p.var("j")));
       },
       "a[j] = 5:i32; j = (j + 1:i32); y = a[j];"},
      {"a new index value forgets a constant element read through it", PropConst::PropagateOnly,
       [](Program& p) {
         p.set(p.var("x"), makeSubscript(makeConstVector({4, 5}, builtInTypeFor(BuiltIn::Int32)), p.var("j")));
         // x itself is not written, but its recorded value mentions j. Copying "[ 4 5 ][j]" past
         // this line would select by the new j.
         p.set(p.var("j"), p.var("u"));
         p.set(p.var("y"), p.var("x"));
       },
       "x = [ 4 5 ][j]; j = u; y = x;"},
      {"fields are apart, the whole struct is not", PropConst::PropagateAndFold,
       [](Program& p) {
         p.set(makeDot(p.var("s"), "a"), p.k(1));
         // Writing s.b leaves s.a known, so y becomes 1. The assignment to the whole of s below
         // replaces both fields, and the last read stays.
         p.set(makeDot(p.var("s"), "b"), p.k(2));
         p.set(p.var("y"), makeDot(p.var("s"), "a"));
         p.set(p.var("s"), p.var("t"));
         p.set(p.var("z"), makeDot(p.var("s"), "a"));
       },
       "s.a = 1:i32; s.b = 2:i32; y = 1:i32; s = t; z = s.a;"},
      {"a write through a pointer forgets what pointers and taken addresses reach", PropConst::PropagateAndFold,
       [](Program& p) {
         p.set(makeDot(makeDeref(p.var("r")), "f"), p.k(1));
         p.set(p.var("x"), p.k(2));
         p.set(p.var("v"), p.k(3));
         p.set(p.var("q"), makeAddressOf(p.var("v")));
         // q may point at v, whose address is taken, and at whatever r points to, so both are
         // forgotten. No address of x is taken, so its 2 survives.
         p.set(makeDeref(p.var("q")), p.k(4));
         p.set(p.var("y"), plus(plus(makeDot(makeDeref(p.var("r")), "f"), p.var("x")), p.var("v")));
       },
       "*r.f = 1:i32; x = 2:i32; v = 3:i32; q = &v; *q = 4:i32; y = ((*r.f + 2:i32) + v);"},
      {"a call may write what it gets the address of", PropConst::PropagateAndFold,
       [](Program& p) {
         p.set(p.var("x"), p.k(3));
         p.set(p.var("w"), p.k(4));
         // f receives the address of x and may change it. w is passed by value, so it is replaced
         // by 4 in the argument list and is still known afterwards.
         p.call("f", {makeAddressOf(p.var("x")), p.var("w")});
         p.set(p.var("y"), plus(p.var("x"), p.var("w")));
       },
       "x = 3:i32; w = 4:i32; f(&x, 4:i32); y = (x + 4:i32);"},
      {"what a call writes through an argument is not a read", PropConst::PropagateAndFold,
       [](Program& p) {
         p.set(p.var("x"), p.k(3));
         p.set(p.var("i"), p.k(1));
         ExpressionImpl* call = makeFuncCall("f", {});
         // The first operand names where the call's result goes. The index i in it is still read
         // and becomes 1, whereas x in the next line is itself the destination and must remain a
         // variable.
         p.set(p.var("y"), makeFuncVar(makeSubscript(p.array("a", 2), p.var("i")), 0, call));
         p.set(p.var("z"), makeFuncVar(p.var("x"), 1, call));
       },
       "x = 3:i32; i = 1:i32; y = FV(a[1:i32],0); z = FV(x,1);"},
      {"a call may write an array it gets", PropConst::PropagateAndFold,
       [](Program& p) {
         p.set(p.element(p.array("a", 2), 0), p.k(1));
         // An array argument needs no address-of to be writable by the call, so its elements are
         // forgotten.
         p.call("g", {p.array("a", 2)});
         p.set(p.var("y"), p.element(p.array("a", 2), 0));
       },
       "a[0:1:1] = 1:i32; g(a); y = a[0:1:1];"},
      {"a field defined again after its struct was overwritten is forgotten again", PropConst::PropagateAndFold,
       [](Program& p) {
         p.set(makeDot(p.var("s"), "a"), p.k(1));
         p.set(p.var("s"), p.var("t"));
         // s.a has already been forgotten once here. The new definition must be tracked afresh, so
         // that y gets 2 and the later write to s forgets it again.
         p.set(makeDot(p.var("s"), "a"), p.k(2));
         p.set(p.var("y"), makeDot(p.var("s"), "a"));
         p.set(p.var("s"), p.var("u"));
         p.set(p.var("z"), makeDot(p.var("s"), "a"));
       },
       "s.a = 1:i32; s = t; s.a = 2:i32; y = 2:i32; s = u; z = s.a;"},
      {"a nested field goes with the field holding it, not with a sibling", PropConst::PropagateAndFold,
       [](Program& p) {
         p.set(makeDot(makeDot(p.var("s"), "a"), "x"), p.k(1));
         p.set(makeDot(p.var("s"), "b"), p.k(2));
         p.set(p.var("y"), makeDot(makeDot(p.var("s"), "a"), "x"));
         // s.a holds s.a.x, so this write forgets the nested field. The earlier write to the
         // sibling s.b did not, and y became 1.
         p.set(makeDot(p.var("s"), "a"), p.var("t"));
         p.set(p.var("z"), makeDot(makeDot(p.var("s"), "a"), "x"));
       },
       "s.a.x = 1:i32; s.b = 2:i32; y = 1:i32; s.a = t; z = s.a.x;"},
      {"an address taken further down, in a branch, counts for the writes before it", PropConst::PropagateAndFold,
       [](Program& p) {
         p.set(p.var("v"), p.k(3));
         p.set(makeDeref(p.var("r")), p.k(4));
         p.set(p.var("y"), p.var("v"));
         // The address is taken after the write through r, and only in a branch, yet v is already
         // forgotten at that write. Taken addresses are gathered for the whole body, not just for
         // the statements walked so far.
         p.branch(p.var("c"), [&] { p.set(p.var("q"), makeAddressOf(p.var("v"))); });
       },
       "v = 3:i32; *r = 4:i32; y = v; if (c) {q = &v;}"},
      {"an address taken further down a straight line counts for the writes before it", PropConst::PropagateAndFold,
       [](Program& p) {
         p.set(p.var("v"), p.k(3));
         p.set(makeDeref(p.var("r")), p.k(4));
         p.set(p.var("y"), p.var("v"));
         p.set(p.var("q"), makeAddressOf(p.var("v")));
         // Forgetting v does not stop tracking: w is defined after the pointer write and still
         // reaches z as 5.
         p.set(p.var("w"), p.k(5));
         p.set(p.var("z"), p.var("w"));
       },
       "v = 3:i32; *r = 4:i32; y = v; q = &v; w = 5:i32; z = 5:i32;"},
      {"a write to a variable whose address a later statement takes forgets what a pointer reaches",
       PropConst::PropagateAndFold,
       [](Program& p) {
         p.set(makeDeref(p.var("r")), p.k(4));
         // The address of v is taken further down, so r may point at v. The recorded 4 for *r may
         // have been overwritten by this 5.
         p.set(p.var("v"), p.k(5));
         p.set(p.var("y"), makeDeref(p.var("r")));
         p.set(p.var("q"), makeAddressOf(p.var("v")));
       },
       "*r = 4:i32; v = 5:i32; y = *r; q = &v;"},
      {"a write to a variable whose address is taken forgets what a pointer reaches", PropConst::PropagateAndFold,
       [](Program& p) {
         p.set(p.var("q"), makeAddressOf(p.var("v")));
         p.set(makeDeref(p.var("q")), p.k(4));
         // q points at v, so *q is now 5. Keeping the recorded 4 would give y a wrong value.
         p.set(p.var("v"), p.k(5));
         p.set(p.var("y"), makeDeref(p.var("q")));
       },
       "q = &v; *q = 4:i32; v = 5:i32; y = *q;"},
      {"a write to storage that is not known forgets everything", PropConst::PropagateAndFold,
       [](Program& p) {
         p.set(p.var("x"), p.k(2));
         // The target q + 1 is no plain pointer variable, so its reach is taken as unlimited. Even
         // x is forgotten, although its address is never taken; after a write to plain *q it would
         // stay.
         p.set(makeDeref(plus(p.var("q"), p.k(1))), p.k(4));
         p.set(p.var("y"), p.var("x"));
       },
       "x = 2:i32; *(q + 1:i32) = 4:i32; y = x;"},
  });
}

TEST(PropConst, FoldsElementWiseOverWholeConstantVectors) {
  expectCases({
      {"a vector times a scalar", PropConst::PropagateAndFold,
       [](Program& p) { p.set(p.var("y"), times(p.vector({1, 2, 3}), p.k(2))); }, "y = [ 2 4 6 ][0:3:1];"},
      {"a vector reaching through propagation", PropConst::PropagateAndFold,
       [](Program& p) {
         p.set(p.var("c"), p.vector({1, 2, 3}));
         // The read of c is replaced by its vector first, then the sum folds pairwise: 1 + 10, 2 +
         // 20 and 3 + 30 give 11, 22 and 33.
         p.set(p.var("y"), plus(p.var("c"), p.vector({10, 20, 30})));
       },
       "c = [ 1 2 3 ][0:3:1]; y = [ 11 22 33 ][0:3:1];"},
      {"one element folds to a scalar", PropConst::PropagateAndFold,
       [](Program& p) { p.set(p.var("y"), times(p.vector({5}), p.k(2))); }, "y = 10:i32;"},
      {"an element of a vector is not the vector", PropConst::PropagateAndFold,
       [](Program& p) {
         // The index picks one element out of three and does not cover the vector. Folding the
         // stored values would multiply all three, so the product stays as written.
         p.set(p.var("y"), times(p.element(makeConstVector({1, 2, 3}, builtInTypeFor(BuiltIn::Int32)), 1), p.k(2)));
       },
       "y = ([ 1 2 3 ][1:1:1] * 2:i32);"},
      {"vectors of different lengths do not fold", PropConst::PropagateAndFold,
       [](Program& p) { p.set(p.var("y"), plus(p.vector({1, 2, 3}), p.vector({1, 2}))); },
       "y = ([ 1 2 3 ][0:3:1] + [ 1 2 ][0:2:1]);"},
      {"an element that does not fold keeps the expression", PropConst::PropagateAndFold,
       [](Program& p) { p.set(p.var("y"), plus(p.vector({1, 2}), p.var("u"))); }, "y = ([ 1 2 ][0:2:1] + u);"},
      {"mode 0 folds nothing", PropConst::PropagateOnly,
       [](Program& p) { p.set(p.var("y"), times(p.vector({1, 2, 3}), p.k(2))); },
       "y = ([ 1 2 3 ][0:3:1] * 2:i32);"},
  });
}

// The analysis looks each assignment's target number up along the order the
// body's walk met the assignments, and it meets them in other orders too: a
// nested assignment is defined before the one holding it, later rounds enter
// a loop's blocks again, a folded index changes a target's path. Each case
// must give the same with the plain lookup.
TEST(PropConst, FindsTargetsInWhateverOrderItMeetsThem) {
  // This table is run twice below with the same expected texts, so a case added here must hold for
  // both settings.
  const std::vector<PropagationCase> cases = {
      {"nested assignments, then plain ones", PropConst::PropagateAndFold,
       [](Program& p) {
         // The innermost assignment defines w as 1, and u becomes 1 + 2 = 3. The values of y and x
         // are themselves assignments, not constants, so their reads in t stay.
         p.set(p.var("x"), makeAssign(p.var("y"), makeAssign(p.var("w"), p.k(1))));
         p.set(p.var("v"), p.k(2));
         p.set(p.var("u"), plus(p.var("w"), p.var("v")));
         p.set(p.var("t"), plus(p.var("y"), p.var("x")));
       },
       "x = y = w = 1:i32; v = 2:i32; u = 3:i32; t = (y + x);"},
      {"a loop's body entered again by later rounds", PropConst::PropagateAndFold,
       [](Program& p) {
         p.set(p.var("k"), p.k(3));
         p.countedLoop("i", p.k(10), [&] {
           // m is defined inside the body ahead of its read, so s + m becomes s + 4 on every
           // round. k comes from before the loop and stays unreplaced after it.
           p.set(p.var("m"), p.k(4));
           p.set(p.var("s"), plus(p.var("s"), p.var("m")));
         });
         p.set(p.var("t"), p.var("k"));
         p.branch(p.var("c"), [&] { p.set(p.var("k"), p.k(5)); });
         p.set(p.var("r"), p.var("k"));
       },
       "k = 3:i32; for (i < 10:i32) {m = 4:i32; s = (s + 4:i32);} t = k; if (c) {k = 5:i32;} r = k;"},
      {"a target whose index folds", PropConst::PropagateAndFold,
       [](Program& p) {
         p.set(p.var("i"), p.k(1));
         // i + 1 folds to 2 while the pass runs, and the target's path changes from one with an
         // unfolded index to a[2]. The read of element 2 must find the 7 under the new path.
         p.set(makeSubscript(p.array("a", 4), plus(p.var("i"), p.k(1))), p.k(7));
         p.set(p.var("y"), p.element(p.array("a", 4), 2));
       },
       "i = 1:i32; a[2:i32] = 7:i32; y = 7:i32;"},
      {"a straight line asked about taken addresses before its nested assignments", PropConst::PropagateAndFold,
       [](Program& p) {
         p.set(p.var("x"), p.k(1));
         p.set(makeDeref(p.var("r")), p.k(2));
         // The address of x taken on the last line makes the write through r forget x. u is
         // defined later, inside this nested assignment, so s becomes 3 + x.
         p.set(p.var("t"), makeAssign(p.var("u"), p.k(3)));
         p.set(p.var("s"), plus(p.var("u"), p.var("x")));
         p.set(p.var("q"), makeAddressOf(p.var("x")));
       },
       "x = 1:i32; *r = 2:i32; t = u = 3:i32; s = (3:i32 + x); q = &x;"},
  };
  // The flag is global. Resetting it in a destructor restores it however the test ends, so later
  // tests run with shortcuts on again.
  struct Restore {
    ~Restore() { speedShortcutsOn = true; }
  } restore;
  for (const bool shortcuts : {true, false}) {
    // The failure message would otherwise give the case name alone, which is the same in both
    // rounds.
    SCOPED_TRACE(shortcuts ? "shortcuts on" : "shortcuts off");
    speedShortcutsOn = shortcuts;
    expectCases(cases);
  }
}

TEST(PropConst, ElementWiseFoldingKeepsTheSaturation) {
  Program program;
  // 100 + 100 = 200 and 120 + 100 = 220 both exceed the int8 maximum of 127, so saturating gives
  // 127 twice. Plain wrapping would give -56 and -36.
  ExpressionImpl* sum = plus(Program::vector({100, 120}, BuiltIn::Int8), Program::k(100, BuiltIn::Int8));
  sum->setType(builtInTypeFor(BuiltIn::Int8));
  // The flag sits on the sum node, and folding replaces that node. The flag must therefore be
  // taken into account while the elements are computed.
  setSaturation(sum, 1);
  program.set(program.var("y", BuiltIn::Int8), sum);
  EXPECT_EQ(program.propagated(PropConst::PropagateAndFold), "y = [ 127 127 ][0:2:1];");
}

TEST(PropConst, VisitsPhiOperandsLikeAnyOtherNode) {
  Program program;
  program.set(program.var("x"), Program::k(1));
  ExprPhiImpl* phi = makePhi();
  // The phi is put together by hand: each operand pairs a value with the control it depends on. x
  // has a constant definition above, z has none.
  phi->appendOperand(makePhiOpnd(program.var("x"), makeCtrl(program.var("c"), 1)));
  phi->appendOperand(makePhiOpnd(program.var("z"), makeCtrl(program.var("c"), 2)));
  program.set(program.var("y"), phi);
  program.propagated(PropConst::PropagateOnly);
  // Operand 0 of the phi is the pair, and operand 0 of the pair is its value. Only x turns into a
  // constant; z stays a variable.
  EXPECT_EQ(phi->getOperand(0)->getOperand(0)->getKind(), Kind::Const);
  EXPECT_EQ(phi->getOperand(1)->getOperand(0)->getKind(), Kind::Var);
}

TEST(PropConst, TagsAReplacedReadFromTheConstantAndItsDefinition) {
  CodeTagHandler handler;
  Program program;
  // The nodes are kept in variables because their tags are looked up one by one after the pass.
  ExpressionImpl* three = Program::k(3);
  ExprVarImpl* target = program.var("x");
  ExprAssignImpl* definition = program.set(target, three);
  ExprVarImpl* read = program.var("x");
  ExprAssignImpl* use = program.set(program.var("y"), read);
  // Must run before the pass: the replacement's tag is built from the tags of its sources, which
  // have to exist by then.
  handler.tagAllExpressions(program.root(), nullptr);

  program.propagated(PropConst::PropagateOnly, &handler);
  // The operand is fetched again because the pass puts a new node in the place of the read. The
  // ASSERT stops the test here if nothing was replaced.
  ExpressionImpl* copy = use->getOperand(1);
  ASSERT_NE(copy, read);
  Tag* tag = handler.getTagFor(copy);
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->getStage(), transformStageId("PropConst"));
  std::vector<Tag*> leaves;
  // The cast relies on the tag being composite, that is, built from several sources. Its leaves
  // are the tags it finally goes back to.
  static_cast<CompositeTag*>(tag)->collectLeafTags(leaves);
  for (LObject* source : std::vector<LObject*>{three, target, definition, read}) {
    // All four sources must be among the leaves: the constant, the target, the defining assignment
    // and the replaced read. Further leaves would not fail the test.
    EXPECT_NE(std::find(leaves.begin(), leaves.end(), handler.getTagFor(source)), leaves.end());
  }
}

TEST(PropConst, MergeTreatsAPathOneSideLacksAsUnknown) {
  ExpressionImpl* one = makeConst(1, builtInTypeFor(BuiltIn::Int32));
  ExpressionImpl* definition = makeAssign(makeVar("x"), one);
  const DefState constant{DefStatus::Const, one, definition};
  const DefState unknown{DefStatus::NotConst, nullptr, nullptr};

  // mergeStates changes its first argument. Here that side knows x and the other lacks it, so x
  // ends as not constant.
  DefStateMap in{{"x", constant}};
  PropConst::mergeStates(in, DefStateMap{});
  EXPECT_EQ(in.at("x").state, DefStatus::NotConst);

  // The reverse case: x is missing from the map merged into. It must be added as not constant;
  // leaving it out or taking over the constant would hide that one path lacks it.
  DefStateMap later;
  PropConst::mergeStates(later, DefStateMap{{"x", constant}});
  EXPECT_EQ(later.at("x").state, DefStatus::NotConst);

  DefStateMap same{{"x", constant}};
  PropConst::mergeStates(same, DefStateMap{{"x", constant}});
  EXPECT_EQ(same.at("x"), constant);

  // An undefined state is not the same as a missing path: it gives way to the other side and x
  // becomes constant.
  DefStateMap undef{{"x", DefState{}}};
  PropConst::mergeStates(undef, DefStateMap{{"x", constant}});
  EXPECT_EQ(undef.at("x"), constant);

  DefStateMap notConst{{"x", constant}};
  PropConst::mergeStates(notConst, DefStateMap{{"x", unknown}});
  EXPECT_EQ(notConst.at("x").state, DefStatus::NotConst);
  // The state drops to not constant, but the old constant stays in the entry. Code that reads an
  // entry must therefore check the state before using the constant.
  EXPECT_EQ(notConst.at("x").constant, one);
}

TEST(PropConst, DumpsOneLinePerPath) {
  std::ostringstream out;
  // Constant and definition are null even for the const entry, since the dump prints just the path
  // and the state. A default DefState counts as undefined.
  dumpDefStates({{"a[2]", DefState{DefStatus::Const, nullptr, nullptr}},
                 {"b", DefState{DefStatus::NotConst, nullptr, nullptr}},
                 {"c", DefState{}}},
                out);
  EXPECT_EQ(out.str(), "def: a[2]  state: const\ndef: b  state: not a const\ndef: c  state: undef\n");
}

}  // namespace
