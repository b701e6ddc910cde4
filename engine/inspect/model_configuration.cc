/*
 * Fills a name-to-option map from the host's active configuration set and answers typed lookups on
 * it. createModelConfiguration fetches the set, walkComponents goes through its component lists
 * recursively, and readComponentProperty converts each value into an option. Everything enters the
 * map through storeOption, which never replaces an entry, so the order of the walk decides which
 * of several equal names counts.
 */
#include "engine/inspect/model_configuration.h"

#include <iostream>
#include <memory>

#include "engine/inspect/errors.h"
#include "engine/ir/factory.h"
#include "host/include/kyt.h"
#include "host/include/pn.h"

namespace DVIR {

Option* Factory::createOption(int type, boost::any value) { return create<Option>(type, std::move(value)); }

ModelConfiguration* Factory::createModelConfiguration(std::string modelName) {
  return create<ModelConfiguration>(std::move(modelName));
}

Option* makeOption(int type, boost::any value) { return Factory::instance()->createOption(type, std::move(value)); }

namespace {

const char* const kExtractError = "error: extractring the option value";

template <class T>
const T* valueAs(const boost::any& value) {
  // The pointer form of any_cast gives null on a type mismatch instead of throwing, and the held
  // type must match exactly.
  return boost::any_cast<T>(&value);
}

}  // namespace

// The type held in the value decides here, not the type code; the same goes for the two getters
// below.
int Option::getIntValue() const {
  if (const int* value = valueAs<int>(value_)) return *value;
  std::cout << kExtractError;
  return -1;
}

std::string Option::getStringValue() const {
  if (const std::string* value = valueAs<std::string>(value_)) return *value;
  std::cout << kExtractError;
  return std::string();
}

bool Option::getBoolValue() const {
  if (const bool* value = valueAs<bool>(value_)) return *value;
  std::cout << kExtractError;
  return false;
}

// The type code picks the case, then the held type must agree with it. A mismatch leaves the
// switch and writes the error text to out, whereas an unknown code warns on standard output and
// writes nothing to out.
void Option::print(std::ostream& out) const {
  switch (type_) {
    case OPTION_INT:
      if (const int* value = valueAs<int>(value_)) {
        out << *value;
        return;
      }
      break;
    case OPTION_TEXT:
      if (const std::string* value = valueAs<std::string>(value_)) {
        out << *value;
        return;
      }
      break;
    case OPTION_BOOL:
      if (const bool* value = valueAs<bool>(value_)) {
        out << (*value ? 1 : 0);
        return;
      }
      break;
    default:
      std::cout << "warning: unknown option detected";
      return;
  }
  out << kExtractError;
}

bool ModelConfiguration::hasOption(const std::string& name) const { return options_.count(name) != 0; }

Option* ModelConfiguration::getOption(const std::string& name) const {
  const auto found = options_.find(name);
  return found != options_.end() ? found->second : nullptr;
}

Option* ModelConfiguration::requireOption(const std::string& name) const {
  Option* option = getOption(name);
  if (option == nullptr) throwMessage(Dorva::dorva::ERROR_MISSING_OPTION(name));
  return option;
}

bool ModelConfiguration::addOption(const std::string& name, int type, const std::string& value) {
  // Checked before makeOption so that no factory object is made for a name already taken.
  if (hasOption(name)) return false;
  // The value is held as a std::string whatever the type code, so getStringValue is the getter
  // that reads it back.
  return storeOption(name, makeOption(type, value));
}

bool ModelConfiguration::storeOption(const std::string& name, Option* option) {
  // Refusing null lets readComponentProperty pass on the result of a value it could not convert.
  if (option == nullptr || hasOption(name)) return false;
  options_.emplace(name, option);
  return true;
}

bool ModelConfiguration::isOVTTarget() const { return requireOption("IsOVTTarget")->getBoolValue(); }

void ModelConfiguration::print(std::ostream& out) const {
  for (const auto& entry : options_) {
    out << entry.first << " : ";
    printObject(out, entry.second);
    out << "\n";
  }
}

namespace {

// Reads one property value of a component and stores it by the first rule
// that fits its data type; other types store nothing.
void readComponentProperty(ModelConfiguration& configuration, PNInterface& component, PNProperty& property) {
  PNPropInfo* info = property.getPropInfo();
  const PNDataType* type = info->getDataType(&property);
  const std::string& name = info->getName();
  PNErrorStatus status;
  // The value is on loan from the component until the release below, so each branch copies what it
  // needs into the option.
  void* value = component.getE(PNDatabaseClient::getInternalClient(), info, status);
  Option* option = nullptr;
  if (type->getKindCode() == PN_KIND_INT32) {
    // A null value makes no option and the name stays free, so a later component with the same
    // property can still supply it.
    if (value != nullptr) option = makeOption(OPTION_INT, static_cast<int>(*static_cast<std::int32_t*>(value)));
  } else if (type->isEnumeration()) {
    option = makeOption(OPTION_TEXT, type->enumerationText(value));
  } else if (type == StringType::getType()) {
    // Null text becomes an empty string option, which does take the name, unlike a null integer or
    // boolean.
    option = makeOption(OPTION_TEXT, std::string(value != nullptr ? static_cast<const char*>(value) : ""));
  } else if (type->getKindCode() == PN_KIND_BOOLEAN) {
    if (value != nullptr) option = makeOption(OPTION_BOOL, *static_cast<unsigned char*>(value) != 0);
  }
  configuration.storeOption(name, option);
  component.release(PNDatabaseClient::getInternalClient(), info, value);
}

// Walks the components that the owner's property lists; the first property of
// a name wins, nested "Components" are entered where the iterator meets them.
void walkComponents(ModelConfiguration& configuration, PNInterface& owner, PNProperty* property) {
  PNPropInfo* info = property->getPropInfo();
  PNErrorStatus status;
  void* value = owner.getE(PNDatabaseClient::getInternalClient(), info, status);
  if (value == nullptr) return;
  const auto* components = static_cast<PNInterfaceList*>(value);
  for (PNInterface* component : components->items) {
    const PNClassDescription* description = component->getClassDescription();
    if (description == nullptr) continue;
    // Properties are visited in the iterator's order, which decides between equal names together
    // with the order of the components.
    PNBreadthOnlyIterator properties(description, false);
    while (properties.hasMoreElements()) {
      PNProperty* element = properties.nextElement();
      const std::string& name = element->getPropInfo()->getName();
      if (name == "Components") {
        // Nested components are walked before the remaining properties of this one. If a nested
        // component has "X" and this one lists "X" after "Components", the nested value is kept.
        walkComponents(configuration, *component, element);
      } else if (!configuration.hasOption(name)) {
        readComponentProperty(configuration, *component, *element);
      }
    }
  }
  // Released only after the loop, because the component list being walked is the value itself.
  owner.release(PNDatabaseClient::getInternalClient(), info, value);
}

}  // namespace

ModelConfiguration* createModelConfiguration(const std::string& modelName) {
  ModelConfiguration* configuration = Factory::instance()->createModelConfiguration(modelName);
  if (configuration == nullptr) return nullptr;
  qzArray* input = qzCreateString(modelName.c_str());
  qzArray* output = nullptr;
  // The holders destroy the input and output arrays on every way out, including an exception from
  // the host call or from the walk.
  std::unique_ptr<qzArray, void (*)(qzArray*)> inputHolder(input, qzDestroyArray);
  kytCallTORVEX(1, &output, 1, &input, "dorva.internal.getActiveConfigSet");
  std::unique_ptr<qzArray, void (*)(qzArray*)> outputHolder(output, qzDestroyArray);
  PNInterface* set = pnxtConvertFromTorvex(PNInterfaceType::getType(), output);
  walkComponents(*configuration, *set, set->getProperty("Components", false));
  return configuration;
}

}  // namespace DVIR
