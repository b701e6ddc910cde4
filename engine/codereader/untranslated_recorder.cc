/*
 * Keeps the place where the translation stands, as a unit, a function and a source location, and
 * files the constructs without IR form there. The target is set first, then location objects are
 * nested around the code being translated; a record takes the current location unless its caller
 * gives a line. This state is one part of the inspection's context, which is how separate
 * translator functions share it without passing it along.
 */
#include "engine/codereader/untranslated_recorder.h"

#include <iostream>

#include "engine/codereader/source_tag.h"
#include "engine/codereader/untranslated_report.h"
#include "engine/inspect/bz_code.h"
#include "engine/ir/cfunction.h"
#include "engine/ir/expr_leaf.h"
#include "engine/ir/inspection_context.h"
#include "engine/ir/translation_unit.h"
#include "engine/ir/verbose.h"
#include "frontend/ast/syntax_tree.h"
#include "frontend/base/exceptions.h"

namespace DVIR {
namespace {

// Where records go, and the location they carry.
struct RecordingTarget : InspectionContext::Part {
  TranslationUnit* unit = nullptr;
  CFunction* function = nullptr;
  norba::SourceLocation location = norba::LOC_UNKNOWN;
};

RecordingTarget& target() { return inspectionContext().part<RecordingTarget>(); }

// The front end's print of the expression; empty when the print needs what
// only type checking gives (the types of casts and sizeof).
std::string printedText(const norba::Expression& source) {
  // A failed print is an expected case here, so the front end does not log it. The earlier setting
  // is put back instead of plain true, since logging may have been off already.
  const bool logging = norba::logExceptions;
  norba::logExceptions = false;
  std::string text;
  try {
    text = source.exprToString().c_str();
  } catch (const norba::xBase&) {
    text.clear();
  }
  norba::logExceptions = logging;
  return text;
}

}  // namespace

void recordUntranslatedInto(TranslationUnit* unit, CFunction* function) {
  target().unit = unit;
  target().function = function;
}

bool translatingFunction() { return target().function != nullptr; }

// The old location is read before the body overwrites it. Nested objects must end in reverse order
// of creation, as block scope ensures, or an outdated location would be restored.
ConstructLocation::ConstructLocation(norba::SourceLocation location) : previous_(target().location) {
  target().location = location;
}

ConstructLocation::~ConstructLocation() { target().location = previous_; }

norba::SourceLocation currentConstructLocation() { return target().location; }

std::string currentLocationText() {
  const BZCode* where = makeSourceTag(target().location);
  return where->getFileName() + ":" + std::to_string(where->getLine());
}

std::string sourceText(const norba::Expression* source) {
  return source == nullptr ? std::string() : printedText(*source);
}

void recordUntranslated(const std::string& construct, const std::string& text) {
  recordUntranslatedAt(construct, text, nullptr);
}

void recordUntranslatedAt(const std::string& construct, const std::string& text, const BZCode* line) {
  const RecordingTarget& into = target();
  const BZCode* where = line != nullptr ? line : makeSourceTag(into.location);
  UntranslatedConstruct record{construct, text, where->getFileName(), where->getLine(), where};
  // The warning comes before the filing because the moves below leave the record's contents
  // unspecified.
  if (verboseFlag) {
    const std::string holder = into.function != nullptr ? into.function->getName() : "file scope";
    std::cout << "warning: " << describeUntranslated(holder, record) << std::endl;
  }
  // Both targets are set while a function is translated, and the function then takes precedence.
  // With neither set, the record shows up only in the verbose output.
  if (into.function != nullptr) {
    into.function->addUntranslated(std::move(record));
  } else if (into.unit != nullptr) {
    into.unit->addUntranslated(std::move(record));
  }
}

ExpressionImpl* untranslatedExpression(const std::string& construct, const norba::Expression* source) {
  recordUntranslated(construct, source == nullptr ? std::string() : printedText(*source));
  // The placeholder is given nothing of the source, so the record made above is what tells of the
  // construct.
  return makeNop();
}

}  // namespace DVIR
