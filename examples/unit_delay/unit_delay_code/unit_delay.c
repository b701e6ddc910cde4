/*
 * unit_delay.c
 *
 * Code generated for model "unit_delay".
 */

#include "unit_delay.h"

/* Model step function */
void unit_delay_step(const real_T *rtu_In1, real_T *rty_Out1, DW_unit_delay_T *localDW)
{
  /* Outport: '<Root>/Out1' incorporates:
   *  UnitDelay: '<Root>/Unit Delay'
   */
  *rty_Out1 = localDW->UnitDelay_DSTATE;

  /* Update for UnitDelay: '<Root>/Unit Delay' incorporates:
   *  Inport: '<Root>/In1'
   */
  localDW->UnitDelay_DSTATE = *rtu_In1;
}

/* Model initialize function */
void unit_delay_initialize(DW_unit_delay_T *localDW)
{
  /* InitializeConditions for UnitDelay: '<Root>/Unit Delay' */
  localDW->UnitDelay_DSTATE = unit_delay_P.UnitDelay_InitialCondition;
}
