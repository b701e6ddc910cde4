/*
 * Writes a source text to a temporary file, parses it and runs the type checker over the tree, so
 * that tests can compare messages and types. Construction parses and builds the environment; the
 * check is a separate call, which leaves room to adjust the language options in between. The
 * messages are read back from what the environment printed. When a source was checked to its end
 * without errors, its destruction can also run control flow and elaboration over the tree. The
 * case helpers at the end repeat this cycle for lists of sources.
 */
#include "checked_source.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "frontend/base/exceptions.h"
#include "frontend/sema/control_flow.h"
#include "frontend/sema/declaration_checks.h"
#include "frontend/sema/elaboration.h"
#include "frontend/sema/top_forms.h"
#include "frontend/sema/variable.h"
#include "tests/support/grammar_parse.h"
#include "tests/support/temp_files.h"

namespace norba {

namespace {

// The search resumes behind the inserted text, so a `to` that contains `from` is not replaced
// again. `from` must not be empty, since an empty string matches at every position.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

// Gives each source of the process its own file name: checked_0.c, checked_1.c and so on.
int sourceCounter = 0;

// One folder per test process, so processes running side by side never share a source file.
const testsupport::TempFolder& sourceFolder() {
  static const testsupport::TempFolder folder;
  return folder;
}

}  // namespace

CheckedSource::CheckedSource(const std::string& text, Language language) {
  path = sourceFolder().file("checked_" + std::to_string(sourceCounter++) + ".c");
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // the parser opens the file.
  std::ofstream(path) << text;

  LanguageOptions parseRules;
  if (language == C) {
    parseRules.setGnuKandRC();
  } else {
    parseRules.setDefaultCplusplus();
    lang.setDefaultCplusplus();
  }
  unit.reset(parseWithGrammarActions(path, parseRules));
  // A failed parse is reported but does not stop the constructor, so the checking methods test
  // `unit` before they use it.
  EXPECT_NE(unit, nullptr) << text;
  env.reset(new Env(globalStringTable(), lang, types, unit.get()));
}

CheckedSource::~CheckedSource() {
  // The later passes need a completely checked tree; an unfinished check or a reported error
  // leaves nodes they could not rely on.
  if (!runLaterPasses || !checkedWhole || !unit || env->numErrors() > 0) return;
  try {
    computeUnitCfg(*unit);
    // An exception must not leave a destructor, so a failure here becomes a test failure that
    // shows the source text.
    ElabVisitor(globalStringTable(), types, unit.get()).elaborate();
  } catch (const xBase& failure) {
    std::ostringstream text;
    text << std::ifstream(path).rdbuf();
    ADD_FAILURE() << "control flow or elaboration: " << failure.msg << "\n" << text.str();
  }
}

void CheckedSource::checkAll() {
  if (!unit) return;
  for (OwnerTailListIter<TopForm> it(unit->topForms); !it.isDone(); it.adv()) {
    checkTopForm(it.data());
  }
  checkedWhole = true;  // not reached when the check stops on a form it cannot handle
}

void CheckedSource::checkUnit() {
  if (!unit) return;
  checkTopFormList(*env, *unit);
  checkedWhole = true;
}

std::vector<Statement*> CheckedSource::bodyOfLastFunction() {
  std::vector<Statement*> body;
  if (!unit) return body;
  TopForm* last = nullptr;
  for (OwnerTailListIter<TopForm> it(unit->topForms); !it.isDone(); it.adv()) {
    // Checking lags one form behind the loop, so everything before the last function is checked
    // and that function is left to the caller. `checkedWhole` stays false, which keeps the
    // destructor from the later passes.
    if (last) checkTopForm(last);
    last = it.data();
  }
  EXPECT_TRUE(last && last->isTF_func());
  if (!last || !last->isTF_func()) return body;
  for (OwnerTailListIter<Statement> it(last->asTF_func()->f->body->stmts); !it.isDone();
       it.adv()) {
    body.push_back(it.data());
  }
  return body;
}

void CheckedSource::checkTopForm(TopForm* form) {
  env->setLocation(form->loc);
  if (form->isTF_decl()) form->asTF_decl()->decl->tcheck(*env, DC_TF_DECL);
  if (form->isTF_func()) checkFunction(form->asTF_func()->f);
}

void CheckedSource::checkFunction(Function* f) { f->tcheck(*env, nullptr); }

std::vector<std::string> CheckedSource::messages() const {
  std::vector<std::string> lines;
  // The temporary path differs from run to run, so it is replaced by `t.c`, also inside messages
  // that quote an earlier position.
  std::istringstream printed(replaceAll(env->printText().c_str(), path, "t.c"));
  for (std::string line; std::getline(printed, line);) {
    for (const char* kind : {"error: ", "warning: "}) {
      const std::size_t at = line.find(std::string(": ") + kind);
      if (at != std::string::npos) {
        // Drops the position: in `t.c:1:5: error: x` the match is at 7, and 7 + 2 + 7 = 16 is
        // where `x` starts, giving `error: x`. Lines of neither kind are skipped.
        lines.push_back(kind + line.substr(at + 2 + std::string(kind).size()));
        break;
      }
    }
  }
  return lines;
}

CheckedExpression::CheckedExpression(const std::string& globals, const std::string& expression,
                                     CheckedSource::Language language,
                                     const std::function<void(LanguageOptions&)>& adjust)
    : source(new CheckedSource(globals + "void f(void) {\n  " + expression + ";\n}\n",
                               language)) {
  // Must come before checkAll, since the options steer the check.
  if (adjust) adjust(source->lang);
  source->checkAll();
  if (!source->unit) return;
  const TopForm* last = source->unit->topForms.last();
  // The constructor puts the expression first in the body of `f`, the last form of the source, so
  // it is the first statement there.
  const Statement* s = last->asTF_funcC()->f->body->stmts.first();
  if (s->isS_expr()) expr = s->asS_exprC()->expr->expr;
}

std::string CheckedExpression::type() const { return typeText(expr); }

std::string typeText(const Expression* e) {
  return e && e->type ? e->type->toString().c_str() : "<none>";
}

namespace {

void checkAs(CheckedSource& source, CheckForm form) {
  if (form == CheckForm::unit) {
    source.checkUnit();
  } else {
    source.checkAll();
  }
}

}  // namespace

void expectSourceMessages(const std::vector<SourceCase>& cases, CheckedSource::Language language,
                          CheckForm form, const std::function<void(LanguageOptions&)>& adjust) {
  for (const SourceCase& c : cases) {
    CheckedSource source(c.source, language);
    if (adjust) adjust(source.lang);
    checkAs(source, form);
    EXPECT_EQ(source.messages(), c.messages) << c.what;
  }
}

// `head` must leave a function body open, which the added `}` closes. The statements from `right`
// must print nothing, while those from `wrong` must each give their one error, in the order of the
// cases.
void expectHooks(const std::string& head, const std::vector<HookCase>& cases, CheckForm form) {
  std::string right;
  std::string wrong;
  Messages expected;
  for (const HookCase& c : cases) {
    right += std::string("  ") + c.right + ";\n";
    wrong += std::string("  ") + c.wrong + ";\n";
    expected.push_back(std::string("error: ") + c.message);
  }
  const std::string sources[] = {head + right + "}\n", head + wrong + "}\n"};
  const Messages wanted[] = {Messages(), expected};
  for (int i = 0; i < 2; i++) {
    CheckedSource source(sources[i], CheckedSource::CPLUSPLUS);
    checkAs(source, form);
    EXPECT_EQ(source.messages(), wanted[i]) << (i == 0 ? "as written" : "wrong expectations");
  }
}

}  // namespace norba
