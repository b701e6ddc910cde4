#include "engine/codereader/translate_statements.h"

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "engine/codereader/access_types.h"
#include "engine/codereader/block_scopes.h"
#include "engine/codereader/c_literals.h"
#include "engine/codereader/checked_readings.h"
#include "engine/codereader/memory_calls.h"
#include "engine/codereader/nested_effects.h"
#include "engine/codereader/source_tag.h"
#include "engine/codereader/translate_ambiguous.h"
#include "engine/codereader/translate_declarations.h"
#include "engine/codereader/translate_expressions.h"
#include "engine/codereader/translate_unit.h"
#include "engine/codereader/untranslated_recorder.h"
#include "engine/inspect/errors.h"
#include "engine/ir/block_stack.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/expr_operators.h"
#include "engine/ir/expression_impl.h"
#include "engine/ir/inspection_context.h"
#include "engine/ir/statements.h"
#include "engine/ir/tree_walks.h"
#include "engine/ir/verbose.h"
#include "engine/tags/tag_handler.h"
#include "frontend/ast/syntax_tree.h"

namespace DVIR {
namespace {

// A block of the body while it is translated: the scope of the names it
// declares, for the translation and for the type checks of two-way
// readings.
class TranslatedBlock {
 public:
  TranslatedBlock() = default;
  TranslatedBlock(const TranslatedBlock&) = delete;
  TranslatedBlock& operator=(const TranslatedBlock&) = delete;

