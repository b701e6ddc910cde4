/*
 * multiport_switch.h
 *
 * Code generated for model "multiport_switch".
 */

#ifndef MULTIPORT_SWITCH_H
#define MULTIPORT_SWITCH_H

#include "ktxtypes.h"

/* Model entry point functions */
extern void multiport_switch_initialize(void);
extern void multiport_switch_output(const uint8_T *rtu_In1, const real_T *rtu_In2, const real_T *rtu_In3, const real_T *rtu_In4, real_T *rty_Out1);

#endif                                 /* MULTIPORT_SWITCH_H */
