// Unused temporaries: the check that every local a generated function's
// body declares is used, run on the code function as the code reader
// translated it, before its pipeline (engine/model/bz_model.h). Each local
// gets a "TEMP_VAR" row, an unused one counts as a failure, and each write
// of a local is linked to the local's variable; the temporaries definition
// made from those links (base_def.h) traces the line that declares a local
// to the lines that write it ("TEMPVAR_TRACEABILITY").
#ifndef DORVA_ENGINE_VERIFY_TEMP_ANALYSIS_H
#define DORVA_ENGINE_VERIFY_TEMP_ANALYSIS_H

#include <cstdint>
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

#include "engine/ir/id_set.h"
#include "engine/ir/link_table.h"
#include "engine/ir/object.h"
#include "engine/verify/base_def.h"

namespace DVIR {

class CFunction;
class ExpressionImpl;
class StatementImpl;

class TempAnalysis : public Object {
 public:
  // The function is not owned; kind is the function kind's word.
  TempAnalysis(CFunction* function, std::string kind);
  TempAnalysis(const TempAnalysis&) = delete;
  TempAnalysis& operator=(const TempAnalysis&) = delete;

  // Sorts the locals of the body's own scope into used and unused, links
  // each written occurrence to its local, writes the "TEMP_VAR" rows and
  // answers the number of unused locals. An occurrence counts for a local
  // only when it names that local: a nested statement's declaration of the
  // same name hides it.
  unsigned check();
  const LinkTable& getLinkTable() const { return links_; }
  const std::set<std::string>& getUnusedNames() const { return unused_; }
  const std::set<std::string>& getUsedNames() const { return used_; }

  // Each unused name, ascending, followed by " : unused".
  void print(std::ostream& out) const override;

 private:
  // The variables that an assignment's target or a call's pointer and
  // array arguments reach; addWrittenFrom adds their identifiers.
  void collectWritten();
  void addWrittenFrom(ExpressionImpl* expression, std::vector<std::uint64_t>& written);
  // The occurrences under the statement; `hidden` holds the names that the
  // nested scopes around it declare.
  void collectUses(StatementImpl* statement, const std::set<std::string>& hidden);
  void useOccurrence(ExpressionImpl* variable);
  void writeRows() const;

  CFunction* function_;
  std::string kind_;
  std::set<std::string> unused_;
  std::set<std::string> used_;
  LinkTable links_;
  // The identifiers of the written variables.
  IdSet written_;
};

// The temporaries of one verified function: each written local's variable
// (its declaration's line) traced to its written occurrences (their lines).
// Both sides use the code tag handler.
class TempDef : public BaseDef {
 public:
  TempDef(const LinkTable& table, std::string functionName, NodeSet modelNodes, NodeSet codeNodes);

  // Traces through the linked pairs only.
  void compute() override;
  // "TEMPVAR_TRACEABILITY" from the locals' side.
  void exportRows(ReportRows& rows) const override;
  // The report's banner, then the base's print.
  void print(std::ostream& out) const override;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_VERIFY_TEMP_ANALYSIS_H
