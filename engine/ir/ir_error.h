// Errors the IR raises when an inspection cannot go on. The IR sits below the
// inspection driver, so it raises through a hook: by default a DVIR::IrError
// (a standard exception carrying the message identifier and its text); the
// driver installs a raiser that turns the pair into its host error.
#ifndef DORVA_ENGINE_IR_IR_ERROR_H
#define DORVA_ENGINE_IR_IR_ERROR_H

#include <stdexcept>
#include <string>

namespace DVIR {

// The message identifiers the IR raises, named as in the resource library.
enum class IrMessage {
  UnsupportedStatExpr,  // ERROR_UNSUPPORTED_STAT_EXPR: no identifier, no walk
  Internal,             // ERROR_INTERNAL: a value the engine cannot represent
};

// Name of the message identifier ("ERROR_UNSUPPORTED_STAT_EXPR").
const char* irMessageName(IrMessage message);

// The default form of a raised message: what() is the argument text.
class IrError : public std::runtime_error {
 public:
  IrError(IrMessage message, const std::string& text);
  IrMessage message() const { return message_; }

 private:
  IrMessage message_;
};

// A raiser must not return; it throws the error of its layer.
using IrMessageRaiser = void (*)(IrMessage message, const std::string& text);

// Installs the raiser (null restores the default, which throws IrError).
void setIrMessageRaiser(IrMessageRaiser raiser);

// Raises the message with its one text argument. Never returns.
[[noreturn]] void raiseIrMessage(IrMessage message, const std::string& text);

}  // namespace DVIR

#endif  // DORVA_ENGINE_IR_IR_ERROR_H
