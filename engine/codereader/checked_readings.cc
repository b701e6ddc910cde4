#include "engine/codereader/checked_readings.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/base/string_intern_table.h"
#include "frontend/parser/language_options.h"
#include "frontend/sema/env.h"
#include "frontend/sema/scope.h"
#include "frontend/sema/top_forms.h"
#include "frontend/sema/variable.h"
#include "frontend/types/type_factory.h"

namespace DVIR {
namespace {

// The types, variables, classes and scopes of every check. The checked
// statements keep pointing at them, and an environment made again checks the
// same declarations again, meeting what the earlier checks left in the tree;
// so they stay for the rest of the process, reachable from here.
norba::TypeFactory& checkTypes() {
  static auto* const types = new norba::ArenaTypeFactory;
  return *types;
}

bool isContextForm(const norba::TopForm* form) {
  return form->isTF_decl() || form->isTF_func() || form->isTF_linkage() || form->isTF_one_linkage();
}

// The first error the environment holds, the markers around the messages of
// an ambiguity aside; empty when it holds none.
std::string firstError(const norba::Env& env) {
  std::istringstream printed(env.printText().c_str());
  const std::string marker = ": error: ";
  for (std::string line; std::getline(printed, line);) {
    const std::size_t at = line.find(marker);
    if (at == std::string::npos) continue;
    const std::string message = line.substr(at + marker.size());
    if (message.rfind("---- ", 0) != 0) return message;
  }
  return "";
}

// The environment of the questions, over the C rules with implicit int (the
// options' initial settings) and the checks' common type factory.
struct CheckEnvironment {
  explicit CheckEnvironment(norba::TranslationUnit* unit) : env(norba::globalStringTable(), lang, types, unit) {}

  norba::TypeFactory& types = checkTypes();
  norba::LanguageOptions lang;
  norba::Env env;
};

// The context of one translation. The forms before the current one are
// checked into the environment with function bodies skipped, in order and
// each once; the current function's declaration and its parameter scope are
// opened once, and the scopes of its blocks follow the blocks in sight, each
// taking its declarations as questions come. Their messages are dropped:
// only the question's own count.
class CheckContext {
 public:
  explicit CheckContext(norba::TranslationUnit* unit) : unit_(unit) {
    if (unit == nullptr) return;
    for (norba::OwnerTailListIter<norba::TopForm> it(unit->topForms); !it.isDone(); it.adv()) {
      forms_.push_back(it.data());
    }
  }

  void enterForm(norba::TopForm* form, norba::Function* function) {
    closeFunction();
    currentForm_ = form;
    function_ = function;
    locals_.clear();
    depth_ = 0;
    localsChecked_ = 0;
    keptDeclaration_ = nullptr;
    functionFailure_.clear();
  }

  void noteLocal(norba::Declaration* declaration) {
    if (function_ == nullptr) return;
    locals_.push_back({declaration, depth_});
    if (keptDeclaration_ == nullptr) return;
    // The declaration a question kept is in the block's scope already.
    if (declaration == keptDeclaration_ && localsChecked_ + 1 == locals_.size()) {
      localsChecked_ = locals_.size();
    } else {
      discard();
    }
    keptDeclaration_ = nullptr;
  }

  // A block of the body begins; answers how many declarations are in sight.
  std::size_t enterBlock() {
    ++depth_;
    return locals_.size();
  }

  // The block that began with `noted` declarations in sight ends, and its
  // scope with it.
  void leaveBlock(std::size_t noted) {
    if (locals_.size() > noted) locals_.resize(noted);
    localsChecked_ = std::min(localsChecked_, locals_.size());
    keptDeclaration_ = nullptr;
    --depth_;
    if (environment_ != nullptr && openFunction_ != nullptr) holdBlocks(environment_->env, depth_);
  }

