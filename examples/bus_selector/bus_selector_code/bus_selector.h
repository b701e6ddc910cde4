/*
 * bus_selector.h
 *
 * Code generated for model "bus_selector".
 */

#ifndef BUS_SELECTOR_H
#define BUS_SELECTOR_H

#include "ktxtypes.h"
#include "bus_selector_types.h"

/* Model entry point functions */
extern void bus_selector_initialize(void);
extern void bus_selector_output(const SensorBus *rtu_In1, real_T *rty_Out1, real_T *rty_Out2);

#endif                                 /* BUS_SELECTOR_H */
