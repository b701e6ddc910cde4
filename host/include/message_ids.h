// The message identifiers of the product's resource library. An identifier
// object names one message and carries its text argument, if the message takes
// one; the texts themselves live in the host's message catalog
// (host/src/message_catalog.cc) and are looked up when a diagnostic is made
// from the identifier (bzsv.h).
#ifndef DORVA_HOST_INCLUDE_MESSAGE_IDS_H
#define DORVA_HOST_INCLUDE_MESSAGE_IDS_H

#include <string>
#include <vector>

#include "host/include/host_api.h"

namespace textres {

class HOST_API BaseMsgID {
 public:
  BaseMsgID(std::string id, std::vector<std::string> arguments);
  virtual ~BaseMsgID();
  const std::string& id() const { return id_; }
  const std::vector<std::string>& arguments() const { return arguments_; }

 private:
  std::string id_;
  std::vector<std::string> arguments_;
};

// A message with one text argument.
template <const char* Id>
class MessageWithText : public BaseMsgID {
 public:
  explicit MessageWithText(const std::string& text) : BaseMsgID(Id, {text}) {}
};

// A message without argument.
template <const char* Id>
class MessageWithoutText : public BaseMsgID {
 public:
  MessageWithoutText() : BaseMsgID(Id, {}) {}
};

}  // namespace textres

namespace Dorva {
namespace dorva {

inline constexpr char kErrorNorba[] = "Dorva:dorva:ERROR_NORBA";
inline constexpr char kErrorQuop[] = "Dorva:dorva:ERROR_QUOP";
inline constexpr char kErrorUnsupportedMember[] = "Dorva:dorva:ERROR_UNSUPPORTED_MEMBER";
inline constexpr char kErrorUnsupportedSwitch[] = "Dorva:dorva:ERROR_UNSUPPORTED_SWITCH";
inline constexpr char kErrorUnsupportedStatExpr[] = "Dorva:dorva:ERROR_UNSUPPORTED_STAT_EXPR";
inline constexpr char kErrorMissingType[] = "Dorva:dorva:ERROR_MISSING_TYPE";
inline constexpr char kErrorBuildInterface[] = "Dorva:dorva:ERROR_BUILD_INTERFACE";
inline constexpr char kErrorRootInport[] = "Dorva:dorva:ERROR_ROOT_INPORT";
inline constexpr char kErrorSortedList[] = "Dorva:dorva:ERROR_SORTED_LIST";
inline constexpr char kErrorCodeInfo[] = "Dorva:dorva:ERROR_CODE_INFO";
inline constexpr char kErrorHiddenBlock[] = "Dorva:dorva:ERROR_HIDDENBLOCK";
inline constexpr char kErrorMissingOption[] = "Dorva:dorva:ERROR_MISSING_OPTION";
inline constexpr char kErrorResultFile[] = "Dorva:dorva:ERROR_RESULT_FILE";
inline constexpr char kErrorInternal[] = "Dorva:dorva:ERROR_INTERNAL";

using ERROR_NORBA = textres::MessageWithText<kErrorNorba>;
using ERROR_QUOP = textres::MessageWithText<kErrorQuop>;
// The generated code's construct has no translation (its file and line).
using ERROR_UNSUPPORTED_MEMBER = textres::MessageWithText<kErrorUnsupportedMember>;
using ERROR_UNSUPPORTED_SWITCH = textres::MessageWithText<kErrorUnsupportedSwitch>;
using ERROR_UNSUPPORTED_STAT_EXPR = textres::MessageWithText<kErrorUnsupportedStatExpr>;
using ERROR_MISSING_TYPE = textres::MessageWithText<kErrorMissingType>;
using ERROR_BUILD_INTERFACE = textres::MessageWithText<kErrorBuildInterface>;
using ERROR_ROOT_INPORT = textres::MessageWithText<kErrorRootInport>;
using ERROR_SORTED_LIST = textres::MessageWithText<kErrorSortedList>;
using ERROR_CODE_INFO = textres::MessageWithText<kErrorCodeInfo>;
using ERROR_HIDDENBLOCK = textres::MessageWithText<kErrorHiddenBlock>;
// The model configuration lacks an option that a reader needs (its name).
using ERROR_MISSING_OPTION = textres::MessageWithText<kErrorMissingOption>;
// The result file could not be written (its path).
using ERROR_RESULT_FILE = textres::MessageWithText<kErrorResultFile>;
// Any failure inside the library that is not a host exception (its text).
using ERROR_INTERNAL = textres::MessageWithText<kErrorInternal>;

}  // namespace dorva
}  // namespace Dorva

#endif  // DORVA_HOST_INCLUDE_MESSAGE_IDS_H
