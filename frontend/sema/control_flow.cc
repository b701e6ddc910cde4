// The control-flow computation: the environment, the walk over a unit, the
// common step and each statement kind's own step, the successor lists and
// the reverse postorder.
#include "frontend/sema/control_flow.h"

#include <iostream>

#include "frontend/ast/lowered_ast_visitor.h"
#include "frontend/base/exceptions.h"
#include "frontend/base/ptr_hash_table.h"
#include "frontend/base/source_location.h"

namespace norba {

namespace {

// Links a function's statements in one forward pass. When a statement starts, the sources in the
// top pending list are pointed at it, then it pends itself, and its own step decides what else
// pends, so `next` is filled in once the following statement is met. CFGEnv holds that shared
// state, with breaks, gotos, labels and the enclosing loops and switches waiting until their
// targets are known. Branches, case labels and loop bodies are not read from `next`: getSuccessors
// takes them from the tree, so it needs a computed graph, and the reverse postorder is built on
// top of it.
constexpr const char* kAssertSource = "cfg";

// Fails with `text` as the condition's spelling when `holds` is false.
void check(bool holds, const char* text, int line = __builtin_LINE()) {
  // `line` is the caller's line, because __builtin_LINE() in a default argument is evaluated where
  // the call stands. Passing the line on through another helper would report that helper instead.
  if (!holds) failAssertion(text, kAssertSource, line);
}

void computeIfPresent(Statement* s, CFGEnv& env) {
  if (s) s->computeCFG(env);
}

// Loops: the body flows back to the loop's continue point, breaks and the
// loop itself (its exit) flow to what follows.
void computeLoop(CFGEnv& env, Statement* loop, Statement* body) {
  env.pushBreaks();
  env.pushLoop(loop);
  computeIfPresent(body, env);
  env.popLoop();
  // Must come before popBreaks, or the breaks would be sent back to the continue point too. A body
  // ending in `break` has that break in the pending list as well; its `next` is set to the loop
  // here and overwritten once the statement after the loop resolves the list.
  env.resolveNexts(CfgNextLink(loop, true));
  env.popBreaks();
  // The loop was pending once before and its `next` was set to the body's start. Pending it again
  // lets the following statement overwrite that, so a finished loop's `next` is its exit.
  env.addPendingNext(loop);
}

bool hasDefault(const S_switch& sw) {
  // The answer depends on caseLabels, which fills up while the switch's branches are computed;
  // asking earlier would miss the default.
  for (PtrListIter it(sw.caseLabels); !it.isDone(); it.adv()) {
    if (static_cast<const Statement*>(it.data())->isS_default()) return true;
  }
  return false;
}

bool contains(const CfgNextLinkArray& links, CfgNextLink link) {
  for (int i = 0; i < links.length(); i++) {
    if (links[i] == link) return true;
  }
  return false;
}

}  // namespace

FeString CfgNextLink::toString() const {
  if (isNull()) return "NULL";
  FeStringBuilder text(stmt()->kindLocText().c_str());
  if (isContinue()) text << "(c)";
  return text;
}

// ---- The environment

CFGEnv::CFGEnv() : errors(0), pendingNexts(1), breaks(1) {}

CFGEnv::~CFGEnv() = default;

void CFGEnv::pushNexts() { pendingNexts.emplace_back(); }

void CFGEnv::addPendingNext(Statement* source) { pendingNexts.back().push_back(source); }

void CFGEnv::popNexts() {
  check(pendingNexts.size() > 1, "pendingNexts.count() > 1");
  // The top list is taken out before the pop because pop_back destroys it. With [a] below and [b]
  // on top, the result is the single list [a, b], and both statements get the same target later.
  StatementList top = std::move(pendingNexts.back());
  pendingNexts.pop_back();
  pendingNexts.back().insert(pendingNexts.back().end(), top.begin(), top.end());
}

void CFGEnv::clearNexts() { pendingNexts.back().clear(); }

void CFGEnv::resolveNexts(CfgNextLink target) {
  // A statement may stand in the list twice, for instance a break that ends a switch; it just gets
  // the same target again. A second resolve in a later step overwrites an earlier `next`, which
  // loops and breaks rely on.
  for (Statement* source : pendingNexts.back()) source->next = target;
  clearNexts();
}

void CFGEnv::pushBreaks() { breaks.emplace_back(); }

void CFGEnv::addBreak(S_break* source) { breaks.back().push_back(source); }

void CFGEnv::popBreaks() {
  check(breaks.size() > 1, "breaks.count() > 1");
  // The breaks join whichever pending list is on top now, so a loop inside an else branch leaves
  // its breaks in that branch's list.
  for (S_break* source : breaks.back()) addPendingNext(source);
  breaks.pop_back();
}

void CFGEnv::addLabel(StringRef name, S_label* target) { labels.emplace(name, target); }

void CFGEnv::addPendingGoto(S_goto* source) { gotos.push_back(source); }

void CFGEnv::resolveGotos() {
  for (S_goto* source : gotos) {
    // Labels are looked up after the whole body has been walked, so a goto may name a label
    // further down. When none is found, the error is counted and `next` is left as it was.
    const auto found = labels.find(source->target);
    if (found != labels.end()) {
      source->next = CfgNextLink(found->second, false);
    } else {
      err(source->loc, FeString("goto to undefined label: ") + source->target);
    }
  }
  gotos.clear();
  labels.clear();
}

void CFGEnv::pushSwitch(S_switch* sw) { switches.push_back(sw); }

S_switch* CFGEnv::getCurrentSwitch() const { return switches.empty() ? nullptr : switches.back(); }

void CFGEnv::popSwitch() { switches.pop_back(); }

void CFGEnv::pushLoop(Statement* loop) { loops.push_back(loop); }

Statement* CFGEnv::getCurrentLoop() const { return loops.empty() ? nullptr : loops.back(); }

void CFGEnv::popLoop() { loops.pop_back(); }

void CFGEnv::connectEnclosingSwitch(Statement* stmt, const char* kind) {
  if (S_switch* sw = getCurrentSwitch()) {
    sw->caseLabels.append(stmt);
  } else {
    err(stmt->loc, FeString(kind) + " can only appear in the context of a 'switch'");
  }
}

void CFGEnv::err(SourceLocation loc, const FeString& message) {
  std::cout << locationText(loc) << ": " << message << std::endl;
  errors++;
}

void CFGEnv::verifyFinalState() const {
  check(pendingNexts.size() == 1, "pendingNexts.count() == 1");
  check(pendingNexts.back().empty(), "pendingNexts.top()->count() == 0");
  check(breaks.size() == 1, "breaks.count() == 1");
  check(breaks.back().empty(), "breaks.top()->count() == 0");
  check(labels.empty(), "labels.getNumEntries() == 0");
  check(gotos.empty(), "gotos.isEmpty()");
  check(switches.empty(), "switches.count() == 0");
  check(loops.empty(), "loops.count() == 0");
}

// ---- The walk

CFGVisitor::~CFGVisitor() = default;

bool CFGVisitor::visitFunction(Function* f) {
  computeFunctionCfg(env, f);
  return true;
}

int computeUnitCfg(TranslationUnit& unit) {
  // One environment serves the whole unit, so `errors` adds up over the functions while the lists
  // and tables must be back to empty after each of them.
  CFGEnv env;
  CFGVisitor visitor(env);
  LoweredASTVisitor lowered(&visitor, LoweredASTVisitor::LAV_VISIT_ELABORATED |
                                          LoweredASTVisitor::LAV_ENSURE_ONE_VISIT);
  unit.walk(lowered);
  return env.errors;
}

void computeFunctionCfg(CFGEnv& env, Function* f) {
  // A template copy whose body is not taken yet has nothing to compute.
  computeIfPresent(f->body, env);
  env.resolveGotos();
  // What still pends here runs off the end of the body, and a null link stands for leaving the
  // function. This also empties the list, as verifyFinalState demands.
  env.resolveNexts(CfgNextLink());
  env.verifyFinalState();
}

// ---- The common step and the statements' own steps

void Statement::computeCFG(CFGEnv& env) {
  // A for-statement's initialisation runs before the loop is entered.
  if (S_for* loop = asS_forOrNull()) computeIfPresent(loop->init, env);
  // The earlier sources are resolved before this statement pends; in the other order it would
  // become its own successor. Afterwards the top list holds just this statement, which is why a
  // step can withdraw it with clearNexts.
  env.resolveNexts(CfgNextLink(this, false));
  env.addPendingNext(this);
  controlFlow(env);
}

void S_skip::controlFlow(CFGEnv&) {}
void S_expr::controlFlow(CFGEnv&) {}
void S_decl::controlFlow(CFGEnv&) {}
void S_asm::controlFlow(CFGEnv&) {}
void S_namespaceDecl::controlFlow(CFGEnv&) {}
// A nested function gets its own graph when the walk reaches it.
void S_function::controlFlow(CFGEnv&) {}
// The targets of a computed goto are unknown.
void S_computedGoto::controlFlow(CFGEnv&) {}

void S_compound::controlFlow(CFGEnv& env) {
  for (PtrListIter it(stmts.base()); !it.isDone(); it.adv()) {
    static_cast<Statement*>(it.data())->computeCFG(env);
  }
}

void S_label::controlFlow(CFGEnv& env) {
  env.addLabel(name, this);
  computeIfPresent(s, env);
}

void S_case::controlFlow(CFGEnv& env) {
  env.connectEnclosingSwitch(this, "'case'");
  computeIfPresent(s, env);
}

void S_rangeCase::controlFlow(CFGEnv& env) {
  env.connectEnclosingSwitch(this, "'case'");
  computeIfPresent(s, env);
}

void S_default::controlFlow(CFGEnv& env) {
  env.connectEnclosingSwitch(this, "'default'");
  computeIfPresent(s, env);
}

void S_if::controlFlow(CFGEnv& env) {
  computeIfPresent(thenBranch, env);
  // At this point the `if` already points at its then branch and the ends of that branch pend. The
  // fresh list keeps them from flowing into the else branch; after the merge the ends of both
  // branches go on to the same statement.
  env.pushNexts();
  computeIfPresent(elseBranch, env);
  env.popNexts();
}

void S_while::controlFlow(CFGEnv& env) { computeLoop(env, this, body); }
void S_doWhile::controlFlow(CFGEnv& env) { computeLoop(env, this, body); }
void S_for::controlFlow(CFGEnv& env) { computeLoop(env, this, body); }

void S_switch::controlFlow(CFGEnv& env) {
  // The cases are collected afresh, so that computing twice lists each once.
  caseLabels.removeAll();
  // A loop and a switch both open a break list, so addBreak reaches the innermost of the two. The
  // loop stack is left alone, so a `continue` inside the switch still finds the loop around it.
  env.pushBreaks();
  env.pushSwitch(this);
  computeIfPresent(branches, env);
  env.popSwitch();
  env.popBreaks();
  // Without a default no case may match: the switch itself then also exits
  // to what follows.
  if (!hasDefault(*this)) env.addPendingNext(this);
}

void S_break::controlFlow(CFGEnv& env) {
  if (env.getCurrentLoop() || env.getCurrentSwitch()) {
    env.addBreak(this);
  } else {
    env.err(loc, "'break' can only occur in the scope of a loop or a 'switch'");
  }
}

void S_continue::controlFlow(CFGEnv& env) {
  if (Statement* loop = env.getCurrentLoop()) {
    // Drops the pending entry computeCFG has just made for this statement; otherwise the next
    // statement in the text would overwrite the link to the loop.
    env.clearNexts();
    next = CfgNextLink(loop, true);
  } else {
    env.err(loc, "'continue' can only occur in the scope of a loop");
  }
}

void S_return::controlFlow(CFGEnv& env) {
  // A return has no successor inside the function, so its pending entry is withdrawn and `next`
  // stays null.
  env.clearNexts();
  check(next.stmt() == nullptr, "next.stmt() == NULL");
}

void S_goto::controlFlow(CFGEnv& env) { env.addPendingGoto(this); }

void S_try::controlFlow(CFGEnv& env) {
  computeIfPresent(body, env);
  for (Handler* h = handlers; h; h = h->next) {
    // Keeps the open ends of the try body and of earlier handlers from flowing into this handler.
    // They all meet again at the statement after the try.
    env.pushNexts();
    computeIfPresent(h->body, env);
    env.popNexts();
  }
}

// ---- Successors

void Statement::getSuccessors(CfgNextLinkArray& dest, bool isContinue) const {
  auto addStart = [&dest](Statement* s) {
    if (s) dest.push(CfgNextLink(s, false));
  };
  auto addNext = [&dest, this]() {
    if (!next.isNull()) dest.push(next);
  };
  switch (kind()) {
    case S_IF:
      addStart(asS_ifC()->thenBranch);
      addStart(asS_ifC()->elseBranch);
      break;
    case S_SWITCH: {
      const S_switch* sw = asS_switchC();
      for (PtrListIter it(sw->caseLabels); !it.isDone(); it.adv()) {
        addStart(static_cast<Statement*>(it.data()));
      }
      // With a default, the switch's `next` still holds the entry into its branches, which is no
      // edge of its own, since control enters at a label.
      if (!hasDefault(*sw)) addNext();
      break;
    }
    case S_WHILE:
      addNext();
      addStart(asS_whileC()->body);
      break;
    case S_DOWHILE:
      // The body runs first; only the condition, at the continue point, can
      // leave the loop.
      if (isContinue) addNext();
      addStart(asS_doWhileC()->body);
      break;
    case S_FOR:
      addNext();
      addStart(asS_forC()->body);
      break;
    default:
      addNext();
      break;
  }
}

FeString Statement::successorsToString() const {
  CfgNextLinkArray plain;
  CfgNextLinkArray viaContinue;
  getSuccessors(plain, false);
  getSuccessors(viaContinue, true);
  FeStringBuilder text("{");
  // The list taken at the continue point contains the plain one, so walking it covers both. A
  // do-while with body B and exit X has plain [B] and viaContinue [X, B], giving "{ (c)X B }": the
  // mark in front means that the edge leaves from the continue point, one behind means that it
  // enters a loop there.
  for (int i = 0; i < viaContinue.length(); i++) {
    const CfgNextLink link = viaContinue[i];
    text << (contains(plain, link) ? " " : " (c)") << link.stmt()->lineColText();
    if (link.isContinue()) text << "(c)";
  }
  text << " }";
  return text;
}

// ---- Reverse postorder

void reversePostorder(CfgNextLinkArray& order, Function* f) {
  check(order.isEmpty(), "order.isEmpty()");
  if (!f->body) return;
  PointerSet visited;          // statements entered at their start
  PointerSet visitedContinue;  // loops entered at their continue point
  auto markVisited = [&](CfgNextLink link) {
    // The start and the continue point of a loop are told apart because a do-while has different
    // successors at each; with one set, whichever was met first would hide the other.
    return (link.isContinue() ? visitedContinue : visited).addUnique(link.stmt());
  };

  // The depth-first search keeps its own stack, so that long bodies cannot
  // exhaust the call stack.
  struct Frame {
    CfgNextLink node;
    std::vector<CfgNextLink> successors;
    std::size_t index;
  };
  std::vector<Frame> stack;
  auto enter = [&stack](CfgNextLink node) {
    CfgNextLinkArray successors;
    node.stmt()->getSuccessors(successors, node.isContinue());
    Frame frame{node, {}, 0};
    for (int i = 0; i < successors.length(); i++) frame.successors.push_back(successors[i]);
    stack.push_back(std::move(frame));
  };

  const CfgNextLink root(f->body, false);
  markVisited(root);
  enter(root);
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.index < top.successors.size()) {
      const CfgNextLink successor = top.successors[top.index++];
      // Marking on discovery keeps a back edge from entering a node again. `enter` may reallocate
      // the stack and leave `top` dangling, so the successor was copied and the index advanced
      // beforehand.
      if (markVisited(successor)) enter(successor);
    } else {
      order.push(top.node);
      stack.pop_back();
    }
  }

  // Nodes were pushed when finished. If A leads to B and C and both lead to D, the pushes are D,
  // B, C, A and the result is A, C, B, D.
  for (int i = 0, j = order.length() - 1; i < j; i++, j--) std::swap(order[i], order[j]);
}

}  // namespace norba
