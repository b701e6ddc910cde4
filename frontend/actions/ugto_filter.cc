/*
 * Decides which readings of a template argument survive when a bare ">" must close the list. A
 * visitor searches one reading at a time, with its link to the alternatives cut for the duration
 * of the walk. The filter then collects the clean readings and relinks them.
 */
#include "frontend/actions/ugto_filter.h"

#include <vector>

#include "frontend/base/trace.h"

namespace norba {

namespace {

// Walks an expression's syntax without entering parentheses and notes the
// first greater-than operator.
class GreaterThanFinder : public ASTVisitor {
 public:
  bool found = false;

  bool visitExpression(Expression* expr) override {
    // False keeps the walk out of the node's children; once found, the rest is cut short too.
    if (found || expr->isE_grouping()) return false;
    if (expr->isBinary(BIN_GREATER)) {
      found = true;
      return false;
    }
    return true;
  }
};

}  // namespace

bool containsUnparenthesizedGreaterThan(Expression* expr) {
  // The walk would enter the alternatives too; look at this reading alone.
  Expression* alternatives = expr->ambiguity;
  expr->ambiguity = nullptr;
  GreaterThanFinder finder;
  expr->walk(finder);
  expr->ambiguity = alternatives;
  return finder.found;
}

bool filterUgtoAlternatives(Expression*& expr) {
  if (!expr->ambiguity) return containsUnparenthesizedGreaterThan(expr);

  std::vector<Expression*> chain;
  for (Expression* alt = expr; alt; alt = alt->ambiguity) chain.push_back(alt);
  std::vector<Expression*> survivors;
  for (Expression* alt : chain) {
    if (containsUnparenthesizedGreaterThan(alt)) {
      traceLine("cancel", "removed an ambiguous UGTO alternative");
    } else {
      survivors.push_back(alt);
    }
  }
  // Returns before any link is changed.
  if (survivors.empty()) return true;
  // Clearing every link first ends the last survivor's chain: A, B, C without C becomes A, B.
  for (Expression* alt : chain) alt->ambiguity = nullptr;
  for (std::size_t i = 0; i + 1 < survivors.size(); i++) {
    survivors[i]->ambiguity = survivors[i + 1];
  }
  expr = survivors.front();
  return false;
}

}  // namespace norba