 private:
  BlockNameScope names_;
  CheckedBlock checks_;
};

// The bare return that ends the body being translated: it returns where the
// body ends anyway, so it needs no IR form. Null when the body ends otherwise.
struct EndingReturn : InspectionContext::Part {
  const norba::Statement* statement = nullptr;
};

const norba::Statement*& endingReturn() { return inspectionContext().part<EndingReturn>().statement; }

// The expression of a condition's expression reading; null for an absent
// condition and for one written as a declaration.
norba::Expression* conditionExpression(norba::Condition* condition) {
  for (norba::Condition* reading = condition; reading != nullptr; reading = reading->ambiguity) {
    if (reading->isCN_expr()) {
      norba::FullExpression* full = reading->asCN_expr()->expr;
      return full == nullptr ? nullptr : full->expr;
    }
  }
  return nullptr;
}

// An absent condition gives the placeholder; one written as a declaration
// cannot occur in C and has no IR form.
ExpressionImpl* translateCondition(norba::Condition* condition) {
  if (condition == nullptr) return makeNop();
  for (norba::Condition* reading = condition; reading != nullptr; reading = reading->ambiguity) {
    if (reading->isCN_expr()) return translateExpression(conditionExpression(reading));
  }
  recordUntranslated("condition written as a declaration", "");
  return makeNop();
}

// Records the expression as untranslated when C leaves the order of its
// effects open where they touch one object.
void recordUnsequenced(const NestedEffects& effects, ExpressionImpl* remainder, const norba::Expression* source) {
  if (!effects.sequenced(remainder)) recordUntranslated("unsequenced effects on one object", sourceText(source));
}

// The condition of an if or a switch, evaluated once before the branches:
// its nested effects go before the statement. Tagged with the location of
// the statement.
ExpressionImpl* translateTaggedCondition(norba::Condition* condition, norba::SourceLocation location) {
  NestedEffects effects(NestedEffects::Placement::BeforeStatement);
  ExpressionImpl* node = translateCondition(condition);
  recordUnsequenced(effects, node, conditionExpression(condition));
  effects.emitBefore(location);
  tagExpressionsAt(node, location);
  return node;
}

// A loop's update: an increment becomes an assignment; two updates joined by
// a comma have no IR form, since a loop holds one update expression.
ExpressionImpl* translateUpdate(norba::FullExpression* full) {
  norba::Expression* update = full == nullptr ? nullptr : full->expr;
  norba::Expression* settled = update == nullptr ? nullptr : update->skipGroups();
  if (settled != nullptr && settled->ambiguity == nullptr && settled->isE_binary() &&
      settled->asE_binary()->op == norba::BIN_COMMA) {
    return untranslatedExpression("operator , in a loop update", settled);
  }
  return translateEffectExpression(update);
}

void translateIf(norba::S_if& statement) {
  pushIfStatement(translateTaggedCondition(statement.cond, statement.loc));
  translateStatement(statement.thenBranch);
  if (statement.elseBranch != nullptr && !statement.elseBranch->isS_skip()) {
    pushElseBranch();
    translateStatement(statement.elseBranch);
  }
  popIfStatement();
}

// A name the init part declares is the loop's own; the condition and the
// update are evaluated once per pass, so their nested effects have no place.
void translateFor(norba::S_for& statement) {
  TranslatedBlock block;
  StatCompImpl* init = makeStatComp();
  blockStackPush(init);
  translateStatement(statement.init);
  blockStackPop();
  ExpressionImpl* condition = nullptr;
  ExpressionImpl* update = nullptr;
  {
    NestedEffects effects(NestedEffects::Placement::Nowhere);
    condition = translateCondition(statement.cond);
    update = translateUpdate(statement.after);
  }
  BZCode* line = makeSourceTag(statement.loc);
  codeTagHandler()->tagAllExpressions(condition, line);
  codeTagHandler()->tagAllExpressions(update, line);
  pushForStatementWithInit(init, condition, update);
  translateStatement(statement.body);
  popForStatement();
}

// Whether a reading of the statement declares the name.
bool declaresName(norba::Statement* statement, const std::string& name) {
  for (norba::Statement* reading = statement; reading != nullptr; reading = reading->ambiguity) {
    if (!reading->isS_decl() || reading->asS_decl()->decl == nullptr) continue;
    for (norba::Declarator* d = reading->asS_decl()->decl->decllist; d != nullptr; d = d->next) {
      if (d->decl != nullptr && nameText(d->decl->getDeclaredName()) == name) return true;
    }
  }
  return false;
}

// The variable a statement steps by one: "i++;", "--i;", "i += 1;",
// "i -= 1;"; empty for any other statement.
std::string steppedVariable(norba::Statement* statement) {
  if (statement == nullptr || statement->ambiguity != nullptr || !statement->isS_expr()) return "";
  norba::FullExpression* full = statement->asS_expr()->expr;
  norba::Expression* expression = full == nullptr || full->expr == nullptr ? nullptr : full->expr->skipGroups();
  if (expression == nullptr || expression->ambiguity != nullptr) return "";
  norba::Expression* target = nullptr;
  if (expression->isE_effect()) {
    target = expression->asE_effect()->expr;
  } else if (expression->isE_assign() && (expression->asE_assign()->op == norba::BIN_PLUS ||
                                          expression->asE_assign()->op == norba::BIN_MINUS)) {
    norba::Expression* by = expression->asE_assign()->src->skipGroups();
    std::uint64_t one = 0;
    if (by->ambiguity != nullptr || !by->isE_intLit() || by->asE_intLit()->text == nullptr ||
        !readCIntegerLiteral(by->asE_intLit()->text, one) || one != 1) {
      return "";
    }
    target = expression->asE_assign()->target;
  }
  target = target == nullptr ? nullptr : target->skipGroups();
  if (target == nullptr || target->ambiguity != nullptr || !target->isE_variable()) return "";
  return nameText(target->asE_variable()->name);
}

// The statement that ends a while loop's body by stepping a variable the
// body does not declare itself; null for any other body.
norba::Statement* endingStep(norba::Statement* body) {
  if (body == nullptr || body->ambiguity != nullptr || !body->isS_compound()) return nullptr;
  std::vector<norba::Statement*> statements;
  for (norba::OwnerTailListIter<norba::Statement> it(body->asS_compound()->stmts); !it.isDone(); it.adv()) {
    statements.push_back(it.data());
  }
  if (statements.empty()) return nullptr;
  const std::string name = steppedVariable(statements.back());
  if (name.empty()) return nullptr;
  for (norba::Statement* statement : statements) {
    if (declaresName(statement, name)) return nullptr;
  }
  return statements.back();
}

// "while (c) { ...; i++; }" is the loop "for (; c; i++) { ... }": the two run
// the same, as a continue (which would skip the step of the while loop) has
// no IR form in either. The step keeps its own line.
void translateSteppedWhile(norba::S_while& statement, norba::Statement* step) {
  ExpressionImpl* condition = nullptr;
  ExpressionImpl* update = nullptr;
  {
    NestedEffects effects(NestedEffects::Placement::Nowhere);
    condition = translateCondition(statement.cond);
    ConstructLocation at(step->loc);
    update = translateUpdate(step->asS_expr()->expr);
  }
  tagExpressionsAt(condition, statement.loc);
  tagExpressionsAt(update, step->loc);
  pushForStatementWithInit(makeStatComp(), condition, update);
  {
    TranslatedBlock block;
    for (norba::OwnerTailListIter<norba::Statement> it(statement.body->asS_compound()->stmts); !it.isDone();
         it.adv()) {
      if (it.data() != step) translateStatement(it.data());
    }
  }
  popForStatement();
}

void translateWhile(norba::S_while& statement) {
  if (norba::Statement* step = endingStep(statement.body)) {
    translateSteppedWhile(statement, step);
    return;
  }
  ExpressionImpl* condition = nullptr;
  {
    NestedEffects effects(NestedEffects::Placement::Nowhere);
    condition = translateCondition(statement.cond);
    tagExpressionsAt(condition, statement.loc);
  }
  pushWhileStatement(condition);
  translateStatement(statement.body);
  popForStatement();
}

// Stops the translation, naming the switch statement's part being translated.
[[noreturn]] void unsupportedSwitch() {
  throwMessage(Dorva::dorva::ERROR_UNSUPPORTED_SWITCH(currentLocationText()));
}

// Whether a case or default label lies in the statement or in one it holds,
// a nested switch's own labels aside; every reading of an ambiguous
// statement counts.
bool holdsSwitchLabel(norba::Statement* statement) {
  for (norba::Statement* reading = statement; reading != nullptr; reading = reading->ambiguity) {
    switch (reading->kind()) {
      case norba::Statement::S_CASE:
      case norba::Statement::S_DEFAULT:
      case norba::Statement::S_RANGECASE:
        return true;
      case norba::Statement::S_LABEL:
        if (holdsSwitchLabel(reading->asS_label()->s)) return true;
        break;
      case norba::Statement::S_COMPOUND:
        for (norba::OwnerTailListIter<norba::Statement> it(reading->asS_compound()->stmts); !it.isDone(); it.adv()) {
          if (holdsSwitchLabel(it.data())) return true;
        }
        break;
      case norba::Statement::S_IF:
        if (holdsSwitchLabel(reading->asS_if()->thenBranch) || holdsSwitchLabel(reading->asS_if()->elseBranch)) {
          return true;
        }
        break;
      case norba::Statement::S_WHILE:
        if (holdsSwitchLabel(reading->asS_while()->body)) return true;
        break;
      case norba::Statement::S_DOWHILE:
        if (holdsSwitchLabel(reading->asS_doWhile()->body)) return true;
        break;
      case norba::Statement::S_FOR:
        if (holdsSwitchLabel(reading->asS_for()->body)) return true;
        break;
      default:
        break;
    }
  }
  return false;
}

// A switch becomes "if (v == c1) .. else if (v == c2 || v == c3) .. else ..":
// labels written one under another share their code, each label's code is
// closed by a break before the next label, and default comes last. Other
// switches (fall-through, a label after default) raise
// ERROR_UNSUPPORTED_SWITCH. The value node is shared by every comparison.
// The lines of a break and of a default have no expression of their own:
// a break's line joins the origins of the test that selects its label's
// code, a default's line (and its break's) those of every case's test, on
// which its branch depends.
class SwitchTranslator {
 public:
  explicit SwitchTranslator(ExpressionImpl* value) : value_(value) {}
  SwitchTranslator(const SwitchTranslator&) = delete;
  SwitchTranslator& operator=(const SwitchTranslator&) = delete;

