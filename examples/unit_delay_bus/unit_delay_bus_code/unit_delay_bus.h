/*
 * unit_delay_bus.h
 *
 * Code generated for model "unit_delay_bus".
 */

#ifndef UNIT_DELAY_BUS_H
#define UNIT_DELAY_BUS_H

#include "ktxtypes.h"
#include "unit_delay_bus_types.h"

/* Block states (auto storage) for system '<Root>' */
typedef struct {
  Frame UnitDelay_DSTATE;              /* '<Root>/Unit Delay' */
} DW_unit_delay_bus_T;

/* Parameters (default storage) */
typedef struct {
  Frame UnitDelay_InitialCondition;    /* Expression: 5
                                        * Referenced by: '<Root>/Unit Delay'
                                        */
  Frame Constant_Value;                /* Expression: 7
                                        * Referenced by: '<Root>/Constant'
                                        */
} P_unit_delay_bus_T;

/* Block parameters (default storage) */
extern P_unit_delay_bus_T unit_delay_bus_P;

/* Model entry point functions */
extern void unit_delay_bus_initialize(DW_unit_delay_bus_T *localDW);
extern void unit_delay_bus_step(const Frame *rtu_In1, Frame *rty_Out1, Frame *rty_Out2, DW_unit_delay_bus_T *localDW);

#endif                                 /* UNIT_DELAY_BUS_H */
