// The environment's diagnostics: errors, warnings and unimplemented
// constructs recorded in its own list and traced on the channel "error", and
// the guard that sets them aside while an ambiguity is resolved.
#include <cstdio>
#include <ostream>

#include "frontend/base/exceptions.h"
#include "frontend/base/trace.h"
#include "frontend/sema/env.h"

namespace norba {

// A null name yields an empty pair of quotes, so unnamed entities can be reported too.
FeString quotedName(StringRef name) { return FeString("`") + (name ? name : "") + "'"; }

Type* Env::error(SourceLocation loc, const FeString& msg, unsigned flags) {
  // Outside uninstantiated templates every error is recorded. Inside one, an error needs one of
  // these flags or strict mode; otherwise it is only traced as suppressed. The error type is
  // returned either way, so callers can pass it on as their result.
  const bool keep = (flags & (EF_DISAMBIGUATING | EF_UNCONDITIONAL | EF_ERROR_AS_WARNING)) ||
                    !inUninstantiatedTemplate || strictInTemplates;
  const FeString context = instantiationContextText();
  std::ostream& trace = traceStream("error");
  if (flags & EF_DISAMBIGUATING) {
    trace << "[d] ";
  } else if (flags & (EF_WARNING | EF_ERROR_AS_WARNING)) {
    trace << "[w] ";
  }
  if (!keep) trace << "(suppressed) ";
  trace << locationText(loc) << ": " << msg << context << std::endl;

  if (keep) addError(new ErrorRecord(loc, msg, flags));
  return errorType();
}

Type* Env::error(const FeString& msg, unsigned flags) {
  return error(currentLocation(), msg, flags);
}

// Unlike error(), this records the message inside uninstantiated templates as well.
Type* Env::warning(SourceLocation loc, const FeString& msg) {
  traceStream("error") << "warning: " << msg << instantiationContextText() << std::endl;
  addError(new ErrorRecord(loc, msg, EF_WARNING));
  return errorType();
}

Type* Env::warning(const FeString& msg) { return warning(currentLocation(), msg); }

Type* Env::unimplemented(const FeString& msg) {
  std::printf("%s: unimplemented: %s%s\n", currentLocationText().c_str(), msg.c_str(),
              instantiationContextText().c_str());
  std::fflush(stdout);
  breakpointHook();
  // Recorded directly rather than through error(), so template mode cannot suppress it.
  addError(new ErrorRecord(currentLocation(), FeString("unimplemented: ") + msg, EF_NONE));
  return errorType();
}

Type* Env::errorForType(Type* t, SourceLocation loc, const FeString& msg) {
  // A dependent type comes back unchanged, since nothing can be said about it yet. A type that
  // already contains an error yields the error type without a second message, and so does one with
  // type variables unless templates are checked strictly.
  if (t->isSimple(ST_DEPENDENT)) return t;
  if (t->containsErrors() || (t->containsVariables() && !strictInTemplates)) return errorType();
  return error(loc, msg, EF_NONE);
}

Type* Env::errorForType(Type* t, const FeString& msg) {
  return errorForType(t, currentLocation(), msg);
}

void Env::reportBySetting(Tolerance setting, SourceLocation loc, const FeString& msg,
                          unsigned flags) {
  // Any setting other than error or warn reports nothing.
  if (setting == TOL_ERROR) {
    error(loc, msg, flags);
  } else if (setting == TOL_WARN) {
    warning(loc, msg);
  }
}

Type* Env::laterError(SourceLocation loc, const FeString& msg) {
  return warning(loc, msg + " (this will be an error when the implementation matures)");
}

unsigned Env::unconditionalFlags() const {
  // Both results are flags that error() always keeps. In an uninstantiated template the message is
  // downgraded to a warning instead of being lost.
  return (inUninstantiatedTemplate && !strictInTemplates) ? EF_ERROR_AS_WARNING : EF_UNCONDITIONAL;
}

// Returns the previous mode so that the caller can restore it; modes can be nested.
bool Env::setUninstantiatedTemplateMode(bool on) {
  const bool previous = inUninstantiatedTemplate;
  inUninstantiatedTemplate = on;
  return previous;
}

void Env::addError(ErrorRecord* record) {
  const FeString context = instantiationContextText();
  if (context.length() > 0) record->contextText = context;
  ErrorList::addError(record);
}

FeString Env::instantiationContextText() const {
  FeStringBuilder sb;
  // Runs from the last recorded location back to the first, and gives empty text outside any
  // instantiation.
  for (int i = instantiationLocations.length() - 1; i >= 0; i--) {
    sb << " (inst from " << locationText(instantiationLocations[i]) << ")";
  }
  return sb.str();
}

// ---------------------------------------------------------------- disambiguation guard

DisambiguationErrorGuard::DisambiguationErrorGuard(Env& env) : env(env) {
  // Empties env.errors so that what appears there belongs to the reading being tried. With nested
  // guards, setAsideErrors keeps pointing at the outermost guard's list.
  setAside.takeMessages(env.errors);
  if (!env.setAsideErrors) env.setAsideErrors = &setAside;
  env.disambiguationNestingLevel++;
}

DisambiguationErrorGuard::~DisambiguationErrorGuard() {
  env.disambiguationNestingLevel--;
  // Only the guard that published its list withdraws it. The messages then rejoin whatever the
  // chosen reading left in env.errors.
  if (env.setAsideErrors == &setAside) env.setAsideErrors = nullptr;
  env.errors.takeMessages(setAside);
}

}  // namespace norba
