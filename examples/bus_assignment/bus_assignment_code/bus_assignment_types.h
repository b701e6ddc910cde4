/*
 * bus_assignment_types.h
 *
 * Code generated for model "bus_assignment".
 */

#ifndef BUS_ASSIGNMENT_TYPES_H
#define BUS_ASSIGNMENT_TYPES_H

#include "ktxtypes.h"

#ifndef DEFINED_TYPEDEF_FOR_SensorBus_
#define DEFINED_TYPEDEF_FOR_SensorBus_

typedef struct {
  real_T pos;
  real_T vel;
} SensorBus;

#endif

#endif                                 /* BUS_ASSIGNMENT_TYPES_H */
