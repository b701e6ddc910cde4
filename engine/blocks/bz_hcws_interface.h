// The interface of a legacy C function that an S-Function block wraps,
// parsed from the function's prototype text such as
// "double y1 = f(double u1, double p1[2])". An argument's role comes from the
// first letter of its name: u input, y output, p parameter, w work variable.
// The base class is in bz_interface.h; the S-Function block that creates the
// interface and builds the call from it is in bz_sfunction.h.
#ifndef DORVA_ENGINE_BLOCKS_BZ_HCWS_INTERFACE_H
#define DORVA_ENGINE_BLOCKS_BZ_HCWS_INTERFACE_H

#include <cstdint>
#include <string>
#include <vector>

#include "engine/blocks/bz_interface.h"

namespace DVIR {

class BZHCWSInterface : public BZInterface {
 public:
  // kind and typeScope as for BZInterface (typeScope, not owned, may be
  // null); prototype is the legacy function's C prototype text.
  BZHCWSInterface(std::int32_t kind, SymbolTable* typeScope, std::string prototype);

  // Parses the prototype (parseHcwPrototype). Always true: a prototype that
  // does not parse leaves the interface empty, undefined and unregistered,
  // with the reason in getParseError.
  bool build() override;
  bool isHCWSInterface() const override { return true; }

  const std::string& getPrototype() const { return prototype_; }
  // Why the prototype gave no interface; empty when it parsed (or before
  // build).
  const std::string& getParseError() const { return parseError_; }

  // -- The parse steps.
  // One C declaration ("double u1", "double p1[2][3]", "void") as a record.
  // A failure is the record ("unknown" type, empty name); the reason then
  // goes to *problem when problem is not null.
  Argument parseCType(const std::string& declaration, std::string* problem = nullptr) const;
  // Names the interface, declares the result unless it is void, declares
  // each argument in the table of its first letter, records the by-reference
  // flags and the arguments, defines and registers the interface.
  void assignArguments(const std::string& name, const Argument& result, const std::vector<Argument>& arguments);
  // The whole parse of the prototype; on a failure the interface stays empty
  // and the reason is kept.
  void parseHcwPrototype();

  // "=== HCW S-function ===", "spec : " and the prototype, then the base print.
  void print(std::ostream& out) const override;

 private:
  void failParse(const std::string& problem) { parseError_ = problem; }

  std::string prototype_;
  std::string parseError_;
};

// Parts of a prototype, each group 1 of the first match of its pattern; ""
// when the pattern does not match. With the verbose switch each prints its
// result ("sfun name : ", "sfun ret : ", "sfun arg : ") or "unable to resovle
// s-fun name".
// The function name: a word after white space, before "(".
std::string hcwsFunctionName(const std::string& prototype);
// Everything before the function name, every "=" removed.
std::string hcwsResultPart(const std::string& prototype);
// Everything between the "(" after the function name and the last ")".
std::string hcwsArgumentPart(const std::string& prototype);

// The interface registered under the prototype's function name (null when
// that is no S-function interface), else a new one built from prototype. Null
// when the factory yields no object. The interface is factory-owned.
BZHCWSInterface* createHCWSInterface(std::int32_t kind, SymbolTable* typeScope, const std::string& prototype);

}  // namespace DVIR

#endif  // DORVA_ENGINE_BLOCKS_BZ_HCWS_INTERFACE_H
