/*
 * separate_update.c
 *
 * Code generated for model "separate_update".
 */

#include "separate_update.h"

/* Model output function */
void separate_update_output(const real_T *rtu_In1, real_T *rty_Out1, DW_separate_update_T *localDW)
{
  /* Outport: '<Root>/Out1' incorporates:
   *  Inport: '<Root>/In1'
   *  Sum: '<Root>/Sum'
   *  UnitDelay: '<Root>/Unit Delay'
   */
  *rty_Out1 = *rtu_In1 + localDW->UnitDelay_DSTATE;
}

/* Model update function */
void separate_update_update(const real_T *rtu_In1, DW_separate_update_T *localDW)
{
  /* Update for UnitDelay: '<Root>/Unit Delay' incorporates:
   *  Inport: '<Root>/In1'
   */
  localDW->UnitDelay_DSTATE = *rtu_In1;
}

/* Model initialize function */
void separate_update_initialize(DW_separate_update_T *localDW)
{
  /* InitializeConditions for UnitDelay: '<Root>/Unit Delay' */
  localDW->UnitDelay_DSTATE = separate_update_P.UnitDelay_InitialCondition;
}