  // The environment ready for a question, its messages dropped; null, with
  // `failure` set, when the context does not check.
  norba::Env* prepare(std::string& failure) {
    if (!formsFailure_.empty() || !functionFailure_.empty()) {
      failure = formsFailure_.empty() ? functionFailure_ : formsFailure_;
      return nullptr;
    }
    if (environment_ == nullptr) environment_ = std::make_unique<CheckEnvironment>(unit_);
    environment_->env.checkFunctionBodies = false;
    if (!caughtUp(&CheckContext::checkEarlierForms, formsFailure_) ||
        !caughtUp(&CheckContext::openFunctionAndLocals, functionFailure_)) {
      failure = formsFailure_.empty() ? functionFailure_ : formsFailure_;
      return nullptr;
    }
    // A scope found out of place dropped the environment: it is made again
    // from the start, where every scope is opened in order.
    if (environment_ == nullptr) return prepare(failure);
    norba::Env& env = environment_->env;
    env.checkFunctionBodies = true;
    env.deleteAll();
    counts_ = scopeCounts(env);
    return &env;
  }

  // After a question whose check kept `declared` (null for none) clean in
  // the body: a check that changed the scopes otherwise has the
  // environment made again at the next question.
  void afterQuestion(norba::Declaration* declared) {
    if (environment_ == nullptr) return;
    norba::Scope* declaring =
        declared != nullptr && openFunction_ != nullptr && !blocks_.empty() ? blocks_.back() : nullptr;
    const std::vector<ScopeCount> now = scopeCounts(environment_->env);
    bool unchanged = now.size() == counts_.size();
    for (std::size_t i = 0; unchanged && i < now.size(); ++i) {
      unchanged = now[i].scope == counts_[i].scope &&
                  (now[i].count == counts_[i].count || now[i].scope == declaring);
    }
    if (!unchanged) {
      discard();
      return;
    }
    keptDeclaration_ = declaring != nullptr ? declared : nullptr;
    environment_->env.deleteAll();
  }

  // Drops the environment; the next question makes it again.
  void discard() {
    environment_.reset();
    formsChecked_ = 0;
    openFunction_ = nullptr;
    blocks_.clear();
    localsChecked_ = 0;
    keptDeclaration_ = nullptr;
  }

 private:
  // A declaration in sight and the depth of its block (1 for the body's own).
  struct Local {
    norba::Declaration* declaration;
    int depth;
  };
  struct ScopeCount {
    norba::Scope* scope;
    int count;
  };

  static std::vector<ScopeCount> scopeCounts(norba::Env& env) {
    std::vector<ScopeCount> counts;
    for (norba::PtrListIter it(env.scopes); !it.isDone(); it.adv()) {
      auto* scope = static_cast<norba::Scope*>(it.data());
      counts.push_back({scope, scope->getChangeCount()});
    }
    return counts;
  }

  // Runs one step of catching up; a failure of it is kept in `failure` for
  // the questions that follow, and the environment, left half-checked, is
  // dropped.
  bool caughtUp(void (CheckContext::*step)(norba::Env&), std::string& failure) {
    try {
      (this->*step)(environment_->env);
      return true;
    } catch (const norba::xBase& error) {
      failure = std::string("the declarations before it do not type-check: ") + error.msg.c_str();
      discard();
      return false;
    }
  }

  void checkEarlierForms(norba::Env& env) {
    if (openFunction_ != nullptr) return;
    for (; formsChecked_ < forms_.size() && forms_[formsChecked_] != currentForm_; ++formsChecked_) {
      if (isContextForm(forms_[formsChecked_])) norba::checkTopForm(env, forms_[formsChecked_]);
    }
  }

  void openFunctionAndLocals(norba::Env& env) {
    if (function_ == nullptr) return;
    if (openFunction_ == nullptr) {
      function_->tcheck(env, nullptr);
      // Declared now: the forms after it see it.
      if (formsChecked_ < forms_.size() && forms_[formsChecked_] == currentForm_) ++formsChecked_;
      parameters_ = env.openScope(norba::SK_PARAMETER, "function parameter bindings");
      parameters_->curFunction = function_;
      if (norba::FunctionType* type = function_->funcType) {
        for (norba::PtrListIter it(type->params); !it.isDone(); it.adv()) {
          auto* parameter = static_cast<norba::Variable*>(it.data());
          if (parameter->name) env.enterVariable(parameter);
        }
      }
      openFunction_ = function_;
      blocks_.clear();
      localsChecked_ = 0;
    }
    for (; localsChecked_ < locals_.size(); ++localsChecked_) {
      if (!holdBlocks(env, locals_[localsChecked_].depth)) return;
      locals_[localsChecked_].declaration->tcheck(env, norba::DC_S_DECL);
    }
    holdBlocks(env, depth_);
  }

