// The runner's folder for intermediate files (the preprocessed code), made
// for one inspection, and the run of that inspection in a child process, so
// that the folder goes however the inspection ends: a result, an error, an
// interrupt or a crash. main.cc puts the two together.
#ifndef DORVA_HOST_RUNNER_TEMPORARY_FOLDER_H
#define DORVA_HOST_RUNNER_TEMPORARY_FOLDER_H

#include <functional>
#include <string>

namespace runner {

// A new empty folder under the system's temporary folder ($TMPDIR), removed
// with everything in it when this object goes.
class TemporaryFolder {
 public:
  // Raises std::runtime_error when no folder can be made.
  TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder();

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Runs body in a child process, on a thread with a 1 GiB stack, and gives the
// exit status it returns. A child
// ended by a signal gives 128 + the signal's number, after a message on
// standard error. While it waits, this process leaves the terminal's
// interrupt to the child and passes a termination request on to it. Raises
// std::runtime_error when no child can be started.
int runInChildProcess(const std::function<int()>& body);

}  // namespace runner

#endif  // DORVA_HOST_RUNNER_TEMPORARY_FOLDER_H
