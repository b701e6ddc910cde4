// Test helper: a small C (or C++) source parsed with the grammar's actions
// and checked by the type checker in a fresh environment. Top-level
// declarations go through Declaration::tcheck, function definitions through
// Function::tcheck. The messages
// read "error: <text>" or "warning: <text>", oldest first, with the source's
// path shown as "t.c".
//
// A source checked whole (checkAll or checkUnit) without errors also gets,
// when it is destroyed, its control-flow graph and its elaboration computed:
// neither may fail on a tree the checker accepted.
#ifndef NORBA_TESTS_FRONTEND_SEMA_CHECKED_SOURCE_H
#define NORBA_TESTS_FRONTEND_SEMA_CHECKED_SOURCE_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontend/ast/syntax_tree.h"
#include "frontend/parser/language_options.h"
#include "frontend/sema/env.h"
#include "type_test_support.h"

namespace norba {

class CheckedSource {
 public:
  enum Language { C, CPLUSPLUS };

  // Parses `text` (a failed parse fails the test); nothing is checked yet.
  // C is checked under the initial language options, as the code reader
  // does, C++ under the C++ defaults.
  explicit CheckedSource(const std::string& text, Language language = C);
  CheckedSource(const CheckedSource&) = delete;
  CheckedSource& operator=(const CheckedSource&) = delete;
  ~CheckedSource();

  // Checks every top-level form in order.
  void checkAll();
  // Checks the unit as the tool does: every form kind, namespaces and
  // templates included, through the top-form list check.
  void checkUnit();
  // Checks the top-level forms before the last function definition, then
  // returns that definition's body statements unchecked (the first of each
  // chain of readings).
  std::vector<Statement*> bodyOfLastFunction();

  std::vector<std::string> messages() const;
  // The environment's messages are dropped.
  void clearMessages() { env->deleteAll(); }

  // Off for a test that runs the later passes itself.
  bool runLaterPasses = true;

  KeepingTypeFactory types;
  LanguageOptions lang;
  std::unique_ptr<TranslationUnit> unit;
  std::unique_ptr<Env> env;

 private:
  void checkTopForm(TopForm* form);
  void checkFunction(Function* f);
  std::string path;
  bool checkedWhole = false;
};

using Messages = std::vector<std::string>;

// A source and the messages its check must give.
struct SourceCase {
  const char* what;
  const char* source;
  Messages messages;
};

// How a source is checked: every top-level form in order (checkAll), or the
// unit as the tool does (checkUnit).
enum class CheckForm { forms, unit };

// Checks each case's source in a fresh environment and compares its
// messages; `adjust` may change the language options first.
void expectSourceMessages(const std::vector<SourceCase>& cases, CheckedSource::Language language,
                          CheckForm form = CheckForm::forms,
                          const std::function<void(LanguageOptions&)>& adjust = nullptr);

// One hook call: `right` holds; `wrong` expects something else and draws
// `message` (an error).
struct HookCase {
  const char* right;
  const char* wrong;
  const char* message;
};

// Checks the cases as C++ statements after `head`, which opens a function
// body: once as written (no message) and once with the wrong expectations
// (one error each, in order).
void expectHooks(const std::string& head, const std::vector<HookCase>& cases, CheckForm form);

// C++ sources checked as the tool checks a unit.
inline void expectUnits(const std::vector<SourceCase>& cases) {
  expectSourceMessages(cases, CheckedSource::CPLUSPLUS, CheckForm::unit);
}

// The variable a checked source's global scope holds under `name`, or null.
inline Variable* global(CheckedSource& source, const char* name) {
  return source.env->findVariable(intern(name));
}

// One expression statement checked in a function body after `globals`.
class CheckedExpression {
 public:
  // `adjust` may change the language options before the check.
  CheckedExpression(const std::string& globals, const std::string& expression,
                    CheckedSource::Language language = CheckedSource::C,
                    const std::function<void(LanguageOptions&)>& adjust = nullptr);

  std::string type() const;
  std::vector<std::string> messages() const { return source->messages(); }

  std::unique_ptr<CheckedSource> source;
  // The checked expression, null when the statement is no expression.
  const Expression* expr = nullptr;
};

// "<type>" of a checked expression's type, or "<none>".
std::string typeText(const Expression* e);

}  // namespace norba

#endif  // NORBA_TESTS_FRONTEND_SEMA_CHECKED_SOURCE_H
