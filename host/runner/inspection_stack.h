// The stack an inspection runs on. Code nested as deeply as the parser
// accepts is translated by recursive walks, and the sanitizer build's frames
// need far more than a process's usual 8 MiB for that: the runner
// (temporary_folder.h) and the whole-inspection fuzz target run each
// inspection on a thread of its own with this stack.
#ifndef DORVA_HOST_RUNNER_INSPECTION_STACK_H
#define DORVA_HOST_RUNNER_INSPECTION_STACK_H

#include <cstddef>
#include <functional>

namespace runner {

// 1 GiB; only what is used is backed by memory.
constexpr std::size_t kInspectionStackBytes = std::size_t{1} << 30;

// Runs body on a new thread with kInspectionStackBytes of stack, or on this
// one when no such thread can be made, and gives what it returns. The body
// must not raise: an exception that leaves it ends the process.
int runOnInspectionStack(const std::function<int()>& body);

}  // namespace runner

#endif  // DORVA_HOST_RUNNER_INSPECTION_STACK_H
