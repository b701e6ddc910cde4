/*
 * Compares what the type checker decided with what a source file expects, and reports the
 * differences through the environment. checkTestHook picks the hook by name and wraps the
 * arguments in a HookCall, whose count and constant checks must pass before an argument is used.
 * The two line hooks return the type of their first argument, which ends the check of the call;
 * the other hooks return null, as does a malformed call.
 */
#include "frontend/sema/test_hooks.h"

#include <vector>

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/trace.h"
#include "frontend/sema/env.h"
#include "frontend/sema/expression_checks.h"
#include "frontend/sema/least_upper_bound.h"
#include "frontend/sema/statement_checks.h"
#include "frontend/sema/variable.h"

namespace norba {

namespace {

// Gives, for example, "getStandardConversion(" followed by the special form's name, the quoted
// source type, the quoted destination type and ")". Both conversion checks start their messages
// with it.
FeString conversionCallText(const char* function, SpecialExpr special, Type* src, Type* dest) {
  return FeString(function) + "(" + specialExprName(special) + ", `" + src->toString() + "', `" +
         dest->toString() + "')";
}

// toString, with the line of a user-defined conversion's function in place
// of its name and location.
FeString conversionText(ImplicitConversion::Kind kind, StandardConversion scs, int line,
                        StandardConversion scs2) {
  // Only the standard and user-defined kinds carry details worth printing; another kind is shown
  // by its name alone. A user-defined conversion prints as kind(first conversion, line, second
  // conversion), so the expected and the actual text have the same shape and can be compared by
  // eye.
  FeString text = kindName(kind);
  if (kind == ImplicitConversion::IC_STANDARD) return text + "(" + toString(scs) + ")";
  if (kind == ImplicitConversion::IC_USER_DEFINED) {
    FeStringBuilder sb;
    sb << text << "(" << toString(scs) << ", ";
    sb.appendInt(line);
    sb << ", " << toString(scs2) << ")";
    return sb.str();
  }
  return text;
}

// The arguments of one hook call: their expressions, and the integral
// constants read from them.
class HookCall {
 public:
  // The cells of the linked list are copied into a vector so that the checks can address arguments
  // by index. An empty list gives an empty vector.
  HookCall(Env& env, StringRef name, ArgExpression* args) : env(env), name(name) {
    for (ArgExpression* a = args; a; a = a->next) exprs.push_back(a->expr);
  }

  // False, after "invalid call to <name>", unless there are `n` arguments.
  bool expectCount(size_t n) {
    // The accessors below do not test their index, so this check has to succeed before any of them
    // is called.
    if (exprs.size() == n) return true;
    return invalid();
  }
  // False, after "invalid call to <name>", unless argument `i` is an
  // integral constant within [low, high].
  bool constant(size_t i, int low, int high, int& value) {
    // The range test comes after the evaluation because `value` is only meaningful when
    // constEvalInt succeeds. After a failure `value` may hold a number outside the range, so
    // callers use it only when the result is true.
    if (constEvalInt(env, exprs[i], value) && value >= low && value <= high) return true;
    return invalid();
  }
  Type* type(size_t i) const { return exprs[i]->type; }
  SpecialExpr special(size_t i) const { return getSpecial(exprs[i], env.lang); }
  Expression* expr(size_t i) const { return exprs[i]; }

 private:
  bool invalid() {
    env.error(FeString("invalid call to ") + name, EF_NONE);
    return false;
  }

