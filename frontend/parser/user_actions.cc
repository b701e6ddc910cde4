/*
 * Supplies the default answers of the parser's action interface and the bodies of its two stock
 * implementations. The parser receives reductions and token reclassification as plain function
 * pointers, so those are file-local helpers that take the action object as a parameter and ignore
 * it here. The two implementations differ only in which reclassifier they hand out.
 */
#include "frontend/parser/user_actions.h"

#include "frontend/base/exceptions.h"
#include "frontend/base/trace.h"
namespace norba {
namespace {

const char* const kAssertSource = "useract";

SemanticValue reduceToNothing(UserActions*, int, SemanticValue const*, SourceLocation) { return 0; }

int keepTokenType(UserActions*, int oldTokenType, SemanticValue) { return oldTokenType; }

// Maps 1 to 3 and leaves other codes alone, so a second pass over its own result changes nothing.
int nameToVariableName(UserActions*, int oldTokenType, SemanticValue) {
  const int kName = 1, kVariableName = 3;
  return oldTokenType == kName ? kVariableName : oldTokenType;
}

}  // namespace

bool UserActions::mayRejectValue(int) const { return true; }

bool UserActions::passesFirstValue(int) const { return false; }

ParseTables* UserActions::createTables() {
  xfailure("this object does not have any tables");
}

ReductionFunction TrivialUserActions::reductionFunction() { return &reduceToNothing; }

SemanticValue TrivialUserActions::copyTerminalValue(int, SemanticValue sval) { return sval; }

SemanticValue TrivialUserActions::copyNonterminalValue(int, SemanticValue sval) { return sval; }

void TrivialUserActions::freeTerminalValue(int, SemanticValue) {}

void TrivialUserActions::freeNonterminalValue(int, SemanticValue) {}

// Drops the right value without a free call, which fits only because freeing does nothing in this
// class; a subclass whose values own storage must override both.
SemanticValue TrivialUserActions::mergeAlternatives(int, SemanticValue left, SemanticValue,
                                                    SourceLocation) {
  return left;
}

bool TrivialUserActions::acceptNonterminalValue(int, SemanticValue) { return true; }

// Must agree with acceptNonterminalValue: a subclass that starts rejecting values has to override
// this as well, or the parser need not ask it.
bool TrivialUserActions::mayRejectValue(int) const { return false; }

ReclassifyFunction TrivialUserActions::tokenReclassifier() { return &keepTokenType; }

FeString TrivialUserActions::describeTerminal(int, SemanticValue) { return FeString(""); }

FeString TrivialUserActions::describeNonterminal(int, SemanticValue) { return FeString(""); }

const char* TrivialUserActions::terminalSymbolName(int) { return ""; }

const char* TrivialUserActions::nonterminalSymbolName(int) { return ""; }

ReclassifyFunction SimpleActions::tokenReclassifier() {
  return isTracing("identityReclassify") ? &keepTokenType : &nameToVariableName;
}

}  // namespace norba
