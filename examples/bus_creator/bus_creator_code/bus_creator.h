/*
 * bus_creator.h
 *
 * Code generated for model "bus_creator".
 */

#ifndef BUS_CREATOR_H
#define BUS_CREATOR_H

#include "ktxtypes.h"
#include "bus_creator_types.h"

/* Model entry point functions */
extern void bus_creator_initialize(void);
extern void bus_creator_output(const real_T *rtu_In1, const real_T *rtu_In2, SensorBus *rty_Out1);

#endif                                 /* BUS_CREATOR_H */
