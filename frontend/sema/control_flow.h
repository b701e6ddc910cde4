// The intraprocedural control-flow graph over a syntax tree: every statement
// of a function body receives in its `next` field (cfg_next_link.h) the
// statement that follows it when it completes; loops and conditionals add
// their structural successors (Statement::getSuccessors), and a function's
// statements can be listed in reverse postorder. Nothing but the successor
// fields and each switch's list of cases changes. The statements' own steps
// are the `controlFlow` operations of the statement kinds.
#ifndef NORBA_FRONTEND_SEMA_CONTROL_FLOW_H
#define NORBA_FRONTEND_SEMA_CONTROL_FLOW_H

#include <map>
#include <vector>

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/string_intern_table.h"
#include "frontend/sema/cfg_next_link.h"

namespace norba {

// The state of one computation. Between functions every stack holds just its
// initial empty list and the tables are empty (verifyFinalState).
class CFGEnv {
 public:
  CFGEnv();
  CFGEnv(const CFGEnv&) = delete;
  CFGEnv& operator=(const CFGEnv&) = delete;
  virtual ~CFGEnv();

  // Statements whose `next` is still open, a stack of lists.
  void pushNexts();
  void addPendingNext(Statement* source);
  // Pops the top list, merging its statements into the list below.
  void popNexts();
  void clearNexts();
  // Sets `next` of every statement in the top list to `target`, then
  // clears the list.
  void resolveNexts(CfgNextLink target);

  // Breaks waiting for the end of their loop or switch.
  void pushBreaks();
  void addBreak(S_break* source);
  // Pops the top break list; its breaks become pending.
  void popBreaks();

  // The first definition of a name is kept.
  void addLabel(StringRef name, S_label* target);
  void addPendingGoto(S_goto* source);
  // Points each goto at its label or reports the missing label, then
  // forgets the function's labels and gotos.
  void resolveGotos();

  void pushSwitch(S_switch* sw);
  S_switch* getCurrentSwitch() const;  // null outside any switch
  void popSwitch();
  void pushLoop(Statement* loop);
  Statement* getCurrentLoop() const;  // null outside any loop
  void popLoop();

  // Appends `stmt` (a case or default) to the innermost switch's cases, or
  // reports "<kind> can only appear in the context of a 'switch'".
  void connectEnclosingSwitch(Statement* stmt, const char* kind);

  // Writes "<location>: <message>" and a line end to standard output and
  // counts the error.
  void err(SourceLocation loc, const FeString& message);

  // Fails an assertion unless the environment is back to its initial state.
  void verifyFinalState() const;

  // The number of errors reported.
  int errors;

 private:
  typedef std::vector<Statement*> StatementList;
  std::vector<StatementList> pendingNexts;
  std::vector<std::vector<S_break*>> breaks;
  std::map<StringRef, S_label*> labels;
  std::vector<S_goto*> gotos;
  std::vector<S_switch*> switches;
  std::vector<Statement*> loops;
};

// Computes the graph of every function definition met by the walk.
class CFGVisitor : public ASTVisitor {
 public:
  // `env` is not owned and must outlive the visitor.
  explicit CFGVisitor(CFGEnv& env) : env(env) {}
  ~CFGVisitor() override;

  bool visitFunction(Function* f) override;

 private:
  CFGEnv& env;
};

// Computes the graph of every function of the unit, template instances
// included, and returns the number of errors reported.
int computeUnitCfg(TranslationUnit& unit);

// The graph of one function definition: its body, then its gotos; whatever
// is still pending leaves the function.
void computeFunctionCfg(CFGEnv& env, Function* f);

// Appends to `order` (which must be empty) the statements of `f`'s body
// reachable from it, in reverse postorder of a depth-first search over
// getSuccessors. A loop reached through a continue edge is a node of its
// own, marked by the link's flag.
void reversePostorder(CfgNextLinkArray& order, Function* f);

}  // namespace norba

#endif  // NORBA_FRONTEND_SEMA_CONTROL_FLOW_H
