// Function interfaces: the model side's description of one C function's
// signature (arguments in parameter order with their types, roles and
// by-reference flags, and an optional result). The generated functions of a
// model are BZModelInterface (bz_model_interface.h); every interface built
// from a present function is entered in the process-wide registry
// (interface_registry.h) under its function name.
#ifndef DORVA_ENGINE_BLOCKS_BZ_INTERFACE_H
#define DORVA_ENGINE_BLOCKS_BZ_INTERFACE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ir/object.h"
#include "engine/ir/symbol_table.h"

namespace DVIR {

class TObject;

// The role of an argument, which chooses the table it is declared in.
enum class ArgumentRole {
  Parameter,  // read-only model parameters
  DWork,      // work variables (states)
  Input,      // root inputs
  Output,     // root outputs
  BlockIO,    // block signals
  Z,          // recorded only
  None,       // declared in no table
};

// Abstract; interfaces are made and owned by the factory and live until
// unload.
class BZInterface : public Object {
 public:
  // One argument: its type (factory-owned, not owned here) and name.
  struct Argument {
    TObject* type;
    std::string name;
  };

  // kind: the code-information number of the function (0 output, 1 update,
  // 2 initialize, 3 init, 4 start). typeScope, not owned, may be null: where
  // type names that are not built-in are looked up.
  BZInterface(std::int32_t kind, SymbolTable* typeScope);
  BZInterface(const BZInterface&) = delete;
  BZInterface& operator=(const BZInterface&) = delete;

  // Fills the interface from its source; true on success.
  virtual bool build() = 0;
  virtual bool isHCWSInterface() const { return false; }
  virtual bool isModelInterface() const { return false; }

  std::string getName() const { return name_; }
  std::int32_t getKind() const { return kind_; }
  bool isInitialize() const { return kind_ == 2; }
  // True once built from a function that exists (and so registered).
  bool isDefined() const { return defined_; }

  // -- Arguments (index below getArgumentCount).
  unsigned getArgumentCount() const { return static_cast<unsigned>(arguments_.size()); }
  std::string getArgumentName(std::size_t i) const { return arguments_[i].name; }
  TObject* getArgumentType(std::size_t i) const { return arguments_[i].type; }
  bool isByReference(std::size_t i) const { return byReference_[i]; }
  bool isInputArgument(std::size_t i) const;
  bool isOutputArgument(std::size_t i) const;
  bool isParameterArgument(std::size_t i) const;
  bool isDWorkArgument(std::size_t i) const;
  bool isBlockIOArgument(std::size_t i) const;
  // Declared as an input or a parameter: an argument the function only reads.
  bool isInputOrParameter(std::size_t i) const;

  // -- Role tables.
  const SymbolTable& parameters() const { return parameters_; }
  const SymbolTable& dworks() const { return dworks_; }
  const SymbolTable& inputs() const { return inputs_; }
  const SymbolTable& outputs() const { return outputs_; }
  const SymbolTable& blockIO() const { return blockIO_; }
  const SymbolTable& zArguments() const { return zArguments_; }
  // At most one declaration: the function's result name and type.
  const SymbolTable& result() const { return result_; }
  // The type declared for the name among the parameters; null when none.
  TObject* getParameterType(const std::string& name) const;
  std::size_t getParameterCount() const { return parameters_.getDeclarations().size(); }
  std::size_t getDWorkCount() const { return dworks_.getDeclarations().size(); }

  // A built-in type name gives the shared built-in type; else the type that
  // the type scope (or its parents) declares. Any other name raises
  // ERROR_MISSING_TYPE.
  TObject* lookupType(const std::string& typeName) const;
  // The same, but null for any other name.
  TObject* findType(const std::string& typeName) const;

  // "INTEFACE: " and the name, the parameter, dwork, input and output
  // tables, "END OF INTERFACE"; each item on its own line.
  void print(std::ostream& out) const override;

 protected:
  void setName(const std::string& name) { name_ = name; }
  // Appends the argument and its flag, and declares it in the role's table.
  void addArgument(const std::string& name, TObject* type, bool byReference, ArgumentRole role);
  // Marks the interface defined and registers it under its name.
  void defineAndRegister();
  SymbolTable& resultTable() { return result_; }

 private:
  bool declaredIn(const SymbolTable& table, std::size_t i) const;

  SymbolTable parameters_;
  SymbolTable dworks_;
  SymbolTable inputs_;
  SymbolTable outputs_;
  SymbolTable blockIO_;
  SymbolTable zArguments_;
  SymbolTable result_;
  std::vector<Argument> arguments_;
  std::vector<bool> byReference_;
  std::int32_t kind_;
  SymbolTable* typeScope_;
  std::string name_;
  bool defined_ = false;
};

}  // namespace DVIR

#endif  // DORVA_ENGINE_BLOCKS_BZ_INTERFACE_H