  Env& env;
  StringRef name;
  std::vector<Expression*> exprs;
};

// The function a call expression chose, or null when the expression is no
// call of a named function.
Variable* chosenFunction(Expression* e) {
  // Reads the choice back from the callee of the call node, so the argument must have been checked
  // before. A callee of another form, such as a computed function pointer, gives null just as a
  // non-call does.
  if (!e->isE_funCall()) return nullptr;
  Expression* callee = e->asE_funCall()->func;
  if (callee->isE_variable()) return callee->asE_variable()->var;
  if (callee->isE_fieldAcc()) return callee->asE_fieldAcc()->field;
  return nullptr;
}

// The two line hooks: the line of the chosen function's declaration, or of
// its definition.
Type* checkChosenLine(Env& env, HookCall& call, bool definition) {
  int expected = 0;
  // Null after a malformed hook call lets the ordinary check of the call go on.
  if (!call.expectCount(2) || !call.constant(1, 0, 0x7FFFFFFF, expected)) return nullptr;
  Variable* chosen = chosenFunction(call.expr(0));
  if (!chosen) {
    if (expected != 0) {
      env.error("expected overload to choose a function, but it chose a non-function", EF_NONE);
    }
    return call.type(0);
  }
  // Only the definition hook needs funcDefn, and the test must come before the location is read
  // through that pointer.
  if (definition && !chosen->funcDefn) {
    env.error("expected to be calling a defined function", EF_NONE);
    return call.type(0);
  }
  const int actual =
      locationLine(definition ? chosen->funcDefn->getLoc() : chosen->loc);
  if (actual != expected) {
    FeStringBuilder msg;
    msg << (definition ? "expected to call function on line "
                       : "expected overload to choose function on line ");
    msg.appendInt(expected);
    msg << ", but it chose line ";
    msg.appendInt(actual);
    env.error(msg.str(), definition ? EF_NONE : EF_UNCONDITIONAL);
  }
  // The hook call takes the type of the call it wraps whether or not the lines agree, so it can
  // stand inside a larger expression.
  return call.type(0);
}

}  // namespace

void checkStandardConversion(Env& env, SpecialExpr special, Type* src, Type* dest,
                             StandardConversion expected) {
  FeString reason;
  const StandardConversion actual = getStandardConversion(&reason, special, src, dest);
  // The failure reason is shown even when SC_ERROR is the expected outcome; it is a warning, so
  // such a test still passes.
  if (actual == SC_ERROR) env.warning(reason);
  const FeString text = conversionCallText("getStandardConversion", special, src, dest) +
                        " yielded " + toString(actual);
  if (actual != expected) {
    env.error(text + ", but I expected " + toString(expected));
  } else if (isTracing("gSC")) {
    env.warning(text);
  }
}

void checkImplicitConversion(Env& env, SpecialExpr special, Type* src, Type* dest,
                             ImplicitConversion::Kind kind, StandardConversion scs, int line,
                             StandardConversion scs2) {
  // Earlier diagnostics are set aside first, because markAllAsWarnings changes all that env.errors
  // holds. With one error already present and one made by the conversion, only the second becomes
  // a warning; then the first is put back as it was.
  ErrorList existing;
  existing.takeMessages(env.errors);
  const ImplicitConversion actual = getImplicitConversion(env, special, src, dest);
  env.errors.markAllAsWarnings();
  env.errors.takeMessages(existing);

  const bool matches = actual.matches(kind, scs, line, scs2);
  // Agreement is silent unless the "gIC" trace is on, and the text is then built for a warning.
  if (matches && !isTracing("gIC")) return;
  // Without a conversion function there is no location to read, so the line is given as 0.
  const int actualLine = actual.user ? locationLine(actual.user->loc) : 0;
  const FeString text = conversionCallText("getImplicitConversion", special, src, dest) +
                        " yielded " +
                        conversionText(actual.kind, actual.scs, actualLine, actual.scs2);
  if (matches) {
    env.warning(text);
  } else {
    env.error(text + ", but I expected " + conversionText(kind, scs, line, scs2));
  }
}

// The names are compared as interned strings, so `calleeName` must come from the same string table
// as the names held by the environment.
Type* checkTestHook(Env& env, StringRef calleeName, ArgExpression* args) {
  HookCall call(env, calleeName, args);
  if (calleeName == env.special_checkType) {
    // The count is tested first in the same condition, so a call with one argument never reaches
    // type(1).
    if (call.expectCount(2) && !call.type(0)->equalsUnderFlags(call.type(1))) {
      env.error(FeString("checkType: `") + call.type(0)->toString() + "' != `" +
                    call.type(1)->toString() + "'",
                EF_NONE);
    }
    return nullptr;
  }
  if (calleeName == env.special_getStandardConversion) {
    int expected = 0;
    // The bounds keep the cast to StandardConversion within 0 to SC_ERROR.
    if (call.expectCount(3) && call.constant(2, 0, SC_ERROR, expected)) {
      checkStandardConversion(env, call.special(0), call.type(0), call.type(1),
                              static_cast<StandardConversion>(expected));
    }
    return nullptr;
  }
  if (calleeName == env.special_getImplicitConversion) {
    int kind = 0;
    int scs = 0;
    int line = 0;
    int scs2 = 0;
    // After the two types come the kind, the first standard conversion, the line of the conversion
    // function and the second standard conversion. The checks run in that order and stop at the
    // first bad one, so one malformed call gives one "invalid call" diagnostic.
    if (call.expectCount(6) &&
        call.constant(2, 0, ImplicitConversion::NUM_KINDS - 1, kind) &&
        call.constant(3, 0, SC_ERROR, scs) && call.constant(4, 0, 0x7FFFFFFF, line) &&
        call.constant(5, 0, SC_ERROR, scs2)) {
      checkImplicitConversion(env, call.special(0), call.type(0), call.type(1),
                              static_cast<ImplicitConversion::Kind>(kind),
                              static_cast<StandardConversion>(scs), line,
                              static_cast<StandardConversion>(scs2));
    }
    return nullptr;
  }
  if (calleeName == env.special_testOverload) return checkChosenLine(env, call, false);
  if (calleeName == env.special_computeLUB) {
    int code = 0;
    // As an int the low bound is the smallest value, so the range excludes no int constant.
    if (call.expectCount(4) && call.constant(3, 0x80000000, 0x7FFFFFFF, code)) {
      checkComputeLUB(env, call.type(0), call.type(1), call.type(2), code);
    }
    return nullptr;
  }
  if (calleeName == env.special_checkCalleeDefnLine) return checkChosenLine(env, call, true);
  return nullptr;
}

}  // namespace norba
