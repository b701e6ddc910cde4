/*
 * unit_delay_bus.c
 *
 * Code generated for model "unit_delay_bus".
 */

#include "unit_delay_bus.h"

/* Model step function */
void unit_delay_bus_step(const Frame *rtu_In1, Frame *rty_Out1, Frame *rty_Out2, DW_unit_delay_bus_T *localDW)
{
  /* Outport: '<Root>/Out1' incorporates:
   *  UnitDelay: '<Root>/Unit Delay'
   */
  *rty_Out1 = localDW->UnitDelay_DSTATE;

  /* Outport: '<Root>/Out2' incorporates:
   *  Constant: '<Root>/Constant'
   */
  *rty_Out2 = unit_delay_bus_P.Constant_Value;

  /* Update for UnitDelay: '<Root>/Unit Delay' incorporates:
   *  Inport: '<Root>/In1'
   */
  localDW->UnitDelay_DSTATE = *rtu_In1;
}

/* Model initialize function */
void unit_delay_bus_initialize(DW_unit_delay_bus_T *localDW)
{
  /* InitializeConditions for UnitDelay: '<Root>/Unit Delay' */
  localDW->UnitDelay_DSTATE = unit_delay_bus_P.UnitDelay_InitialCondition;
}
