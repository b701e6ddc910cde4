/*
 * Carries failures as exception objects that hold an id, a text and the shared exceptions that
 * caused them. A message id with its arguments becomes a diagnostic through the message catalog,
 * and the diagnostic is then thrown as a TException. Apart from this, the allocation guard leaves
 * its last status in a process-wide variable that lastGuardStatus reads back.
 */
#include "host/include/host_exceptions.h"

#include <utility>

#include "host/include/bzsv.h"
#include "host/include/message_catalog.h"

namespace zb {
namespace except {
IUserException::~IUserException() = default;
}  // namespace except
}  // namespace zb

namespace Quillon {
namespace System {

FatalException::FatalException(std::string message) : message_(std::move(message)) {}
FatalException::~FatalException() = default;

}  // namespace System

namespace TException {

TException::TException(std::string id, std::string message,
                       std::vector<std::shared_ptr<const zb::except::IUserException>> causes)
    : id_(std::move(id)), message_(std::move(message)), causes_(std::move(causes)) {}
TException::~TException() = default;
std::string TException::GetMessageTxt() const { return message_; }
std::string TException::GetMessageID() const { return id_; }
std::vector<std::shared_ptr<const zb::except::IUserException>> TException::GetCauses() const {
  return causes_;
}

// A null cause gives an empty list, so readers of the causes meet no null entry from here.
TException CreateTException(const std::string& id, const std::string& message,
                            std::shared_ptr<const zb::except::IUserException> cause) {
  std::vector<std::shared_ptr<const zb::except::IUserException>> causes;
  if (cause) causes.push_back(std::move(cause));
  return TException(id, message, std::move(causes));
}

// Copies the id, text and causes through the interface; the wrapped exception does not become a
// cause itself, and the array and the flag are ignored.
TExceptionEnvelope::TExceptionEnvelope(const zb::except::IUserException& exception, qzArray*, bool)
    : TException(exception.GetMessageID(), exception.GetMessageTxt(), exception.GetCauses()) {}
TExceptionEnvelope::~TExceptionEnvelope() = default;

}  // namespace TException
}  // namespace Quillon

namespace textres {
BaseMsgID::BaseMsgID(std::string id, std::vector<std::string> arguments)
    : id_(std::move(id)), arguments_(std::move(arguments)) {}
BaseMsgID::~BaseMsgID() = default;
}  // namespace textres

namespace {
// Stays -1 until a first guard is destroyed.
int guardStatus = -1;
}  // namespace

CSimpleAllAllocListsGuard::CSimpleAllAllocListsGuard(int initialStatus, qzArray**) : status(initialStatus) {}

// Publishes the status held at destruction, not the initial one; of two nested guards the outer
// one, destroyed last, decides what remains.
CSimpleAllAllocListsGuard::~CSimpleAllAllocListsGuard() { guardStatus = status; }

namespace standin {
int lastGuardStatus() { return guardStatus; }
}  // namespace standin

BZSVDiagnostic bzsvCreateDiagnosticFromMessageID(const textres::BaseMsgID& message) {
  return BZSVDiagnostic{message.id(), zb::i18n::MessageCatalog::format(message.id(), message.arguments())};
}

void bzsvThrowIExceptionFromDiagnostic(const BZSVDiagnostic& diagnostic, const char* component) {
  std::vector<std::shared_ptr<const zb::except::IUserException>> causes;
  if (component != nullptr) {
    // The cause repeats the diagnostic's id and has the component's name as its whole text.
    causes.push_back(std::make_shared<Quillon::TException::TException>(diagnostic.id, component));
  }
  throw Quillon::TException::TException(diagnostic.id, diagnostic.text, std::move(causes));
}
