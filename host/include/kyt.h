// The host's extension interface: calling a host function by name and writing
// to the host's console. Handlers are registered with the stand-in's function
// registry (host/src/host_functions.h).
#ifndef DORVA_HOST_INCLUDE_KYT_H
#define DORVA_HOST_INCLUDE_KYT_H

#include "host/include/host_api.h"
#include "host/include/qz_array.h"

// Calls the named host function with nrhs arguments; fills the first nlhs
// result slots with arrays that the caller destroys. Gives 0. A failing
// function raises a host user exception (Quillon::TException::TException)
// whose message names the function and whose cause is the function's own
// error; the result slots then hold null.
HOST_API int kytCallTORVEX(int nlhs, qzArray* plhs[], int nrhs, qzArray* prhs[], const char* functionName);

// The same, but a failure comes back instead of being raised: null when the
// call succeeded, otherwise the host's error object (an object with the
// properties "identifier" and "message"), which the caller destroys.
HOST_API qzArray* kytCallTORVEXWithTrap(int nlhs, qzArray* plhs[], int nrhs, qzArray* prhs[],
                                        const char* functionName);

// printf to the host's console (standard output, flushed).
HOST_API int kytPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

#endif  // DORVA_HOST_INCLUDE_KYT_H
