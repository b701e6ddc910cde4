#include "engine/ir/ir_error.h"

namespace DVIR {

namespace {
IrMessageRaiser installedRaiser = nullptr;
}  // namespace

const char* irMessageName(IrMessage message) {
  switch (message) {
    case IrMessage::UnsupportedStatExpr:
      return "ERROR_UNSUPPORTED_STAT_EXPR";
    case IrMessage::Internal:
      return "ERROR_INTERNAL";
  }
  return "";
}

IrError::IrError(IrMessage message, const std::string& text)
    : std::runtime_error(text), message_(message) {}

void setIrMessageRaiser(IrMessageRaiser raiser) { installedRaiser = raiser; }

void raiseIrMessage(IrMessage message, const std::string& text) {
  if (installedRaiser != nullptr) installedRaiser(message, text);
  // A raiser that returns falls back to the default, so control never comes back.
  throw IrError(message, text);
}

}  // namespace DVIR
