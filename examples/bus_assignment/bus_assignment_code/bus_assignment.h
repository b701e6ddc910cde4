/*
 * bus_assignment.h
 *
 * Code generated for model "bus_assignment".
 */

#ifndef BUS_ASSIGNMENT_H
#define BUS_ASSIGNMENT_H

#include "ktxtypes.h"
#include "bus_assignment_types.h"

/* Model entry point functions */
extern void bus_assignment_initialize(void);
extern void bus_assignment_output(const SensorBus *rtu_In1, const real_T *rtu_In2, SensorBus *rty_Out1);

#endif                                 /* BUS_ASSIGNMENT_H */