  // Opens or closes block scopes until `depth` are open, the body's first;
  // false, with the environment dropped, when a scope to close is not the
  // innermost one.
  bool holdBlocks(norba::Env& env, int depth) {
    const auto wanted = static_cast<std::size_t>(std::max(depth, 0));
    while (blocks_.size() > wanted) {
      if (env.innermostScope() != blocks_.back()) {
        discard();
        return false;
      }
      env.closeScope(blocks_.back());
      blocks_.pop_back();
    }
    while (blocks_.size() < wanted) {
      blocks_.push_back(env.openScope(norba::SK_FUNCTION, blocks_.empty() ? "function body" : "block"));
    }
    return true;
  }

  void closeFunction() {
    if (openFunction_ == nullptr) return;
    norba::Env& env = environment_->env;
    if (!holdBlocks(env, 0)) return;
    if (env.innermostScope() != parameters_) {
      discard();
      return;
    }
    env.closeScope(parameters_);
    openFunction_ = nullptr;
  }

  norba::TranslationUnit* unit_;
  std::vector<norba::TopForm*> forms_;
  norba::TopForm* currentForm_ = nullptr;
  norba::Function* function_ = nullptr;
  std::vector<Local> locals_;  // in sight, in source order
  int depth_ = 0;  // of the block being translated

  std::unique_ptr<CheckEnvironment> environment_;
  std::size_t formsChecked_ = 0;  // forms_ before this index are in the environment
  norba::Function* openFunction_ = nullptr;  // whose scopes are open
  norba::Scope* parameters_ = nullptr;
  std::vector<norba::Scope*> blocks_;  // the open block scopes, outermost first
  std::size_t localsChecked_ = 0;  // locals_ before this index are in their scopes
  // The declaration the last question kept and entered, until it is noted.
  norba::Declaration* keptDeclaration_ = nullptr;
  std::vector<ScopeCount> counts_;  // of the scopes when the question began
  // Kept for every later question whose context holds the form that failed.
  std::string formsFailure_;
  std::string functionFailure_;
};

std::unique_ptr<CheckContext> activeContext;

CheckContext& context() {
  if (activeContext == nullptr) activeContext = std::make_unique<CheckContext>(nullptr);
  return *activeContext;
}

// Runs the question in the prepared environment; answers its failure, if any.
template <class Node, class Ask>
CheckedReading<Node> ask(Node* question, Ask asking) {
  CheckedReading<Node> result;
  result.kept = question;
  norba::Env* env = context().prepare(result.failure);
  if (env == nullptr) return result;
  try {
    asking(*env, result);
  } catch (...) {
    context().discard();
    throw;
  }
  result.failure = firstError(*env);
  return result;
}

}  // namespace

CheckContextScope::CheckContextScope(norba::TranslationUnit* root) {
  activeContext = std::make_unique<CheckContext>(root);
}

CheckContextScope::~CheckContextScope() { activeContext.reset(); }

void enterCheckedForm(norba::TopForm* form, norba::Function* function) { context().enterForm(form, function); }

void noteCheckedLocalDeclaration(norba::Declaration* declaration) { context().noteLocal(declaration); }

CheckedBlock::CheckedBlock() : noted_(context().enterBlock()) {}

CheckedBlock::~CheckedBlock() { context().leaveBlock(noted_); }

CheckedReading<norba::Statement> typeCheckedStatement(norba::Statement* statement) {
  CheckedReading<norba::Statement> result =
      ask(statement, [](norba::Env& env, CheckedReading<norba::Statement>& reading) {
        reading.kept = reading.kept->tcheck(env);
      });
  norba::Statement* kept = result.kept;
  const bool declares = result.failure.empty() && kept->ambiguity == nullptr && kept->isS_decl();
  context().afterQuestion(declares ? kept->asS_decl()->decl : nullptr);
  return result;
}

CheckedReading<norba::Expression> typeCheckedExpression(norba::Expression* expression,
                                                        norba::SourceLocation location) {
  CheckedReading<norba::Expression> result =
      ask(expression, [location](norba::Env& env, CheckedReading<norba::Expression>& reading) {
        env.setLocation(location);
        reading.kept->tcheck(env, reading.kept);
      });
  context().afterQuestion(nullptr);
  return result;
}

}  // namespace DVIR
