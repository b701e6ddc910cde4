#include "engine/codereader/checked_readings.h"

#include <sstream>
#include <utility>
#include <vector>

#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"
#include "frontend/base/string_intern_table.h"
#include "frontend/parser/language_options.h"
#include "frontend/sema/env.h"
#include "frontend/sema/top_forms.h"
#include "frontend/sema/variable.h"
#include "frontend/types/type_factory.h"

namespace DVIR {
namespace {

struct CheckContext {
  norba::TranslationUnit* unit = nullptr;
  norba::TopForm* currentForm = nullptr;
  norba::Function* function = nullptr;
  // The declarations in sight, each with the depth of its block (1 for the
  // body's own).
  std::vector<std::pair<norba::Declaration*, int>> locals;
  int depth = 0;
};

CheckContext context;

// The types, variables and classes of every question's check. The checked
// statements keep pointing at them, and a later question checks the same
// declarations again, meeting what the earlier checks left in the tree; so
// they stay for the rest of the process, reachable from here.
norba::TypeFactory& checkTypes() {
  static auto* const types = new norba::ArenaTypeFactory;
  return *types;
}

bool isContextForm(const norba::TopForm* form) {
  return form->isTF_decl() || form->isTF_func() || form->isTF_linkage() || form->isTF_one_linkage();
}

// One question's environment, over the C rules with implicit int (the
// options' initial settings) and the questions' common type factory.
class FreshCheck {
 public:
  FreshCheck() : env(norba::globalStringTable(), lang, types, context.unit) {
    try {
      enterContext();
    } catch (const norba::xBase& failure) {
      contextFailure = std::string("the declarations before it do not type-check: ") + failure.msg.c_str();
    }
  }
  FreshCheck(const FreshCheck&) = delete;
  FreshCheck& operator=(const FreshCheck&) = delete;

  // Empty when the check settled on one reading without errors; else the
  // first error's message (several clean readings are an error too).
  std::string failure() const {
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

  norba::TypeFactory& types = checkTypes();
  norba::LanguageOptions lang;
  norba::Env env;
  // Set when the context could not be checked: the question is not asked.
  std::string contextFailure;

 private:
  // Declares the forms before the current one (function definitions by their
  // declarations only), then opens the current function's parameters and
  // checks its body's declarations so far. Their messages are dropped: only
  // the question's own count.
  void enterContext() {
    if (context.unit == nullptr) return;
    env.checkFunctionBodies = false;
    for (norba::OwnerTailListIter<norba::TopForm> it(context.unit->topForms); !it.isDone(); it.adv()) {
      if (it.data() == context.currentForm) break;
      if (isContextForm(it.data())) norba::checkTopForm(env, it.data());
    }
    if (context.function != nullptr) {
      context.function->tcheck(env, nullptr);
      norba::Scope* parameters = env.openScope(norba::SK_PARAMETER, "function parameter bindings");
      parameters->curFunction = context.function;
      if (norba::FunctionType* type = context.function->funcType) {
        for (norba::PtrListIter it(type->params); !it.isDone(); it.adv()) {
          auto* parameter = static_cast<norba::Variable*>(it.data());
          if (parameter->name) env.enterVariable(parameter);
        }
      }
      env.openScope(norba::SK_FUNCTION, "function body");
      int open = 1;
      for (const auto& [declaration, depth] : context.locals) {
        for (; open < depth; ++open) env.openScope(norba::SK_FUNCTION, "block");
        declaration->tcheck(env, norba::DC_S_DECL);
      }
    }
    env.checkFunctionBodies = true;
    env.deleteAll();
  }
};

}  // namespace

void beginCheckContext(norba::TranslationUnit* root) { context = CheckContext{root, nullptr, nullptr, {}, 0}; }

void enterCheckedForm(norba::TopForm* form, norba::Function* function) {
  context.currentForm = form;
  context.function = function;
  context.locals.clear();
  context.depth = 0;
}

void noteCheckedLocalDeclaration(norba::Declaration* declaration) {
  if (context.function != nullptr) context.locals.emplace_back(declaration, context.depth);
}

CheckedBlock::CheckedBlock() : noted_(context.locals.size()) { ++context.depth; }

CheckedBlock::~CheckedBlock() {
  if (context.locals.size() > noted_) context.locals.resize(noted_);
  --context.depth;
}

CheckedReading<norba::Statement> typeCheckedStatement(norba::Statement* statement) {
  FreshCheck check;
  CheckedReading<norba::Statement> result;
  result.kept = statement;
  if (!check.contextFailure.empty()) {
    result.failure = check.contextFailure;
    return result;
  }
  result.kept = statement->tcheck(check.env);
  result.failure = check.failure();
  return result;
}

CheckedReading<norba::Expression> typeCheckedExpression(norba::Expression* expression,
                                                        norba::SourceLocation location) {
  FreshCheck check;
  check.env.setLocation(location);
  CheckedReading<norba::Expression> result;
  result.kept = expression;
  if (!check.contextFailure.empty()) {
    result.failure = check.contextFailure;
    return result;
  }
  expression->tcheck(check.env, result.kept);
  result.failure = check.failure();
  return result;
}

}  // namespace DVIR
