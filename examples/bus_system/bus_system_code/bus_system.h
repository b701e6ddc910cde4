/*
 * bus_system.h
 *
 * Code generated for model "bus_system".
 */

#ifndef BUS_SYSTEM_H
#define BUS_SYSTEM_H

#include "ktxtypes.h"
#include "bus_system_types.h"

/* Parameters (default storage) */
typedef struct {
  real_T Scale_Gain;                   /* Expression: 0.5
                                        * Referenced by: '<Root>/Scale'
                                        */
} P_bus_system_T;

/* Block parameters (default storage) */
extern P_bus_system_T bus_system_P;

/* Model entry point functions */
extern void bus_system_initialize(void);
extern void bus_system_output(const real_T *rtu_pos, const real_T *rtu_vel, const real_T *rtu_time, const real_T *rtu_offset, real_T *rty_ScaledVel, real_T *rty_Time, Frame *rty_FrameOut);

#endif                                 /* BUS_SYSTEM_H */
