// Visibility of the stand-in host's API. The host is one shared library that
// the runner and libdorva.so both load, so its functions and the type
// information of its exception classes must be visible from both.
#ifndef DORVA_HOST_INCLUDE_HOST_API_H
#define DORVA_HOST_INCLUDE_HOST_API_H

#define HOST_API __attribute__((visibility("default")))

#endif  // DORVA_HOST_INCLUDE_HOST_API_H
