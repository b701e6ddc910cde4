/*
 * unit_delay.h
 *
 * Code generated for model "unit_delay".
 */

#ifndef UNIT_DELAY_H
#define UNIT_DELAY_H

#include "ktxtypes.h"

/* Block states (auto storage) for system '<Root>' */
typedef struct {
  real_T UnitDelay_DSTATE;             /* '<Root>/Unit Delay' */
} DW_unit_delay_T;

/* Parameters (default storage) */
typedef struct {
  real_T UnitDelay_InitialCondition;   /* Expression: 1.5
                                        * Referenced by: '<Root>/Unit Delay'
                                        */
} P_unit_delay_T;

/* Block parameters (default storage) */
extern P_unit_delay_T unit_delay_P;

/* Model entry point functions */
extern void unit_delay_initialize(DW_unit_delay_T *localDW);
extern void unit_delay_step(const real_T *rtu_In1, real_T *rty_Out1, DW_unit_delay_T *localDW);

#endif                                 /* UNIT_DELAY_H */