  void translateBody(norba::Statement* body) {
    if (body != nullptr) translateMember(body);
    if (ifOpened_) popIfStatement();
  }

 private:
  // A statement of the body; blocks are walked through, since a break or a
  // label inside one belongs to the switch all the same.
  void translateMember(norba::Statement* statement) {
    ConstructLocation at(statement->loc);
    if (statement->ambiguity != nullptr) {
      translateCode(statement);
      return;
    }
    switch (statement->kind()) {
      case norba::Statement::S_COMPOUND: {
        TranslatedBlock block;
        for (norba::OwnerTailListIter<norba::Statement> it(statement->asS_compound()->stmts); !it.isDone();
             it.adv()) {
          translateMember(it.data());
        }
        break;
      }
      case norba::Statement::S_CASE:
      case norba::Statement::S_DEFAULT:
        openLabel(statement);
        break;
      case norba::Statement::S_RANGECASE:
        unsupportedSwitch();
        break;
      case norba::Statement::S_BREAK:
        if (--openLabels_ != 0) unsupportedSwitch();
        for (ExpressionImpl* test : labelTests_) addLocationTo(test, statement->loc);
        break;
      case norba::Statement::S_DECL:
        translateDeclarationStatement(statement);
        break;
      default:
        translateCode(statement);
        break;
    }
  }

  // A name declared in the body is known whether or not a label reaches
  // its declaration; its initialiser runs only when one does.
  void translateDeclarationStatement(norba::Statement* statement) {
    if (openLabels_ == 1) {
      translateStatement(statement);
      return;
    }
    blockStackPush(makeStatComp());
    translateStatement(statement);
    blockStackPop();
  }

