/*
 * bus_selector_types.h
 *
 * Code generated for model "bus_selector".
 */

#ifndef BUS_SELECTOR_TYPES_H
#define BUS_SELECTOR_TYPES_H

#include "ktxtypes.h"

#ifndef DEFINED_TYPEDEF_FOR_SensorBus_
#define DEFINED_TYPEDEF_FOR_SensorBus_

typedef struct {
  real_T pos;
  real_T vel;
} SensorBus;

#endif

#endif                                 /* BUS_SELECTOR_TYPES_H */
