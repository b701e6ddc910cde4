/*
 * Keeps handlers by name in one process-wide registry and calls them for the kyt functions. Both
 * ways of calling go through runHostFunction, which returns a handler's failure as an exception
 * object instead of throwing it. kytCallTORVEX then throws that failure wrapped as a cause, while
 * kytCallTORVEXWithTrap turns it into an error array. The registry has no lock, so registering
 * must not overlap with calls on other threads.
 */
#include "host/src/host_functions.h"

#include <cstdarg>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "host/include/host_exceptions.h"
#include "host/include/kyt.h"
#include "host/include/message_catalog.h"

namespace standin {

namespace {

const char* const kTrappedId = "Dorva:host:trapped";

// The functions by name. Calls find them through the index, whose views are
// of the map's own names, so that a call builds no text.
struct Registry {
  // A std::map leaves its entries in place as others come and go, which keeps the index's views
  // and pointers valid.
  std::map<std::string, HostFunction> functions;
  std::unordered_map<std::string_view, HostFunction*> index;
};

Registry& registry() {
  static Registry functions;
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
  // Cleared before the lookup, so that an undefined name also leaves null outputs and the cleanup
  // below meets no stray pointer.
  for (int i = 0; i < nlhs; ++i) plhs[i] = nullptr;
  const std::string_view functionName = name != nullptr ? name : "";
  const auto& index = registry().index;
  const auto found = index.find(functionName);
  if (found == index.end()) {
    return std::make_shared<Quillon::TException::TException>(
        hostException("Dorva:host:undefinedFunction", std::string(functionName), nullptr));
  }
  std::shared_ptr<const zb::except::IUserException> failure;
  try {
    (*found->second)(nlhs, plhs, nrhs, prhs);
    return nullptr;
  } catch (const zb::except::IUserException& e) {
    failure = std::make_shared<Quillon::TException::TException>(e.GetMessageID(), e.GetMessageTxt(),
                                                                e.GetCauses());
  } catch (const std::exception& e) {
    failure = std::make_shared<Quillon::TException::TException>(kTrappedId, e.what());
  }
  // Outputs made before the failure are freed here: if a handler asked for three fills plhs[0] and
  // throws, that array is destroyed and all three slots end null.
  for (int i = 0; i < nlhs; ++i) {
    qzDestroyArray(plhs[i]);
    plhs[i] = nullptr;
  }
  return failure;
}

}  // namespace

void registerHostFunction(const std::string& name, HostFunction function) {
  Registry& functions = registry();
  const auto slot = functions.functions.insert_or_assign(name, std::move(function)).first;
  // The view must be of the map's key, as the caller's name may be gone after the call; replacing
  // a handler keeps the old key and address.
  functions.index[slot->first] = &slot->second;
}

void unregisterHostFunction(const std::string& name) {
  Registry& functions = registry();
  const auto found = functions.functions.find(name);
  if (found == functions.functions.end()) return;
  // The index entry goes first, because its view refers to the name that the map's erase frees.
  functions.index.erase(found->first);
  functions.functions.erase(found);
}

bool hasHostFunction(const std::string& name) { return registry().functions.count(name) != 0; }

void raiseHostError(const std::string& message) {
  throw Quillon::TException::TException(kTrappedId, message);
}

}  // namespace standin

// Returns 0 or throws: a handler that raises "bad" reaches the caller as callFailed, with the
// trapped "bad" as its cause.
int kytCallTORVEX(int nlhs, qzArray* plhs[], int nrhs, qzArray* prhs[], const char* functionName) {
  auto failure = standin::runHostFunction(nlhs, plhs, nrhs, prhs, functionName);
  if (failure) {
    throw standin::hostException("Dorva:host:callFailed", functionName != nullptr ? functionName : "",
                                 std::move(failure));
  }
  return 0;
}

// Null means success; otherwise the caller gets a new array with the failure's own id and text,
// without the callFailed wrapping or the causes.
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
  // Flushed at once, so the text does not wait in stdout's buffer; the result is still vprintf's
  // count, negative on an error.
  std::fflush(stdout);
  return written;
}
