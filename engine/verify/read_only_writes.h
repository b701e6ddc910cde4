// Writes to what a generated function may only read: its input and
// parameter arguments, and the model data that the code data file defines
// (the parameter structure, constant data), whose reads every pipeline
// takes to hold the data file's values (engine/passes/scalarize_const.h).
// The writes are found in the code function as the code reader translated
// it, where an access through a pointer of known target is already an
// access of that target (engine/codereader/pointer_targets.h), before the
// function's pipeline; which file-scope names are model data is known once
// a code pipeline has read the data file, so the file-scope writes are
// judged after it. Each write fails on its own: a code-side unlinked
// definition (unlinked_def.h) of status FAIL over the assignment, whose
// status rows name its line.
#ifndef DORVA_ENGINE_VERIFY_READ_ONLY_WRITES_H
#define DORVA_ENGINE_VERIFY_READ_ONLY_WRITES_H

#include <set>
#include <string>
#include <vector>

namespace DVIR {

class CFunction;
class CodeUnLinkedDef;
class SymbolTable;

class ReadOnlyWrites {
 public:
  // Finds the writes now, each with its definition (whose tag information
  // is taken now, before a pipeline changes the function). readOnlyArguments:
  // the names of the function's input and parameter arguments. The function
  // is not owned (null has no writes); kind is the function kind's word.
  ReadOnlyWrites(CFunction* function, const std::set<std::string>& readOnlyArguments, std::string kind);
  ReadOnlyWrites(const ReadOnlyWrites&) = delete;
  ReadOnlyWrites& operator=(const ReadOnlyWrites&) = delete;

  // Adds to the report data the definitions of the writes to read-only
  // arguments and of the file-scope writes to names that modelData (the
  // data file's scope, not owned; null when there is none) declares;
  // answers their number. With the verbose switch each is printed.
  unsigned report(const SymbolTable* modelData) const;

 private:
  struct Write {
    std::string root;  // the variable written
    bool argument;     // a read-only argument, else a file-scope variable
    CodeUnLinkedDef* definition;
  };

  std::string kind_;
  std::vector<Write> writes_;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_VERIFY_READ_ONLY_WRITES_H
