// Records of the generated code that the code reader has no IR form for. The
// function that holds such a construct (cfunction.h), or the code root for
// file-scope declarations (translation_unit.h), keeps one record per
// construct, so that the code it stands in is never verified as passed.
#ifndef DORVA_ENGINE_IR_UNTRANSLATED_CONSTRUCT_H
#define DORVA_ENGINE_IR_UNTRANSLATED_CONSTRUCT_H

#include <string>
#include <vector>

namespace DVIR {

class BZCode;

struct UntranslatedConstruct {
  std::string construct;  // what has no IR form: "operator %", "break", "sizeof", ...
  std::string text;       // the construct's source text as the front end prints it; may be empty
  std::string file;       // the generated file holding it
  int line = -1;          // its line there; -1 when unknown
  const BZCode* location = nullptr;  // the same place as a code location (factory-owned); may be null
};

using UntranslatedConstructs = std::vector<UntranslatedConstruct>;

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_UNTRANSLATED_CONSTRUCT_H
