/*
 * bus_system_types.h
 *
 * Code generated for model "bus_system".
 */

#ifndef BUS_SYSTEM_TYPES_H
#define BUS_SYSTEM_TYPES_H

#include "ktxtypes.h"

#ifndef DEFINED_TYPEDEF_FOR_Telemetry_
#define DEFINED_TYPEDEF_FOR_Telemetry_

/* Skipped if an earlier header already defined this type's guard macro, which avoids a
   redefinition. */
typedef struct {
  real_T pos;
  real_T vel;
} Telemetry;

#endif

#ifndef DEFINED_TYPEDEF_FOR_Frame_
#define DEFINED_TYPEDEF_FOR_Frame_

typedef struct {
  /* Held by value, so Telemetry must be fully defined above Frame. */
  Telemetry meas;
  real_T time;
} Frame;

#endif

#endif                                 /* BUS_SYSTEM_TYPES_H */