  // Code under an open label; code before the first label or after a break
  // is never run, unless a label inside it is jumped to.
  void translateCode(norba::Statement* statement) {
    if (openLabels_ == 1) {
      translateStatement(statement);
    } else if (holdsSwitchLabel(statement)) {
      unsupportedSwitch();
    }
  }

  void openLabel(norba::Statement* label) {
    if (openLabels_ != 0) unsupportedSwitch();
    ExpressionImpl* condition = nullptr;
    bool isDefault = false;
    norba::Statement* code = label;
    std::vector<ExpressionImpl*> tests;
    std::vector<norba::SourceLocation> defaults;
    for (; code != nullptr && (code->isS_case() || code->isS_default()); ) {
      if (code->isS_default()) {
        isDefault = true;
        defaults.push_back(code->loc);
        code = code->asS_default()->s;
        continue;
      }
      norba::S_case* labelCase = code->asS_case();
      ExpressionImpl* comparison = makeEqual(value_, translateExpression(labelCase->expr));
      tagExpressionsAt(comparison, labelCase->loc);
      tests.push_back(comparison);
      condition = condition == nullptr ? comparison : makeLogicalOr(condition, comparison);
      if (condition != comparison) tests.push_back(condition);
      code = labelCase->s;
    }
    if (isDefault) {
      // A default before any case has no if to hang on.
      if (!ifOpened_ || defaultOpened_) unsupportedSwitch();
      pushElseBranch();
      defaultOpened_ = true;
      labelTests_ = caseTests_;
      for (norba::SourceLocation location : defaults) {
        for (ExpressionImpl* test : labelTests_) addLocationTo(test, location);
      }
    } else {
      // A case after default would replace the default's branch.
      if (defaultOpened_) unsupportedSwitch();
      tagExpressionsAt(condition, label->loc);
      labelTests_ = tests;
      caseTests_.insert(caseTests_.end(), tests.begin(), tests.end());
      if (ifOpened_) {
        pushElseIfStatement(condition);
      } else {
        pushIfStatement(condition);
        ifOpened_ = true;
      }
    }
    openLabels_ = 1;
    if (code != nullptr) translateMember(code);
  }

