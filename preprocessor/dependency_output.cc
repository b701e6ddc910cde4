/*
 * Collects the files of a run into one make rule and writes it at the end. The first
 * emitDependency call chooses the destination and the target, later calls append names to the text
 * held in the shared `dependency` record, and a null name writes the text and clears the record. A
 * run abandoned before that needs resetDependencyOutput to close the file.
 */
#include "preprocessor/dependency_output.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "preprocessor/diagnostics.h"
#include "preprocessor/options.h"
#include "preprocessor/output_streams.h"
#include "preprocessor/run_state.h"

namespace quop {

namespace {

constexpr size_t kMaxNames = 4096;
constexpr size_t kMaxLine = 1u << 20;  // 1 MiB
constexpr size_t kLineWidth = 76;

struct DependencyLine {
  bool started = false;
  std::FILE* file = nullptr;  // the dependency file, or null for the output (or nowhere)
  bool toOutput = false;
  std::string text;
  std::vector<std::string> names;
  size_t column = 0;
};
DependencyLine dependency;

// The input's name after its last "/", up to its last ".".
std::string baseName(const char* input) {
  const char* slash = std::strrchr(input, '/');
  std::string base = slash != nullptr ? slash + 1 : input;
  const size_t dot = base.rfind('.');
  // "lib/a.b.c" gives "a.b"; a name without a dot is kept whole.
  if (dot != std::string::npos) base.erase(dot);
  return base;
}

// Make quoting: a blank or tab gets a backslash before it (and each backslash before it is
// doubled); "$" is doubled.
std::string makeQuoted(const char* target) {
  std::string out;
  for (const char* p = target; *p; ++p) {
    if (*p == ' ' || *p == '\t') {
      // One backslash before a blank thus becomes three: it is doubled, and the blank gets its
      // own.
      for (const char* q = p - 1; q >= target && *q == '\\'; --q) out += '\\';
      out += '\\';
    } else if (*p == '$') {
      out += '$';
    }
    out += *p;
  }
  return out;
}

void start(const char* input) {
  const OptionState& s = optionState;
  dependency = DependencyLine{};
  dependency.started = true;
  const std::string base = baseName(input);
  const char* path = s.dependencyFile != nullptr ? s.dependencyFile : s.mdFile;
  // Declared outside the branch because `path` may point into it until fopen has run.
  std::string derived;
  if (path == nullptr && (options.dependencyMode & 4)) {
    derived = base + ".d";
    path = derived.c_str();
  }
  if (path != nullptr) {
    dependency.file = std::fopen(path, "w");
    if (dependency.file == nullptr) {
      // The run goes on with neither `file` nor `toOutput` set: names are still collected, and
      // finish drops the rule.
      printOut(ERR, "Can't open output file \"%s\".\n", path);
      ++run.errorCount;
    }
  } else {
    dependency.toOutput = true;
    ++run.outputSuppression;
  }
  if (s.quotedTarget != nullptr) {
    dependency.text = makeQuoted(s.quotedTarget);
  } else if (s.dependencyTarget != nullptr) {
    dependency.text = s.dependencyTarget;
  } else {
    dependency.text = base + ".obj";
  }
  dependency.text += ':';
  dependency.column = dependency.text.size();
}

void add(const char* name) {
  for (const std::string& known : dependency.names) {
    if (known == name) return;
  }
  const size_t length = std::strlen(name);
  // The 5 covers the blank before the name and the four characters of a line continuation.
  if (dependency.names.size() >= kMaxNames || dependency.text.size() + length + 5 >= kMaxLine) {
    reportFatal("Too long dependency line: %s", name);
  }
  if (dependency.column + length > kLineWidth) {
    dependency.text += " \\\n ";
    dependency.column = 1;
  }
  dependency.text += ' ';
  dependency.text += name;
  dependency.column += 1 + length;
  dependency.names.emplace_back(name);
}

void finish() {
  std::string text = dependency.text + "\n\n";
  if (options.dependencyMode & 8) {
    // An upper bound found without adding up the names: the text already holds each name with at
    // least one blank, so a second text length pays for the name and one of its three added
    // characters, and the 2 per name pays for the others.
    if (2 * text.size() + 2 * dependency.names.size() > kMaxLine - 1) {
      reportError("Too long dependency line");
    } else {
      // Rules without prerequisites keep make from stopping when a listed header no longer exists.
      for (const std::string& name : dependency.names) text += name + ":\n\n";
    }
  }
  if (dependency.toOutput) {
    putStringOut(text.c_str(), OUT);
  } else if (dependency.file != nullptr) {
    std::fputs(text.c_str(), dependency.file);
    std::fclose(dependency.file);
  }
  // The cleared record lets the next name start a new rule and keeps resetDependencyOutput from
  // closing the file twice.
  dependency = DependencyLine{};
}

}  // namespace

void emitDependency(const char* name) {
  if (name == nullptr) {
    if (dependency.started) finish();
    return;
  }
  if (!dependency.started) start(name);
  add(name);
}

void resetDependencyOutput() {
  // A fatal error thrown while names are being added leaves the file open, since finish is then
  // not reached.
  if (dependency.file != nullptr) std::fclose(dependency.file);
  dependency = DependencyLine{};
}

}  // namespace quop
