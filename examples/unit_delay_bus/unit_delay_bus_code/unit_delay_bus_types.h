/*
 * unit_delay_bus_types.h
 *
 * Code generated for model "unit_delay_bus".
 */

#ifndef UNIT_DELAY_BUS_TYPES_H
#define UNIT_DELAY_BUS_TYPES_H

#include "ktxtypes.h"

#ifndef DEFINED_TYPEDEF_FOR_Telemetry_
#define DEFINED_TYPEDEF_FOR_Telemetry_

typedef struct {
  real_T pos;
  real_T vel;
} Telemetry;

#endif

#ifndef DEFINED_TYPEDEF_FOR_Frame_
#define DEFINED_TYPEDEF_FOR_Frame_

/* Frames are copied whole by assignment, and initialisers such as { { 5.0, 5.0 }, 5 } fill pos,
   vel and count by position, so member order matters. */
typedef struct {
  Telemetry meas;
  int16_T count;
} Frame;

#endif

#endif                                 /* UNIT_DELAY_BUS_TYPES_H */
