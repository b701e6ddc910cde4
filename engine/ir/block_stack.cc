/*
 * Builds nested if and loop statements with two stacks taken from the inspection context. The
 * block stack holds the open statements, and a new statement is appended to its top; the branch
 * stack holds the open then or else compound of each open if. Opening an if pushes on both and
 * closing it pops both, so the calls must pair up; a loop uses the block stack alone.
 */
#include "engine/ir/block_stack.h"

#include <deque>
#include <ostream>
#include <stdexcept>

#include "engine/ir/factory.h"
#include "engine/ir/inspection_context.h"
#include "engine/ir/statements.h"

namespace DVIR {

namespace {

struct BuildingStacks : InspectionContext::Part {
  std::deque<StatementImpl*> blocks;
  std::deque<StatementImpl*> branches;
};

std::deque<StatementImpl*>& blockStack() { return inspectionContext().part<BuildingStacks>().blocks; }

std::deque<StatementImpl*>& branchStack() { return inspectionContext().part<BuildingStacks>().branches; }

// Closing without an open statement does nothing, since pop_back on an empty deque is undefined.
void popIfAny(std::deque<StatementImpl*>& stack) {
  if (!stack.empty()) stack.pop_back();
}

StatIfImpl* innermostIf() {
  StatementImpl* top = blockStackTop();
  if (top == nullptr || top->getKind() != Kind::StatIf) {
    throw std::logic_error("else branch without an open if statement");
  }
  return static_cast<StatIfImpl*>(top);
}

// Appends the statement to the block-stack top and pushes it.
void openStatement(StatementImpl* statement) {
  blockStackTop()->append(statement);
  blockStackPush(statement);
}

StatForImpl* newLoop() {
  StatForImpl* loop = Factory::instance()->createStatForImpl();
  loop->setBody(makeStatComp());
  return loop;
}

}  // namespace

void blockStackPush(StatementImpl* statement) { blockStack().push_back(statement); }

StatementImpl* blockStackTop() {
  if (blockStack().empty()) {
    throw std::logic_error("block stack is empty: no statement to append to");
  }
  return blockStack().back();
}

void blockStackPop() { popIfAny(blockStack()); }

std::size_t blockStackDepth() { return blockStack().size(); }

StatementImpl* branchStackTop() {
  if (branchStack().empty()) {
    throw std::logic_error("branch stack is empty: no open if statement");
  }
  return branchStack().back();
}

std::size_t branchStackDepth() { return branchStack().size(); }

void pushIfStatement(ExpressionImpl* condition) {
  StatIfImpl* statement = Factory::instance()->createStatIfImpl(condition);
  StatCompImpl* thenBranch = makeStatComp();
  statement->setThen(thenBranch);
  // Goes before the branch push: with an empty block stack this throws while the branch stack is
  // unchanged, so the two stay in step.
  openStatement(statement);
  branchStack().push_back(thenBranch);
}

// Replaces the then compound on the branch stack with the else compound; the if stays open and
// both depths are unchanged.
void pushElseBranch() {
  StatIfImpl* statement = innermostIf();
  StatCompImpl* elseBranch = makeStatComp();
  statement->setElse(elseBranch);
  popIfAny(branchStack());
  branchStack().push_back(elseBranch);
}

// Nests the new if inside the else compound and puts it in place of the old one on both stacks.
// The depths stay the same, so one popIfStatement closes a whole chain of else-ifs.
void pushElseIfStatement(ExpressionImpl* condition) {
  pushElseBranch();
  StatementImpl* elseBranch = branchStack().back();
  popIfAny(branchStack());
  popIfAny(blockStack());
  StatIfImpl* statement = Factory::instance()->createStatIfImpl(condition);
  StatCompImpl* thenBranch = makeStatComp();
  statement->setThen(thenBranch);
  elseBranch->append(statement);
  blockStackPush(statement);
  branchStack().push_back(thenBranch);
}

void popIfStatement() {
  popIfAny(branchStack());
  popIfAny(blockStack());
}

void pushForStatement(ExpressionImpl* init, ExpressionImpl* condition, ExpressionImpl* step) {
  StatForImpl* loop = newLoop();
  loop->setInit(init);
  loop->setCondition(condition);
  loop->setStep(step);
  openStatement(loop);
}

void pushForStatementWithInit(StatCompImpl* init, ExpressionImpl* condition,
                              ExpressionImpl* step) {
  StatForImpl* loop = newLoop();
  loop->setInitCompound(init);
  loop->setCondition(condition);
  loop->setStep(step);
  openStatement(loop);
}

void pushWhileStatement(ExpressionImpl* condition) { pushForStatement(nullptr, condition, nullptr); }

void popForStatement() { blockStackPop(); }

// Three spaces per open statement: at depth 2 the text follows six spaces.
void printIndent(std::ostream& out, const std::string& text) {
  for (std::size_t i = 0; i < blockStack().size(); ++i) out << "   ";
  out << text;
}

}  // namespace DVIR
