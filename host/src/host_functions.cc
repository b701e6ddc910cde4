#include "host/src/host_functions.h"

#include <cstdarg>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>

#include "host/include/host_exceptions.h"
#include "host/include/kyt.h"
#include "host/include/message_catalog.h"

namespace standin {

namespace {

const char* const kTrappedId = "Dorva:host:trapped";

std::map<std::string, HostFunction>& registry() {
  static std::map<std::string, HostFunction> functions;
  return functions;
}

Quillon::TException::TException hostException(const std::string& id, const std::string& argument,
                                               std::shared_ptr<const zb::except::IUserException> cause) {
  return Quillon::TException::CreateTException(id, zb::i18n::MessageCatalog::format(id, {argument}),
                                               std::move(cause));
}

// Runs the named function; its failure is returned as the function's own
// exception, null on success.
std::shared_ptr<const zb::except::IUserException> runHostFunction(int nlhs, qzArray* plhs[], int nrhs,
                                                                  qzArray* prhs[], const char* name) {
  for (int i = 0; i < nlhs; ++i) plhs[i] = nullptr;
  const std::string functionName = name != nullptr ? name : "";
  const auto found = registry().find(functionName);
  if (found == registry().end()) {
    return std::make_shared<Quillon::TException::TException>(
        hostException("Dorva:host:undefinedFunction", functionName, nullptr));
  }
  std::shared_ptr<const zb::except::IUserException> failure;
  try {
    found->second(nlhs, plhs, nrhs, prhs);
    return nullptr;
  } catch (const zb::except::IUserException& e) {
    failure = std::make_shared<Quillon::TException::TException>(e.GetMessageID(), e.GetMessageTxt(),
                                                                e.GetCauses());
  } catch (const std::exception& e) {
    failure = std::make_shared<Quillon::TException::TException>(kTrappedId, e.what());
  }
  for (int i = 0; i < nlhs; ++i) {
    qzDestroyArray(plhs[i]);
    plhs[i] = nullptr;
  }
  return failure;
}

}  // namespace

void registerHostFunction(const std::string& name, HostFunction function) {
  registry()[name] = std::move(function);
}

void unregisterHostFunction(const std::string& name) { registry().erase(name); }

bool hasHostFunction(const std::string& name) { return registry().count(name) != 0; }

void raiseHostError(const std::string& message) {
  throw Quillon::TException::TException(kTrappedId, message);
}

}  // namespace standin

int kytCallTORVEX(int nlhs, qzArray* plhs[], int nrhs, qzArray* prhs[], const char* functionName) {
  auto failure = standin::runHostFunction(nlhs, plhs, nrhs, prhs, functionName);
  if (failure) {
    throw standin::hostException("Dorva:host:callFailed", functionName != nullptr ? functionName : "",
                                 std::move(failure));
  }
  return 0;
}

qzArray* kytCallTORVEXWithTrap(int nlhs, qzArray* plhs[], int nrhs, qzArray* prhs[], const char* functionName) {
  const auto failure = standin::runHostFunction(nlhs, plhs, nrhs, prhs, functionName);
  if (!failure) return nullptr;
  const char* names[] = {"identifier", "message"};
  const std::size_t dims[] = {1, 1};
  qzArray* error = qzCreateObjectArray("TException", 2, dims, 2, names);
  qzArray* identifier = qzCreateString(failure->GetMessageID().c_str());
  qzArray* message = qzCreateString(failure->GetMessageTxt().c_str());
  qzSetProperty_730(error, 0, "identifier", identifier);
  qzSetProperty_730(error, 0, "message", message);
  qzDestroyArray(identifier);
  qzDestroyArray(message);
  return error;
}

int kytPrintf(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int written = std::vprintf(format, arguments);
  va_end(arguments);
  std::fflush(stdout);
  return written;
}
