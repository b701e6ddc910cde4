// Where the translator notes each construct of the generated code that it has
// no IR form for: in the function being translated, or in the code root for
// file-scope declarations (engine/ir/untranslated_construct.h), with the
// location of the statement or declaration being translated. The report of
// the records as inspection failures is untranslated_report.h.
//
// The state belongs to the inspection (engine/ir/inspection_context.h), like
// the rest of the translation's state (translate_unit.h): two translations
// of one inspection must not overlap.
#ifndef DORVA_ENGINE_CODEREADER_UNTRANSLATED_RECORDER_H
#define DORVA_ENGINE_CODEREADER_UNTRANSLATED_RECORDER_H

#include <string>

#include "frontend/base/source_location.h"

namespace norba {
class Expression;
}  // namespace norba

namespace DVIR {

class BZCode;
class CFunction;
class ExpressionImpl;
class TranslationUnit;

// Records go to `function` from now on, or to `unit` when `function` is
// null (file scope). Neither is owned.
void recordUntranslatedInto(TranslationUnit* unit, CFunction* function);

// True while a function body (with its parameters) is being translated.
bool translatingFunction();

// The location that records carry while this object lives; the previous one
// is restored when it ends.
class ConstructLocation {
 public:
  explicit ConstructLocation(norba::SourceLocation location);
  ~ConstructLocation();
  ConstructLocation(const ConstructLocation&) = delete;
  ConstructLocation& operator=(const ConstructLocation&) = delete;

 private:
  norba::SourceLocation previous_;
};

// The location that records carry now.
norba::SourceLocation currentConstructLocation();
// The same as "<file>:<line>", for the messages that stop a translation.
std::string currentLocationText();

// The front end's print of the expression (null gives the empty text); empty
// as well where printing needs type checking (casts, sizeof of a type).
std::string sourceText(const norba::Expression* source);

// Records the construct with its source text (which may be empty).
void recordUntranslated(const std::string& construct, const std::string& text);
// The same at the given line of the generated code (not owned), for the
// checks that run over the translated function; null gives the location
// that records carry now.
void recordUntranslatedAt(const std::string& construct, const std::string& text, const BZCode* line);

// Records the construct with the printed text of `source` (may be null) and
// returns a new placeholder node to stand where it was.
ExpressionImpl* untranslatedExpression(const std::string& construct, const norba::Expression* source);

}  // namespace DVIR

#endif  // DORVA_ENGINE_CODEREADER_UNTRANSLATED_RECORDER_H
