// The model's options: named, typed values (text, bool, int) read from the
// host's active configuration set of the model, to which the entry adds the
// file locations of the inspection. Transforms and the model reader look
// options up by name. Both classes are factory-owned.
#ifndef DORVA_ENGINE_INSPECT_MODEL_CONFIGURATION_H
#define DORVA_ENGINE_INSPECT_MODEL_CONFIGURATION_H

#include <map>
#include <string>

#include <boost/any.hpp>

#include "engine/ir/object.h"

namespace DVIR {

// Type codes of options.
enum OptionType {
  OPTION_TEXT = 1,  // holds a std::string
  OPTION_BOOL = 2,  // holds a bool
  OPTION_INT = 3    // holds an int
};

class Option : public Object {
 public:
  Option(int type, boost::any value) : type_(type), value_(std::move(value)) {}

  int getType() const { return type_; }
  // The value of that kind; another kind prints "error: extractring the
  // option value" on standard output and gives -1, "" or false.
  int getIntValue() const;
  std::string getStringValue() const;
  bool getBoolValue() const;

  // The value by its type code: int in decimal, text, bool as 0 or 1.
  void print(std::ostream& out) const override;

 private:
  int type_;
  boost::any value_;
};

class ModelConfiguration : public Object {
 public:
  explicit ModelConfiguration(std::string modelName) : modelName_(std::move(modelName)) {}

  const std::string& getModelName() const { return modelName_; }
  bool hasOption(const std::string& name) const;
  // The stored option, or null; never adds an entry.
  Option* getOption(const std::string& name) const;
  // The stored option; an absent name raises ERROR_MISSING_OPTION with it.
  Option* requireOption(const std::string& name) const;
  // Stores a new option holding the text under the type code when the name is
  // absent and gives true; otherwise changes nothing and gives false.
  bool addOption(const std::string& name, int type, const std::string& value);
  // Stores the option when the name is absent (the first value stays).
  bool storeOption(const std::string& name, Option* option);
  // The bool value of "IsOVTTarget"; raises ERROR_MISSING_OPTION without it.
  bool isOVTTarget() const;

  const std::map<std::string, Option*>& options() const { return options_; }

  // Each option in name order: name, " : ", the option, a line end.
  void print(std::ostream& out) const override;

 private:
  std::string modelName_;
  std::map<std::string, Option*> options_;  // factory-owned options
};

// A new configuration of the model, read from the host's active configuration
// set ("dorva.internal.getActiveConfigSet" and its "Components"); null when
// the factory cannot make it.
ModelConfiguration* createModelConfiguration(const std::string& modelName);

Option* makeOption(int type, boost::any value);

}  // namespace DVIR

#endif  // DORVA_ENGINE_INSPECT_MODEL_CONFIGURATION_H
