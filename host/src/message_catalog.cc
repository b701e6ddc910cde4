/*
 * Turns a message id and its arguments into the text shown to the user. The texts sit in one
 * constant table, built on first use, and formatting looks the id up there and fills in the first
 * argument.
 */
#include "host/include/message_catalog.h"

#include <map>

#include "host/include/message_ids.h"

namespace zb {
namespace i18n {

namespace {

const std::map<std::string, std::string>& catalog() {
  namespace ids = Dorva::dorva;
  // Built once, at the first call, even when several threads call together; it is never changed
  // afterwards, so the reference handed out stays valid. Of two entries with the same id the map
  // keeps the first.
  static const std::map<std::string, std::string> texts = {
      {ids::kErrorNorba, "Cannot read or parse the generated code: {0}"},
      {ids::kErrorQuop, "The preprocessor failed on {0}"},
      {ids::kErrorUnsupportedMember, "The generated code uses a struct or union member that is not supported, at {0}."},
      {ids::kErrorUnsupportedSwitch, "The generated code uses a switch statement of an unsupported form, at {0}."},
      {ids::kErrorUnsupportedStatExpr, "Unsupported statement or expression: {0}"},
      {ids::kErrorMissingType, "The type '{0}' of a function interface is neither built in nor declared."},
      {ids::kErrorBuildInterface, "Cannot build the function interfaces of {0}"},
      {ids::kErrorRootInport, "Cannot read the root inports of model {0}"},
      {ids::kErrorSortedList, "Cannot read the sorted block list of model {0}"},
      {ids::kErrorCodeInfo, "Cannot load the code information: {0}"},
      {ids::kErrorHiddenBlock, "The hidden block {0} feeds no block."},
      {ids::kErrorMissingOption, "The model configuration has no option '{0}'."},
      {ids::kErrorResultFile, "Cannot write the result file {0}"},
      {ids::kErrorInternal, "Internal error: {0}"},
      {"Dorva:host:callFailed", "Error in host function '{0}'."},
      {"Dorva:host:undefinedFunction", "Undefined host function '{0}'."},
      {"Dorva:host:badArguments", "{0}"},
      {"Dorva:host:trapped", "{0}"},
  };
  return texts;
}

}  // namespace

std::string MessageCatalog::format(const std::string& id, const std::vector<std::string>& arguments) {
  const auto found = catalog().find(id);
  if (found == catalog().end()) {
    // An unknown id raises no error but still gives a readable text: "a:b" with "x" and "y"
    // becomes "a:b x y".
    std::string text = id;
    for (const std::string& argument : arguments) text += " " + argument;
    return text;
  }
  std::string text = found->second;
  const std::string placeholder = "{0}";
  const std::size_t at = text.find(placeholder);
  // Just the first {0} is replaced, and by the first argument alone: "foo" for
  // Dorva:host:undefinedFunction gives "Undefined host function 'foo'." Without arguments the
  // placeholder is cut out; a {0} inside the argument stays as it is.
  if (at != std::string::npos) {
    text.replace(at, placeholder.size(), arguments.empty() ? std::string() : arguments.front());
  }
  return text;
}

}  // namespace i18n
}  // namespace zb
