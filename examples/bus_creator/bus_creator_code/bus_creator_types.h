/*
 * bus_creator_types.h
 *
 * Code generated for model "bus_creator".
 */

#ifndef BUS_CREATOR_TYPES_H
#define BUS_CREATOR_TYPES_H

#include "ktxtypes.h"

#ifndef DEFINED_TYPEDEF_FOR_SensorBus_
#define DEFINED_TYPEDEF_FOR_SensorBus_

typedef struct {
  real_T pos;
  real_T vel;
} SensorBus;

#endif

#endif                                 /* BUS_CREATOR_TYPES_H */
