// The host's exception classes. A host user exception carries a message
// identifier, its text and an ordered list of causes; it is what a failed host
// call and every message-identified error become. The fatal exception stops
// the host's work altogether. Neither derives from std::exception, so code
// that catches standard exceptions lets them pass.
#ifndef DORVA_HOST_INCLUDE_HOST_EXCEPTIONS_H
#define DORVA_HOST_INCLUDE_HOST_EXCEPTIONS_H

#include <memory>
#include <string>
#include <vector>

#include "host/include/host_api.h"
#include "host/include/qz_array.h"

namespace zb {
namespace except {

class HOST_API IUserException {
 public:
  virtual ~IUserException();
  virtual std::string GetMessageTxt() const = 0;
  virtual std::string GetMessageID() const = 0;
  // The exceptions that led to this one, outermost first.
  virtual std::vector<std::shared_ptr<const IUserException>> GetCauses() const = 0;
};

}  // namespace except
}  // namespace zb

namespace Quillon {
namespace System {

class HOST_API FatalException {
 public:
  explicit FatalException(std::string message);
  virtual ~FatalException();
  const std::string& GetMessageTxt() const { return message_; }

 private:
  std::string message_;
};

}  // namespace System

namespace TException {

// The host's own user exception: identifier, text and causes.
class HOST_API TException : public zb::except::IUserException {
 public:
  TException(std::string id, std::string message,
             std::vector<std::shared_ptr<const zb::except::IUserException>> causes = {});
  ~TException() override;
  std::string GetMessageTxt() const override;
  std::string GetMessageID() const override;
  std::vector<std::shared_ptr<const zb::except::IUserException>> GetCauses() const override;

 private:
  std::string id_;
  std::string message_;
  std::vector<std::shared_ptr<const zb::except::IUserException>> causes_;
};

// Makes a host exception with one optional cause.
HOST_API TException CreateTException(const std::string& id, const std::string& message,
                                      std::shared_ptr<const zb::except::IUserException> cause = nullptr);

// A copy of a caught user exception, so that its message and causes can be
// read after the handler that caught it. The host array and the flag are the
// host's context of the exception; the stand-in keeps neither.
class HOST_API TExceptionEnvelope : public TException {
 public:
  TExceptionEnvelope(const zb::except::IUserException& exception, qzArray* context, bool rethrown);
  ~TExceptionEnvelope() override;
};

}  // namespace TException
}  // namespace Quillon

#endif  // DORVA_HOST_INCLUDE_HOST_EXCEPTIONS_H
