#include "host/runner/temporary_folder.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "host/runner/inspection_stack.h"

namespace runner {

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder() {
  std::string pattern = (fs::temp_directory_path() / "dorva-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot create a temporary folder in " + fs::temp_directory_path().string() + ": " +
                             std::strerror(errno));
  }
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

namespace {

volatile std::sig_atomic_t runningChild = 0;

void passOnToChild(int signal) {
  if (runningChild > 0) kill(static_cast<pid_t>(runningChild), signal);
}

// Sets the handling of the signals while it lives and restores the earlier
// handling when it goes.
class SignalHandling {
 public:
  SignalHandling() {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction forward = {};
    forward.sa_handler = passOnToChild;
    for (int i = 0; i < kCount; ++i) {
      sigaction(kSignals[i], kForwarded[i] ? &forward : &ignore, &earlier_[i]);
    }
  }
  SignalHandling(const SignalHandling&) = delete;
  SignalHandling& operator=(const SignalHandling&) = delete;
  ~SignalHandling() {
    for (int i = 0; i < kCount; ++i) sigaction(kSignals[i], &earlier_[i], nullptr);
  }

 private:
  // The terminal sends its interrupt and quit to the whole process group, so
  // the child has them already; a termination request may reach this
  // process alone.
  static constexpr int kCount = 4;
  static constexpr int kSignals[kCount] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
  static constexpr bool kForwarded[kCount] = {false, false, true, true};
  struct sigaction earlier_[kCount];
};

}  // namespace

int runInChildProcess(const std::function<int()>& body) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  SignalHandling handling;
  // Requests that arrive while the child starts wait until it is known.
  sigset_t requests;
  sigset_t earlierMask;
  sigemptyset(&requests);
  sigaddset(&requests, SIGTERM);
  sigaddset(&requests, SIGHUP);
  sigprocmask(SIG_BLOCK, &requests, &earlierMask);
  const pid_t child = fork();
  if (child == 0) {
    // The child starts with the signal handling of a plain process.
    for (int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
    sigprocmask(SIG_SETMASK, &earlierMask, nullptr);
    const int status = runOnInspectionStack(body);
    std::cout.flush();
    std::cerr.flush();
#ifdef DORVA_FULL_TEARDOWN
    std::exit(status);
#else
    // The inspection has closed every file it wrote: only the output
    // streams are left to flush. The child then ends without destroying
    // what the inspection built, whose release takes a tenth of a large
    // run; builds that check for leaks at exit still tear it all down.
    std::fflush(nullptr);
    std::_Exit(status);
#endif
  }
  runningChild = child > 0 ? child : 0;
  sigprocmask(SIG_SETMASK, &earlierMask, nullptr);
  if (child < 0) throw std::runtime_error(std::string("cannot start the inspection: ") + std::strerror(errno));
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      runningChild = 0;
      throw std::runtime_error(std::string("lost the inspection's process: ") + std::strerror(errno));
    }
  }
  runningChild = 0;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  const int signal = WTERMSIG(status);
  std::cerr << "dorva: the inspection was ended by signal " << signal << " (" << strsignal(signal) << ")\n";
  return 128 + signal;
}

}  // namespace runner
