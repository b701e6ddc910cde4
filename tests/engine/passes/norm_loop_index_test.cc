/*
 * Checks the pass that turns a counted loop into statements over index ranges, and leaves alone
 * the loops for which that would change the result. Each test builds a body through CodeBody, with
 * openLoop and closeLoop bracketing the statements, runs the passes through CodeTail and compares
 * the rendered text, tags or records. The large tables hold builder functions instead of ready
 * trees, so each case makes its nodes in a body of its own. Further tests cover nested loops,
 * accesses that leave their array, and numbers that fit no integer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/ir/block_stack.h"
#include "engine/ir/cfunction.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/factory.h"
#include "engine/ir/ir_error.h"
#include "engine/ir/statements.h"
#include "engine/ir/translation_unit.h"
#include "engine/ir/untranslated_construct.h"
#include "engine/tags/tag.h"
#include "tests/engine/passes/code_body_fixture.h"
#include "tests/engine/passes/functor_fixtures.h"

namespace {

using namespace DVIR;
using passfixtures::CodeBody;
using passfixtures::CodeTail;

// The value stays a double whatever the kind, so a case can ask for an Int32 constant of 3.5.
ExpressionImpl* number(double value, BuildInKind kind = BuiltIn::Int32) { return CodeBody::constant(value, kind); }

// Looks at direct parents only and compares them by address. A node whose tag is not composite has
// no parents and gives false.
bool hasParent(const TagHandler& handler, LObject* node, const Tag* parent) {
  auto* composite = tagAs<CompositeTag>(handler.getTagFor(node));
  if (composite == nullptr) return false;
  for (Tag* tag : composite->getParents()) {
    if (tag == parent) return true;
  }
  return false;
}

TEST(NormLoopIndex, ACountedLoopBecomesOneStatementOverItsRange) {
  // for (i = 0; i < 4; i++) y[i] = u[i] * 2;
  CodeBody code;
  code.openLoop("i", 0, 4);
  // Kept because the pass changes this subscript in place: its operand 1 is the variable before
  // the run and the range after it.
  ExpressionImpl* read = code.element("u", code.local("i"));
  ExpressionImpl* readIndex = read->getOperand(1);
  code.assign(code.element("y", code.local("i")), makeMul(read, number(2, BuiltIn::Double)));
  code.closeLoop();
  CodeTail tail(code.root(), CodeTail::Until::Propagation);
  // Every expression carries its line, as the code reader leaves it.
  tail.handler().tagAllExpressions(code.root(), Factory::instance()->createBZCode(3, 1, "gen.c"));
  // Has to be fetched before the run, which takes the variable out of the subscript and puts the
  // triple there.
  const Tag* indexTag = tail.handler().getTagFor(readIndex);
  tail.run();

  EXPECT_EQ(code.text(), "{y[0:4:1] = (u[0:4:1] * 2:f64);}");
  EXPECT_TRUE(tail.driver().getLoops().empty()) << "the second SSA run finds no loop";
  ExpressionImpl* triple = read->getOperand(1);
  ASSERT_EQ(triple->getKind(), Kind::Index);
  EXPECT_EQ(triple->getType(), builtInTypeFor(BuiltIn::Int32)) << "typed as an int index";
  // A result of 0 from rfind with position 0 means the text starts with the prefix, so the latest
  // stage on the tag is NormLoopIndex.
  EXPECT_EQ(functorfixtures::compositeText(tail.handler(), triple).rfind("NormLoopIndex:", 0), 0u);
  EXPECT_TRUE(hasParent(tail.handler(), triple, indexTag)) << "tagged from the index the subscript held";
  EXPECT_EQ(functorfixtures::compositeText(tail.handler(), read).rfind("NormLoopIndex:", 0), 0u)
      << "the subscript is tagged from its triple";
}

TEST(NormLoopIndex, TheTripleOfAnyIntegerVariableIsAnIntIndex) {
  // for (i = 0U; i < 4U; i++) y[i] = u[i]; with i of uint32 and of uint8.
  for (BuildInKind kind : {BuiltIn::UInt32, BuiltIn::UInt8, BuiltIn::Int16}) {
    CodeBody code;
    // The first mention of a local fixes its type, so this must come before openLoop. The kind
    // passed to openLoop is that of the bound.
    code.local("i", kind);
    code.openLoop("i", 0, 4, Kind::Less, 1, kind);
    ExpressionImpl* read = code.element("u", code.local("i"));
    code.assign(code.element("y", code.local("i")), read);
    code.closeLoop();
    CodeTail tail(code.root());
    tail.run();
    ASSERT_EQ(read->getOperand(1)->getKind(), Kind::Index) << kind;
    EXPECT_EQ(read->getOperand(1)->getType(), builtInTypeFor(BuiltIn::Int32)) << kind;
  }
}

// One row of the table: a label for the failure message, a function that fills an empty body, and
// the text of the whole body after the run.
struct LoopCase {
  const char* what;
  std::function<void(CodeBody&)> build;
  const char* expected;
};

// for (i = start; i < bound; i++) y[write] = u[read];
std::function<void(CodeBody&)> copyLoop(double start, double bound, std::function<ExpressionImpl*(CodeBody&)> write,
                                        std::function<ExpressionImpl*(CodeBody&)> read,
                                        NodeKind relation = Kind::Less, double step = 1,
                                        BuildInKind boundType = BuiltIn::Int32) {
  // Captures by copy because the builder is called long after copyLoop has returned. The index
  // functions run between openLoop and closeLoop, while the loop they refer to is open.
  return [=](CodeBody& code) {
    code.openLoop("i", start, bound, relation, step, boundType);
    code.assign(code.element("y", write(code)), code.element("u", read(code)));
    code.closeLoop();
  };
}

ExpressionImpl* plainI(CodeBody& code) { return code.local("i"); }
std::function<ExpressionImpl*(CodeBody&)> iPlus(double offset) {
  return [offset](CodeBody& code) { return makeAdd(code.local("i"), number(offset)); };
}
std::function<ExpressionImpl*(CodeBody&)> iMinus(double offset) {
  // A real subtraction, not an addition of a negative number, so the pass has to take the sign
  // from the operator.
  return [offset](CodeBody& code) { return makeSub(code.local("i"), number(offset)); };
}

// Builds with `build`, then holds the condition and the step of the first
// loop each in a compound, as scalarising the code leaves them.
std::function<void(CodeBody&)> partsInCompounds(std::function<void(CodeBody&)> build) {
  return [=](CodeBody& code) {
    build(code);
    for (StatementImpl* statement : code.root()->statements()) {
      // Statements ahead of the loop are skipped, and the return below leaves any later loop as it
      // is.
      if (statement->getKind() != Kind::StatFor) continue;
      auto* loop = static_cast<StatForImpl*>(statement);
      // The slots are the places in the loop that hold its parts, which allows a part to be
      // swapped without rebuilding the loop.
      for (StatementImpl** part : {loop->getConditionSlot(), loop->getStepSlot()}) {
        StatCompImpl* compound = makeStatComp();
        // The old part goes into the compound before the slot is overwritten, as the slot is the
        // only pointer to it here.
        compound->append(*part);
        *part = compound;
      }
      return;
    }
  };
}

// A loop may go only if running each statement once over the whole range gives what the iterations
// gave one by one. That rules out values carried between iterations, values read after the loop,
// and subscripts that do not follow i upwards or downwards by one, such as the constant 0 or 15 -
// i.
TEST(NormLoopIndex, LoopsGoOnlyWhenTheirBodyComputesTheSameOverTheRange) {
  // A triple reads first:count:step. With i from 1 to 9, y[i - 1] becomes y[0:9:1] and u[i]
  // becomes u[1:9:1]; i <= 15 from 0 makes 16 passes, and i != 16 from 2 makes 14. A loop that
  // counts down from 15 to 0 gives the ascending range 0:16:1. A kept loop is rendered with its
  // condition only, so its start and step do not show in the expected text.
  const LoopCase cases[] = {
      // Replaced by the body compound: every subscript over i became a triple.
      {"an offset reads ahead", copyLoop(0, 10, plainI, iPlus(2)), "{y[0:10:1] = u[2:10:1];}"},
      {"an offset from a later start", copyLoop(1, 10, iMinus(1), plainI), "{y[0:9:1] = u[1:9:1];}"},
      {"bound > i", copyLoop(0, 4, plainI, plainI, Kind::Greater), "{y[0:4:1] = u[0:4:1];}"},
      {"the index through a cast",
       copyLoop(0, 4, plainI, [](CodeBody& code) { return makeCast(code.local("i"), builtInTypeFor(BuiltIn::Int16)); }),
       "{y[0:4:1] = u[0:4:1];}"},
      {"a temporary used within the iteration",
       [](CodeBody& code) {
         code.openLoop("i", 0, 4);
         // Each iteration writes t before reading it and nothing reads it afterwards, so no value
         // crosses iterations and t can stand for the whole range.
         code.assign(code.local("t", BuiltIn::Double), code.element("u", code.local("i")));
         code.assign(code.element("y", code.local("i")), code.local("t", BuiltIn::Double));
         code.closeLoop();
       },
       "{t = u[0:4:1]; y[0:4:1] = t;}"},
      {"a narrow variable whose type holds the bound",
       [](CodeBody& code) {
         // A uint8 goes up to 255, so i reaches 200 without wrapping and the loop has exactly 200
         // passes.
         code.local("i", BuiltIn::UInt8);
         copyLoop(0, 200, plainI, plainI)(code);
       },
       "{y[0:200:1] = u[0:200:1];}"},
      {"condition and step held in compounds", partsInCompounds(copyLoop(0, 4, plainI, iPlus(1))),
       "{y[0:4:1] = u[1:4:1];}"},
      {"i <= bound", copyLoop(0, 15, plainI, plainI, Kind::LessEqual), "{y[0:16:1] = u[0:16:1];}"},
      {"i != bound", copyLoop(2, 16, plainI, iMinus(2), Kind::NotEqual), "{y[2:14:1] = u[0:14:1];}"},
      {"counting down to i >= bound", copyLoop(15, 0, plainI, plainI, Kind::GreaterEqual, -1),
       "{y[0:16:1] = u[0:16:1];}"},
      {"counting down by subtracting 1 while bound < i",
       [](CodeBody& code) {
         // Only the start 16 survives from this call, as the condition and the step are replaced
         // below. With i running from 16 down to 1, i - 1 covers 15 down to 0, which is the range
         // 0:16:1.
         code.openLoop("i", 16, 0, Kind::Less, 1);
         // The loop is on top of the block stack only while it is open, so this must happen before
         // closeLoop and before another block is opened.
         auto* loop = static_cast<StatForImpl*>(blockStackTop());
         // The constant stands on the left, so the pass has to read the relation from the other
         // side: 0 < i means i > 0.
         loop->setCondition(makeLess(number(0), code.local("i")));
         loop->setStep(makeAssign(code.local("i"), makeSub(code.local("i"), number(1))));
         code.assign(code.element("y", iMinus(1)(code)), code.element("u", iMinus(1)(code)));
         code.closeLoop();
       },
       "{y[0:16:1] = u[0:16:1];}"},
      {"an unsigned variable counting up", [](CodeBody& code) {
         code.local("i", BuiltIn::UInt32);
         copyLoop(0, 16, plainI, plainI)(code);
       },
       "{y[0:16:1] = u[0:16:1];}"},
      // A loop that never runs: an empty compound.
      {"zero trips at the start", copyLoop(3, 3, plainI, plainI), "{}"},
      {"zero trips below the start", copyLoop(5, 2, plainI, plainI), "{}"},
      // Kept as they were, subscripts included.
      {"a step of 2", copyLoop(0, 16, plainI, plainI, Kind::Less, 2), "for (i < 16:i32) {y[i] = u[i];}"},
      {"a fractional bound", [](CodeBody& code) { copyLoop(0, 3.5, plainI, plainI)(code); },
       "for (i < 3.5:i32) {y[i] = u[i];}"},
      {"an index that runs backwards",
       copyLoop(0, 16, plainI, [](CodeBody& code) { return makeSub(number(15), code.local("i")); }),
       "for (i < 16:i32) {y[i] = u[(15:i32 - i)];}"},
      {"an offset below element 0", copyLoop(1, 10, plainI, iMinus(2)),
       "for (i < 10:i32) {y[i] = u[(i - 2:i32)];}"},
      {"a narrow variable that would wrap",
       [](CodeBody& code) {
         // A uint8 wraps from 255 to 0 and never reaches 300, so the loop has no trip count that a
         // range could express.
         code.local("i", BuiltIn::UInt8);
         copyLoop(0, 300, plainI, plainI)(code);
       },
       "for (i < 300:i32) {y[i] = u[i];}"},
      {"i != bound behind the start", copyLoop(5, 2, plainI, plainI, Kind::NotEqual),
       "for (i != 2:i32) {y[i] = u[i];}"},
      {"counting up while i >= bound", copyLoop(5, 2, plainI, plainI, Kind::GreaterEqual),
       "for (i >= 2:i32) {y[i] = u[i];}"},
      {"an unsigned variable counting down to 0, which it never leaves",
       [](CodeBody& code) {
         // An unsigned i is always >= 0: after 0 it wraps to its largest value. The case after
         // this one gets the same effect with a signed i, because comparing it with an unsigned 0
         // converts -1 to a large unsigned number.
         code.local("i", BuiltIn::UInt32);
         copyLoop(15, 0, plainI, plainI, Kind::GreaterEqual, -1)(code);
       },
       "for (i >= 0:i32) {y[i] = u[i];}"},
      {"a signed variable tested against an unsigned 0 counting down",
       copyLoop(15, 0, plainI, plainI, Kind::GreaterEqual, -1, BuiltIn::UInt32), "for (i >= 0:u32) {y[i] = u[i];}"},
      {"an element read from the iteration before",
       [](CodeBody& code) {
         code.openLoop("i", 1, 16);
         // Each pass reads the element the pass before has just written: y[2] needs the new y[1].
         // A single range statement would read y[0:15:1] before writing any of it.
         code.assign(code.element("y", code.local("i")),
                     makeAdd(code.element("y", makeSub(code.local("i"), number(1))), code.element("u", code.local("i"))));
         code.closeLoop();
       },
       "for (i < 16:i32) {y[i] = (y[(i - 1:i32)] + u[i]);}"},
      {"one element written on every iteration", copyLoop(0, 16, [](CodeBody&) { return number(0); }, plainI),
       "for (i < 16:i32) {y[0:1:1] = u[i];}"},
      {"a sum carried between iterations",
       [](CodeBody& code) {
         code.assign(code.local("s", BuiltIn::Double), number(0, BuiltIn::Double));
         code.openLoop("i", 0, 16);
         // The sum reads its own value from the iteration before, so the passes depend on each
         // other.
         code.assign(code.local("s", BuiltIn::Double),
                     makeAdd(code.local("s", BuiltIn::Double), code.element("u", code.local("i"))));
         code.closeLoop();
       },
       "s = 0:f64; for (i < 16:i32) {s = (s + u[i]);}"},
      {"a temporary read after the loop",
       [](CodeBody& code) {
         code.openLoop("i", 0, 4);
         code.assign(code.local("t", BuiltIn::Double), code.element("u", code.local("i")));
         code.closeLoop();
         // Here t must be the last value, u[3]. A range statement would leave it standing for all
         // four elements.
         code.assign(code.outer("o"), code.local("t", BuiltIn::Double));
       },
       "for (i < 4:i32) {t = u[i];} o = t;"},
      {"the induction variable read after the loop",
       [](CodeBody& code) {
         copyLoop(0, 4, plainI, plainI)(code);
         // After the loop i is 4. Removing the loop would remove the assignments that give it this
         // value.
         code.assign(code.outer("o"), code.local("i"));
       },
       "for (i < 4:i32) {y[i] = u[i];} o = i;"},
      {"the induction variable read after a loop whose parts are in compounds",
       partsInCompounds([](CodeBody& code) {
         // The wrapper picks the first loop of the body and leaves the assignment after it alone,
         // so this case differs from the one above only in how the condition and step are held.
         copyLoop(0, 4, plainI, plainI)(code);
         code.assign(code.outer("o"), code.local("i"));
       }),
       "for (i < 4:i32) {y[i] = u[i];} o = i;"},
      {"the start of a loop that never runs, read after it",
       [](CodeBody& code) {
         copyLoop(3, 3, plainI, plainI)(code);
         // Even with no pass, the start assignment leaves 3 in i. Replacing the loop by an empty
         // compound would lose it.
         code.assign(code.outer("o"), code.local("i"));
       },
       "for (i < 3:i32) {y[i] = u[i];} o = i;"},
      {"a scalar that outlives the function",
       [](CodeBody& code) {
         code.openLoop("i", 0, 4);
         // Written like the temporary t, but g belongs to the outside: its last value can be seen
         // after the function returns, even though nothing in the body reads it.
         code.assign(code.outer("g"), code.element("u", code.local("i")));
         code.closeLoop();
       },
       "for (i < 4:i32) {g = u[i];}"},
      {"the index through a copy left in the body",
       [](CodeBody& code) {
         code.openLoop("i", 0, 4);
         // The subscripts hold k and not i, so there is no subscript over i to turn into a triple,
         // and k = i still needs the running index.
         code.assign(code.local("k"), code.local("i"));
         code.assign(code.element("y", code.local("k")), code.element("u", code.local("k")));
         code.closeLoop();
       },
       "for (i < 4:i32) {k = i; y[k] = u[k];}"},
  };
  for (const LoopCase& c : cases) {
    // A fresh body for each case, as the run rewrites it in place and locals of one case would
    // otherwise keep their types into the next.
    CodeBody code;
    c.build(code);
    CodeTail tail(code.root());
    tail.run();
    EXPECT_EQ(code.text(), c.expected) << c.what;
  }
}

TEST(NormLoopIndex, AnEnclosingLoopStaysAndTheLoopsInsideItGo) {
  // for (i < 2) { for (j < 3) y[j] = u[j]; for (k < 3) w[k] = u[k] + v[i]; z[i] = u[i]; }
  CodeBody code;
  code.openLoop("i", 0, 2);
  // The loops over j and k are opened and closed one after the other inside the open loop over i,
  // so both are innermost loops and can go.
  code.openLoop("j", 0, 3);
  code.assign(code.element("y", code.local("j")), code.element("u", code.local("j")));
  code.closeLoop();
  code.openLoop("k", 0, 3);
  // While k runs, v[i] does not change. It therefore stays a single element next to the ranges,
  // and needs the loop over i to remain.
  code.assign(code.element("w", code.local("k")),
              makeAdd(code.element("u", code.local("k")), code.element("v", code.local("i"))));
  code.closeLoop();
  // On its own this statement could become a range, but it belongs to the enclosing loop and keeps
  // its plain subscripts.
  code.assign(code.element("z", code.local("i")), code.element("u", code.local("i")));
  code.closeLoop();
  CodeTail tail(code.root());
  tail.run();
  EXPECT_EQ(code.text(), "for (i < 2:i32) {{y[0:3:1] = u[0:3:1];} {w[0:3:1] = (u[0:3:1] + v[i]);} z[i] = u[i];}");
}

// for (i = start; i <relation> bound; i += step) y[write] = u[read]; over
// arrays of 16, and the records of the accesses that leave them.
TEST(NormLoopIndex, AccessesWhoseRangeLeavesTheirArrayAreRecordedAtTheirLine) {
  const std::string outside = "element access outside its object ";
  const struct {
    const char* what;
    std::function<void(CodeBody&)> build;
    std::vector<std::string> records;
  } cases[] = {
      {"every element", copyLoop(0, 16, plainI, plainI), {}},
      {"shifted within", copyLoop(1, 16, iMinus(1), plainI), {}},
      {"one pass too many", copyLoop(0, 16, plainI, plainI, Kind::LessEqual),
       {outside + "'y[0:16]'@7", outside + "'u[0:16]'@7"}},
      {"a read ahead", copyLoop(0, 16, plainI, iPlus(1)), {outside + "'u[1:16]'@7"}},
      {"a write behind", copyLoop(0, 16, iMinus(1), plainI), {outside + "'y[-1:14]'@7"}},
      {"counting down to 1", copyLoop(16, 1, plainI, iMinus(1), Kind::GreaterEqual, -1), {outside + "'y[1:16]'@7"}},
      {"starting below 0", copyLoop(-1, 15, iPlus(1), plainI), {outside + "'u[-1:14]'@7"}},
      {"an enclosing loop",
       [](CodeBody& code) {
         // This loop reaches i = 16, one past the end of u. The access sits in the inner loop and
         // must be judged by the range of the outer one, and it is recorded once, not for each j.
         code.openLoop("i", 0, 17);
         code.openLoop("j", 0, 16);
         code.assign(code.element("y", code.local("j")), code.element("u", code.local("i")));
         code.closeLoop();
         code.closeLoop();
       },
       {outside + "'u[0:16]'@7"}},
      {"a loop that never runs", copyLoop(0, 0, plainI, iPlus(20)), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The function is where the pass leaves its records; the body itself is built apart from it.
    CFunction* function = makeCFunction(makeTranslationUnit());
    CodeBody code;
    c.build(code);
    CodeTail tail(code.root(), CodeTail::Until::LoopIndex, function);
    tail.handler().tagAllExpressions(code.root(), Factory::instance()->createBZCode(7, 1, "gen.c"));
    tail.run();
    std::vector<std::string> records;
    for (const UntranslatedConstruct& record : function->getUntranslated()) {
      records.push_back(record.construct + " '" + record.text + "'@" + std::to_string(record.line));
    }
    // Compares order and number too: the write to y is recorded ahead of the read of u, and
    // nothing may be recorded twice.
    EXPECT_EQ(records, c.records);
  }
}

TEST(NormLoopIndex, BoundsAndOffsetsThatFitNoIntegerAreErrors) {
  // Converting a nan, or a double beyond the 64-bit range, to an integer is undefined in C++, so
  // such a value must be refused before the conversion. The limit is about 9.22e18, which both
  // 1e30 and -1e19 exceed.
  const double nan = std::nan("");
  const struct {
    double start;
    double bound;
    double offset;
    const char* message;
  } cases[] = {
      {0, nan, 0, "loop bound: nan does not fit a 64-bit integer"},
      {0, 1e30, 0, "loop bound: 1e+30 does not fit a 64-bit integer"},
      {-1e19, 4, 0, "loop start: -1e+19 does not fit a 64-bit integer"},
      {0, 4, nan, "loop index offset: nan does not fit a 64-bit integer"},
  };
  for (const auto& c : cases) {
    CodeBody code;
    code.openLoop("i", c.start, c.bound);
    // The offset is part of each case but is a harmless 0 in the first three, so the message there
    // can only come from the bound or the start.
    code.assign(code.element("y", makeAdd(code.local("i"), number(c.offset, BuiltIn::Double))), number(0));
    code.closeLoop();
    CodeTail tail(code.root());
    try {
      tail.run();
      // Reached only if the run threw nothing, which counts as a failure of the case.
      ADD_FAILURE() << c.message << ": no error";
    } catch (const IrError& error) {
      EXPECT_EQ(error.message(), IrMessage::Internal);
      // The text names which of the three numbers was refused and its value, so the cases cannot
      // be mixed up by an error from another place.
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
}

}  // namespace