  ExpressionImpl* value_;
  int openLabels_ = 0;
  bool ifOpened_ = false;
  bool defaultOpened_ = false;
  // The tests (comparisons and their disjunctions) that select the open
  // label's code, and those of every case so far.
  std::vector<ExpressionImpl*> labelTests_;
  std::vector<ExpressionImpl*> caseTests_;
};

bool isAssignmentOrCall(const ExpressionImpl* node) {
  return node->getKind() == Kind::Assign || node->getKind() == Kind::Func;
}

// Whether evaluating the node may change anything: an assignment or a C
// function call inside it, or a helper call given an address.
bool mayChangeSomething(ExpressionImpl* node) {
  std::vector<LObject*> effects;
  collectNodesIf(node, effects, [](const LObject* part) {
    if (part->getKind() == Kind::Assign || part->getKind() == Kind::Func) return true;
    return part->getKind() == Kind::BZFunc && receivesAddress(static_cast<ExpressionImpl*>(const_cast<LObject*>(part)));
  });
  return !effects.empty();
}

// "(void)e": the value is thrown away, the evaluation stays.
norba::Expression* discardedOperand(norba::Expression* expression) {
  if (!expression->isE_cast()) return nullptr;
  norba::E_cast* cast = expression->asE_cast();
  norba::TypeSpecifier* type = cast->ctype->spec;
  norba::IDeclarator* declarator = cast->ctype->decl == nullptr ? nullptr : cast->ctype->decl->decl;
  const bool toVoid = type != nullptr && type->isTS_simple() && type->asTS_simple()->id == norba::ST_VOID &&
                      (declarator == nullptr || declarator->isD_name());
  return toVoid ? cast->expr : nullptr;
}

void translateReturn(norba::S_return& statement) {
  if (&statement == endingReturn()) return;
  norba::Expression* value = statement.expr == nullptr ? nullptr : statement.expr->expr;
  recordUntranslated("return", sourceText(value));
}

// The name of a statement form that has no IR form.
const char* untranslatedStatementName(const norba::Statement& statement) {
  switch (statement.kind()) {
    case norba::Statement::S_DOWHILE: return "do-while";
    case norba::Statement::S_BREAK: return "break";
    case norba::Statement::S_CONTINUE: return "continue";
    case norba::Statement::S_GOTO: return "goto";
    case norba::Statement::S_COMPUTEDGOTO: return "goto";
    case norba::Statement::S_CASE:
    case norba::Statement::S_DEFAULT:
    case norba::Statement::S_RANGECASE: return "switch label inside a nested statement";
    default: return statement.kindText();
  }
}

}  // namespace

void emitExpressionStatement(norba::Expression* expression, norba::SourceLocation location, const char* warning) {
  ConstructLocation at(location);
  norba::Expression* settled = expression == nullptr ? nullptr : expression->skipGroups();
  if (settled != nullptr && settled->ambiguity == nullptr) {
    if (settled->isE_binary() && settled->asE_binary()->op == norba::BIN_COMMA) {
      emitExpressionStatement(settled->asE_binary()->e1, location, warning);
      emitExpressionStatement(settled->asE_binary()->e2, location, warning);
      return;
    }
    if (norba::Expression* operand = discardedOperand(settled)) {
      emitExpressionStatement(operand, location, warning);
      return;
    }
  }
  if (translateMemoryCall(settled, location)) return;
  NestedEffects effects(NestedEffects::Placement::AroundStatement);
  ExpressionImpl* node = translateEffectExpression(expression);
  recordUnsequenced(effects, node, settled);
  effects.emitBefore(location);
  if (isAssignmentOrCall(node)) {
    blockStackTop()->append(makeStatExpr(node));
    tagExpressionsAt(node, location);
  } else if (node->getKind() == Kind::BZFunc && receivesAddress(node)) {
    recordUntranslated("helper call given an address", sourceText(settled));
  } else if (mayChangeSomething(node)) {
    recordUntranslated("expression statement with an effect inside", sourceText(settled));
  } else if (verboseFlag) {
    std::cout << warning;
    printObject(std::cout, node) << std::endl;
  }
  effects.emitAfter(location);
}

void translateStatementForm(norba::Statement& statement) {
  switch (statement.kind()) {
    case norba::Statement::S_COMPOUND: {
      TranslatedBlock block;
      for (norba::OwnerTailListIter<norba::Statement> it(statement.asS_compound()->stmts); !it.isDone(); it.adv()) {
        translateStatement(it.data());
      }
      break;
    }
    case norba::Statement::S_DECL:
      translateDeclaration(statement.asS_decl()->decl, currentDeclarationScope());
      noteCheckedLocalDeclaration(statement.asS_decl()->decl);
      break;
    case norba::Statement::S_EXPR: {
      norba::FullExpression* full = statement.asS_expr()->expr;
      emitExpressionStatement(full == nullptr ? nullptr : full->expr, statement.loc, "warnning: unexpected expr ");
      break;
    }
    case norba::Statement::S_IF:
      translateIf(*statement.asS_if());
      break;
    case norba::Statement::S_FOR:
      translateFor(*statement.asS_for());
      break;
    case norba::Statement::S_WHILE:
      translateWhile(*statement.asS_while());
      break;
    case norba::Statement::S_SWITCH: {
      norba::S_switch* switchStatement = statement.asS_switch();
      SwitchTranslator(translateTaggedCondition(switchStatement->cond, switchStatement->loc))
          .translateBody(switchStatement->branches);
      break;
    }
    case norba::Statement::S_LABEL:
      // A label changes nothing by itself; a goto to it is recorded.
      translateStatement(statement.asS_label()->s);
      break;
    case norba::Statement::S_RETURN:
      translateReturn(*statement.asS_return());
      break;
    case norba::Statement::S_SKIP:
      break;
    default:
      recordUntranslated(untranslatedStatementName(statement), "");
      break;
  }
}

void translateStatement(norba::Statement* statement) {
  if (statement == nullptr) return;
  ConstructLocation at(statement->loc);
  if (statement->ambiguity != nullptr) {
    translateAmbiguousStatement(statement);
    return;
  }
  translateStatementForm(*statement);
}

void translateFunctionBody(norba::Statement* body) {
  const norba::Statement* last = nullptr;
  if (body != nullptr && body->isS_compound()) {
    for (norba::OwnerTailListIter<norba::Statement> it(body->asS_compound()->stmts); !it.isDone(); it.adv()) {
      last = it.data();
    }
  }
  const bool bareReturn = last != nullptr && last->ambiguity == nullptr && last->isS_return() &&
                          last->asS_returnC()->expr == nullptr;
  endingReturn() = bareReturn ? last : nullptr;
  translateStatement(body);
  endingReturn() = nullptr;
}

}  // namespace DVIR
